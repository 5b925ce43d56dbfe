// What the tests of the multiple-bindings tools share: the engine and Quill
// started once per program, bindings built from texts, and the compiled
// standard modules (SNMPv2-MIB, RFC1213-MIB ...) loaded for the tests that
// need the MIB.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "multi/VarBind.h"
#include "quill/quill.h"
#include "testsupport/peers.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace multitest {

namespace fs = std::filesystem;

// A binding of a dotted OID and a value built by the caller.
inline TVarBind Bind(const std::string &oidText, const smiVALUE &value) {
  smiOID oid{0, nullptr};
  EXPECT_TRUE(ParseOid(oidText, &oid)) << oidText;
  // The value's memory (if any) is the caller's; the binding copies it.
  TVarBind made(oid, value);
  FreeOid(&oid);
  return made;
}

inline smiVALUE Int(smiUINT32 syntax, smiUINT32 n) {
  smiVALUE v{};
  v.syntax = syntax;
  v.value.uNumber = n;
  return v;
}

inline smiVALUE Octets(const std::string &text, smiUINT32 syntax = SNMP_SYNTAX_OCTETS) {
  smiVALUE v{};
  v.syntax = syntax;
  v.value.string =
      smiOCTETS{static_cast<smiUINT32>(text.size()),
                text.empty() ? nullptr : reinterpret_cast<smiLPBYTE>(const_cast<char *>(text.data()))};
  return v;
}

inline smiVALUE OidValue(std::vector<smiUINT32> &arcs) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OID;
  v.value.oid = smiOID{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  return v;
}

inline smiVALUE Counter64(smiUINT32 high, smiUINT32 low) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_CNTR64;
  v.value.hNumber.hipart = high;
  v.value.hNumber.lopart = low;
  return v;
}

// The engine, Quill and a fresh folder set for the whole program; the
// standard modules compiled by anvil and registered (loaded by LoadMib).
class TMultiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    env_ = std::make_unique<kxtest::TempEnvironment>();
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    ASSERT_TRUE(QuillInit());
    InitGlobalParameters();
  }
  void TearDown() override {
    VltUnloadAllModules();
    QuillCleanup();
    SnmpCleanup();
    env_.reset();
  }
  // Compiles and loads the standard modules once; false when the corpus is missing.
  static bool LoadMib() {
    if (mibLoaded_) return true;
    const auto folders = kxtest::MibCorpusFolders();
    if (folders.empty()) return false;
    const fs::path src = env_->Path("mibsrc");
    fs::create_directories(src);
    for (const char *name : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1213-MIB",
                             "RFC1155-SMI", "RFC-1212", "RFC-1215", "INET-ADDRESS-MIB"})
      for (const std::string &folder : folders)
        for (const char *ext : {".mib", ".txt", ""}) {
          const fs::path from = fs::path(folder) / (std::string(name) + ext);
          if (fs::exists(from) && !fs::exists(src / from.filename()))
            fs::copy_file(from, src / from.filename());
        }
    (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("mibout"));
    for (const char *m : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "RFC1213-MIB"}) (void)VltLoadModule(m);
    mibLoaded_ = VltMapStrToNode("sysDescr") != nullptr;
    return mibLoaded_;
  }
  static fs::path Path(const std::string &relative) { return env_->Path(relative); }

 private:
  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
  static inline bool mibLoaded_ = false;
};

inline ::testing::Environment *const kMultiEnvironment =
    ::testing::AddGlobalTestEnvironment(new TMultiEnvironment);

// Fails in CI, skips elsewhere, when the standard modules cannot be had.
#define MULTITEST_REQUIRE_MIB()                                                            \
  do {                                                                                     \
    if (!::multitest::TMultiEnvironment::LoadMib()) {                                      \
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB modules"; \
      GTEST_SKIP() << "the MIB corpus (erlang-snmp, snmp-mibs) is not installed";          \
    }                                                                                      \
  } while (0)

}  // namespace multitest
