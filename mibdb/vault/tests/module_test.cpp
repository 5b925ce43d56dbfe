// Loading and unloading modules, registered-module and loaded-module
// enumeration, module information.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "datafolders/save_journal.h"
#include "vault_fixture.h"

namespace vaulttest {
namespace {

TEST_F(VaultTest, LoadsByPathWithAnyPrefixCase) {
  std::string path = Db(TestMib(), "test.smidb");
  std::string lower = "smifile:" + path;
  ASSERT_TRUE(VltLoadModule(lower.c_str())) << VltGetLastError();
  EXPECT_EQ(VltGetLastError(), 0u);
  EXPECT_FALSE(VltLoadModule(lower.c_str()));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_ALREADY_LOADED));
  // The same file under another load name is a second load.
  std::string upper = "SmiFile:" + path;
  EXPECT_TRUE(VltLoadModule(upper.c_str()));
  char name[512];
  ASSERT_TRUE(VltEnumLoadedModule(1, name, sizeof name));
  EXPECT_EQ(std::string(name), upper);  // byte order puts "S" before "s"
  ASSERT_TRUE(VltEnumLoadedModule(2, name, sizeof name));
  EXPECT_EQ(std::string(name), lower);
  EXPECT_FALSE(VltEnumLoadedModule(3, name, sizeof name));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NOT_ENUMERATED));
  EXPECT_TRUE(VltUnloadModule(lower.c_str()));
  EXPECT_FALSE(VltUnloadModule(lower.c_str()));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NOT_LOADED));
}

// Every answer of the loaded-module enumeration: the opening and closing
// indexes succeed with the empty text in the buffer (never what it held
// before), a module index answers only with the module's name, and no
// buffer to take the name fails.
TEST_F(VaultTest, LoadedModuleEnumerationAnswersOnlyWithNames) {
  const std::string loaded = Load(TestMib(), "test.smidb");
  struct Case {
    int index;
    bool buffer;
    DWORD length;
    BOOL result;
    std::string text;  // the buffer afterwards
    DWORD error;
  };
  const Case cases[] = {
      {0, true, 64, TRUE, "", 0},
      {-1, true, 64, TRUE, "", 0},
      {0, false, 0, TRUE, "", 0},
      {-2, true, 64, FALSE, "garbage", VLT_ERR_BAD_INDEX},
      {1, true, 64, TRUE, loaded.substr(0, 63), 0},
      {1, true, 0, FALSE, "garbage", VLT_ERR_TRUNCATED},
      {1, false, 64, FALSE, "", VLT_ERR_TRUNCATED},
      {2, true, 64, FALSE, "garbage", VLT_ERR_NOT_ENUMERATED},
  };
  for (const Case &c : cases) {
    char name[64] = "garbage";
    EXPECT_EQ(VltEnumLoadedModule(c.index, c.buffer ? name : nullptr, c.length), c.result) << c.index;
    if (c.buffer) {
      EXPECT_EQ(std::string(name), c.text) << c.index;
    }
    if (!c.result) {
      EXPECT_EQ(VltGetLastError(), c.error) << c.index;
    }
  }
  // The wide twin opens with the empty text as well.
  WCHAR wide[16] = u"garbage";
  EXPECT_TRUE(VltEnumLoadedModuleW(0, wide, 16));
  EXPECT_EQ(std::u16string(wide), u"");
}

struct LoadFailure {
  const char *what;
  std::string contents;  // written as the database file unless empty
  DWORD error;
};

TEST_F(VaultTest, LoadFailures) {
  std::vector<uint8_t> good = TestMib().Bytes();
  std::string truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  const LoadFailure cases[] = {
      {"nine bytes", std::string(9, 'x'), VLT_ERR_DATABASE},
      {"ten bytes without a record", std::string(10, 'x'), VLT_ERR_DATABASE},
      {"truncated chain", truncated, VLT_ERR_DATABASE},
  };
  for (const LoadFailure &c : cases) {
    std::string path = env_.Path("bad.smidb").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.contents;
    std::string name = "SmiFile:" + path;
    EXPECT_FALSE(VltLoadModule(name.c_str())) << c.what;
    EXPECT_EQ(VltGetLastError(), c.error) << c.what;
    EXPECT_FALSE(VltUnloadModule(name.c_str())) << c.what;  // nothing stays loaded
  }
  std::string missing = "SmiFile:" + env_.Path("missing.smidb").string();
  EXPECT_FALSE(VltLoadModule(missing.c_str()));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_FILE_NOT_FOUND));
}

TEST_F(VaultTest, LoadsByRegisteredName) {
  std::string path = Db(TestMib(), "test.smidb");
  Register("TEST-MIB.ini", "test-mib", path);
  Register("NODB-MIB.ini", "NODB-MIB", env_.Path("gone.smidb").string());
  Register("WRONG-MIB.ini", "SOMETHING-ELSE", path);

  struct {
    const char *name;
    DWORD error;
  } failures[] = {{"UNKNOWN-MIB", VLT_ERR_NOT_REGISTERED},
                  {"NODB-MIB", VLT_ERR_NOT_REGISTERED},
                  {"WRONG-MIB", VLT_ERR_NOT_REGISTERED},
                  {"../Module Registrations/TEST-MIB", VLT_ERR_NOT_REGISTERED},
                  {"", VLT_ERR_NOT_REGISTERED}};
  for (const auto &f : failures) {
    EXPECT_FALSE(VltLoadModule(f.name)) << f.name;
    EXPECT_EQ(VltGetLastError(), f.error) << f.name;
  }
  ASSERT_TRUE(VltLoadModule("TEST-MIB")) << VltGetLastError();
  char name[64];
  ASSERT_TRUE(VltEnumLoadedModule(1, name, sizeof name));
  EXPECT_STREQ(name, "test-mib");  // the registration's spelling
  EXPECT_FALSE(VltUnloadModule("test-mib"));
  EXPECT_TRUE(VltUnloadModule("TEST-MIB"));
}

// A load by registered name after the registered modules were enumerated
// finds the registration as it is at the load, whatever changed since.
TEST_F(VaultTest, LoadAfterEnumerationSeesTheRegistrationAsItIsNow) {
  namespace fs = std::filesystem;
  const std::string test = Db(TestMib(), "test.smidb"), other = Db(OtherMib(), "other.smidb");
  struct Case {
    const char *change;
    std::function<void()> apply;
    DWORD error;              // 0: loads
    const char *loadedName;   // the loaded module's name
    const char *presentNode;  // a node the load brings
  } cases[] = {
      {"nothing", [] {}, 0, "TEST-MIB", "testDescr"},
      {"database path", [&] { Register("TEST-MIB.ini", "TEST-MIB", other); }, 0, "TEST-MIB", "otherScalar"},
      {"identity", [&] { Register("TEST-MIB.ini", "test-mib", test); }, 0, "test-mib", "testDescr"},
      {"identity of another module", [&] { Register("TEST-MIB.ini", "OTHER-MIB", test); },
       VLT_ERR_NOT_REGISTERED, "", ""},
      {"database removed", [&] { fs::remove(test); }, VLT_ERR_NOT_REGISTERED, "", ""},
      {"registration removed",
       [&] { fs::remove(env_.Path("shared/SMI Modules/Module Registrations/TEST-MIB.ini")); },
       VLT_ERR_NOT_REGISTERED, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.change);
    Db(TestMib(), "test.smidb");
    Register("TEST-MIB.ini", "TEST-MIB", test);
    char name[64];
    ASSERT_TRUE(VltEnumRegisteredModule(0, name, sizeof name));
    ASSERT_TRUE(VltEnumRegisteredModule(1, name, sizeof name));
    EXPECT_STREQ(name, "TEST-MIB");
    c.apply();
    if (c.error != 0) {
      EXPECT_FALSE(VltLoadModule("TEST-MIB"));
      EXPECT_EQ(VltGetLastError(), c.error);
      continue;
    }
    ASSERT_TRUE(VltLoadModule("TEST-MIB")) << VltGetLastError();
    ASSERT_TRUE(VltEnumLoadedModule(1, name, sizeof name));
    EXPECT_STREQ(name, c.loadedName);
    EXPECT_NE(VltMapStrToNode(c.presentNode), nullptr);
    EXPECT_TRUE(VltUnloadModule("TEST-MIB"));
  }
}

// A compiler run killed after it replaced a database but before it
// registered the module leaves a committed journal: until a program that
// opens the registrations finishes it, the module is refused as locked,
// never loaded with a registration that may not match it. A journal without
// a commit, one a live run holds, or one whose run placed nothing yet (the
// old database and registration still agree) changes nothing.
TEST_F(VaultTest, ModuleOfAnUnfinishedSaveIsRefusedUntilTheSaveIsFinished) {
  std::string path = Db(TestMib(), "test.smidb");
  Register("TEST-MIB.ini", "TEST-MIB", path);
  std::string root = env_.Path("shared/SMI Modules").string();
  kx::JournalRegistration registration{"TEST-MIB", "/new/TEST-MIB.mib", path, "", true, true};

  kx::CSaveJournal live;
  ASSERT_TRUE(live.Begin(root, {path}));
  const std::string temporary = live.Temporary(0);
  ASSERT_TRUE(std::filesystem::copy_file(path, temporary));
  ASSERT_TRUE(live.Commit({registration}));
  EXPECT_TRUE(VltLoadModule("TEST-MIB")) << "a live run's journal";
  EXPECT_TRUE(VltUnloadModule("TEST-MIB"));
  live.Keep();  // the run dies after its commit, before it placed the database
  EXPECT_TRUE(VltLoadModule("TEST-MIB")) << VltGetLastError();
  EXPECT_TRUE(VltUnloadModule("TEST-MIB"));

  ASSERT_EQ(rename(temporary.c_str(), path.c_str()), 0);  // or after it placed it
  EXPECT_FALSE(VltLoadModule("TEST-MIB"));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_FILE_NOT_FOUND));

  int finished = kx::RecoverSaveJournals(
      root, [](const kx::JournalRegistration &) {}, [] {});
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(VltLoadModule("TEST-MIB")) << VltGetLastError();

  kx::CSaveJournal uncommitted;
  ASSERT_TRUE(uncommitted.Begin(root, {path}));
  uncommitted.Keep();  // dies before its commit: the old pair still agrees
  EXPECT_TRUE(VltUnloadModule("TEST-MIB"));
  EXPECT_TRUE(VltLoadModule("TEST-MIB")) << VltGetLastError();
}

TEST_F(VaultTest, EnumeratesRegisteredModulesInFileNameOrder) {
  std::string path = Db(TestMib(), "test.smidb");
  Register("b.ini", "ALPHA-MIB", path);
  Register("a.ini", "ZULU-MIB", path);
  Register("c.ini", "NODB-MIB", env_.Path("gone.smidb").string());
  char name[64];
  // Index 1 before any index 0 builds the list.
  ASSERT_TRUE(VltEnumRegisteredModule(1, name, sizeof name));
  EXPECT_STREQ(name, "ZULU-MIB");
  ASSERT_TRUE(VltEnumRegisteredModule(2, name, sizeof name));
  EXPECT_STREQ(name, "ALPHA-MIB");
  EXPECT_FALSE(VltEnumRegisteredModule(3, name, sizeof name));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NOT_ENUMERATED));
  EXPECT_FALSE(VltEnumRegisteredModule(1, name, 8));  // "ZULU-MIB" and its zero need 9
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_TRUNCATED));
  EXPECT_TRUE(VltEnumRegisteredModule(1, name, 9));
  EXPECT_FALSE(VltEnumRegisteredModule(-3, name, sizeof name));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_INDEX));

  // A registration that becomes unreadable disappears at the next scan.
  std::filesystem::remove(env_.Path("shared/SMI Modules/Module Registrations/a.ini"));
  EXPECT_TRUE(VltEnumRegisteredModule(-1, name, sizeof name));
  ASSERT_TRUE(VltEnumRegisteredModule(1, name, sizeof name));
  EXPECT_STREQ(name, "ZULU-MIB");  // no rescan without index 0
  ASSERT_TRUE(VltEnumRegisteredModule(0, name, sizeof name));
  ASSERT_TRUE(VltEnumRegisteredModule(1, name, sizeof name));
  EXPECT_STREQ(name, "ALPHA-MIB");
  EXPECT_TRUE(VltEnumRegisteredModule(-2, name, sizeof name));

  // The calls that name no module leave the empty text, not what the buffer held.
  for (int index : {0, -1, -2}) {
    std::memset(name, 'x', sizeof name - 1);
    name[sizeof name - 1] = '\0';
    ASSERT_TRUE(VltEnumRegisteredModule(index, name, sizeof name)) << index;
    EXPECT_STREQ(name, "") << index;
  }

  WCHAR wide[64];
  ASSERT_TRUE(VltEnumRegisteredModuleW(1, wide, 64));
  EXPECT_EQ(std::u16string(wide), u"ALPHA-MIB");
}

// Two modules whose names differ in letter case only have a registration
// file each: both are listed, and each registered name loads its own module.
TEST_F(VaultTest, ModulesNamedAlikeButForCaseListAndLoadApart) {
  DbBuilder upper("CASE-MIB", "1.3.6.1.2.1.97");
  AddAncestors(upper);
  upper.ObjectType("upperScalar", Under(kMib2, {97}), smidb::kSyntaxGauge, "Gauge32");
  DbBuilder mixed("Case-MIB", "1.3.6.1.2.1.96");
  AddAncestors(mixed);
  mixed.ObjectType("mixedScalar", Under(kMib2, {96}), smidb::kSyntaxGauge, "Gauge32");
  Register("CASE-MIB.ini", "CASE-MIB", Db(std::move(upper), "upper.smidb"));
  Register("Case-MIB.ini", "Case-MIB", Db(std::move(mixed), "mixed.smidb"));
  char name[64];
  std::vector<std::string> listed;
  ASSERT_TRUE(VltEnumRegisteredModule(0, name, sizeof name));
  for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) listed.push_back(name);
  EXPECT_EQ(listed, (std::vector<std::string>{"CASE-MIB", "Case-MIB"}));
  for (const char *module : {"Case-MIB", "CASE-MIB"}) {
    SCOPED_TRACE(module);
    ASSERT_TRUE(VltLoadModule(module)) << VltGetLastError();
    ASSERT_TRUE(VltEnumLoadedModule(1, name, sizeof name));
    EXPECT_STREQ(name, module);
    const bool mixedOne = std::string(module) == "Case-MIB";
    EXPECT_EQ(VltMapStrToNode("mixedScalar") != nullptr, mixedOne);
    EXPECT_EQ(VltMapStrToNode("upperScalar") != nullptr, !mixedOne);
    EXPECT_TRUE(VltUnloadModule(module));
  }
}

TEST_F(VaultTest, ModuleInformation) {
  std::string name = Load(TestMib(), "test.smidb");
  VltModuleInfo info;
  static_assert(sizeof(VltModuleInfo) == 1380);
  static_assert(sizeof(VltModuleInfoW) == 2564);
  std::memset(&info, 0x5A, sizeof info);
  info.dwSize = 1300;
  ASSERT_TRUE(VltGetModuleInfo(name.c_str(), &info));
  EXPECT_STREQ(info.name, "TEST-MIB");
  EXPECT_STREQ(info.rootOid, "1.3.6.1.2.1.99");
  EXPECT_EQ(info.flags & 1, 1u);
  EXPECT_EQ(info.linkedNodes, 12u);
  EXPECT_EQ(info.fileSizeLow, std::filesystem::file_size(name.substr(8)));
  EXPECT_EQ(info.created, 1700000000u);
  EXPECT_EQ(info.version, 3u);
  EXPECT_EQ(std::string(info.path), name.substr(8));
  EXPECT_NE(std::string(info.createdText), "");
  EXPECT_EQ(static_cast<unsigned char>(info.lastOid[0]), 0x5A);  // untouched in the short form
  info.dwSize = 1380;
  ASSERT_TRUE(VltGetModuleInfo(name.c_str(), &info));
  EXPECT_STREQ(info.lastOid, "1.3.6.1.2.1.99.1.1.3");
  info.dwSize = 1000;
  EXPECT_FALSE(VltGetModuleInfo(name.c_str(), &info));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_SIZE_INVALID));
  info.dwSize = 1300;
  EXPECT_FALSE(VltGetModuleInfo("NOT-LOADED", &info));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NOT_LOADED));

  VltModuleInfoW wide{};
  wide.dwSize = 2564;
  std::u16string wideName(name.begin(), name.end());
  ASSERT_TRUE(VltGetModuleInfoW(wideName.c_str(), &wide));
  EXPECT_EQ(std::u16string(wide.name), u"TEST-MIB");
  EXPECT_EQ(wide.linkedNodes, 12u);

  char text[64];
  DWORD length = sizeof text;
  ASSERT_TRUE(VltGetModuleString(name.c_str(), VLT_MODULE_FIRST_COMMENT, &length, text));
  EXPECT_STREQ(text, "-- before the module");
  EXPECT_EQ(length, 21u);
  length = sizeof text;
  EXPECT_FALSE(VltGetModuleString(name.c_str(), VLT_MODULE_SOURCE_NAME, &length, text));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NO_INFORMATION));
  LONG crc = 0;
  ASSERT_TRUE(VltGetModuleInt(name.c_str(), VLT_MODULE_CHECKSUM, &crc));
  EXPECT_EQ(static_cast<DWORD>(crc), 0x12345678u);
  EXPECT_FALSE(VltGetModuleInt(name.c_str(), 67, &crc));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NO_INFORMATION));
}

TEST_F(VaultTest, UnloadAllLeavesNothing) {
  Load(TestMib(), "test.smidb");
  Load(OtherMib(), "other.smidb");
  EXPECT_NE(VltMapStrToNode("testIndex"), nullptr);
  EXPECT_TRUE(VltUnloadAllModules());
  EXPECT_EQ(VltMapStrToNode(nullptr), nullptr);
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_UNKNOWN_NODE));
  char name[8];
  EXPECT_FALSE(VltEnumLoadedModule(1, name, sizeof name));
}

// OTHER-MIB with 400 more scalars: a database some pages longer than TEST-MIB's.
DbBuilder LongerOtherMib() {
  DbBuilder db = OtherMib();
  for (uint32_t n = 1; n <= 400; ++n)
    db.ObjectType("longScalar" + std::to_string(n), Under(kMib2, {97, n}), smidb::kSyntaxInteger,
                  "Integer32");
  return db;
}

// A change made to a database file by another program.
struct FileChange {
  const char *change;
  std::function<void()> apply;
};

// A module unloaded and loaded again from an unchanged file answers as
// before; once its database has changed on disk (here into a longer one),
// loading it again reads the new file whole, however it was changed.
TEST_F(VaultTest, LoadingAgainReadsTheDatabaseAsItIsNow) {
  namespace fs = std::filesystem;
  const std::string path = env_.Path("module.smidb").string();
  const std::string name = "SmiFile:" + path;
  const FileChange cases[] = {
      {"unchanged", [] {}},
      {"replaced by renaming a new file over it",
       [&] {
         Db(LongerOtherMib(), "module.smidb.new");
         fs::rename(path + ".new", path);
       }},
      {"rewritten in place", [&] { Db(LongerOtherMib(), "module.smidb"); }},
      {"removed and written again",
       [&] {
         fs::remove(path);
         Db(LongerOtherMib(), "module.smidb");
       }},
  };
  for (const FileChange &c : cases) {
    SCOPED_TRACE(c.change);
    Db(TestMib(), "module.smidb");
    // Two rounds with the first file: the second load may find what the
    // first unload left.
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(VltLoadModule(name.c_str())) << VltGetLastError();
      EXPECT_EQ(Name(VltMapStrToNode("testDescr")), "testDescr");
      EXPECT_EQ(Text(VltMapStrToNode("testMIB"), VLT_ITEM_DESCRIPTION), "A test module.");
      ASSERT_TRUE(VltUnloadModule(name.c_str()));
    }
    c.apply();
    const bool changed = std::string(c.change) != "unchanged";
    ASSERT_TRUE(VltLoadModule(name.c_str())) << VltGetLastError();
    EXPECT_EQ(Name(VltMapStrToNode("testDescr")), changed ? "<null>" : "testDescr");
    EXPECT_EQ(Name(VltMapStrToNode("otherScalar")), changed ? "otherScalar" : "<null>");
    EXPECT_EQ(Name(VltMapStrToNode("longScalar400")), changed ? "longScalar400" : "<null>");
    VltModuleInfo info{};
    info.dwSize = 1300;
    ASSERT_TRUE(VltGetModuleInfo(name.c_str(), &info));
    EXPECT_EQ(info.fileSizeLow, static_cast<DWORD>(fs::file_size(path)));
    ASSERT_TRUE(VltUnloadModule(name.c_str()));
  }
  // Once every module is unloaded, no removed or replaced file is held.
  ASSERT_TRUE(VltUnloadAllModules());
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    EXPECT_FALSE(line.find(path) != std::string::npos && line.find("(deleted)") != std::string::npos) << line;
}

// A loaded module answers from the database as it was loaded, whatever
// another program does to the file meanwhile: cut short (where reading the
// bytes would fault) or written over in place with another module.
TEST_F(VaultTest, ALoadedModuleOutlivesItsFileRewrittenInPlace) {
  namespace fs = std::filesystem;
  const std::string path = env_.Path("module.smidb").string();
  const std::string name = "SmiFile:" + path;
  const FileChange cases[] = {
      {"cut to nothing", [&] { fs::resize_file(path, 0); }},
      {"written over with another module", [&] { Db(LongerOtherMib(), "module.smidb"); }},
  };
  for (const FileChange &c : cases) {
    SCOPED_TRACE(c.change);
    Db(TestMib(), "module.smidb");
    ASSERT_TRUE(VltLoadModule(name.c_str())) << VltGetLastError();
    c.apply();
    EXPECT_EQ(Name(VltMapStrToNode("testDescr")), "testDescr");
    EXPECT_EQ(Text(VltMapStrToNode("testMIB"), VLT_ITEM_DESCRIPTION), "A test module.");
    EXPECT_EQ(Name(VltMapStrToNode("longScalar400")), "<null>");
    ASSERT_TRUE(VltUnloadModule(name.c_str()));
  }
}

// The process's read-only memory of its own: where the copies of loaded
// databases live, and where they are kept after an unload.
size_t ReadOnlyCopiedKilobytes() {
  size_t total = 0;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    unsigned long begin = 0, end = 0;
    char perms[8] = {};
    int consumed = 0;
    // No path and no [name]: memory of the process's own.
    if (std::sscanf(line.c_str(), "%lx-%lx %7s %*s %*s %*s %n", &begin, &end, perms, &consumed) >= 3 &&
        std::strcmp(perms, "r--p") == 0 && line.find_first_of("/[", consumed) == std::string::npos)
      total += (end - begin) / 1024;
  }
  return total;
}

// A temporary database, loaded, unloaded and then removed (as a program
// does with what the compiler made for it), leaves nothing behind that
// grows with each round: the copy of a file that is gone can never be
// taken again.
TEST_F(VaultTest, RemovedDatabasesAreNotKeptRoundAfterRound) {
  namespace fs = std::filesystem;
  size_t afterSecond = 0;
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE(round);
    const std::string name = Load(LongerOtherMib(), "temporary" + std::to_string(round) + ".smidb");
    EXPECT_EQ(Name(VltMapStrToNode("longScalar400")), "longScalar400");
    ASSERT_TRUE(VltUnloadModule(name.c_str()));
    ASSERT_TRUE(fs::remove(name.substr(std::strlen("SmiFile:"))));
    if (round == 2) afterSecond = ReadOnlyCopiedKilobytes();
  }
  EXPECT_EQ(ReadOnlyCopiedKilobytes(), afterSecond);
}

}  // namespace
}  // namespace vaulttest

namespace vaulttest {
namespace {

// A writer holding the registration folder's lock in another process delays
// a load by registered name until it lets go; a name without a registration
// file is refused at once, without waiting for the lock.
TEST_F(VaultTest, LoadWaitsForAWriterOfTheRegistrationFolder) {
  std::string path = Db(TestMib(), "test.smidb");
  Register("TEST-MIB.ini", "TEST-MIB", path);
  std::string lockPath = env_.Path("shared/SMI Modules/lock.file").string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = open(lockPath.c_str(), O_RDONLY | O_CREAT, 0664);
    char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    usleep(2500 * 1000);
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(VltLoadModule("NOT-REGISTERED-MIB"));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NOT_REGISTERED));
  auto refused =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LT(refused.count(), 1500);
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(VltLoadModule("TEST-MIB")) << VltGetLastError();
  auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(waited.count(), 1000);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
}

// A database deep below long folder names, as the compiler saves and
// registers it, loads by its registered name and by its path.
TEST_F(VaultTest, DatabaseWithAPathLongerThan259CharactersLoads) {
  std::filesystem::path dir = env_.Path("p");
  while (dir.string().size() < 400) dir /= std::string(100, 'd');
  std::filesystem::create_directories(dir);
  const std::string path = TestMib().Write((dir / "test.smidb").string());
  Register("TEST-MIB.ini", "TEST-MIB", path);
  ASSERT_TRUE(VltLoadModule("TEST-MIB")) << VltGetLastError();
  EXPECT_NE(VltMapStrToNode("testDescr"), nullptr);
  EXPECT_TRUE(VltUnloadModule("TEST-MIB"));
  const std::string byPath = "SmiFile:" + path;
  ASSERT_TRUE(VltLoadModule(byPath.c_str())) << VltGetLastError();
  EXPECT_TRUE(VltUnloadModule(byPath.c_str()));
}

TEST_F(VaultTest, OverlongPathIsRefusedNotCut) {
  // A database whose path is exactly 259 characters, and a longer name that
  // begins with that path: cutting the longer name would load the other file.
  std::filesystem::path dir = env_.Path("p");
  std::filesystem::create_directories(dir);
  std::string prefix = dir.string() + "/";
  std::string shortPath = prefix + std::string(259 - prefix.size(), 'a');
  TestMib().Write(shortPath);
  std::string longName = "SmiFile:" + shortPath + "bcd";
  EXPECT_FALSE(VltLoadModule(longName.c_str()));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace vaulttest
