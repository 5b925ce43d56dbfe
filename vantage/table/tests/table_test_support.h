// What the table tests share: one environment per test program with the
// MIB corpus and the table fixture module compiled by anvil and registered,
// the engine started and the rendering preferences set; OIDs and values
// built from texts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/MibServices.h"
#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "quill/quill.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace tabletest {

namespace fs = std::filesystem;

// The preferences of a fresh installation, without looking up unknown OIDs.
class TTablePreferences : public IMibPreferences {
 public:
  bool LogAutoMibLookup() const override { return false; }
};

inline fs::path FixtureSource() {
  return kxtest::SourcePath("vantage/table/tests/KX-TABLE-TEST-MIB.txt");
}

// Compiles the corpus and the fixture into a temporary environment once.
class TTableEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    env_ = std::make_unique<kxtest::TempEnvironment>();
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    ASSERT_TRUE(QuillInit());
    InitGlobalParameters();
    corpus_ = !kxtest::MibCorpusFolders().empty();
    kxtest::CopyMibCorpus(env_->Path("src"));
    fs::copy_file(FixtureSource(), env_->Path("src") / FixtureSource().filename(),
                  fs::copy_options::overwrite_existing);
    (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), env_->Path("src"),
                                   env_->Path("out"));
    static TTablePreferences prefs;
    SetMibPreferences(&prefs);
  }
  void TearDown() override {
    SetMibPreferences(nullptr);
    VltUnloadAllModules();
    SnmpCleanup();
    env_.reset();
  }
  static bool Corpus() { return corpus_; }
  // The module sources the databases were compiled from.
  static fs::path SourceFolder() { return env_->Path("src"); }

 private:
  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
  static inline bool corpus_ = false;
};

inline ::testing::Environment *const kTableEnvironment =
    ::testing::AddGlobalTestEnvironment(new TTableEnvironment);

#define TABLETEST_REQUIRE_CORPUS()                                                        \
  do {                                                                                    \
    if (!::tabletest::TTableEnvironment::Corpus()) {                                      \
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus"; \
      GTEST_SKIP() << "the MIB corpus (erlang-snmp) is not installed";                    \
    }                                                                                     \
  } while (0)

inline void LoadModules(const std::vector<std::string> &modules) {
  VltUnloadAllModules();
  for (const std::string &m : modules) ASSERT_TRUE(VltLoadModule(m.c_str())) << m << " " << VltGetLastError();
}

// An engine OID that owns its memory.
struct Oid {
  smiOID oid{0, nullptr};
  explicit Oid(const std::string &text) {
    if (SnmpStrToOid(text.c_str(), &oid) != SNMPAPI_SUCCESS) oid = {0, nullptr};
  }
  ~Oid() { FreeOid(&oid); }
  Oid(const Oid &) = delete;
  Oid &operator=(const Oid &) = delete;
  // A copy in engine memory for a call that takes it over.
  smiOID Take() const {
    smiOID copy{0, nullptr};
    (void)SnmpOidCopy(&oid, &copy);
    return copy;
  }
};

inline smiVALUE IntValue(int32_t n) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_INT;
  v.value.sNumber = n;
  return v;
}
inline smiVALUE UnsignedValue(smiUINT32 syntax, uint32_t n) {
  smiVALUE v{};
  v.syntax = syntax;
  v.value.uNumber = n;
  return v;
}
inline smiVALUE Counter64Value(uint64_t n) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_CNTR64;
  v.value.hNumber = {static_cast<smiUINT32>(n >> 32), static_cast<smiUINT32>(n)};
  return v;
}
// An OCTET STRING in engine memory.
inline smiVALUE OctetsValue(const std::string &bytes, smiUINT32 syntax = SNMP_SYNTAX_OCTETS) {
  smiVALUE v{};
  v.syntax = syntax;
  (void)TextToEngineOctets(bytes, &v.value.string);
  return v;
}
inline smiVALUE EndOfMibView() {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_ENDOFMIBVIEW;
  return v;
}

inline std::string Bytes(const smiVALUE &v) {
  return std::string(reinterpret_cast<const char *>(v.value.string.ptr), v.value.string.len);
}

}  // namespace tabletest
