// The MIB node tools' own test module (KX-NODE-TOOLS-TEST-MIB), compiled by
// anvil into the test environment's databases once per program.
#pragma once

#include <filesystem>
#include <iostream>

#include "mib_test_support.h"
#include "testsupport/source_tree.h"

namespace toolstest {

inline void CompileToolsModule() {
  static bool done = [] {
    namespace fs = std::filesystem;
    const fs::path src = mibtest::TMibEnvironment::Path("src");
    fs::copy_file(kxtest::SourcePath("vantage/mibnode/tests/data/KX-NODE-TOOLS-TEST-MIB.txt"),
                  src / "KX-NODE-TOOLS-TEST-MIB.txt", fs::copy_options::overwrite_existing);
    // The whole folder again, as the environment compiled it, with this module among them.
    const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
    const std::string output = kxtest::CompileWithAnvil(anvil, src, mibtest::TMibEnvironment::Path("out"));
    if (output.find("KX-NODE-TOOLS-TEST-MIB") == std::string::npos) std::cout << output;
    return true;
  }();
  (void)done;
}

// The corpus' SNMPv2-MIB, the rendering fixture and the tools' module, loaded alone.
inline void LoadToolsModules() {
  CompileToolsModule();
  mibtest::LoadOnly({"SNMPv2-MIB", "KX-RENDER-TEST-MIB", "KX-NODE-TOOLS-TEST-MIB"});
}

}  // namespace toolstest
