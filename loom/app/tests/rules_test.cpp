// The rules under Loom's windows: the command line and the hand-over of a
// second start, message lines of the compiler's output, and the folder
// patterns of the scan and batch commands.
#include <gtest/gtest.h>

#include "kxdocview/CommandLine.h"
#include "loomapp/AnvilApp.h"
#include "loomapp/AnvilCmdLine.h"
#include "loomapp/LineParser.h"
#include "loomapp/MainFrame.h"

namespace {

TEST(AnvilCommandLine, ModesFilesAndLines) {
  struct Case {
    QStringList arguments;
    int mode;
    const char *file;
    int line;
  } cases[] = {
      {{"/e", "module.mib,120"}, loom::kModeEdit, "module.mib", 120},
      {{"-e", "module.mib"}, loom::kModeEdit, "module.mib", 0},
      {{"module.mib"}, loom::kModeNone, "module.mib", 0},
      {{"/C", "x.mib"}, loom::kModeNone, "x.mib", 0},
      {{"/compile", "x.mib"}, loom::kModeCompile, "x.mib", 0},
      {{"-v", "a.smidb"}, loom::kModeView, "a.smidb", 0},
      {{"/c", "/e", "f.mib"}, loom::kModeEdit, "f.mib", 0},
      {{"/x", "f.mib"}, loom::kModeNone, "f.mib", 0},
      {{"a,b,7"}, loom::kModeNone, "a,b", 7},
      {{"name,x"}, loom::kModeNone, "name", 0},
      {{"first.mib,3", "second.mib,9"}, loom::kModeNone, "first.mib", 3},
      {{}, loom::kModeNone, "", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    loom::CAnvilCmdLineInfo info;
    kx::docview::ParseCommandLine(c.arguments, info);
    EXPECT_EQ(info.mode, c.mode);
    EXPECT_EQ(info.fileName, QString::fromLatin1(c.file));
    EXPECT_EQ(info.line, c.line);
    // The start always runs File New, which serves the mode.
    EXPECT_EQ(info.shellCommand, kx::docview::CommandLineInfo::FileNew);
  }
}

// A second start hands over its mode and its file made absolute in its own
// working folder, with the line when one was given.
TEST(AnvilCommandLine, HandOverMessage) {
  using loom::CAnvilGUIApp;
  EXPECT_EQ(CAnvilGUIApp::HandOverMessage(1, "other.mib", 0, "/work/a"),
            QStringList({"1", "/work/a/other.mib"}));
  EXPECT_EQ(CAnvilGUIApp::HandOverMessage(3, "../b/x.mib", 12, "/work/a"),
            QStringList({"3", "/work/b/x.mib,12"}));
  EXPECT_EQ(CAnvilGUIApp::HandOverMessage(1, "/abs/y.mib", 0, "/work/a"), QStringList({"1", "/abs/y.mib"}));
  EXPECT_EQ(CAnvilGUIApp::HandOverMessage(0, "", 0, "/work/a"), QStringList({"0", ""}));
  QString file;
  int line = -1;
  loom::SplitFileAndLine("/work/b/x,y.mib,12", &file, &line);
  EXPECT_EQ(file, "/work/b/x,y.mib");
  EXPECT_EQ(line, 12);

  // What the running instance reads from the message is the file and line
  // the second start was given, a comma in the file's name or not.
  struct RoundTrip {
    const char *file;
    int line;
    const char *absolute;
  } trips[] = {
      {"x,y.mib", 0, "/work/a/x,y.mib"},
      {"x,y.mib", 7, "/work/a/x,y.mib"},
      {"../b,c/m.mib", 0, "/work/b,c/m.mib"},
      {"plain.mib", 0, "/work/a/plain.mib"},
  };
  for (const RoundTrip &t : trips) {
    SCOPED_TRACE(t.file);
    const QStringList message = CAnvilGUIApp::HandOverMessage(3, t.file, t.line, "/work/a");
    ASSERT_EQ(message.size(), 2);
    line = -1;
    loom::SplitFileAndLine(message[1], &file, &line);
    EXPECT_EQ(file.toStdString(), t.absolute);
    EXPECT_EQ(line, t.line);
  }
}

TEST(LineParser, MessageLines) {
  struct Case {
    const char *line;
    int kinds;
    bool message;
    const char *file;
    int number;
    int kind;
    const char *text;
  } cases[] = {
      {"T-MIB.mib(5) : Error 23 : Item \"INTEGR\" is not defined", 7, true, "T-MIB.mib", 5, 4,
       "Item \"INTEGR\" is not defined"},
      // A colon inside quotes belongs to the text.
      {"/m/a b.mib(12) : Error 3 : Expected \"::=\" but found \"x:y\"", 7, true, "/m/a b.mib", 12, 4,
       "Expected \"::=\" but found \"x:y\""},
      {"  T.mib(22) : WARNING 6 : Item \"TUpper\" must start\r", 7, true, "T.mib", 22, 2,
       "Item \"TUpper\" must start"},
      {"T.mib(2) : info 0 : Importing \"SNMPv2-SMI\"", 7, true, "T.mib", 2, 1, "Importing \"SNMPv2-SMI\""},
      // A text with a colon of its own outside quotes is still a message.
      {"/m/d.mib(9) : Error 47 : Bad value for DEFVAL: \"x\"", 7, true, "/m/d.mib", 9, 4,
       "Bad value for DEFVAL: \"x\""},
      {"/m/d.mib(9) : Error 47 : Bad value for DEFVAL: \"x\"", 3, false, "", 0, 0, ""},
      {"File: \"/m/d.mib\". Nesting level 1", 7, false, "", 0, 0, ""},
      // A line cut short inside a quoted text still names its file and line.
      {"/m/f.mib(8) : Error 20 : Expected \"::=\" but found \"word: word", 7, true, "/m/f.mib", 8, 4,
       "Expected \"::=\" but found \"word: word"},
      {"T.mib(2) : Info 0 : Importing", 6, false, "", 0, 0, ""},
      {"T.mib(22) : Warning 6 : x", 4, false, "", 0, 0, ""},
      {"T.mib(22) : Warning 6 : x", 6, true, "T.mib", 22, 2, "x"},
      {"T.mib(0) : Error 1 : line zero", 7, false, "", 0, 0, ""},
      {"T.mib 5) : Error 1 : no parenthesis", 7, false, "", 0, 0, ""},
      {"T.mib(5 : Error 1 : no closing", 7, false, "", 0, 0, ""},
      {"T.mib(5) : Fatal 1 : unknown kind", 7, false, "", 0, 0, ""},
      {"Compilation failed.", 7, false, "", 0, 0, ""},
      {"Error : no file", 7, false, "", 0, 0, ""},
      {"", 7, false, "", 0, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    loom::CLineParser parser(QString::fromLatin1(c.line));
    ASSERT_EQ(parser.Parse(c.kinds), c.message);
    if (!c.message) continue;
    EXPECT_EQ(parser.fileName, QString::fromLatin1(c.file));
    EXPECT_EQ(parser.lineNumber, c.number);
    EXPECT_EQ(parser.kind, c.kind);
    EXPECT_EQ(parser.messageText, QString::fromLatin1(c.text));
  }
}

TEST(FolderPatterns, SourceScanBatchAndDatabaseScan) {
  struct Case {
    const char *folder;
    const char *tail;
    const char *pattern;
  } cases[] = {
      {"/m/mibs", "*.*", "/m/mibs/*.*"},         {"/m/mibs/", "*.*", "/m/mibs/*.*"},
      {"C:\\mibs\\", "*.*", "C:\\mibs\\*.*"},    {"/m/mibs/*.my", "*.*", "/m/mibs/*.my"},
      {"/m/mibs", "*.smidb", "/m/mibs/*.smidb"}, {"/m/mibs/", "*.smidb", "/m/mibs/*.smidb"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(loom::FolderPattern(QString::fromLatin1(c.folder), QString::fromLatin1(c.tail)),
              QString::fromLatin1(c.pattern));
}

}  // namespace
