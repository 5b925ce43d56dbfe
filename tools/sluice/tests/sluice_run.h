// Running the sluice and anvil programs of the build, and compiling MIB
// modules into a temporary shared folder, for the dump tool's tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace sluicetest {

namespace fs = std::filesystem;

using Output = kxtest::ProgramOutput;

inline std::string Program(const char *name) {
  return (kxtest::BinaryDir() / name).string();
}

// Runs sluice with ARGS.
inline Output Sluice(const std::vector<std::string> &args) {
  std::vector<std::string> all = {Program("sluice")};
  all.insert(all.end(), args.begin(), args.end());
  return kxtest::RunProgram(all);
}

// Compiles every module source of SRC with the build's anvil into
// databases in OUT (see kxtest::CompileWithAnvil). Returns anvil's output.
inline std::string CompileFolder(const fs::path &src, const fs::path &out, const std::string &extra = "") {
  return kxtest::CompileWithAnvil(Program("anvil"), src, out, extra);
}

inline bool Contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

}  // namespace sluicetest
