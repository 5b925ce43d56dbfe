// Why a module did not load, and for a damaged database what is wrong with it.
#include "load_report.h"

#include <string_view>

#include "datafolders/common_data_path.h"
#include "datafolders/data_file.h"
#include "datafolders/registration_folder.h"
#include "platform/text.h"
#include "smidb/smidb_format.h"
#include "vault/vault.h"

namespace sluice {

namespace {

constexpr std::string_view kSmiFilePrefix = "SmiFile:";

// The library's text of an error code, as the load line ends it.
std::string ErrorText(DWORD error) {
  char text[256] = "";
  if (!VltGetErrorDescription(error, text, sizeof text) || !text[0]) return std::string();
  return std::string(text) + ".";
}

}  // namespace

std::string DatabasePathOf(const std::string &name) {
  if (name.size() >= kSmiFilePrefix.size() &&
      kx::EqualsNoCase(std::string_view(name).substr(0, kSmiFilePrefix.size()), kSmiFilePrefix)) {
    return name.substr(kSmiFilePrefix.size());
  }
  std::string folder;
  if (!kx::CreateCommonDataPath(kx::kRegistrationsFolder, nullptr, &folder)) return std::string();
  std::string registration = kx::RegistrationFilePath(folder, name);
  if (registration.empty()) return std::string();
  kx::CDataFile file;
  DWORD result = 0;
  if (!file.Load(registration, &result, 1)) return std::string();
  return file.GetValue(kx::kModuleSection, kx::kDatabasePathKey);
}

std::string LoadFailureText(const char *name, DWORD error) {
  switch (error) {
    case VLT_ERR_ALREADY_LOADED:
      return "Module already loaded.";
    case VLT_ERR_NOT_REGISTERED:
      return "Module identity not registered.";
    case VLT_ERR_DATABASE: {
      std::string path = DatabasePathOf(name ? name : "");
      std::optional<smidb::ChainFault> fault;
      if (!path.empty()) fault = smidb::CheckDatabaseFile(path);
      if (!fault) return ErrorText(error);
      return "Module database error: " + smidb::Describe(*fault) + ".";
    }
    default:
      return ErrorText(error);
  }
}

}  // namespace sluice
