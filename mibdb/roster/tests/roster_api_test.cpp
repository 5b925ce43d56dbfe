// The registration library through its exported interface, as programs use it.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "roster/roster.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test case runs in its own process; the list is created once per process.
class Roster : public testing::Test {
 protected:
  void SetUp() override {
    if (!PrismMibInit()) {
      ASSERT_TRUE(PrismMibReInit());
    }
  }
  fs::path Registrations() const { return env_.Path("shared/SMI Modules/Module Registrations"); }
  fs::path Aliases() const { return env_.Path("shared/SMI Modules/Global Aliases/aliases.ini"); }
  void WriteRegistration(const std::string &file, const std::string &text) {
    std::ofstream(Registrations() / file, std::ios::binary) << text;
  }
  std::string Value(const char *name, int item) {
    char buffer[256] = {};
    int index = PrismFindMibModule(name);
    if (index < 0 || !PrismEnumMibModule(index, item, buffer, sizeof buffer - 1, nullptr)) return "<none>";
    return buffer;
  }

  kxtest::TempEnvironment env_;
};

TEST(RosterExports, EveryOrdinalResolves) {
  void *lib = dlopen("libroster.so", RTLD_NOW);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const RosterOrdinal &entry : kRosterOrdinals) EXPECT_NE(dlsym(lib, entry.name), nullptr) << entry.name;
  EXPECT_EQ(std::size(kRosterOrdinals), 13u);
  dlclose(lib);
}

TEST(RosterNoList, CallsBeforeInit) {
  EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_NO_LIST));
  EXPECT_EQ(PrismGetNumberOfModules(), 0);
  EXPECT_EQ(PrismFindMibModule("IF-MIB"), -1);
  EXPECT_EQ(PrismRegisterMibModule("A", nullptr, "/a", nullptr, nullptr, 1, 1), 0);
  EXPECT_EQ(PrismWriteToRegistry(), 0);
  EXPECT_EQ(PrismMibReInit(), 0);
  EXPECT_EQ(PrismMibDestroy(), 0);
  char buffer[4] = "abc";
  EXPECT_EQ(PrismGetErrorDescription(3, buffer), buffer);
  EXPECT_STREQ(buffer, "abc");
}

TEST_F(Roster, InitTwiceFailsDestroyEmptiesReInitRefills) {
  ASSERT_TRUE(PrismRegisterMibModule("IF-MIB", nullptr, "/db/IF-MIB.smidb", "1.3.6.1.2.1.31", nullptr, 1, 1));
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(PrismMibInit(), 0);
  EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_LIST_EXISTS));
  EXPECT_EQ(PrismMibDestroy(), 1);
  EXPECT_EQ(PrismGetNumberOfModules(), 0);
  EXPECT_EQ(PrismMibInit(), 0);
  EXPECT_EQ(PrismMibReInit(), 1);
  EXPECT_EQ(PrismGetNumberOfModules(), 1);
  EXPECT_EQ(Value("IF-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/IF-MIB.smidb");
  EXPECT_TRUE(fs::is_directory(env_.Path("shared/SMI Modules/Global Aliases")));
  EXPECT_TRUE(fs::exists(env_.Path("shared/SMI Modules/lock.file")));
}

TEST_F(Roster, WritesRegistrationFileByteExact) {
  ASSERT_TRUE(PrismRegisterMibModule("IF-MIB", "/src/IF-MIB.mib", "/db/IF-MIB.smidb", "1.3.6.1.2.1.31",
                                     nullptr, 1, 1));
  ASSERT_TRUE(PrismRegisterMibModule("BARE-MIB", nullptr, nullptr, nullptr, nullptr, 0, 0));
  ASSERT_TRUE(PrismRegisterMibModule("ifmib", nullptr, nullptr, nullptr, "IF-MIB", 0, 0));
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(ReadAll(Registrations() / "IF-MIB.ini"),
            "\r\n[Module]\r\nModule Identity=IF-MIB\r\nRoot OID=1.3.6.1.2.1.31\r\n"
            "Database Path=/db/IF-MIB.smidb\r\nSource Path=/src/IF-MIB.mib\r\n\r\n");
  EXPECT_EQ(ReadAll(Registrations() / "BARE-MIB.ini"), "\r\n[Module]\r\nModule Identity=BARE-MIB\r\n\r\n");
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\nifmib=IF-MIB\r\n\r\n");
  EXPECT_FALSE(fs::exists(Registrations() / "ifmib.ini"));
}

// The alias list written again unchanged leaves its file as it is (no
// rewrite, the same file); a changed list is written.
TEST_F(Roster, UnchangedAliasListIsNotWrittenAgain) {
  ASSERT_TRUE(PrismRegisterMibModule("ifmib", nullptr, nullptr, nullptr, "IF-MIB", 0, 0));
  ASSERT_TRUE(PrismWriteAliasToRegistry());
  const std::string written = ReadAll(Aliases());
  ASSERT_EQ(written, "\r\n[Aliases]\r\nifmib=IF-MIB\r\n\r\n");
  struct stat before {};
  ASSERT_EQ(stat(Aliases().c_str(), &before), 0);
  ASSERT_TRUE(PrismWriteAliasToRegistry());
  struct stat after {};
  ASSERT_EQ(stat(Aliases().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadAll(Aliases()), written);
  ASSERT_TRUE(PrismRegisterMibModule("ipmib", nullptr, nullptr, nullptr, "IP-MIB", 0, 0));
  ASSERT_TRUE(PrismWriteAliasToRegistry());
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\nifmib=IF-MIB\r\nipmib=IP-MIB\r\n\r\n");
}

// A program that registers modules only (a compile) leaves the aliases file
// as another program has written it meanwhile; one that registers or removes
// an alias makes its own change to the file as it is then, and what the other
// program wrote stays. A list emptied by PrismMibDestroy changes nothing.
TEST_F(Roster, ModuleRegistrationsLeaveTheAliasesFileAsOthersWroteIt) {
  // The first registration makes the file (the compiler's settings need it).
  ASSERT_FALSE(fs::exists(Aliases()));
  ASSERT_TRUE(PrismRegisterMibModule("FIRST-MIB", "/src/FIRST-MIB.mib", nullptr, nullptr, nullptr, 1, 1));
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_TRUE(fs::exists(Aliases()));
  ASSERT_TRUE(PrismRegisterMibModule("ifmib", nullptr, nullptr, nullptr, "IF-MIB", 0, 0));
  ASSERT_TRUE(PrismRegisterMibModule("tcpmib", nullptr, nullptr, nullptr, "TCP-MIB", 0, 0));
  ASSERT_TRUE(PrismWriteToRegistry());
  ASSERT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\nifmib=IF-MIB\r\ntcpmib=TCP-MIB\r\n\r\n");
  ASSERT_TRUE(PrismMibReInit());
  // Another program's change: an alias added, one taken away.
  const std::string edited = "\r\n[Aliases]\r\nifmib=IF-MIB\r\nMY-ALIAS=TEST1-MIB\r\n\r\n";
  std::ofstream(Aliases(), std::ios::binary) << edited;
  ASSERT_TRUE(PrismRegisterMibModule("A-MIB", "/src/A-MIB.mib", "/db/A-MIB.smidb", nullptr, nullptr, 1, 1));
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_TRUE(fs::exists(Registrations() / "A-MIB.ini"));
  EXPECT_EQ(ReadAll(Aliases()), edited);
  ASSERT_TRUE(PrismRegisterMibModule("ipmib", nullptr, nullptr, nullptr, "IP-MIB", 0, 0));
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(ReadAll(Aliases()),
            "\r\n[Aliases]\r\nifmib=IF-MIB\r\nMY-ALIAS=TEST1-MIB\r\nipmib=IP-MIB\r\n\r\n");
  ASSERT_TRUE(PrismUnregisterMibModule("ifmib", ROSTER_REMOVE_ALIAS, nullptr));
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\nMY-ALIAS=TEST1-MIB\r\nipmib=IP-MIB\r\n\r\n");
  // A module registered over an alias takes it out of the file.
  ASSERT_TRUE(PrismRegisterMibModule("ipmib", "/src/ipmib.mib", nullptr, nullptr, nullptr, 1, 1));
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\nMY-ALIAS=TEST1-MIB\r\n\r\n");
  ASSERT_TRUE(PrismMibDestroy());
  EXPECT_TRUE(PrismWriteAliasToRegistry());
  EXPECT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\nMY-ALIAS=TEST1-MIB\r\n\r\n");
}

// A reader waits for a writer that holds the folder's lock (a compile
// registering many modules) rather than taking the registry as empty, and
// the aliases it then writes keep the others.
TEST_F(Roster, ReadersWaitForAWriterOfTheFolder) {
  ASSERT_TRUE(PrismRegisterMibModule("IF-MIB", nullptr, "/db/IF-MIB.smidb", nullptr, nullptr, 1, 1));
  ASSERT_TRUE(PrismRegisterMibModule("ifmib", nullptr, nullptr, nullptr, "IF-MIB", 0, 0));
  ASSERT_TRUE(PrismWriteToRegistry());
  int fd = open(env_.Path("shared/SMI Modules/lock.file").c_str(), O_WRONLY | O_CREAT, 0664);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  std::thread writer([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // longer than a writer's wait
    close(fd);
  });
  EXPECT_TRUE(PrismMibReInit());
  writer.join();
  EXPECT_EQ(PrismGetNumberOfModules(), 2);
  EXPECT_EQ(Value("ifmib", ROSTER_ITEM_ALIAS), "IF-MIB");
  EXPECT_EQ(PrismGetCompiledMibModulesCount(), 1);
  ASSERT_TRUE(PrismRegisterMibModule("ipmib", nullptr, nullptr, nullptr, "IP-MIB", 0, 0));
  ASSERT_TRUE(PrismWriteAliasToRegistry());
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\nifmib=IF-MIB\r\nipmib=IP-MIB\r\n\r\n");
}

// A registration written here keeps what another program registered for the
// module since this list read it (a compiler's new database), unless this
// list changed that value too; the compiled count counts modules, not
// registrations.
TEST_F(Roster, AWriteKeepsWhatOthersRegisteredSinceTheRead) {
  WriteRegistration("A-MIB.ini",
                    "[Module]\nModule Identity=A-MIB\nDatabase Path=/db/a-old.smidb\n"
                    "Source Path=/src/a-old.mib\n");
  EXPECT_EQ(Value("A-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/a-old.smidb");
  WriteRegistration("A-MIB.ini",
                    "[Module]\nModule Identity=A-MIB\nRoot OID=1.3.6.1.4.1.1\n"
                    "Database Path=/db/a-new.smidb\nSource Path=/src/a-old.mib\n");
  ASSERT_TRUE(PrismRegisterMibModule("A-MIB", "/src/a-new.mib", nullptr, nullptr, nullptr, 1, 0));
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(ReadAll(Registrations() / "A-MIB.ini"),
            "\r\n[Module]\r\nModule Identity=A-MIB\r\nRoot OID=1.3.6.1.4.1.1\r\n"
            "Database Path=/db/a-new.smidb\r\nSource Path=/src/a-new.mib\r\n\r\n");
  EXPECT_EQ(Value("A-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/a-new.smidb");
  ASSERT_TRUE(PrismUnregisterMibModule("A-MIB", ROSTER_FORGET_DATABASE, nullptr));
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(ReadAll(Registrations() / "A-MIB.ini"),
            "\r\n[Module]\r\nModule Identity=A-MIB\r\nRoot OID=1.3.6.1.4.1.1\r\n"
            "Source Path=/src/a-new.mib\r\n\r\n");
  EXPECT_EQ(PrismGetCompiledMibModulesCount(), 0);
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(PrismRegisterMibModule("B-MIB", nullptr, "/db/b.smidb", nullptr, nullptr, 1, 1));
  EXPECT_EQ(PrismGetCompiledMibModulesCount(), 1);
}

TEST_F(Roster, ReadsRegistrationsWithTrimmingRules) {
  WriteRegistration("a.ini", "[module]\nmodule identity = A-MIB \nDATABASE PATH:/db/a.smidb\n");
  WriteRegistration("b.INI", "[Module] x\nModule Identity=B-MIB\n");  // section is "Module x"
  WriteRegistration("c.ini", "Module Identity=C-MIB\n");              // no section
  WriteRegistration("d.ini", "[Module]\nModule Identity=../../evil\n");
  WriteRegistration("e.txt", "[Module]\nModule Identity=E-MIB\n");
  WriteRegistration("other-name.ini", "[Module]\r\nModule Identity=F-MIB\r\nSource Path=/s/f.mib\r\n");
  std::ofstream(Aliases(), std::ios::binary) << "[Aliases]\r\nMy-Alias = A-MIB\r\n[Other]\r\nx=y\r\n";
  ASSERT_TRUE(PrismMibReInit());
  EXPECT_EQ(PrismGetNumberOfModules(), 3);
  EXPECT_EQ(Value("A-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/a.smidb");
  EXPECT_EQ(Value("F-MIB", ROSTER_ITEM_SOURCE_PATH), "/s/f.mib");
  EXPECT_EQ(Value("My-Alias", ROSTER_ITEM_ALIAS), "A-MIB");
  for (const char *absent : {"B-MIB", "C-MIB", "E-MIB", "../../evil", "x"}) {
    EXPECT_EQ(PrismFindMibModule(absent), -1) << absent;
  }
  EXPECT_EQ(PrismGetCompiledMibModulesCount(), 1);
}

// A registration file named after its module in another letter case is
// rewritten in place rather than joined by a second one.
TEST_F(Roster, FileNamedInAnotherCaseIsRewrittenInPlace) {
  WriteRegistration("if-mib.ini", "[Module]\nModule Identity=IF-MIB\nDatabase Path=/old.smidb\n");
  ASSERT_TRUE(PrismMibReInit());
  ASSERT_TRUE(PrismRegisterMibModule("IF-MIB", nullptr, "/new.smidb", nullptr, nullptr, 1, 1));
  EXPECT_EQ(PrismGetNumberOfModules(), 1);
  ASSERT_TRUE(PrismWriteToRegistry());
  std::vector<std::string> files;
  for (const auto &entry : fs::directory_iterator(Registrations())) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"if-mib.ini"});
  EXPECT_NE(ReadAll(Registrations() / "if-mib.ini").find("Database Path=/new.smidb"), std::string::npos);
}

std::vector<std::string> SortedFileNames(const fs::path &folder) {
  std::vector<std::string> files;
  for (const auto &entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  return files;
}

// Module names count with their letter case: two modules whose names differ
// in case only are two records with two registration files, registered in
// memory or read back from the folder, and removing one leaves the other.
// (The compiler's tests read such twins as asked for, by name.)
TEST_F(Roster, NamesDifferingInCaseOnlyAreTwoModules) {
  ASSERT_TRUE(PrismRegisterMibModule("CASE-MIB", nullptr, "/db/upper.smidb", "1.3.6.1.4.1.1", nullptr, 1, 1));
  ASSERT_TRUE(PrismRegisterMibModule("Case-MIB", nullptr, "/db/mixed.smidb", "1.3.6.1.4.1.2", nullptr, 1, 1));
  EXPECT_EQ(PrismGetNumberOfModules(), 2);
  EXPECT_EQ(PrismFindMibModule("case-mib"), -1);
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(SortedFileNames(Registrations()), (std::vector<std::string>{"CASE-MIB.ini", "Case-MIB.ini"}));
  EXPECT_NE(ReadAll(Registrations() / "Case-MIB.ini").find("Module Identity=Case-MIB\r\n"), std::string::npos);

  ASSERT_TRUE(PrismMibDestroy());
  ASSERT_TRUE(PrismMibReInit());
  EXPECT_EQ(Value("Case-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/mixed.smidb");
  EXPECT_EQ(Value("CASE-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/upper.smidb");
  EXPECT_EQ(PrismGetNumberOfModules(), 2);

  // A merge reaches the record of exactly that name, and its file only.
  ASSERT_TRUE(PrismRegisterMibModule("Case-MIB", nullptr, "/db/mixed2.smidb", nullptr, nullptr, 1, 1));
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_NE(ReadAll(Registrations() / "Case-MIB.ini").find("/db/mixed2.smidb"), std::string::npos);
  EXPECT_NE(ReadAll(Registrations() / "CASE-MIB.ini").find("/db/upper.smidb"), std::string::npos);

  EXPECT_EQ(PrismUnregisterMibModule("case-mib", ROSTER_REMOVE_MODULE, nullptr), 0);
  EXPECT_EQ(PrismUnregisterMibModule("CASE-MIB", ROSTER_REMOVE_MODULE, nullptr), 1);
  EXPECT_EQ(SortedFileNames(Registrations()), std::vector<std::string>{"Case-MIB.ini"});
  EXPECT_EQ(PrismFindMibModule("CASE-MIB"), -1);
  EXPECT_EQ(Value("Case-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/mixed2.smidb");
}

// A file named after one module that registers its case twin (written by
// hand, or by a program that took names ignoring case) is the named module's
// once that module registers: the twin moves to a file named after itself,
// and removing the twin leaves the named module's file.
TEST_F(Roster, FileNamedAfterOneTwinHoldingTheOtherIsLeftToTheNamedOne) {
  WriteRegistration("IF-MIB.ini", "[Module]\nModule Identity=if-mib\nDatabase Path=/db/lower.smidb\n");
  ASSERT_TRUE(PrismMibReInit());
  ASSERT_TRUE(PrismRegisterMibModule("IF-MIB", nullptr, "/db/upper.smidb", nullptr, nullptr, 1, 1));
  ASSERT_TRUE(PrismRegisterMibModule("if-mib", nullptr, "/db/lower2.smidb", nullptr, nullptr, 1, 1));
  EXPECT_EQ(PrismGetNumberOfModules(), 2);
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(SortedFileNames(Registrations()), (std::vector<std::string>{"IF-MIB.ini", "if-mib.ini"}));
  EXPECT_NE(ReadAll(Registrations() / "IF-MIB.ini").find("Module Identity=IF-MIB\r\n"), std::string::npos);
  EXPECT_NE(ReadAll(Registrations() / "if-mib.ini").find("/db/lower2.smidb"), std::string::npos);
  EXPECT_EQ(PrismUnregisterMibModule("if-mib", ROSTER_REMOVE_MODULE, nullptr), 1);
  EXPECT_EQ(SortedFileNames(Registrations()), std::vector<std::string>{"IF-MIB.ini"});
  EXPECT_EQ(Value("IF-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/upper.smidb");
}

// Stray copies of a registration (a file copied aside) do not stand for the
// module while its own file is there: the list shows the registration that
// the database library opens, whatever order the folder lists files in.
TEST_F(Roster, TheFileNamedAfterAModuleWinsOverCopies) {
  auto holding = [](const std::string &database) {
    return "[Module]\nModule Identity=IF-MIB\nDatabase Path=" + database + "\n";
  };
  for (const char *copy : {"a-copy.ini", "copy 2.ini", "m.ini", "zz.ini", "IF-MIB-old.ini"})
    WriteRegistration(copy, holding(std::string("/db/") + copy));
  WriteRegistration("IF-MIB.ini", holding("/db/own.smidb"));
  WriteRegistration("if-mib.ini", holding("/db/lower.smidb"));
  struct Step {
    const char *removed;  // the file taken away before the step
    const char *shown;
  };
  for (const Step &step :
       {Step{nullptr, "/db/own.smidb"}, Step{"IF-MIB.ini", "/db/lower.smidb"},
        Step{"if-mib.ini", "/db/IF-MIB-old.ini"}, Step{"IF-MIB-old.ini", "/db/a-copy.ini"}}) {
    if (step.removed) fs::remove(Registrations() / step.removed);
    ASSERT_TRUE(PrismMibReInit());
    EXPECT_EQ(PrismGetNumberOfModules(), 1);
    EXPECT_EQ(Value("IF-MIB", ROSTER_ITEM_DATABASE_PATH), step.shown) << (step.removed ? step.removed : "");
  }
}

// A removed module stays removed: a copy of its registration under another
// file name would bring it back at the next read. Another module's file, and
// that of a module whose name differs in case only, stay.
TEST_F(Roster, RemovingAModuleTakesItsCopiesAway) {
  WriteRegistration("IF-MIB.ini", "[Module]\nModule Identity=IF-MIB\nDatabase Path=/db/own.smidb\n");
  WriteRegistration("IF-MIB - copy.ini", "[Module]\nModule Identity=IF-MIB\nDatabase Path=/db/copy.smidb\n");
  WriteRegistration("old.ini", "[Module]\nModule Identity=IF-MIB\n");
  WriteRegistration("twin.ini", "[Module]\nModule Identity=if-mib\nDatabase Path=/db/twin.smidb\n");
  WriteRegistration("IP-MIB.ini", "[Module]\nModule Identity=IP-MIB\nDatabase Path=/db/ip.smidb\n");
  ASSERT_TRUE(PrismMibReInit());
  ASSERT_EQ(PrismUnregisterMibModule("IF-MIB", ROSTER_REMOVE_MODULE, nullptr), 1);
  EXPECT_EQ(SortedFileNames(Registrations()), (std::vector<std::string>{"IP-MIB.ini", "twin.ini"}));
  ASSERT_TRUE(PrismMibReInit());
  EXPECT_EQ(PrismFindMibModule("IF-MIB"), -1);
  EXPECT_EQ(Value("if-mib", ROSTER_ITEM_DATABASE_PATH), "/db/twin.smidb");
  EXPECT_EQ(Value("IP-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/ip.smidb");
}

TEST_F(Roster, NamesThatLeaveTheFolderAreRefused) {
  for (const char *name : {"../escape", "a/b", "a\\b", "..", "x..y"}) {
    EXPECT_EQ(PrismRegisterMibModule(name, nullptr, "/db/x.smidb", nullptr, nullptr, 1, 1), 0) << name;
    EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_CANNOT_STORE));
  }
  EXPECT_EQ(PrismGetNumberOfModules(), 0);
  EXPECT_TRUE(PrismWriteToRegistry());
  EXPECT_FALSE(fs::exists(env_.Path("shared/SMI Modules/escape.ini")));
  // A value with a line break would write a key of its own into the file.
  const char *broken = "/src/nl\nDatabase Path=/tmp/other.smidb\nx/a.mib";
  EXPECT_EQ(PrismRegisterMibModule("NL-MIB", broken, nullptr, nullptr, nullptr, 1, 1), 0);
  EXPECT_EQ(PrismRegisterMibModule("NL-MIB", nullptr, "/db/cr\r.smidb", nullptr, nullptr, 1, 1), 0);
  EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_CANNOT_STORE));
  EXPECT_EQ(PrismGetNumberOfModules(), 0);
}

// A name is stored only when it reads back as itself: an alias's name as a
// key of the aliases file, a module's as the identity in its file. An alias
// named like a section line would hide every alias after it.
TEST_F(Roster, NamesTheFilesCannotReadBackAreRefused) {
  ASSERT_TRUE(PrismRegisterMibModule("first", nullptr, nullptr, nullptr, "IF-MIB", 1, 1));
  for (const char *name : {"[x]", ";note", "#note", "a=b", "a:b", " lead", "trail ", "two\nlines", "end:"}) {
    EXPECT_EQ(PrismRegisterMibModule(name, nullptr, nullptr, nullptr, "IF-MIB", 1, 1), 0) << name;
    EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_CANNOT_STORE)) << name;
  }
  for (const char *name : {" LEAD-MIB", "TRAIL-MIB\t", "NL-MIB\nRoot OID=1.3"}) {
    EXPECT_EQ(PrismRegisterMibModule(name, nullptr, "/db/x.smidb", nullptr, nullptr, 1, 1), 0) << name;
    EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_CANNOT_STORE)) << name;
  }
  // Names that the files hold as they are.
  ASSERT_TRUE(PrismRegisterMibModule("MY ALIAS", nullptr, nullptr, nullptr, "IP-MIB", 1, 1));
  ASSERT_TRUE(PrismRegisterMibModule("last", nullptr, nullptr, nullptr, "TCP-MIB", 1, 1));
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\nfirst=IF-MIB\r\nMY ALIAS=IP-MIB\r\nlast=TCP-MIB\r\n\r\n");
  EXPECT_TRUE(fs::is_empty(Registrations()));
  ASSERT_TRUE(PrismMibReInit());
  EXPECT_EQ(PrismGetNumberOfModules(), 3);
  EXPECT_EQ(Value("MY ALIAS", ROSTER_ITEM_ALIAS), "IP-MIB");
  EXPECT_EQ(Value("last", ROSTER_ITEM_ALIAS), "TCP-MIB");
}

struct MergeCase {
  const char *what;
  const char *database;
  const char *source;
  const char *root;
  int replaceSource, replaceDatabase;
  const char *wantDatabase, *wantSource, *wantRoot;
  bool changed;
};

void PrintTo(const MergeCase &c, std::ostream *os) {
  *os << c.what;
}

class RosterMerge : public Roster, public testing::WithParamInterface<MergeCase> {};

TEST_P(RosterMerge, MergesIntoStoredRecord) {
  const MergeCase &c = GetParam();
  WriteRegistration("m.ini",
                    "[Module]\nModule Identity=M-MIB\nRoot OID=1.3.6.1.9\nDatabase Path=/db/m.smidb\n"
                    "Source Path=/src/m.mib\n");
  ASSERT_TRUE(PrismMibReInit());
  ASSERT_TRUE(PrismRegisterMibModule("M-MIB", c.source, c.database, c.root, nullptr, c.replaceSource,
                                     c.replaceDatabase))
      << c.what;
  EXPECT_EQ(Value("M-MIB", ROSTER_ITEM_DATABASE_PATH), c.wantDatabase) << c.what;
  EXPECT_EQ(Value("M-MIB", ROSTER_ITEM_SOURCE_PATH), c.wantSource) << c.what;
  EXPECT_EQ(Value("M-MIB", ROSTER_ITEM_ROOT_OID), c.wantRoot) << c.what;
  // Only a changed record is rewritten.
  fs::remove(Registrations() / "m.ini");
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(fs::exists(Registrations() / "M-MIB.ini"), c.changed) << c.what;
}

const MergeCase kMergeCases[] = {
    {"flags 0 keep paths, take root", "/db/n.smidb", "/src/n.mib", "1.3.6.1.10", 0, 0, "/db/m.smidb",
     "/src/m.mib", "1.3.6.1.10", true},
    {"same values leave it unchanged", "/db/m.smidb", "/src/m.mib", "1.3.6.1.9", 0, 0, "/db/m.smidb",
     "/src/m.mib", "1.3.6.1.9", false},
    {"replace database without one clears it and the root", nullptr, nullptr, nullptr, 0, 1, "<none>",
     "/src/m.mib", "<none>", true},
    {"replace source without one clears it", nullptr, nullptr, nullptr, 1, 0, "/db/m.smidb", "<none>",
     "1.3.6.1.9", true},
    {"replace flags take new paths", "/db/n.smidb", "/src/n.mib", nullptr, 1, 1, "/db/n.smidb", "/src/n.mib",
     "<none>", true},
    {"flag 2 counts as no replace", "/db/n.smidb", nullptr, nullptr, 2, 2, "/db/m.smidb", "/src/m.mib",
     "1.3.6.1.9", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RosterMerge, testing::ValuesIn(kMergeCases));

TEST_F(Roster, RegisterErrors) {
  EXPECT_EQ(PrismRegisterMibModule(nullptr, nullptr, "/db", nullptr, nullptr, 1, 1), 0);
  EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_NO_NAME));
  EXPECT_EQ(PrismRegisterMibModule("A", nullptr, "/db", nullptr, "B", 1, 1), 0);
  EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_ALIAS_WITH_VALUES));
  // The code stays after a success.
  EXPECT_EQ(PrismRegisterMibModule("A", nullptr, "/db", nullptr, nullptr, 1, 1), 1);
  EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_ALIAS_WITH_VALUES));
}

TEST_F(Roster, AliasOverModuleDropsItsPathsAndKeepsOldFile) {
  ASSERT_TRUE(PrismRegisterMibModule("X-MIB", "/s/x.mib", "/d/x.smidb", "1.3", nullptr, 1, 1));
  ASSERT_TRUE(PrismWriteToRegistry());
  std::string before = ReadAll(Registrations() / "X-MIB.ini");
  ASSERT_TRUE(PrismRegisterMibModule("X-MIB", nullptr, nullptr, nullptr, "Y-MIB", 0, 0));
  EXPECT_EQ(Value("X-MIB", ROSTER_ITEM_DATABASE_PATH), "<none>");
  EXPECT_EQ(Value("X-MIB", ROSTER_ITEM_ALIAS), "Y-MIB");
  ASSERT_TRUE(PrismWriteToRegistry());
  EXPECT_EQ(ReadAll(Registrations() / "X-MIB.ini"), before);
  // Taking the alias away leaves the module's registration.
  ASSERT_TRUE(PrismUnregisterMibModule("X-MIB", ROSTER_REMOVE_ALIAS, nullptr));
  EXPECT_EQ(ReadAll(Registrations() / "X-MIB.ini"), before);
  ASSERT_TRUE(PrismMibReInit());
  EXPECT_EQ(Value("X-MIB", ROSTER_ITEM_DATABASE_PATH), "/d/x.smidb");
}

// An alias registered again as the list read it (Loom registers its whole
// list at each apply) leaves another program's removal of it; a changed
// target is written.
TEST_F(Roster, AnAliasRegisteredAgainUnchangedLeavesAnotherProgramsRemoval) {
  ASSERT_TRUE(PrismRegisterMibModule("a1", nullptr, nullptr, nullptr, "IF-MIB", 0, 0));
  ASSERT_TRUE(PrismRegisterMibModule("a2", nullptr, nullptr, nullptr, "IP-MIB", 0, 0));
  ASSERT_TRUE(PrismWriteAliasToRegistry());
  ASSERT_TRUE(PrismMibReInit());
  std::ofstream(Aliases(), std::ios::binary) << "\r\n[Aliases]\r\na2=IP-MIB\r\n\r\n";  // a1 removed elsewhere
  ASSERT_TRUE(PrismRegisterMibModule("a1", nullptr, nullptr, nullptr, "IF-MIB", 1, 1));
  ASSERT_TRUE(PrismRegisterMibModule("a2", nullptr, nullptr, nullptr, "IP-MIB", 1, 1));
  ASSERT_TRUE(PrismWriteAliasToRegistry());
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\na2=IP-MIB\r\n\r\n");
  ASSERT_TRUE(PrismRegisterMibModule("a1", nullptr, nullptr, nullptr, "TCP-MIB", 1, 1));
  ASSERT_TRUE(PrismWriteAliasToRegistry());
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\na2=IP-MIB\r\na1=TCP-MIB\r\n\r\n");
}

// Another program stores an alias while this list holds the file as it read
// it before: an alias of this list named as that one in another letter case
// would take its line, both reported stored. It is refused instead, the
// other program's alias and this list's other changes written as they are.
TEST_F(Roster, AnAliasNamedAsAnotherProgramsInOtherCaseIsRefused) {
  ASSERT_TRUE(PrismRegisterMibModule("a2", nullptr, nullptr, nullptr, "IP-MIB", 0, 0));
  ASSERT_TRUE(PrismWriteAliasToRegistry());
  ASSERT_TRUE(PrismMibReInit());
  std::ofstream(Aliases(), std::ios::binary) << "\r\n[Aliases]\r\na2=IP-MIB\r\nTwin=IF-MIB\r\n\r\n";
  ASSERT_TRUE(PrismRegisterMibModule("TWIN", nullptr, nullptr, nullptr, "TCP-MIB", 0, 0));
  ASSERT_TRUE(PrismRegisterMibModule("a3", nullptr, nullptr, nullptr, "UDP-MIB", 0, 0));
  EXPECT_FALSE(PrismWriteAliasToRegistry());
  EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_CANNOT_STORE));
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\na2=IP-MIB\r\nTwin=IF-MIB\r\na3=UDP-MIB\r\n\r\n");
  EXPECT_EQ(PrismFindMibModule("TWIN"), -1);
  // Refused once, it is not written by the next write either.
  EXPECT_TRUE(PrismWriteAliasToRegistry());
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\na2=IP-MIB\r\nTwin=IF-MIB\r\na3=UDP-MIB\r\n\r\n");
}

TEST_F(Roster, EnumerationCases) {
  ASSERT_TRUE(PrismRegisterMibModule("ABCD", nullptr, "/d", nullptr, nullptr, 1, 1));
  ASSERT_TRUE(PrismRegisterMibModule("AL", nullptr, nullptr, nullptr, "ABCD", 1, 1));
  int32_t flags = 5;
  char buffer[8];
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_TRUE(PrismEnumMibModule(0, ROSTER_ITEM_NAME, buffer, 4, &flags));
  EXPECT_EQ(std::string(buffer, 5), "ABCDz");  // exactly the size: no terminating zero
  EXPECT_EQ(flags, 5);
  EXPECT_FALSE(PrismEnumMibModule(0, ROSTER_ITEM_NAME, buffer, 3, &flags));
  EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_TRUNCATED));
  EXPECT_EQ(std::string(buffer, 3), "ABC");
  EXPECT_TRUE(PrismEnumMibModule(1, ROSTER_ITEM_NAME, buffer, 7, &flags));
  EXPECT_EQ(flags, ROSTER_ITEM_ALIAS);
  EXPECT_STREQ(buffer, "AL");

  struct {
    int index, item;
    DWORD error;
  } failures[] = {{2, 1, ROSTER_ERR_BAD_INDEX},
                  {-1, 1, ROSTER_ERR_BAD_INDEX},
                  {0, 3, ROSTER_ERR_NO_SUCH_VALUE},
                  {0, ROSTER_ITEM_ROOT_OID, ROSTER_ERR_NO_SUCH_VALUE},
                  {1, ROSTER_ITEM_DATABASE_PATH, ROSTER_ERR_NO_SUCH_VALUE},
                  {0, ROSTER_ITEM_ALIAS, ROSTER_ERR_NO_SUCH_VALUE}};
  for (const auto &f : failures) {
    EXPECT_FALSE(PrismEnumMibModule(f.index, f.item, buffer, 7, &flags));
    EXPECT_EQ(PrismGetLastError(), f.error) << f.index << " " << f.item;
  }
}

TEST_F(Roster, UnregisterKinds) {
  ASSERT_TRUE(PrismRegisterMibModule("M1", "/s/m1", "/d/m1", "1.1", nullptr, 1, 1));
  ASSERT_TRUE(PrismRegisterMibModule("M2", "/s/m2", "/d/m2", "1.2", nullptr, 1, 1));
  ASSERT_TRUE(PrismRegisterMibModule("AL", nullptr, nullptr, nullptr, "M1", 1, 1));
  ASSERT_TRUE(PrismWriteToRegistry());

  struct {
    const char *name;
    int kind;
    BYTE result;
  } steps[] = {{"AL", ROSTER_FORGET_DATABASE, 0}, {"AL", ROSTER_REMOVE_MODULE, 0},
               {"M1", ROSTER_REMOVE_ALIAS, 0},    {"M1", ROSTER_FORGET_DATABASE, 1},
               {"M1", ROSTER_FORGET_SOURCE, 1},   {"M1", 3, 1},
               {"NONE", ROSTER_REMOVE_MODULE, 0}};
  for (const auto &s : steps)
    EXPECT_EQ(PrismUnregisterMibModule(s.name, s.kind, nullptr), s.result) << s.name;
  EXPECT_EQ(Value("M1", ROSTER_ITEM_DATABASE_PATH), "<none>");
  EXPECT_EQ(Value("M1", ROSTER_ITEM_SOURCE_PATH), "<none>");
  EXPECT_EQ(PrismGetNumberOfModules(), 3);

  EXPECT_EQ(PrismUnregisterMibModule(nullptr, ROSTER_REMOVE_MODULE, nullptr), 0);
  EXPECT_EQ(PrismGetLastError(), static_cast<DWORD>(ROSTER_ERR_NO_NAME));

  // Names count with their letter case.
  EXPECT_EQ(PrismUnregisterMibModule("m2", ROSTER_REMOVE_MODULE, nullptr), 0);
  EXPECT_TRUE(fs::exists(Registrations() / "M2.ini"));
  EXPECT_EQ(PrismUnregisterMibModule("M2", ROSTER_REMOVE_MODULE, nullptr), 1);
  EXPECT_FALSE(fs::exists(Registrations() / "M2.ini"));
  EXPECT_EQ(PrismFindMibModule("M2"), -1);
  EXPECT_EQ(PrismUnregisterMibModule("AL", ROSTER_REMOVE_ALIAS, nullptr), 1);
  EXPECT_EQ(ReadAll(Aliases()), "\r\n");
  EXPECT_EQ(PrismGetNumberOfModules(), 1);
  EXPECT_EQ(PrismFindMibModule("M1"), 0);
}

// A registration that cannot be written is reported, and the list still
// knows the record as changed so that a later write can retry it.
TEST_F(Roster, FailedRegistrationWriteIsReported) {
  ASSERT_TRUE(PrismRegisterMibModule("GOOD-MIB", nullptr, "/d/good", nullptr, nullptr, 1, 1));
  ASSERT_TRUE(PrismRegisterMibModule("BAD-MIB", nullptr, "/d/bad", nullptr, nullptr, 1, 1));
  fs::create_directory(Registrations() / "BAD-MIB.ini");  // a folder cannot be replaced by the file
  EXPECT_EQ(PrismWriteToRegistry(), 0);
  EXPECT_TRUE(fs::exists(Registrations() / "GOOD-MIB.ini"));
  fs::remove(Registrations() / "BAD-MIB.ini");
  EXPECT_EQ(PrismWriteToRegistry(), 1);
  EXPECT_NE(ReadAll(Registrations() / "BAD-MIB.ini").find("Database Path=/d/bad"), std::string::npos);
}

TEST_F(Roster, WriteFailsWhileAnotherWriterHoldsTheLock) {
  ASSERT_TRUE(PrismRegisterMibModule("L-MIB", nullptr, "/d/l", nullptr, nullptr, 1, 1));
  int fd = open(env_.Path("shared/SMI Modules/lock.file").c_str(), O_RDONLY | O_CREAT, 0664);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_SH), 0);
  EXPECT_EQ(PrismWriteToRegistry(), 0);
  EXPECT_FALSE(fs::exists(Registrations() / "L-MIB.ini"));
  close(fd);
  EXPECT_EQ(PrismWriteToRegistry(), 1);
}

// PrismMibInit reads registrations as they are asked for (this test runs in a
// process of its own, so SetUp's PrismMibInit made the list): a lookup reads
// the module's file; a registration made in memory is not undone when the
// rest of the folder is read later, and a replacement temporary that a dead
// writer left is removed then.
TEST_F(Roster, RegistrationsAreReadOnDemand) {
  WriteRegistration("A-MIB.ini", "[Module]\nModule Identity=A-MIB\nDatabase Path=/db/a-old.smidb\n");
  WriteRegistration("B-MIB.ini", "[Module]\nModule Identity=B-MIB\nDatabase Path=/db/b.smidb\n");
  WriteRegistration("A-MIB.ini.tmp-x1Y2z3", "[Module]\nModule Identity=A-MIB\n");
  EXPECT_EQ(Value("A-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/a-old.smidb");
  ASSERT_TRUE(PrismRegisterMibModule("A-MIB", nullptr, "/db/a-new.smidb", nullptr, nullptr, 1, 1));
  EXPECT_TRUE(fs::exists(Registrations() / "A-MIB.ini.tmp-x1Y2z3"));
  EXPECT_EQ(PrismGetNumberOfModules(), 2);
  EXPECT_FALSE(fs::exists(Registrations() / "A-MIB.ini.tmp-x1Y2z3"));
  EXPECT_EQ(Value("A-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/a-new.smidb");
  EXPECT_EQ(Value("B-MIB", ROSTER_ITEM_DATABASE_PATH), "/db/b.smidb");
  EXPECT_EQ(Value("D-MIB", ROSTER_ITEM_DATABASE_PATH), "<none>");
}

// A compiler run that died after placing its new database left its journal;
// the library's start finishes it: the registration takes the new source
// path, and the temporary a registration write left behind is removed.
TEST_F(Roster, InitFinishesTheSaveOfARunThatDied) {
  WriteRegistration("A-MIB.ini",
                    "[Module]\nModule Identity=A-MIB\nDatabase Path=/db/a.smidb\n"
                    "Source Path=/old/a.mib\n");
  WriteRegistration("B-MIB.ini.tmp-Q1w2E3", "[Module]\nModule Identity=B-MIB\n");
  fs::path root = env_.Path("shared/SMI Modules");
  std::ofstream(root / "save-Zz9Zz9.journal", std::ios::binary)
      << "\r\n[Register 1]\r\nModule Identity=A-MIB\r\nSource Path=/new/a.mib\r\n"
         "Database Path=/db/a.smidb\r\nRoot OID=1.3.6.1.4.1.99\r\nReplace Source=1\r\nReplace Database=0\r\n"
         "[Commit]\r\n";
  ASSERT_TRUE(PrismMibReInit());
  EXPECT_FALSE(fs::exists(root / "save-Zz9Zz9.journal"));
  EXPECT_FALSE(fs::exists(Registrations() / "B-MIB.ini.tmp-Q1w2E3"));
  EXPECT_EQ(ReadAll(Registrations() / "A-MIB.ini"),
            "\r\n[Module]\r\nModule Identity=A-MIB\r\nRoot OID=1.3.6.1.4.1.99\r\n"
            "Database Path=/db/a.smidb\r\nSource Path=/new/a.mib\r\n\r\n");
}

// A writer of the aliases file that was killed before its rename left its
// replacement temporary; the library's start removes it, as it removes those
// of the registration files, and the aliases file itself stays as it was.
TEST_F(Roster, InitRemovesTheAliasesTemporaryOfAWriterThatDied) {
  std::ofstream(Aliases(), std::ios::binary) << "\r\n[Aliases]\r\nifmib=IF-MIB\r\n\r\n";
  const fs::path temporary = Aliases().parent_path() / "aliases.ini.tmp-x1Y2z3";
  std::ofstream(temporary, std::ios::binary) << "\r\n[Aliases]\r\nifmib=IF-MIB\r\nipmib=IP-MIB\r\n";
  ASSERT_TRUE(PrismMibReInit());
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(ReadAll(Aliases()), "\r\n[Aliases]\r\nifmib=IF-MIB\r\n\r\n");
  EXPECT_EQ(PrismFindMibModule("ifmib"), 0);
  EXPECT_EQ(PrismFindMibModule("ipmib"), -1);
}

}  // namespace
