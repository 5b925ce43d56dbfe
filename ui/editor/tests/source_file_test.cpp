// Loading and saving source files, the framework document's open and save,
// its Undo and Redo commands and the refresh of every source view.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/SourceException.h"
#include "editor/SourceOps.h"
#include "editortest/MibTestDoc.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

using namespace kx::editor;

using editortest::MibTestDoc;
using editortest::RecordingView;
using editortest::ScriptedUi;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string WithCrLf(const std::string &bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<int> LineLengths(CSourceDoc &doc) {
  std::vector<int> lengths;
  for (int i = 0; i < doc.GetLineCount(); ++i) lengths.push_back(doc.GetLineLength(i));
  return lengths;
}

class SourceFile : public testing::Test {
 protected:
  SourceFile() { fs::create_directory(dir_); }
  fs::path P(const std::string &name) const { return dir_ / name; }
  fs::path Put(const std::string &name, const std::string &bytes) {
    fs::path path = P(name);
    WriteFile(path, bytes);
    return path;
  }
  int Entries() const {
    int n = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir_)) ++n;
    return n;
  }
  kxtest::TempEnvironment env_;
  fs::path dir_ = env_.Path("files");
  ScriptedUi ui_;
};

TEST_F(SourceFile, LoadAndSaveTable) {
  struct Case {
    std::string bytes;
    std::vector<int> lengths;
    std::string saved;
  };
  const Case cases[] = {
      {"a\nb\n", {1, 1, 0}, "a\r\nb\r\n"},
      {"", {0}, ""},
      {"a\nb", {1, 1}, "a\r\nb"},
      {"a\r\nb\r\n", {1, 1, 0}, "a\r\nb\r\n"},
      {"\n", {0, 0}, "\r\n"},
      // A carriage return alone ends a line too, as the compiler counts them.
      {"a\r\r\nb\rc", {1, 0, 1, 1}, "a\r\n\r\nb\r\nc"},
      {"a\rb\r", {1, 1, 0}, "a\r\nb\r\n"},
      {"a\n\rb", {1, 0, 1}, "a\r\n\r\nb"},
      {std::string(1024, 'x'), {1024}, std::string(1024, 'x')},
  };
  for (const Case &c : cases) {
    fs::path path = Put("case.txt", c.bytes);
    MibTestDoc doc;
    ASSERT_EQ(doc.Load(path.c_str()), 1) << c.bytes;
    EXPECT_EQ(doc.lastError, SRCERR_NONE);
    EXPECT_EQ(LineLengths(doc), c.lengths) << c.bytes;
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(doc.Save(P("out.txt").c_str()), 1);
    EXPECT_EQ(ReadFile(P("out.txt")), c.saved);
  }
  EXPECT_TRUE(ui_.questions.empty());  // a line of exactly 1024 bytes asks nothing
}

TEST_F(SourceFile, LongLinesWrapWhenTheUserAgrees) {
  struct Case {
    size_t length;
    std::vector<int> lengths;
  };
  const Case cases[] = {
      {2500, {1024, 1024, 452}},
      {2048, {1024, 1024}},
      {1025, {1024, 1}},
  };
  for (const Case &c : cases) {
    fs::path path = Put("long.txt", std::string(c.length, 'q'));
    MibTestDoc doc;
    ui_.questions.clear();
    EXPECT_EQ(doc.Load(path.c_str()), 0);
    EXPECT_EQ(doc.lastError, SRCERR_WRAPPED);
    EXPECT_EQ(LineLengths(doc), c.lengths);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(ui_.questions[0], kWrapLongLinesText);
  }
  // A cut does not split a UTF-8 character: 600 two-byte letters break
  // before the one that would straddle the limit.
  {
    std::string letters;
    for (int i = 0; i < 600; ++i) letters += "\xc3\xa9";
    fs::path path = Put("utf8.txt", letters);
    MibTestDoc doc;
    EXPECT_EQ(doc.Load(path.c_str()), 0);
    EXPECT_EQ(LineLengths(doc), (std::vector<int>{1024, 176}));
    EXPECT_EQ(doc.Text(), letters.substr(0, 1024) + "\n" + letters.substr(1024));
    const std::string odd = "x" + letters;  // the limit falls inside a letter
    path = Put("odd.txt", odd);
    MibTestDoc shifted;
    EXPECT_EQ(shifted.Load(path.c_str()), 0);
    EXPECT_EQ(LineLengths(shifted), (std::vector<int>{1023, 178}));
  }
  // Later long lines are cut without asking again.
  fs::path path = Put("two.txt", std::string(1500, 'a') + "\n" + std::string(1500, 'b'));
  MibTestDoc doc;
  ui_.questions.clear();
  EXPECT_EQ(doc.Load(path.c_str()), 0);
  EXPECT_EQ(ui_.questions.size(), 1u);
  EXPECT_EQ(LineLengths(doc), (std::vector<int>{1024, 476, 1024, 476}));
}

// The file's line numbers (the compiler's) lead to the document lines where
// those lines start after wrapping, and past the file's end they go on one
// for one; once saved, the file holds the wrapped lines and the numbers agree.
TEST_F(SourceFile, FileLinesLeadToTheirWrappedDocumentLines) {
  fs::path path = Put("lines.txt", "a\n" + std::string(2500, 'q') + "\nb\n" + std::string(1500, 'r') + "\nc");
  MibTestDoc doc;
  EXPECT_EQ(doc.Load(path.c_str()), 0);
  ASSERT_EQ(LineLengths(doc), (std::vector<int>{1, 1024, 1024, 452, 1, 1024, 476, 1}));
  const int expected[][2] = {{0, 0}, {1, 1}, {2, 4}, {3, 5}, {4, 7}, {5, 8}, {9, 12}, {-1, -1}};
  for (const auto &c : expected) EXPECT_EQ(doc.DocumentLineOfFileLine(c[0]), c[1]) << c[0];
  ASSERT_EQ(doc.Save(path.c_str()), 1);
  for (int line : {0, 2, 4, 7, 9}) EXPECT_EQ(doc.DocumentLineOfFileLine(line), line);
  // A file without long lines: the same numbers.
  path = Put("short.txt", "a\nb\n");
  MibTestDoc plain;
  EXPECT_EQ(plain.Load(path.c_str()), 1);
  for (int line : {0, 1, 5}) EXPECT_EQ(plain.DocumentLineOfFileLine(line), line);
}

TEST_F(SourceFile, RefusedWrapLeavesOneEmptyLine) {
  fs::path path = Put("long.txt", "first\n" + std::string(2500, 'q'));
  ui_.answer = false;
  MibTestDoc doc;
  EXPECT_EQ(doc.Load(path.c_str()), 0);
  EXPECT_EQ(doc.lastError, SRCERR_WRAP_REFUSED);
  EXPECT_EQ(LineLengths(doc), std::vector<int>{0});
}

TEST_F(SourceFile, OpenFailures) {
  MibTestDoc doc;
  EXPECT_EQ(doc.Load(P("missing.txt").c_str()), 0);
  EXPECT_EQ(doc.lastError, SRCERR_OPEN);
  EXPECT_EQ(doc.Load(dir_.c_str()), 0);  // a folder is no text file
  EXPECT_EQ(doc.lastError, SRCERR_OPEN);
  fs::path path = Put("ro.txt", "text");
  chmod(path.c_str(), 0444);
  ASSERT_EQ(doc.Load(path.c_str()), 1);
  if (geteuid() != 0) {
    EXPECT_EQ(doc.readOnly, 1);  // root opens every file for writing
  }
  chmod(path.c_str(), 0644);
  ASSERT_EQ(doc.Load(path.c_str()), 1);
  EXPECT_EQ(doc.readOnly, 0);
}

// A NUL byte anywhere in a line is a file error, never a silently cut line.
TEST_F(SourceFile, NulByteIsAFileError) {
  const std::string inputs[] = {std::string("ab\0cd\n", 6), std::string("ok\n\0x", 5)};
  for (const std::string &bytes : inputs) {
    fs::path path = Put("nul.txt", bytes);
    MibTestDoc doc;
    try {
      doc.Load(path.c_str());
      ADD_FAILURE() << "no file error";
    } catch (const CSrcFileException &e) {
      EXPECT_EQ(e.Code(), 2);
      EXPECT_STREQ(e.Message(), "File error.");
    }
    EXPECT_TRUE(doc.IsModified());
  }
}

TEST(SourceException, MessageIsCutAt120Bytes) {
  std::string longText(200, 'm');
  CSourceException e(9, longText.c_str());
  EXPECT_EQ(strlen(e.Message()), 120u);
  CSourceException copy = e;
  EXPECT_EQ(copy.Code(), 9);
  EXPECT_STREQ(copy.Message(), e.Message());
}

TEST_F(SourceFile, SaveReplacesTheFileByRename) {
  fs::path path = Put("keep.txt", "old\n");
  chmod(path.c_str(), 0640);
  MibTestDoc doc;
  ASSERT_EQ(doc.Load(path.c_str()), 1);
  ASSERT_TRUE(doc.Execute(std::make_unique<CInsertOp>(SourcePos(0, 0), "new ")));
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(doc.Save(path.c_str()), 1);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(ReadFile(path), "new old\r\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Saving through a symbolic link keeps the link and replaces what it names.
  fs::create_symlink(path, P("link.txt"));
  ASSERT_EQ(doc.Save(P("link.txt").c_str()), 1);
  EXPECT_TRUE(fs::is_symlink(P("link.txt")));
  // No temporary file stays behind.
  EXPECT_EQ(Entries(), 2);
}

// A save killed before its rename leaves its temporary; the next save
// removes it (its writer is gone) and leaves a writer at work alone.
TEST_F(SourceFile, ASaveRemovesTheTemporaryOfAWriterThatDied) {
  fs::path path = Put("doc.mib", "old\n");
  const pid_t gone = kxtest::StartProgram({"/bin/true"});
  ASSERT_GT(gone, 0);
  (void)kxtest::WaitForProgramEnd(gone, 10);
  const fs::path stale = P("doc.mib.tmp-" + std::to_string(gone) + "-a1b2c3");
  const fs::path working = P("doc.mib.tmp-" + std::to_string(getpid()) + "-d4e5f6");
  WriteFile(stale, "new text of a save that was killed\n");
  WriteFile(working, "being written\n");
  MibTestDoc doc;
  ASSERT_EQ(doc.Load(path.c_str()), 1);
  ASSERT_TRUE(doc.Execute(std::make_unique<CInsertOp>(SourcePos(0, 0), "new ")));
  ASSERT_EQ(doc.Save(path.c_str()), 1);
  EXPECT_EQ(ReadFile(path), "new old\r\n");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(working));
  EXPECT_EQ(Entries(), 2);
}

// A failed save leaves the old file and the modified flag.
TEST_F(SourceFile, FailedSaveLeavesTheOldFileAndTheFlag) {
  MibTestDoc doc;
  doc.SetText("text");
  ASSERT_TRUE(doc.Execute(std::make_unique<CChInsertOp>(SourcePos(0, 0), 'x', 0)));
  doc.lastError = 5;
  EXPECT_EQ(doc.Save(P("no/such/folder/a.txt").c_str()), 0);
  EXPECT_EQ(doc.lastError, 5);
  EXPECT_TRUE(doc.IsModified());
  fs::create_directory(P("folder"));
  EXPECT_THROW(doc.Save(P("folder").c_str()), CSrcFileException);
  EXPECT_TRUE(fs::is_directory(P("folder")));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(Entries(), 1);
}

// Every module of the corpus opens and saves as its own bytes with CR LF line
// breaks, and a CR LF copy comes back byte for byte.
TEST_F(SourceFile, RealModulesRoundTrip) {
  int files = 0;
  for (const std::string &folder : kxtest::MibCorpusFolders()) {
    for (const auto &entry : fs::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".mib" && ext != ".txt")) continue;
      if (entry.path().filename() == "SNMPv2-TC.mib") continue;
      std::string bytes = ReadFile(entry.path());
      MibTestDoc doc;
      ASSERT_EQ(doc.Load(entry.path().c_str()), 1) << entry.path();
      EXPECT_FALSE(doc.IsModified());
      ASSERT_EQ(doc.Save(P("saved").c_str()), 1);
      EXPECT_TRUE(ReadFile(P("saved")) == WithCrLf(bytes)) << entry.path();
      fs::path copy = Put("crlf", WithCrLf(bytes));
      ASSERT_EQ(doc.Load(copy.c_str()), 1);
      ASSERT_EQ(doc.Save(P("again").c_str()), 1);
      EXPECT_TRUE(ReadFile(P("again")) == WithCrLf(bytes)) << entry.path();
      ++files;
    }
  }
  EXPECT_GE(files, 30) << "the corpus (erlang-snmp, net-snmp) is not installed";
  EXPECT_TRUE(ui_.questions.empty());
}

// SNMPv2-TC.mib holds a line of 1,308 bytes: the framework document asks.
TEST_F(SourceFile, FrameworkOpenOfALongLineModule) {
  fs::path tc;
  for (const std::string &folder : kxtest::MibCorpusFolders())
    if (fs::exists(fs::path(folder) / "SNMPv2-TC.mib")) tc = fs::path(folder) / "SNMPv2-TC.mib";
  ASSERT_FALSE(tc.empty()) << "erlang-snmp's SNMPv2-TC.mib is not installed";
  std::string bytes = ReadFile(tc);
  {
    ui_.answer = false;
    MibTestDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(tc.c_str()));
    EXPECT_TRUE(doc.GetPathName().isEmpty());
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(ui_.questions[0],
              "The file contains a line which exceeds the maximum allowable length. This line (and all other "
              "long lines) will be wrapped onto following lines.");
  }
  ui_.answer = true;
  MibTestDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(tc.c_str()));
  EXPECT_EQ(doc.GetPathName().toStdString(), tc.string());
  EXPECT_EQ(ui_.recent, std::vector<std::string>{tc.string()});
  EXPECT_FALSE(doc.IsModified());
  int wrapped = -1;
  for (int i = 0; i < doc.GetLineCount(); ++i)
    if (doc.GetLineLength(i) == 1024) wrapped = i;
  ASSERT_GE(wrapped, 0);
  EXPECT_EQ(doc.GetLineLength(wrapped + 1), 284);
  // The two pieces are the long line's bytes.
  std::string joined = std::string(doc.GetLine(wrapped)) + doc.GetLine(wrapped + 1);
  EXPECT_NE(bytes.find(joined + "\n"), std::string::npos);
}

TEST_F(SourceFile, FrameworkOpenAndSaveMessages) {
  MibTestDoc doc;
  EXPECT_FALSE(doc.OnOpenDocument(P("missing.mib").c_str()));
  EXPECT_TRUE(ui_.messages.empty());  // a missing file is silent
  fs::path bad = Put("bad.mib", std::string("x\0y", 3));
  EXPECT_FALSE(doc.OnOpenDocument(bad.c_str()));
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"File error."});
  fs::create_directory(P("dir"));
  EXPECT_FALSE(doc.OnSaveDocument(P("dir").c_str()));
  EXPECT_EQ(ui_.messages.size(), 2u);
  // A file that cannot be made is named, and the text stays changed.
  doc.SetModifiedFlag(true);
  EXPECT_FALSE(doc.OnSaveDocument(P("none/x.mib").c_str()));
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(ui_.messages.back(), "Unable to save the file " + P("none/x.mib").string() + ".");
  EXPECT_TRUE(doc.IsModified());
}

TEST(SourceDocFramework, UndoRedoCommandsEnable) {
  MibTestDoc doc;
  auto enabled = [&](uint32_t id) {
    bool on = false;
    EXPECT_TRUE(doc.OnUpdateCmdUI(id, on));
    return on;
  };
  EXPECT_FALSE(enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(enabled(ID_EDIT_REDO));
  ASSERT_TRUE(doc.Execute(std::make_unique<CChInsertOp>(SourcePos(0, 0), 'a', 0)));
  ASSERT_TRUE(doc.Execute(std::make_unique<CChInsertOp>(SourcePos(1, 0), 'b', 0)));
  EXPECT_TRUE(enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(enabled(ID_EDIT_REDO));
  EXPECT_TRUE(doc.OnCmdMsg(ID_EDIT_UNDO));
  EXPECT_EQ(doc.Text(), "a");
  EXPECT_TRUE(enabled(ID_EDIT_UNDO));
  EXPECT_TRUE(enabled(ID_EDIT_REDO));
  EXPECT_TRUE(doc.OnCmdMsg(ID_EDIT_UNDO));
  EXPECT_FALSE(enabled(ID_EDIT_UNDO));
  EXPECT_TRUE(enabled(ID_EDIT_REDO));
  EXPECT_TRUE(doc.OnCmdMsg(ID_EDIT_REDO));
  EXPECT_EQ(doc.Text(), "a");
  bool on = false;
  EXPECT_FALSE(doc.OnUpdateCmdUI(57634, on));
  EXPECT_FALSE(doc.OnCmdMsg(57634));
}

TEST(SourceDocFramework, RefreshReachesEverySourceView) {
  MibTestDoc first;
  MibTestDoc second;
  RecordingView a, b, c;
  first.AddView(&a);
  first.AddView(&b);
  second.AddView(&c);
  RefreshAllSourceViews();
  EXPECT_EQ(a.refreshes, 1);
  EXPECT_EQ(b.refreshes, 1);
  EXPECT_EQ(c.refreshes, 1);
  second.RemoveView(&c);
  RefreshAllSourceViews();
  EXPECT_EQ(c.refreshes, 1);
  EXPECT_EQ(a.refreshes, 2);
}

}  // namespace
