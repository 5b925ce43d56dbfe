// The folder of the running program, where the gallery finds the suite's
// other programs and libraries.
#pragma once

#include <filesystem>
#include <string>

inline std::string ExecutableFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}
