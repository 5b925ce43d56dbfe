#include "testsupport/source_tree.h"

#include <fstream>
#include <stdexcept>

#include "testsupport/temp_env.h"

namespace kxtest {

namespace {

// The file the configuration writes in the build folder (see
// tests/support/CMakeLists.txt): one line, the source tree's path.
constexpr const char *kSourceDirFile = "source-dir.txt";

std::filesystem::path ReadSourceDir() {
  const std::filesystem::path file = BinaryDir().parent_path() / kSourceDirFile;
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line) || line.empty())
    throw std::runtime_error("the build folder names no source tree: " + file.string() +
                             " is missing or empty");
  return line;
}

}  // namespace

const std::filesystem::path &SourceDir() {
  static const std::filesystem::path dir = ReadSourceDir();
  return dir;
}

std::filesystem::path SourcePath(const std::string &relative) {
  return SourceDir() / relative;
}

}  // namespace kxtest
