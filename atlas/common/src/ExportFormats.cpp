// The export format table.
#include "atlascommon/ExportFormats.h"

#include "atlascommon/ExportHelpers.h"
#include "datafolders/common_data_path.h"
#include "datafolders/data_file.h"
#include "datafolders/registration_folder.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/ascii_case.h"
#include "vault/vault.h"

namespace atlas {

namespace {

// A format's code is its row number here, because ExportFormatAt and InstallExporter index the
// table directly, so moving a row changes what its code means. The last column stays null until
// InstallExporter fills it. "html" and "dhtml" share one suffix, so a suffix alone does not
// identify a format.
ExportFormat gFormats[kExportFormatCount] = {
    {"xml", "XML", ".xml", true, nullptr},
    {"html", "HTML", ".html", true, nullptr},
    {"dhtml", "Dynamic HTML", ".html", true, nullptr},
    {"mosy", "MOSY", "-mosy.txt", true, nullptr},
    {"pdf", "PDF", ".pdf", true, nullptr},
    {"htmlrep", "HTML report", "", false, nullptr},
    {"txt", "text", ".txt", true, nullptr},
    {"yang", "YANG", ".yang", true, nullptr},
    {"xsd", "XML Schema", ".xsd", true, nullptr},
};

}  // namespace

// The base class answers empty text here, in Frameset and in TreePage.
std::string ModuleExporter::NavigationPage(const std::vector<std::string> &) {
  return {};
}
std::string ModuleExporter::Frameset(const std::string &) {
  return {};
}
std::string ModuleExporter::TreePage() {
  return {};
}
std::string ModuleExporter::SourcePath(const std::string &input, bool isFile) {
  std::string path;
  // A registered module: its registration's source; a database file: the
  // source its header names, when it names one.
  if (!isFile) {
    // Stays empty when the folder cannot be made or found, or when the registration does not load,
    // so an empty path means "source unknown".
    std::string folder;
    kx::CDataFile registration;
    DWORD result = 0;
    if (kx::CreateCommonDataPath(kx::kRegistrationsFolder, nullptr, &folder) &&
        registration.Load(kx::RegistrationFilePath(folder, input), &result, 1))
      path = registration.GetValue(kx::kModuleSection, kx::kSourcePathKey);
    return path;
  }
  if (!GetModuleAttrString("SmiFile:" + input, VLT_MODULE_SOURCE_PATH, path)) path.clear();
  return path;
}

// Loads the module only for as long as the read takes. An empty optional means the load or the
// read failed, which keeps a failure apart from a real checksum of 0.
std::optional<uint32_t> ModuleExporter::SourceChecksum(const std::string &input, bool isFile) {
  CVaultHlp &loader = CVaultHlp::Instance();
  const CVaultModule *loaded = loader.LoadModule(input, isFile);
  if (!loaded) return std::nullopt;
  // Copied because the name is needed for the read and again for the unload, without relying on
  // the module record.
  const std::string loadName = loaded->loadName;
  LONG value = 0;
  const bool read = VltGetModuleInt(loadName.c_str(), VLT_MODULE_CHECKSUM, &value) != FALSE;
  (void)loader.UnloadModule(loadName);
  // Tested only after the unload, so a failed read does not leave the module loaded.
  if (!read) return std::nullopt;
  return static_cast<uint32_t>(value);
}

const ExportFormat *ExportFormatAt(int code) {
  return code >= 0 && code < kExportFormatCount ? &gFormats[code] : nullptr;
}

int ExportFormatCodeOf(std::string_view name) {
  for (int code = 0; code < kExportFormatCount; ++code) {
    std::string_view known = gFormats[code].name;
    // The sizes must agree first: the comparison covers only the given name's length, so without
    // that test "pd" would match "pdf". Case is ignored, so "XML" finds row 0.
    if (known.size() == name.size() && kx::AsciiCaseCompareN(known.data(), name.data(), name.size()) == 0)
      return code;
  }
  return kFormatNone;
}

std::string ExportFormatNames() {
  std::string names;
  for (const ExportFormat &format : gFormats) {
    if (!format.hasDriver) continue;  // refused from the command line: not offered there
    if (!names.empty()) names += ", ";
    names += format.name;
  }
  return names;
}

void InstallExporter(int code, ExporterFactory factory) {
  // A code outside the table is ignored. A second call for the same code replaces the earlier
  // factory.
  if (code >= 0 && code < kExportFormatCount) gFormats[code].exporter = factory;
}

}  // namespace atlas
