// Writing export files (the overwrite question, a folder that refuses new
// files) and copying the support files from the installation's "Exports".
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atlascommon/ExportFiles.h"
#include "atlascommon/ShellServices.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The shell as the writers see it: answers the overwrite question from a
// script and records the questions.
class ScriptedShell : public atlas::ShellServices {
 public:
  std::vector<int> answers;
  std::vector<std::string> questions;

  std::vector<std::string> GroupNames() const override { return {}; }
  std::vector<std::string> GroupModules(const std::string &) const override { return {}; }
  bool OpenModuleInNewGroup(const std::string &, bool) override { return false; }
  bool OpenDependencies(const std::string &, bool) override { return false; }
  bool OpenCompare(const std::string &, bool, const std::string &, bool) override { return false; }
  bool OpenSource(const std::string &, int) override { return false; }
  void ShowCompareDetails(const std::string &, const std::string &) override {}
  void SetStatusText(const std::string &) override {}
  bool SetStatusIndicators(const std::vector<std::string> &) override { return true; }
  std::vector<atlas::RegisteredModule> RegisteredModules() const override { return {}; }
  int AskOverwrite(const std::string &question) override {
    questions.push_back(question);
    int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
};

class ExportFilesTest : public ::testing::Test {
 protected:
  // The shipped script and two pictures of the Dynamic HTML export, and an
  // empty output folder (returned).
  fs::path DhtmlSourcesAndOutput() {
    const fs::path exports = env_.Path("Exports");
    Write(exports / "arbor.js", "script");
    Write(exports / "img/open.gif", "GIF89a");
    Write(exports / "img/tree.gif", "GIF89a" + std::string(200, 'x'));
    const fs::path out = env_.Path("out");
    fs::create_directories(out);
    return out;
  }
  kxtest::TempEnvironment env_;
};

TEST_F(ExportFilesTest, OverwriteQuestionDecidesOverAnExistingFile) {
  const std::string path = env_.Path("out/IF-MIB.xml").string();
  struct Case {
    const char *what;
    int answer;
    bool written;
    bool yesToAllAfter;
  } cases[] = {
      {"Yes", 1, true, false},
      {"No", 0, false, false},
      {"Yes to All", 2, true, true},
      {"closed", -1, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Write(path, "old");
    ScriptedShell shell;
    shell.answers = {c.answer};
    EXPECT_EQ(atlas::WriteExportFile(shell, path, "new"), c.written);
    EXPECT_EQ(Read(path), c.written ? "new" : "old");
    EXPECT_EQ(shell.yesToAll, c.yesToAllAfter);
    ASSERT_EQ(shell.questions.size(), 1u);
    EXPECT_EQ(shell.questions[0], "File \"" + path + "\" already exists. Do you want to overwrite it? ");
  }
}

TEST_F(ExportFilesTest, NewFilesAndYesToAllAreWrittenWithoutAQuestion) {
  ScriptedShell shell;
  const fs::path out = env_.Path("out");
  fs::create_directories(out);
  EXPECT_TRUE(atlas::WriteExportFile(shell, (out / "a.txt").string(), "first"));
  Write(out / "b.txt", "old");
  shell.yesToAll = true;
  EXPECT_TRUE(atlas::WriteExportFile(shell, (out / "b.txt").string(), "second"));
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_EQ(Read(out / "a.txt"), "first");
  EXPECT_EQ(Read(out / "b.txt"), "second");
  EXPECT_FALSE(atlas::WriteTextFile(env_.Path("no-such-folder/c.txt").string(), "x"));
}

// A folder that takes no new file but holds a writable file: a writer that
// emptied the file before writing would lose it. Runs as an unprivileged
// user, for whom the folder's mode holds.
TEST_F(ExportFilesTest, ReadOnlyFolderAnswersFalseAndKeepsTheOldFile) {
  const fs::path folder = env_.Path("readonly");
  Write(folder / "IF-MIB.txt", "old contents");
  chmod((folder / "IF-MIB.txt").c_str(), 0666);
  chmod(folder.c_str(), 0555);
  for (fs::path p = folder.parent_path(); p != p.root_path(); p = p.parent_path()) {
    struct stat st;
    if (stat(p.c_str(), &st) == 0 && (st.st_mode & 0001) == 0) chmod(p.c_str(), st.st_mode | 0711);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    _exit(atlas::WriteTextFile((folder / "IF-MIB.txt").string(), "new contents") ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(folder / "IF-MIB.txt"), "old contents");
}

// The start folder of choosers: the documents folder while it is one the
// user can write to, else the home folder; never the program's folder.
TEST_F(ExportFilesTest, UserStartFolderIsTheDocumentsFolderElseHome) {
  const std::string documents = env_.Path("documents").string(), home = env_.Path("home").string();
  EXPECT_EQ(atlas::UserStartFolder(), documents);
  EXPECT_TRUE(atlas::IsWritableFolder(documents));
  std::filesystem::remove(documents);
  EXPECT_EQ(atlas::UserStartFolder(), home);
  std::ofstream(documents) << "a file, not a folder";
  EXPECT_FALSE(atlas::IsWritableFolder(documents));
  EXPECT_EQ(atlas::UserStartFolder(), home);
  EXPECT_FALSE(atlas::IsWritableFolder(""));
}

TEST_F(ExportFilesTest, GrandparentFolderCutsTwice) {
  struct Case {
    const char *path;
    bool result;
    const char *after;
  } cases[] = {
      {"/opt/korinex/bin/atlas", true, "/opt/korinex"},
      {"/bin/atlas", true, ""},
      {"bin/atlas", false, "bin"},
      {"atlas", false, "atlas"},
  };
  for (const Case &c : cases) {
    std::string path = c.path;
    EXPECT_EQ(atlas::GetGrandparentFolder(path), c.result) << c.path;
    EXPECT_EQ(path, c.after) << c.path;
  }
}

// The document type of the XML exports and the shared types of the XML
// Schema exports: copied once, never replacing the user's file.
TEST_F(ExportFilesTest, SmiDtdAndXsdAreCopiedOnceAndNeverReplaced) {
  struct Case {
    const char *file;
    bool (*copy)(const std::string &, const std::string &);
  } cases[] = {{"smi.dtd", atlas::CopySmiDtd}, {"smi.xsd", atlas::CopySmiXsd}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path exports = env_.Path(std::string("Exports-") + c.file),
                   out = env_.Path(std::string("out-") + c.file);
    fs::create_directories(out);
    EXPECT_FALSE(c.copy(out.string(), exports.string()));
    EXPECT_FALSE(fs::exists(out / c.file));
    Write(exports / c.file, "shipped");
    EXPECT_TRUE(c.copy(out.string(), exports.string()));
    EXPECT_EQ(Read(out / c.file), "shipped");
    Write(out / c.file, "edited by the user");
    EXPECT_TRUE(c.copy(out.string() + "/", exports.string()));
    EXPECT_EQ(Read(out / c.file), "edited by the user");
    for (const auto &entry : fs::directory_iterator(out))
      EXPECT_EQ(entry.path().filename(), c.file) << "a temporary was left";
  }
}

// A copy killed while it writes the file (by the file-size signal, which
// ends a writer at its write as any kill would) leaves a temporary beside
// the absent file: the next copy places the whole file and takes that away.
TEST_F(ExportFilesTest, SupportFileCopyKilledPartWayIsPlacedWholeByTheNext) {
  const fs::path exports = env_.Path("Exports"), out = env_.Path("out");
  const std::string shipped = "<!ELEMENT smi ANY>" + std::string(300, ' ');
  Write(exports / "smi.dtd", shipped);
  fs::create_directories(out);
  ASSERT_TRUE(
      kxtest::KilledAtFileSizeLimit(64, [&] { (void)atlas::CopySmiDtd(out.string(), exports.string()); }));
  EXPECT_FALSE(fs::exists(out / "smi.dtd"));

  EXPECT_TRUE(atlas::CopySmiDtd(out.string(), exports.string()));
  EXPECT_EQ(Read(out / "smi.dtd"), shipped);
  for (const auto &entry : fs::directory_iterator(out))
    EXPECT_EQ(entry.path().filename(), "smi.dtd") << "a temporary was left";
}

TEST_F(ExportFilesTest, DynamicHtmlSupportFiles) {
  const fs::path exports = env_.Path("Exports");
  Write(exports / "arbor.js", "script");
  Write(exports / "img/open.gif", "GIF89a-open");
  Write(exports / "img/LEAF.GIF", "GIF89a-leaf");
  Write(exports / "img/notes.txt", "not an image");

  const fs::path out = env_.Path("out");
  fs::create_directories(out);
  EXPECT_TRUE(atlas::CopyDhtmlSupportFiles(out.string(), exports.string()));
  EXPECT_EQ(Read(out / "arbor.js"), "script");
  EXPECT_EQ(Read(out / "img/open.gif"), "GIF89a-open");
  EXPECT_EQ(Read(out / "img/LEAF.GIF"), "GIF89a-leaf");
  EXPECT_FALSE(fs::exists(out / "img/notes.txt"));

  // An existing img folder copies nothing; an existing script stays.
  const fs::path second = env_.Path("second");
  fs::create_directories(second / "img");
  Write(second / "arbor.js", "user's script");
  EXPECT_TRUE(atlas::CopyDhtmlSupportFiles(second.string(), exports.string()));
  EXPECT_TRUE(fs::is_empty(second / "img"));
  EXPECT_EQ(Read(second / "arbor.js"), "user's script");

  EXPECT_FALSE(atlas::CopyDhtmlSupportFiles("", exports.string()));
  const fs::path third = env_.Path("third");
  fs::create_directories(third);
  EXPECT_FALSE(atlas::CopyDhtmlSupportFiles(third.string(), env_.Path("no-exports").string()));
  // A picture folder without a picture is a broken installation.
  const fs::path bare = env_.Path("bare-exports");
  Write(bare / "arbor.js", "script");
  Write(bare / "img/notes.txt", "not an image");
  const fs::path fourth = env_.Path("fourth");
  fs::create_directories(fourth);
  EXPECT_FALSE(atlas::CopyDhtmlSupportFiles(fourth.string(), bare.string()));
}

// Pictures that do not all fit (a file-size limit, as a full disk) leave no
// picture folder behind: the next export, once there is room, makes it
// whole instead of finding a part of one and copying nothing.
TEST_F(ExportFilesTest, DynamicHtmlPicturesThatDoNotFitAreCopiedByTheNextExport) {
  const fs::path exports = env_.Path("Exports"), out = DhtmlSourcesAndOutput();

  EXPECT_EQ(kxtest::InChildWithFileSizeLimit(
                64, [&] { return atlas::CopyDhtmlSupportFiles(out.string(), exports.string()) ? 0 : 1; }),
            1);
  EXPECT_FALSE(fs::exists(out / "img"));

  EXPECT_TRUE(atlas::CopyDhtmlSupportFiles(out.string(), exports.string()));
  EXPECT_EQ(Read(out / "arbor.js"), "script");
  EXPECT_EQ(Read(out / "img/open.gif"), "GIF89a");
  EXPECT_EQ(Read(out / "img/tree.gif"), "GIF89a" + std::string(200, 'x'));
}

// A copy killed part way through the pictures (here by the file-size
// signal, which ends a writer at its write as any kill would) leaves no part
// of a picture folder: the next export makes the folder whole and takes away
// what the dead copy was building.
TEST_F(ExportFilesTest, DynamicHtmlPicturesOfAKilledCopyAreCopiedByTheNextExport) {
  const fs::path exports = env_.Path("Exports"), out = DhtmlSourcesAndOutput();

  ASSERT_TRUE(kxtest::KilledAtFileSizeLimit(
      64, [&] { (void)atlas::CopyDhtmlSupportFiles(out.string(), exports.string()); }));

  EXPECT_TRUE(atlas::CopyDhtmlSupportFiles(out.string(), exports.string()));
  EXPECT_EQ(Read(out / "img/open.gif"), "GIF89a");
  EXPECT_EQ(Read(out / "img/tree.gif"), "GIF89a" + std::string(200, 'x'));
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"arbor.js", "img"}));
}

// Exports started together into one folder all succeed: whichever makes the
// picture folder fills it, the others find it made.
TEST_F(ExportFilesTest, DynamicHtmlSupportFilesCopiedTogetherAllSucceed) {
  const fs::path exports = env_.Path("Exports");
  Write(exports / "arbor.js", "script");
  Write(exports / "img/open.gif", "GIF89a-open");
  constexpr int kRounds = 20, kCopies = 6;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path out = env_.Path("out-" + std::to_string(round));
    fs::create_directories(out);
    std::vector<pid_t> children;
    for (int i = 0; i < kCopies; ++i) {
      pid_t child = fork();
      if (child == 0) _exit(atlas::CopyDhtmlSupportFiles(out.string(), exports.string()) ? 0 : 1);
      ASSERT_GT(child, 0);
      children.push_back(child);
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    EXPECT_EQ(Read(out / "arbor.js"), "script");
    EXPECT_EQ(Read(out / "img/open.gif"), "GIF89a-open");
  }
}

TEST_F(ExportFilesTest, FileNamesFromModuleNamesStayInTheirFolder) {
  EXPECT_EQ(atlas::ExportFileBaseName("IF-MIB"), "IF-MIB");
  EXPECT_EQ(atlas::ExportFileBaseName("../etc/passwd"), ".._etc_passwd");
  EXPECT_EQ(atlas::ExportFileBaseName("a/b"), "a_b");
  for (const char *refused : {"", ".", ".."})
    EXPECT_EQ(atlas::ExportFileBaseName(refused), std::nullopt) << refused;
}

}  // namespace
