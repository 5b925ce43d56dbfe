// The info window's CSV log as python3's csv module reads it back, its file
// names, and the copy table.
#include <fstream>
#include <sstream>

#include "infoquery/InfoLog.h"
#include "query_fixture.h"
#include "testsupport/peers.h"
#include "testsupport/file_text.h"

namespace {

namespace fs = std::filesystem;

class InfoLog : public qtest::QueryTest {};

TEST_F(InfoLog, FileNamesCountWindows) {
  EXPECT_EQ(InfoLogFileName("/logs", 0), "/logs/INFO_01.CSV");
  EXPECT_EQ(InfoLogFileName("/logs/", 10), "/logs/INFO_11.CSV");
  EXPECT_EQ(InfoLogFileName("/logs", 11), "/logs/INFO_12.CSV");
  EXPECT_EQ(InfoLogFileName("/logs", 99), "/logs/INFO_100.CSV");
}

TEST_F(InfoLog, CellsAreQuotedAndFormulasDefused) {
  struct Case {
    const char *text, *cell;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a,b", "\"a,b\""},
      {"=1+2", "\"'=1+2\""},
      {"+cmd", "\"'+cmd\""},
      {"-x", "\"'-x\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"-5", "\"-5\""},
      {"+3.25", "\"+3.25\""},
      {"-1,5", "\"-1,5\""},
      {"-1.234.567,89", "\"-1.234.567,89\""},
      {"-,", "\"'-,\""},
      {"-1\xE2\x80\xAF"
       "234,50",
       "\"-1\xE2\x80\xAF"
       "234,50\""},  // French grouping
      {"-1'234.5", "\"-1'234.5\""},
      {"-1 cmd", "\"'-1 cmd\""},
      {"42", "\"42\""},
      {"", "\"\""},
      {"-", "\"'-\""},
  };
  for (const Case &c : cases) EXPECT_EQ(CsvCell(c.text), c.cell) << c.text;
}

// Header with the first run, then one data line per run; python's csv reader
// gets every value back; the community stays out.
TEST_F(InfoLog, PythonReadsTheLogBack) {
  const fs::path path = env_.Path("made/on/demand/INFO_01.CSV");
  TInfoLogFile log;
  ASSERT_TRUE(log.Open(path.string()));
  const std::vector<TInfoRow> rows = {{"sysDescr.0", "OCTET STRING", "Linux \"box\", v1"},
                                      {"ifNumber.0", "INTEGER", "-2"},
                                      {"x", "y", "=cmd"}};
  ASSERT_TRUE(log.WriteRun(rows, "2026-12-14 17:00:00", "127.0.0.1", "161"));
  ASSERT_TRUE(log.WriteRun(rows, "2026-12-14 17:00:05", "127.0.0.1", "161"));
  ASSERT_TRUE(log.WriteRun({}, "2026-12-14 17:00:10", "127.0.0.1", "161"));  // an empty run ends its line
  EXPECT_EQ(log.RunCount(), 3);
  ASSERT_TRUE(log.Close());
  const std::string text = kxtest::ReadFileText(path);
  EXPECT_EQ(text.find("public"), std::string::npos);
  if (!kxtest::RequireTool("python3")) return;
  std::string out, err;
  ASSERT_EQ(
      kxtest::RunCommand({"python3", "-c",
                          "import csv,sys\n"
                          "for r in csv.reader(open(sys.argv[1], newline='')): print(len(r), '|'.join(r))",
                          path.string()},
                         15000, &out, &err),
      0)
      << err;
  EXPECT_EQ(out,
            "7 Time|sysDescr.0|ifNumber.0|x|127.0.0.1||161\n"
            "4 2026-12-14 17:00:00|Linux \"box\", v1|-2|'=cmd\n"
            "4 2026-12-14 17:00:05|Linux \"box\", v1|-2|'=cmd\n"
            "1 2026-12-14 17:00:10\n");
}

// A file switched to while logging gets data lines only; reopening empties.
TEST_F(InfoLog, SwitchedFileGetsDataLinesOnly) {
  const fs::path path = env_.Path("INFO_02.CSV");
  std::ofstream(path) << "old contents\n";
  TInfoLogFile log;
  log.SetHeaderDue(false);
  ASSERT_TRUE(log.Open(path.string()));
  ASSERT_TRUE(log.WriteRun({{"a", "b", "1"}}, "t", "h", "1"));
  ASSERT_TRUE(log.Close());
  EXPECT_EQ(kxtest::ReadFileText(path), "\"t\",\"1\"\r\n");
  EXPECT_FALSE(log.Open(env_.Path("INFO_02.CSV/not-a-folder/x.CSV").string()));
  EXPECT_FALSE(log.IsOpen());
  EXPECT_FALSE(log.WriteRun({}, "t", "h", "1"));
}

// A log deleted (or replaced) while logging is made again under its name,
// headed again (the runs went on into the deleted file, which nobody can
// read, while the window said it was logging).
TEST_F(InfoLog, ALogDeletedWhileLoggingIsMadeAgain) {
  const fs::path path = env_.Path("INFO_03.CSV");
  TInfoLogFile log;
  ASSERT_TRUE(log.Open(path.string()));
  ASSERT_TRUE(log.WriteRun({{"a", "b", "1"}}, "t1", "h", "1"));
  fs::remove(path);
  ASSERT_TRUE(log.WriteRun({{"a", "b", "2"}}, "t2", "h", "1"));
  EXPECT_EQ(kxtest::ReadFileText(path), "\"Time\",\"a\",\"h\",\"\",\"1\"\r\n\"t2\",\"2\"\r\n");
  // Replaced by another file of the same name: the runs go to that one.
  fs::rename(path, env_.Path("INFO_03.old"));
  std::ofstream(path) << "";
  ASSERT_TRUE(log.WriteRun({{"a", "b", "3"}}, "t3", "h", "1"));
  ASSERT_TRUE(log.WriteRun({{"a", "b", "4"}}, "t4", "h", "1"));
  ASSERT_TRUE(log.Close());
  EXPECT_EQ(kxtest::ReadFileText(path),
            "\"Time\",\"a\",\"h\",\"\",\"1\"\r\n\"t3\",\"3\"\r\n\"t4\",\"4\"\r\n");
  EXPECT_EQ(log.RunCount(), 4);
}

TEST_F(InfoLog, CopyTable) {
  EXPECT_EQ(FormatInfoCopyTable({}), "Name Syntax Value \r\n- - - \r\n");
  const std::string table = FormatInfoCopyTable(
      {{"sysName.0", "OCTET STRING", "host"}, {"ifNumber.0", "INTEGER", "2"}, {"é", "x", "ü"}});
  EXPECT_EQ(table,
            "Name        Syntax        Value \r\n"
            "----------- ------------- ----- \r\n"
            "sysName.0   OCTET STRING  host  \r\n"
            "ifNumber.0  INTEGER       2     \r\n"
            "é           x             ü     \r\n");
}

}  // namespace
