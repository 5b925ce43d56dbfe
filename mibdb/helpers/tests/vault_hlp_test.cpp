// The use-counted module loader over databases that anvil compiles from the
// real-module corpus: sharing by name and by file, release under every name
// a module goes by, and what the database holds afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

// SNMPv2-MIB and what it imports, compiled once for the whole program.
class CompiledCorpus : public ::testing::Environment {
 public:
  void SetUp() override {
    env_ = std::make_unique<kxtest::TempEnvironment>();
    fs::path src = env_->Path("src");
    fs::create_directories(src);
    for (const std::string &folder : kxtest::MibCorpusFolders()) {
      for (const char *name : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"}) {
        fs::path source = fs::path(folder) / (std::string(name) + ".mib");
        if (fs::exists(source))
          fs::copy_file(source, src / source.filename(), fs::copy_options::skip_existing);
      }
    }
    present_ = fs::exists(src / "SNMPv2-MIB.mib");
    if (present_) kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("out"));
  }
  void TearDown() override {
    VltUnloadAllModules();
    env_.reset();
  }
  static fs::path Path(const std::string &relative) { return env_->Path(relative); }
  static bool Present() { return present_; }

 private:
  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
  static inline bool present_ = false;
};

::testing::Environment *const kCorpus = ::testing::AddGlobalTestEnvironment(new CompiledCorpus);

// The database file anvil wrote for SNMPv2-MIB.
fs::path MibDatabase() {
  for (const auto &entry : fs::directory_iterator(CompiledCorpus::Path("out"))) {
    std::string name = entry.path().filename().string();
    if (name.rfind("SNMPv2-MIB.", 0) == 0) return entry.path();
  }
  return {};
}

// The database's answer for a load name: 0 when the module is loaded there,
// else its error code.
DWORD DatabaseAnswer(const std::string &loadName) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  return VltGetModuleInfo(loadName.c_str(), &info) ? 0 : VltGetLastError();
}

class VaultHlpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CompiledCorpus::Present()) {
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
      GTEST_SKIP() << "the MIB corpus (erlang-snmp) is not installed";
    }
    VltUnloadAllModules();
    database_ = MibDatabase();
    ASSERT_FALSE(database_.empty());
  }
  void TearDown() override {
    loader_.UnloadAll();
    VltUnloadAllModules();
  }

  CVaultHlp loader_;
  fs::path database_;
};

TEST_F(VaultHlpTest, SharesOneRecordByNameAndByFile) {
  CVaultModule *first = loader_.LoadModule("SNMPv2-MIB", false);
  ASSERT_NE(first, nullptr) << loader_.GetLastError();
  EXPECT_EQ(first->moduleName, "SNMPv2-MIB");
  EXPECT_EQ(first->loadName, "SNMPv2-MIB");
  EXPECT_EQ(loader_.LoadModule("snmpv2-mib", false), first);
  EXPECT_EQ(first->useCount, 2);
  // The registered database path is the record's file path: a load by that
  // file shares the record, and finding by file never matches by name.
  EXPECT_EQ(loader_.LoadModule(first->filePath, true), first);
  EXPECT_EQ(first->useCount, 3);
  int index = 7;
  EXPECT_EQ(loader_.FindModule("SNMPv2-MIB", &index, true), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(loader_.Count(), 1u);

  // A copy of the database elsewhere is another file: another record.
  fs::path copy = CompiledCorpus::Path("copy") / database_.filename();
  fs::create_directories(copy.parent_path());
  fs::copy_file(database_, copy, fs::copy_options::overwrite_existing);
  CVaultModule *other = loader_.LoadModule(copy.string(), true);
  ASSERT_NE(other, nullptr) << loader_.GetLastError();
  EXPECT_NE(other, first);
  EXPECT_EQ(other->loadName, "SmiFile:" + copy.string());
}

// A registration whose database names another module: the record is found,
// and released, by the name it was loaded with too.
TEST_F(VaultHlpTest, RegisteredNameOfADatabaseOfAnotherModuleReleasesIt) {
  const fs::path registration =
      CompiledCorpus::Path("shared/SMI Modules/Module Registrations") / "KX-OTHER-MIB.ini";
  ASSERT_TRUE(fs::is_directory(registration.parent_path()));
  std::ofstream(registration) << "\r\n[Module]\r\nModule Identity=KX-OTHER-MIB\r\nDatabase Path="
                              << database_.string() << "\r\n";
  CVaultModule *module = loader_.LoadModule("KX-OTHER-MIB", false);
  ASSERT_NE(module, nullptr) << loader_.GetLastError();
  EXPECT_EQ(module->moduleName, "SNMPv2-MIB");
  EXPECT_EQ(loader_.FindModule("KX-OTHER-MIB", nullptr, false), module);
  EXPECT_EQ(loader_.UnloadModule("KX-OTHER-MIB"), 1);
  EXPECT_EQ(loader_.Count(), 0u);
  EXPECT_NE(DatabaseAnswer("KX-OTHER-MIB"), 0u);
  fs::remove(registration);
}

// Two registrations whose names differ in letter case only are two modules:
// each name gives its own record, and each releases its own.
TEST_F(VaultHlpTest, NamesDifferingInCaseOnlyAreTwoModules) {
  const fs::path copy = CompiledCorpus::Path("case") / database_.filename();
  fs::create_directories(copy.parent_path());
  fs::copy_file(database_, copy, fs::copy_options::overwrite_existing);
  const fs::path registration =
      CompiledCorpus::Path("shared/SMI Modules/Module Registrations") / "SNMPv2-Mib.ini";
  std::ofstream(registration) << "\r\n[Module]\r\nModule Identity=SNMPv2-Mib\r\nDatabase Path="
                              << copy.string() << "\r\n";
  struct Remove {
    fs::path path;
    ~Remove() { fs::remove(path); }
  } removeRegistration{registration};
  CVaultModule *registered = loader_.LoadModule("SNMPv2-MIB", false);
  ASSERT_NE(registered, nullptr) << loader_.GetLastError();
  CVaultModule *other = loader_.LoadModule("SNMPv2-Mib", false);
  ASSERT_NE(other, nullptr) << loader_.GetLastError();
  EXPECT_NE(other, registered);
  EXPECT_EQ(other->filePath, copy.string());
  EXPECT_EQ(registered->useCount, 1);
  EXPECT_EQ(loader_.FindModule("SNMPv2-Mib", nullptr, false), other);
  EXPECT_EQ(loader_.FindModule("SNMPv2-MIB", nullptr, false), registered);
  // Released by its own name, the second goes and the first stays.
  EXPECT_EQ(loader_.UnloadModule("SNMPv2-Mib"), 1);
  EXPECT_EQ(loader_.Count(), 1u);
  EXPECT_EQ(loader_.FindModule("SNMPv2-MIB", nullptr, false), registered);
  EXPECT_EQ(DatabaseAnswer("SNMPv2-MIB"), 0u);
  EXPECT_NE(DatabaseAnswer("SNMPv2-Mib"), 0u);
}

TEST_F(VaultHlpTest, FileFirstThenNameGivesTheSameRecord) {
  CVaultModule *byFile = loader_.LoadModule(database_.string(), true);
  ASSERT_NE(byFile, nullptr) << loader_.GetLastError();
  EXPECT_EQ(byFile->moduleName, "SNMPv2-MIB");
  EXPECT_EQ(byFile->filePath, database_.string());
  EXPECT_EQ(loader_.LoadModule("SNMPv2-MIB", false), byFile);
  EXPECT_EQ(byFile->useCount, 2);
}

// A copy of the module loaded from another file (an older revision, say)
// is not what its registered name gives: the two are compared side by side.
TEST_F(VaultHlpTest, RegisteredNameIsNotACopyLoadedFromAnotherFile) {
  const fs::path copy = CompiledCorpus::Path("revision") / database_.filename();
  fs::create_directories(copy.parent_path());
  fs::copy_file(database_, copy, fs::copy_options::overwrite_existing);
  CVaultModule *older = loader_.LoadModule(copy.string(), true);
  ASSERT_NE(older, nullptr) << loader_.GetLastError();
  CVaultModule *registered = loader_.LoadModule("SNMPv2-MIB", false);
  ASSERT_NE(registered, nullptr) << loader_.GetLastError();
  EXPECT_NE(registered, older);
  EXPECT_EQ(registered->filePath, database_.string());
  EXPECT_EQ(older->useCount, 1);
  EXPECT_EQ(loader_.Count(), 2u);
  EXPECT_EQ(DatabaseAnswer("SNMPv2-MIB"), 0u);
  EXPECT_EQ(DatabaseAnswer("SmiFile:" + copy.string()), 0u);
  // Released by the registered name, the registered module goes; the copy stays.
  EXPECT_EQ(loader_.UnloadModule("SNMPv2-MIB"), 1);
  EXPECT_EQ(loader_.Count(), 1u);
  EXPECT_NE(DatabaseAnswer("SNMPv2-MIB"), 0u);
  EXPECT_EQ(DatabaseAnswer("SmiFile:" + copy.string()), 0u);
  EXPECT_EQ(loader_.FindModule(copy.string(), nullptr, true), older);
}

TEST_F(VaultHlpTest, ReleasesUnderEveryNameOfTheModule) {
  const std::string path = database_.string();
  struct Case {
    const char *what;
    std::string releaseText;
  } cases[] = {
      {"module name", "SNMPv2-MIB"},
      {"bare path", path},
      {"SmiFile path", "SmiFile:" + path},
      {"SmiFile path, other case", "smifile:" + path},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(loader_.LoadModule(path, true), nullptr);
    EXPECT_EQ(loader_.UnloadModule(c.releaseText), 1);
    EXPECT_EQ(loader_.Count(), 0u);
    EXPECT_EQ(DatabaseAnswer("SmiFile:" + path), static_cast<DWORD>(VLT_ERR_NOT_LOADED));
  }
  EXPECT_EQ(loader_.UnloadModule("SNMPv2-MIB"), 0);
  EXPECT_EQ(loader_.UnloadModule(""), 0);
}

TEST_F(VaultHlpTest, LastReleaseUnloadsFromTheDatabase) {
  ASSERT_NE(loader_.LoadModule("SNMPv2-MIB", false), nullptr);
  ASSERT_NE(loader_.LoadModule("SNMPv2-MIB", false), nullptr);
  EXPECT_EQ(loader_.UnloadModule("SNMPv2-MIB"), 1);
  EXPECT_EQ(DatabaseAnswer("SNMPv2-MIB"), 0u) << "one use is left";
  EXPECT_EQ(loader_.UnloadModule("SNMPv2-MIB"), 1);
  EXPECT_EQ(DatabaseAnswer("SNMPv2-MIB"), static_cast<DWORD>(VLT_ERR_NOT_LOADED));
}

TEST_F(VaultHlpTest, ModuleFileLoadsAndReleasesEvenWithSmiFileInsideItsPath) {
  // Only a leading "SmiFile:" is a prefix; these letters inside a folder name
  // are part of the path.
  fs::path folder = CompiledCorpus::Path("SmiFile:data");
  fs::create_directories(folder);
  fs::path copy = folder / database_.filename();
  fs::copy_file(database_, copy, fs::copy_options::overwrite_existing);
  CVaultModule *module = loader_.LoadModule(copy.string(), true);
  ASSERT_NE(module, nullptr) << loader_.GetLastError();
  EXPECT_EQ(loader_.LoadModule(copy.string(), true), module);
  EXPECT_EQ(loader_.UnloadModule(copy.string()), 1);
  EXPECT_EQ(loader_.UnloadModule("SmiFile:" + copy.string()), 1);
  EXPECT_EQ(DatabaseAnswer("SmiFile:" + copy.string()), static_cast<DWORD>(VLT_ERR_NOT_LOADED));
}

TEST_F(VaultHlpTest, ModuleLoadedElsewhereIsCountedButNeverUnloaded) {
  ASSERT_TRUE(VltLoadModule("SNMPv2-MIB"));
  CVaultModule *module = loader_.LoadModule("SNMPv2-MIB", false);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(loader_.GetLastError(), VLT_ERR_ALREADY_LOADED);
  EXPECT_EQ(module->moduleName, "SNMPv2-MIB");
  EXPECT_EQ(loader_.UnloadModule("SNMPv2-MIB"), 1);
  EXPECT_EQ(loader_.Count(), 0u);
  EXPECT_EQ(DatabaseAnswer("SNMPv2-MIB"), 0u) << "the other user still holds it";
  ASSERT_NE(loader_.LoadModule("SNMPv2-MIB", false), nullptr);
  loader_.UnloadAll();
  EXPECT_EQ(DatabaseAnswer("SNMPv2-MIB"), 0u);
}

TEST_F(VaultHlpTest, RefusedLoadsAnswerNullWithTheDatabaseCode) {
  fs::path source = CompiledCorpus::Path("src/SNMPv2-MIB.mib");
  EXPECT_EQ(loader_.LoadModule(source.string(), true), nullptr);
  EXPECT_EQ(loader_.GetLastError(), VLT_ERR_DATABASE);
  EXPECT_EQ(loader_.LoadModule("NO-SUCH-MIB", false), nullptr);
  EXPECT_NE(loader_.GetLastError(), 0);
  EXPECT_EQ(loader_.LoadModule("", false), nullptr);
  EXPECT_EQ(loader_.Count(), 0u);
  // A success leaves the last error as it was.
  int refused = loader_.GetLastError();
  ASSERT_NE(loader_.LoadModule("SNMPv2-MIB", false), nullptr);
  EXPECT_EQ(loader_.GetLastError(), refused);
}

TEST_F(VaultHlpTest, UnloadAllEmptiesTheLoaderAndTheDatabase) {
  ASSERT_NE(loader_.LoadModule("SNMPv2-MIB", false), nullptr);
  ASSERT_NE(loader_.LoadModule("SNMPv2-TC", false), nullptr);
  ASSERT_NE(loader_.LoadModule("SNMPv2-TC", false), nullptr);
  EXPECT_EQ(loader_.UnloadAll(), 1);
  EXPECT_EQ(loader_.Count(), 0u);
  EXPECT_EQ(DatabaseAnswer("SNMPv2-MIB"), static_cast<DWORD>(VLT_ERR_NOT_LOADED));
  EXPECT_EQ(DatabaseAnswer("SNMPv2-TC"), static_cast<DWORD>(VLT_ERR_NOT_LOADED));
}

}  // namespace
