// Strict mode over the installed modules: scripts/install-modules compiles
// and registers the modules Debian ships, and every module it compiled also
// compiles in strict mode (-Om0) with 0 errors, except the shipped modules
// that use a macro or a base type without importing it, which strict mode
// refuses for exactly that (libsmi reports the same imports).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"

namespace fs = std::filesystem;

namespace {

std::string StrictCorpusRead(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The "Error" lines of anvil's output, without the file and line.
std::multiset<std::string> StrictCorpusErrors(const std::string &output) {
  std::multiset<std::string> errors;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(" : Error ");
    if (at != std::string::npos) errors.insert(line.substr(at + 3));
  }
  return errors;
}

TEST(AnvilStrictCorpus, InstalledModulesCompileInStrictMode) {
  ASSERT_FALSE(kxtest::MibCorpusFolders().empty()) << "erlang-snmp and snmp are installed by scripts/install-deps";
  kxtest::TempEnvironment env;
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  const kxtest::ProgramOutput install = kxtest::RunProgram(
      {"/bin/bash", kxtest::SourcePath("scripts/install-modules").string(), kxtest::BinaryDir().string()});
  ASSERT_EQ(install.exitCode, 0) << install.text;
  const fs::path modules = env.Path("shared") / "SMI Modules";
  const fs::path sources = modules / "MIB Modules" / "SMI";

  // Shipped modules that use what they do not import: strict mode names each use.
  const std::map<std::string, std::multiset<std::string>> faulty = {
      {"NET-SNMP-PASS-MIB",
       {"Error 23 : Item \"Counter64\" is not defined or imported",
        "Error 23 : Item \"Opaque\" is not defined or imported"}},
      {"STANDARD-MIB",
       {"Error 24 : Macro \"TRAP-TYPE\" is not defined or imported",
        "Error 24 : Macro \"TRAP-TYPE\" is not defined or imported",
        "Error 24 : Macro \"TRAP-TYPE\" is not defined or imported"}},
  };
  int compiled = 0;
  for (const auto &entry : fs::directory_iterator(sources)) {
    const std::string file = entry.path().filename().string();
    const std::string module = file.substr(0, file.find('.'));
    // Only what the installation compiled (the rest imports modules Debian does not ship).
    const std::string registration = StrictCorpusRead(modules / "Module Registrations" / (module + ".ini"));
    if (registration.find("Database Path=") == std::string::npos) continue;
    SCOPED_TRACE(file);
    const kxtest::ProgramOutput loose = kxtest::RunProgram({anvil, entry.path().string(), "-Rr", "-Rf", "-Pe"});
    ASSERT_EQ(loose.exitCode, 1) << loose.text;
    const kxtest::ProgramOutput strict =
        kxtest::RunProgram({anvil, entry.path().string(), "-Rr", "-Rf", "-Om0", "-Pe"});
    const auto known = faulty.find(module);
    if (known == faulty.end()) {
      EXPECT_EQ(strict.exitCode, 1) << strict.text;
      EXPECT_NE(strict.text.find("\n0 error(s)"), std::string::npos) << strict.text;
    } else {
      EXPECT_EQ(strict.exitCode, 0) << strict.text;
      EXPECT_EQ(StrictCorpusErrors(strict.text), known->second) << strict.text;
    }
    ++compiled;
  }
  // erlang-snmp's and net-snmp's modules that need no missing import.
  EXPECT_GE(compiled, 25);
}

}  // namespace
