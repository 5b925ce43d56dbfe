// What the application-dialog tests share: a fresh set of folders and
// registry per test, files written in one call, values read back.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "common/RegistryIniFile.h"
#include "testsupport/temp_env.h"

namespace apptest {

inline void WriteText(const std::filesystem::path &path, const std::string &text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Setting(const std::string &section, const std::string &ident) {
  return TRegistryIniFile::VantageSettings().ReadString(section, ident, "<none>");
}

}  // namespace apptest
