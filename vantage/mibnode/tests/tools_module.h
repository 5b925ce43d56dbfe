// The MIB node tools' own test module (KX-NODE-TOOLS-TEST-MIB), compiled by
// anvil into the test environment's databases once per program.
#pragma once

#include <filesystem>
#include <iostream>

#include "mib_test_support.h"

namespace toolstest {

inline void CompileToolsModule() {
  static bool done = [] {
    namespace fs = std::filesystem;
    const fs::path extra = mibtest::TMibEnvironment::Path("tools-src");
    fs::create_directories(extra);
    fs::copy_file(fs::path(KX_MIBNODE_TEST_DATA_DIR) / "KX-NODE-TOOLS-TEST-MIB.txt",
                  extra / "KX-NODE-TOOLS-TEST-MIB.txt", fs::copy_options::overwrite_existing);
    const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
    std::cout << kxtest::CompileWithAnvil(anvil, extra, mibtest::TMibEnvironment::Path("out"));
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
