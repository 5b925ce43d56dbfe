// The module groups file: its exact text, what a load takes from a file
// edited by hand, the changes as read-change-write under the shared lock,
// and their behaviour against other programs holding the lock or writing.
#include "datafolders/module_groups.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "testsupport/file_text.h"
#include "testsupport/temp_env.h"

// POSIX leaves the declaration of this variable to the program; it hands the test's own
// environment to the spawned command.
extern char **environ;

namespace {

namespace fs = std::filesystem;
using kx::GroupChange;

// Each test gets a fresh folder in which the groups file does not exist yet. Only its parent
// folders are made, since neither Write nor an output stream would create them.
class ModuleGroups : public testing::Test {
 protected:
  ModuleGroups() { fs::create_directories(env_.Path("SMI Modules/Groups")); }

  // Every call builds a separate list with nothing loaded, so two of them on the same file can
  // play two programs that do not know of each other's changes.
  kx::CListOfModuleGroups List() const { return kx::CListOfModuleGroups(File().string(), Folder().string()); }
  fs::path Folder() const { return env_.Path("SMI Modules"); }
  fs::path File() const { return env_.Path("SMI Modules/Groups/groups.ini"); }
  void Write(const std::string &text) const { std::ofstream(File(), std::ios::binary) << text; }

  // Names come back in list order, so comparing them checks the order of the groups as well.
  static std::vector<std::string> Names(const kx::CListOfModuleGroups &list) {
    std::vector<std::string> names;
    for (const auto &group : list.Groups()) names.push_back(group->Name());
    return names;
  }

  kxtest::TempEnvironment env_;
};

// flock(1) holding the lock file until the test lets it go.
class FlockHolder {
 public:
  // The constructor returns only after the command reports that it has the lock or has ended.
  // flock runs the shell command once the lock is taken, so "held" cannot arrive earlier; the
  // shell's read then blocks on the `in` pipe and keeps the lock until the destructor closes it.
  FlockHolder(const fs::path &lockFile, bool exclusive) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child must not keep a copy of the write end of its own input. With one open, its read
    // would never see the end of the input and the destructor would wait forever.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path = lockFile.string();
    std::vector<std::string> args = {"flock", exclusive ? "-x" : "-s", path, "-c", "echo held; read x"};
    std::vector<char *> argv;
    // These pointers refer to the strings inside `args`, which must therefore stay unchanged until
    // the spawn call has returned.
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "flock", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // Without this close, the read below would block when flock fails to start or exits without
    // printing, since a write end would still be open.
    close(out[1]);
    input_ = in[1];
    char text[8] = {};
    held_ = pid_ > 0 && read(out[0], text, 4) == 4 && std::string(text) == "held";
    close(out[0]);
  }
  ~FlockHolder() {
    // The close has to come before the wait: end of input lets the shell finish and flock exit.
    // After the wait the lock is free for the code that follows the holder's scope.
    close(input_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  [[nodiscard]] bool Held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool held_ = false;
};

TEST_F(ModuleGroups, WritesTheSharedFormatAndLeavesEmptyGroupsOut) {
  kx::CListOfModuleGroups list = List();
  EXPECT_EQ(list.NewGroup("A", {"X", "Y"}), GroupChange::Done);
  // The change counts as done although a group without modules gets no section; after the next
  // change it is missing from the list too.
  EXPECT_EQ(list.NewGroup("Empty", {}), GroupChange::Done);
  EXPECT_EQ(list.NewGroup("B", {"Z"}), GroupChange::Done);
  EXPECT_EQ(kxtest::ReadFileText(File()), "\r\n[A]\r\nMIB_1=X\r\nMIB_2=Y\r\n\r\n[B]\r\nMIB_1=Z\r\n\r\n");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));

  kx::CListOfModuleGroups read = List();
  ASSERT_TRUE(read.Load());
  EXPECT_EQ(Names(read), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(read.GetGroup(0)->Modules(), (std::vector<std::string>{"X", "Y"}));
  // An index past the last group gives null.
  EXPECT_EQ(read.GetGroup(2), nullptr);
}

TEST_F(ModuleGroups, LoadTakesFreeKeysInOrderAndAppends) {
  Write("K=ignored\r\n[Net]\r\nfirst=X\r\nsecond=Y\r\nMIB_9=W\r\n[Other]\r\n[NET]\r\nthird=Z\r\n");
  kx::CListOfModuleGroups list = List();
  ASSERT_TRUE(list.Load());
  ASSERT_TRUE(list.Load());  // appends, does not replace
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Net", "Other", "Net", "Other"}));
  // Key names do not matter, only values in file order. [NET] joins the earlier [Net] under the
  // first spelling, which puts Z after W, and the line ahead of the first header is ignored.
  EXPECT_EQ(list.GetGroup(0)->Modules(), (std::vector<std::string>{"X", "Y", "W", "Z"}));
  int index = 0;
  // The list now holds two groups named Net, and the search returns the first.
  EXPECT_EQ(list.FindGroup("nEt", &index), list.GetGroup(0));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(list.FindGroup("none", &index), nullptr);
  EXPECT_EQ(index, -1);
}

TEST_F(ModuleGroups, GroupsDifferingInCaseShareOneSection) {
  std::vector<std::unique_ptr<kx::CModuleGroup>> groups;
  groups.push_back(std::make_unique<kx::CModuleGroup>("Net"));
  groups.back()->AddModule("A");
  groups.back()->AddModule("B");
  groups.push_back(std::make_unique<kx::CModuleGroup>("NET"));
  groups.back()->AddModule("C");
  // Both groups write keys numbered from 1 into one section, whose header keeps the first
  // spelling. Net writes MIB_1=A and MIB_2=B, then NET's MIB_1=C replaces A while B stays.
  EXPECT_EQ(kx::CListOfModuleGroups::TextOf(groups), "\r\n[Net]\r\nMIB_1=C\r\nMIB_2=B\r\n\r\n");
}

TEST_F(ModuleGroups, NamesAreRefusedWhenEmptyOrTakenInAnyCase) {
  kx::CListOfModuleGroups list = List();
  ASSERT_EQ(list.NewGroup("Routers", {"IF-MIB"}), GroupChange::Done);
  ASSERT_EQ(list.NewGroup("Hosts", {"HOST-RESOURCES-MIB"}), GroupChange::Done);
  const std::string before = kxtest::ReadFileText(File());

  struct Case {
    const char *what;
    std::function<GroupChange()> change;
    GroupChange expected;
  };
  // The cases share one list and one file. They stay independent of each other because each is
  // refused and must leave the file's text as it was.
  const Case cases[] = {
      {"new, empty name", [&] { return list.NewGroup("", {"X"}); }, GroupChange::EmptyName},
      {"new, name taken", [&] { return list.NewGroup("rOUTERS", {"X"}); }, GroupChange::NameTaken},
      {"store, empty name", [&] { return list.ReplaceGroup("", {"X"}); }, GroupChange::EmptyName},
      {"rename to another's name", [&] { return list.RenameGroup("Hosts", "ROUTERS"); },
       GroupChange::NameTaken},
      {"rename to empty", [&] { return list.RenameGroup("Hosts", ""); }, GroupChange::EmptyName},
      {"rename a missing group", [&] { return list.RenameGroup("Nope", "New"); }, GroupChange::NotFound},
      {"remove a missing module", [&] { return list.RemoveModule("Hosts", "IF-MIB"); },
       GroupChange::NotFound},
      // Exact: the old name must match in case, and the group's own name in
      // another case counts as taken.
      {"exact rename, old name in other case", [&] { return list.RenameGroup("hosts", "Servers", true); },
       GroupChange::NotFound},
      {"exact rename, own name in other case", [&] { return list.RenameGroup("Hosts", "HOSTS", true); },
       GroupChange::NameTaken},
      {"exact remove, other case", [&] { return list.RemoveGroup("ROUTERS", true); }, GroupChange::NotFound},
      {"exact module removal, group in other case",
       [&] { return list.RemoveModule("routers", "IF-MIB", true); }, GroupChange::NotFound},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.change(), c.expected) << c.what;
    EXPECT_EQ(kxtest::ReadFileText(File()), before) << c.what;
  }
  // The last argument asks for an exact match of case, which "hosts" does not give for the group
  // "Hosts".
  EXPECT_EQ(list.FindGroup("hosts", nullptr, true), nullptr);
  EXPECT_NE(list.FindGroup("Hosts", nullptr, true), nullptr);
  // A change of letter case alone renames in place.
  EXPECT_EQ(list.RenameGroup("hosts", "HOSTS"), GroupChange::Done);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Routers", "HOSTS"}));
}

TEST_F(ModuleGroups, ChangesKeepWhatAnotherProgramWroteMeanwhile) {
  kx::CListOfModuleGroups mine = List();
  ASSERT_EQ(mine.NewGroup("Mine", {"A"}), GroupChange::Done);
  kx::CListOfModuleGroups theirs = List();
  ASSERT_EQ(theirs.NewGroup("Theirs", {"B"}), GroupChange::Done);

  // `mine` has not seen the other group until now. The change reads the file again before writing,
  // so Theirs survives in the file and appears in this list.
  ASSERT_EQ(mine.AddToGroup("Mine", {"C"}), GroupChange::Done);
  EXPECT_EQ(Names(mine), (std::vector<std::string>{"Mine", "Theirs"}));
  EXPECT_EQ(mine.GetGroup(0)->Modules(), (std::vector<std::string>{"A", "C"}));

  // Removing a group's last module removes the group from list and file.
  ASSERT_EQ(mine.RemoveModule("theirs", "B"), GroupChange::Done);
  EXPECT_EQ(Names(mine), (std::vector<std::string>{"Mine"}));
  EXPECT_EQ(kxtest::ReadFileText(File()), "\r\n[Mine]\r\nMIB_1=A\r\nMIB_2=C\r\n\r\n");
  // The group is found in any case and keeps the spelling it has in the file.
  ASSERT_EQ(mine.ReplaceGroup("MINE", {"D"}), GroupChange::Done);
  EXPECT_EQ(kxtest::ReadFileText(File()), "\r\n[Mine]\r\nMIB_1=D\r\n\r\n");
  ASSERT_EQ(mine.RemoveGroup("mine"), GroupChange::Done);
  EXPECT_TRUE(mine.Groups().empty());
}

TEST_F(ModuleGroups, AddingMissingModulesAppendsEachModuleOnce) {
  Write("[Net]\r\nfirst=IF-MIB\r\nsecond=IP-MIB\r\n");
  kx::CListOfModuleGroups list = List();
  // Each name is checked against the group as it grows, with exact case: TCP-MIB is added, IF-MIB
  // is already there, if-mib counts as another module, and the second TCP-MIB is now present. The
  // rewritten section also numbers the hand-written keys first and second anew.
  ASSERT_EQ(list.AddMissingToGroup("NET", {"TCP-MIB", "IF-MIB", "if-mib", "TCP-MIB"}), GroupChange::Done);
  EXPECT_EQ(kxtest::ReadFileText(File()),
            "[Net]\r\nMIB_1=IF-MIB\r\nMIB_2=IP-MIB\r\nMIB_3=TCP-MIB\r\nMIB_4=if-mib\r\n");
  // A group that does not exist is created, and the repeated module is stored once.
  ASSERT_EQ(list.AddMissingToGroup("New", {"A", "A"}), GroupChange::Done);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Net", "New"}));
  EXPECT_EQ(list.GetGroup(1)->Modules(), std::vector<std::string>{"A"});
  EXPECT_EQ(list.AddMissingToGroup("", {"A"}), GroupChange::EmptyName);
}

// The file is shared with other programs: a change of one group rewrites
// that group's section and leaves every other line of the file as it was.
TEST_F(ModuleGroups, AChangeOfOneGroupLeavesTheOtherSectionsAsTheyWere) {
  const std::string before =
      "; groups of this site\r\n[Theirs]\r\nfirst=IF-MIB\r\n# added by hand\r\nsecond=IP-MIB\r\n\r\n"
      "[Empty]\r\n\r\n";
  const std::string mine = "[Mine]\r\nMIB_1=A\r\nMIB_2=B\r\n";
  const std::string after = "\r\n[Tail]\r\nmodule=TCP-MIB\r\n";
  struct Case {
    const char *what;
    std::string start;  // the changed group's lines in the file at first
    std::function<GroupChange(kx::CListOfModuleGroups &)> change;
    std::string expected;  // the whole file afterwards
  };
  // Changes to the modules rewrite the section where it stands, with keys numbered from 1. A
  // rename replaces only the header, so the free key names and the note survive. A new group goes
  // to the end of the file between blank lines. Removal also takes one blank line, hence the
  // expected text without the first two bytes of `after`.
  const Case cases[] = {
      {"new", "",
       [](auto &list) {
         return list.NewGroup("Mine", {"A", "B"});
       },
       before + after + "\r\n[Mine]\r\nMIB_1=A\r\nMIB_2=B\r\n\r\n"},
      {"replace", mine, [](auto &list) { return list.ReplaceGroup("mine", {"C"}); },
       before + "[Mine]\r\nMIB_1=C\r\n" + after},
      {"append", mine, [](auto &list) { return list.AddToGroup("MINE", {"C"}); },
       before + "[Mine]\r\nMIB_1=A\r\nMIB_2=B\r\nMIB_3=C\r\n" + after},
      {"append the missing", "[Mine]\r\nx=A\r\n",
       [](auto &list) {
         return list.AddMissingToGroup("Mine", {"A", "B"});
       },
       before + "[Mine]\r\nMIB_1=A\r\nMIB_2=B\r\n" + after},
      {"rename", "[Mine]\r\nfirst=A\r\n; note\r\nsecond=B\r\n",
       [](auto &list) { return list.RenameGroup("mine", "Ours"); },
       before + "[Ours]\r\nfirst=A\r\n; note\r\nsecond=B\r\n" + after},
      {"remove", mine, [](auto &list) { return list.RemoveGroup("Mine"); }, before + after.substr(2)},
  };
  for (const Case &c : cases) {
    // Every case starts from a newly written file and an unloaded list, so the change itself has
    // to read what is there.
    Write(before + c.start + after);
    kx::CListOfModuleGroups list = List();
    ASSERT_EQ(c.change(list), GroupChange::Done) << c.what;
    EXPECT_EQ(kxtest::ReadFileText(File()), c.expected) << c.what;
    kx::CListOfModuleGroups read = List();
    ASSERT_TRUE(read.Load()) << c.what;
    // The list left by the change must match what a fresh load finds, including the hand-written
    // groups and the empty one.
    EXPECT_EQ(Names(list), Names(read)) << c.what;
  }
}

TEST_F(ModuleGroups, AnExclusiveHolderMakesLoadAndChangesGiveUp) {
  kx::CListOfModuleGroups list = List();
  ASSERT_EQ(list.NewGroup("Kept", {"A"}), GroupChange::Done);
  const std::string before = kxtest::ReadFileText(File());
  {
    // The name must be the one that CLockFile builds for the folder, or the two sides would lock
    // different files.
    FlockHolder holder(Folder() / "lock.file", true);
    ASSERT_TRUE(holder.Held());
    kx::CListOfModuleGroups reader = List();
    EXPECT_FALSE(reader.Load());
    EXPECT_TRUE(reader.Groups().empty());
    EXPECT_EQ(list.NewGroup("New", {"B"}), GroupChange::LockFailed);
    EXPECT_EQ(list.RemoveGroup("Kept"), GroupChange::LockFailed);
    EXPECT_EQ(kxtest::ReadFileText(File()), before);
    // A change that cannot get the lock leaves the loaded list as it was as well as the file.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Kept"}));
  }
  {
    // A shared holder does not stop Load, which needs the lock only for reading.
    FlockHolder holder(Folder() / "lock.file", false);
    ASSERT_TRUE(holder.Held());
    kx::CListOfModuleGroups reader = List();
    EXPECT_TRUE(reader.Load());
    EXPECT_EQ(Names(reader), (std::vector<std::string>{"Kept"}));
  }
}

TEST_F(ModuleGroups, AFileThatCannotBeReadIsNeitherLoadedNorReplaced) {
  // A folder in the file's place cannot be read even by a privileged user, for whom removed read
  // permission would make no difference.
  fs::create_directories(File());  // a folder where the file should be
  kx::CListOfModuleGroups list = List();
  EXPECT_FALSE(list.Load());
  // A missing file counts as having no groups, as the other tests rely on, but one that exists and
  // cannot be read must stop the change. Taking it for empty would write over groups that are
  // still there.
  EXPECT_EQ(list.NewGroup("A", {"X"}), GroupChange::ReadFailed);
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(ModuleGroups, TwoProcessesAddingGroupsLoseNone) {
  constexpr int kEach = 100;
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      kx::CListOfModuleGroups list = List();
      for (int i = 0; i < kEach; ++i) {
        // The process number in the name keeps the two children from meeting a name already taken:
        // one adds P0-0 to P0-99, the other P1-0 to P1-99.
        const std::string name = "P" + std::to_string(p) + "-" + std::to_string(i);
        // A change that could not take the lock is tried again: what is
        // checked is that no change overwrites another.
        GroupChange result;
        while ((result = list.NewGroup(name, {"M"})) == GroupChange::LockFailed) {
        }
        if (result != GroupChange::Done) _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  kx::CListOfModuleGroups list = List();
  ASSERT_TRUE(list.Load());
  std::vector<std::string> names = Names(list);
  // 200 distinct names show that no group was lost, and the plain count below shows that none was
  // stored twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 2u * kEach);
  EXPECT_EQ(names.size(), 2u * kEach);
}

TEST(ModuleGroup, ModulesKeepDuplicatesAndCompareWithExactCase) {
  kx::CModuleGroup group("G");
  group.AddModule("IF-MIB");
  group.AddModule("if-mib");
  group.AddModule("IF-MIB");
  EXPECT_EQ(group.FindModule("if-mib"), 1);
  EXPECT_EQ(group.FindModule("If-Mib"), -1);
  // Only the first match is removed, so of "IF-MIB", "if-mib", "IF-MIB" the last two remain.
  EXPECT_TRUE(group.RemoveModule("IF-MIB"));
  EXPECT_EQ(group.Modules(), (std::vector<std::string>{"if-mib", "IF-MIB"}));
  EXPECT_EQ(group.GetModule(2), nullptr);
}

}  // namespace
