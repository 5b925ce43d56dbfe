// Names and paths of the module registration folder.
#include "datafolders/registration_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/folders.h"
#include "platform/text.h"

namespace kx {
namespace {

bool EndsWithIni(std::string_view name) {
  // The size must exceed 4, so a bare ".ini" with no name before it does not count, while "a.ini"
  // does.
  return name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".ini");
}

}  // namespace

bool IsSafeModuleName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  // Two dots are refused anywhere in the name, not just as a whole path step, so "x..y" fails too.
  return name.find("..") == std::string_view::npos;
}

// Collects every entry that matches NAME plus ".ini" ignoring case, since a case-sensitive folder
// can hold "if-mib.ini" and "IF-MIB.INI" together. An unsafe name gives an empty list.
std::vector<std::string> RegistrationFilesOf(const std::string &folder, std::string_view name) {
  std::vector<std::string> found;
  if (!IsSafeModuleName(name)) return found;
  std::string wanted = std::string(name) + ".ini";
  std::error_code ec;
  // The error code forms do not throw: a folder that cannot be opened gives no files, and an error
  // midway ends the scan with those found so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (EqualsNoCase(it->path().filename().string(), wanted)) found.push_back(it->path().string());
  }
  return found;
}

std::string RegistrationFilePath(const std::string &folder, std::string_view name) {
  if (!IsSafeModuleName(name)) return std::string();
  std::string found = FindFileNoCase(folder, std::string(name) + ".ini");
  // With no file present the result is the path a new one would take, in the caller's letter case.
  return found.empty() ? folder + "/" + std::string(name) + ".ini" : found;
}

std::vector<std::string> ListIniFiles(const std::string &folder) {
  std::vector<std::string> files;
  ListIniFilesAndTemporaries(folder, &files, nullptr);
  return files;
}

bool IsReplacementTemporary(std::string_view name) {
  return ParseReplacementTemporary(name, nullptr, nullptr);
}

// Appends to the lists without clearing them; temporaries may be null, iniFiles may not.
void ListIniFilesAndTemporaries(const std::string &folder, std::vector<std::string> *iniFiles,
                                std::vector<std::string> *temporaries) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (EndsWithIni(name) && it->is_regular_file(ec)) {
      iniFiles->push_back(it->path().string());
    } else if (temporaries && IsReplacementTemporary(name) && it->is_regular_file(ec)) {
      temporaries->push_back(it->path().string());
    }
  }
}

}  // namespace kx
