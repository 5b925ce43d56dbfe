// The save journal: a run that dies leaves it, and the next program finishes
// it: rolled back before the commit, rolled forward after it.
#include "datafolders/save_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testsupport/file_text.h"
#include "testsupport/temp_env.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Names(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The journal's folder (the registry root) and a folder of databases.
struct Folders {
  Folders() : root(env.Path("root")), db(env.Path("db")) {
    fs::create_directories(root);
    fs::create_directories(db);
  }
  kxtest::TempEnvironment env;
  fs::path root, db;
};

const kx::JournalRegistration kRegistration{"A-MIB", "/new/a.mib", "", "1.3.6.1.4.1.9", true, false};

enum class DiesAt { kBeforeCommit, kAfterCommit, kAfterOneRename };

// A run in a child process that writes two new databases over db/a.smidb and
// db/b.smidb under its journal and dies (as a kill leaves it) at the given point.
void RunThatDies(const fs::path &root, const fs::path &db, DiesAt at) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kx::CSaveJournal journal;
    std::vector<std::string> targets{(db / "a.smidb").string(), (db / "b.smidb").string()};
    if (!journal.Begin(root.string(), targets)) _exit(2);
    for (size_t i = 0; i < targets.size(); ++i) WriteText(journal.Temporary(i), "new " + std::to_string(i));
    if (at != DiesAt::kBeforeCommit) {
      if (!journal.Commit({kRegistration})) _exit(3);
      if (at == DiesAt::kAfterOneRename) (void)rename(journal.Temporary(0).c_str(), targets[0].c_str());
    }
    _exit(0);  // without End: the journal stays, unheld
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

TEST(SaveJournal, TheNextProgramFinishesTheSaveOfARunThatDied) {
  struct {
    const char *what;
    DiesAt at;
    const char *a, *b;
    bool registers;
  } cases[] = {
      {"before the commit: the old databases stay", DiesAt::kBeforeCommit, "old a", "old b", false},
      {"after the commit: the new databases go into place", DiesAt::kAfterCommit, "new 0", "new 1", true},
      {"after one rename: the other follows", DiesAt::kAfterOneRename, "new 0", "new 1", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Folders f;
    const fs::path &root = f.root, &db = f.db;
    WriteText(db / "a.smidb", "old a");
    WriteText(db / "b.smidb", "old b");
    RunThatDies(root, db, c.at);
    ASSERT_EQ(Names(root).size(), 1u);  // the journal

    std::vector<kx::JournalRegistration> registered;
    int writes = 0;
    int finished = kx::RecoverSaveJournals(
        root.string(), [&](const kx::JournalRegistration &r) { registered.push_back(r); }, [&] { ++writes; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(kxtest::ReadFileText(db / "a.smidb"), c.a);
    EXPECT_EQ(kxtest::ReadFileText(db / "b.smidb"), c.b);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"a.smidb", "b.smidb"}));  // no temporary left
    EXPECT_TRUE(Names(root).empty());
    EXPECT_EQ(registered, c.registers ? std::vector<kx::JournalRegistration>{kRegistration}
                                      : std::vector<kx::JournalRegistration>{});
    EXPECT_EQ(writes, c.registers ? 1 : 0);
    // Finished once: a second look finds nothing.
    EXPECT_EQ(kx::RecoverSaveJournals(
                  root.string(), [](const kx::JournalRegistration &) {}, [] {}),
              0);
  }
}

// A run that died after its commit, and a later save of one of its
// databases that finished: the later save stays, and the dead run's
// databases and registrations do not come back over it.
TEST(SaveJournal, ASaveThatFinishedLaterIsNotUndoneByTheJournalOfARunThatDied) {
  Folders f;
  WriteText(f.db / "a.smidb", "old a");
  WriteText(f.db / "b.smidb", "old b");
  RunThatDies(f.root, f.db, DiesAt::kAfterCommit);
  ASSERT_EQ(Names(f.root).size(), 1u);
  const fs::path journal = f.root / Names(f.root).front();
  WriteText(f.db / "a.smidb", "later a");
  // Written after the commit: a second later than the journal's last write.
  fs::last_write_time(f.db / "a.smidb", fs::last_write_time(journal) + std::chrono::seconds(1));
  std::vector<kx::JournalRegistration> registered;
  EXPECT_EQ(kx::RecoverSaveJournals(
                f.root.string(), [&](const kx::JournalRegistration &r) { registered.push_back(r); }, [] {}),
            1);
  EXPECT_EQ(kxtest::ReadFileText(f.db / "a.smidb"), "later a");
  EXPECT_EQ(kxtest::ReadFileText(f.db / "b.smidb"), "old b");
  EXPECT_EQ(Names(f.db), (std::vector<std::string>{"a.smidb", "b.smidb"}));
  EXPECT_TRUE(registered.empty());
  EXPECT_TRUE(Names(f.root).empty());
}

TEST(SaveJournal, ALiveRunsJournalIsLeftAloneAndEndRemovesIt) {
  Folders f;
  const fs::path &root = f.root, &db = f.db;
  kx::CSaveJournal journal;
  ASSERT_TRUE(journal.Begin(root.string(), {(db / "a.smidb").string()}));
  WriteText(journal.Temporary(0), "new");
  EXPECT_EQ(fs::path(journal.Temporary(0)).parent_path(), db);
  EXPECT_EQ(kx::RecoverSaveJournals(
                root.string(), [](const kx::JournalRegistration &) {}, [] {}),
            0);
  EXPECT_TRUE(fs::exists(journal.Temporary(0)));
  ASSERT_TRUE(journal.Commit({}));
  journal.End();
  EXPECT_TRUE(Names(root).empty());
}

// A run that finished its save and registration but whose journal could not
// be removed by then (the registry root refused it) leaves nothing that makes
// the save look unfinished: readers keep taking its databases, and the next
// program does not make the run's registrations again, over later changes.
TEST(SaveJournal, AFinishedRunsJournalThatCannotBeRemovedNoLongerCounts) {
  Folders f;
  const std::string target = (f.db / "a.smidb").string();
  WriteText(target, "old a");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kx::CSaveJournal journal;
    if (!journal.Begin(f.root.string(), {target})) _exit(2);
    WriteText(journal.Temporary(0), "new a");
    if (!journal.Commit({kRegistration})) _exit(3);
    if (rename(journal.Temporary(0).c_str(), target.c_str()) != 0) _exit(4);
    // From here the folder refuses removals: a privileged run gives up its
    // rights, another one the folder's write permission.
    if (geteuid() == 0) {
      if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(5);
    } else if (chmod(f.root.c_str(), 0555) != 0) {
      _exit(5);
    }
    journal.End();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(chmod(f.root.c_str(), 0755), 0);

  EXPECT_FALSE(kx::UnfinishedSaveTouches(f.root.string(), target, kRegistration.name));
  std::vector<kx::JournalRegistration> registered;
  (void)kx::RecoverSaveJournals(
      f.root.string(), [&](const kx::JournalRegistration &r) { registered.push_back(r); }, [] {});
  EXPECT_TRUE(registered.empty());
  EXPECT_EQ(kxtest::ReadFileText(target), "new a");
  EXPECT_TRUE(Names(f.root).empty());
}

// A journal holds only the run's own temporaries: one that names another
// file (as a forged one could) has that file neither renamed nor removed.
TEST(SaveJournal, OnlyTheJournalsOwnTemporariesAreTouched) {
  Folders f;
  const fs::path &root = f.root, &db = f.db;
  WriteText(db / "precious", "keep");
  WriteText(db / "target", "old");
  WriteText(root / "save-AbCdEf.journal", "[Replace 1]\r\nTemporary=" + (db / "precious").string() +
                                              "\r\nTarget=" + (db / "target").string() + "\r\n[Commit]\r\n");
  EXPECT_EQ(kx::RecoverSaveJournals(
                root.string(), [](const kx::JournalRegistration &) {}, [] {}),
            1);
  EXPECT_EQ(kxtest::ReadFileText(db / "precious"), "keep");
  EXPECT_EQ(kxtest::ReadFileText(db / "target"), "old");
  EXPECT_TRUE(Names(root).empty());
}

TEST(SaveJournal, PathsThatTheJournalCannotHoldRefuseIt) {
  kxtest::TempEnvironment env;
  fs::path root = env.Path("root");
  fs::create_directories(root);
  kx::CSaveJournal journal;
  EXPECT_FALSE(journal.Begin(root.string(), {"relative.smidb"}));
  EXPECT_FALSE(journal.Begin(root.string(), {"/a\nb.smidb"}));
  EXPECT_FALSE(journal.Begin(env.Path("missing").string(), {"/x.smidb"}));
  EXPECT_FALSE(journal.Active());
  EXPECT_TRUE(Names(root).empty());
}

}  // namespace
