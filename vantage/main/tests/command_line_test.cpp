// The command-line box of the query page over compiled modules: the
// command table, object names to OIDs, the error and help lines, and the
// one operation a line sends to snmpd (checked on the wire).
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "main/CommandLineBox.h"
#include "mib_test_support.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/tshark.h"
#include "vantagecontrols/KxTreeView.h"
#include "window_support.h"

namespace {

using namespace wintest;

TEST(CommandLineRulesTest, WordsAndCommandTable) {
  struct Case {
    std::string line;
    bool ok;
    std::vector<std::string> words;
  };
  for (const Case &c :
       std::vector<Case>{{"get  sysDescr.0   sysUpTime.0", true, {"get", "sysDescr.0", "sysUpTime.0"}},
                         {"  ", true, {}},
                         {"get \"a b\" c", true, {"get", "a b", "c"}},
                         {"get \"open", false, {}}}) {
    std::vector<std::string> words;
    EXPECT_EQ(SplitScriptWords(c.line, &words), c.ok) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
  const std::vector<std::pair<std::string, TScriptCommand>> names = {
      {"clear", scClear}, {"cl", scClear},        {"help", scHelp},       {"h", scHelp},
      {"?", scHelp},      {"contact", scContact}, {"c", scContact},       {"walk", scWalk},
      {"w", scWalk},      {"get", scGet},         {"g", scGet},           {"getnext", scGetNext},
      {"gn", scGetNext},  {"n", scGetNext},       {"getbulk", scGetBulk}, {"gb", scGetBulk},
      {"b", scGetBulk},   {"GET", scUnknown},     {"Help", scUnknown},    {"gets", scUnknown}};
  for (const auto &[word, code] : names) EXPECT_EQ(LookUpScriptCommand(word), code) << word;
  int shown = 0;
  EXPECT_EQ(ScriptCommandErrorText(9, &shown), "Internal error");
  EXPECT_EQ(shown, 2);
}

TEST(CommandLineRulesTest, ObjectNamesBecomeOids) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB"});
  const std::vector<std::pair<std::string, std::string>> cases = {{"1.3.6", "1.3.6"},
                                                                  {"sysDescr", "1.3.6.1.2.1.1.1"},
                                                                  {"sysDescr.0", "1.3.6.1.2.1.1.1.0"},
                                                                  {"ifDescr.2", "1.3.6.1.2.1.2.2.1.2.2"},
                                                                  {"foo.0", ""},
                                                                  {"foo", ""},
                                                                  {"sysDescr.x", ""},
                                                                  // Taken whole or not at all: the
                                                                  // engine would stop at the letter
                                                                  // or wrap the sign.
                                                                  {"1.3.6.1.2.1.1.1.0x", ""},
                                                                  {"sysDescr.0x", ""},
                                                                  {"sysDescr.-1", ""},
                                                                  {"1.3.6.1.2.1.1.1.4294967296", ""}};
  for (const auto &[parameter, oid] : cases) {
    std::string text;
    EXPECT_EQ(ScriptObjectToOidText(parameter, &text), !oid.empty()) << parameter;
    EXPECT_EQ(text, oid) << parameter;
  }
}

// The program runs on the MIB environment's folders, where the compiled
// modules are registered.
class CommandLineWindowTest : public ::testing::Test {};

// Types the line into the box and presses Enter, as keys sent to the box
// itself (where an editable combo box receives them).
void Enter(TZormVT32 &w, const std::string &line) {
  w.CommandLineBox()->setEditText(QString());
  QTest::keyClicks(w.CommandLineBox(), QString::fromStdString(line));
  ASSERT_EQ(w.CommandLineBox()->currentText().toStdString(), line);
  QTest::keyClick(w.CommandLineBox(), Qt::Key_Return);
}

TEST_F(CommandLineWindowTest, ErrorsHelpAndHistory) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  EXPECT_EQ(w.CommandLineBox()->currentText().toStdString(), "get 1.3.6.1.2.1.1.1.0");
  w.ClearQueryResults();
  Enter(w, "GET sysDescr.0");
  EXPECT_EQ(w.ResultsText(), "Command error 1: Unknown command [GET].\n");
  EXPECT_EQ(w.CommandLineBox()->currentText().toStdString(), "");
  w.ClearQueryResults();
  Enter(w, "  get foo.0  ");
  EXPECT_EQ(w.ResultsText(), "Command error 3: Invalid parameter [foo.0].\n");
  EXPECT_EQ(w.VantageState(), VTS_NOT_CONTACTED) << "nothing is sent";
  EXPECT_EQ(w.PendingQuery(), nullptr);
  // The history: newest first, one entry per text whatever its case, none
  // for an empty line.
  Enter(w, "get FOO.0");
  Enter(w, "");
  ASSERT_EQ(w.CommandLineBox()->count(), 2);
  EXPECT_EQ(w.CommandLineBox()->itemText(0).toStdString(), "get FOO.0");
  EXPECT_EQ(w.CommandLineBox()->itemText(1).toStdString(), "GET sysDescr.0");
  // Up (or Down) after a line was run brings back that line; then Down goes
  // to older ones and Up back.
  for (Qt::Key first : {Qt::Key_Up, Qt::Key_Down}) {
    Enter(w, "get older.0");
    Enter(w, "get newer.0");
    QTest::keyClick(w.CommandLineBox(), first);
    EXPECT_EQ(w.CommandLineBox()->currentText().toStdString(), "get newer.0");
    QTest::keyClick(w.CommandLineBox(), Qt::Key_Down);
    EXPECT_EQ(w.CommandLineBox()->currentText().toStdString(), "get older.0");
    QTest::keyClick(w.CommandLineBox(), Qt::Key_Up);
    EXPECT_EQ(w.CommandLineBox()->currentText().toStdString(), "get newer.0");
  }
  // The history never completes what is typed: Enter runs the typed text.
  // (A box completes only while its window is shown and it has the focus.)
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.CommandLineBox()->setFocus();
  w.ClearQueryResults();
  Enter(w, "get FOO");
  EXPECT_EQ(w.ResultsText(), "Command error 3: Invalid parameter [FOO].\n");

  w.ClearQueryResults();
  Enter(w, "?");
  std::string expected = "\nCommand line commands and parameters: \n\n";
  for (const std::string &line : ScriptHelpLines()) expected += line + "\n";
  expected += "\n";
  EXPECT_EQ(w.ResultsText(), expected);
  EXPECT_EQ(ScriptHelpLines().size(), 9u);
  Enter(w, "cl");
  EXPECT_EQ(w.ResultsText(), "");
  // "walk" takes no object: one typed after it is refused, and nothing is sent.
  Enter(w, "walk 1.3.6 system");
  EXPECT_EQ(w.VantageState(), VTS_NOT_CONTACTED);
  EXPECT_EQ(w.PendingQuery(), nullptr);
  EXPECT_EQ(w.ResultsText(), "Command error 3: Invalid parameter [1.3.6].\n");
}

TEST_F(CommandLineWindowTest, EnterInThePaneRunsItsLastLine) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.ClearQueryResults();
  w.MyColorWriteLn("help", TRichFont{}, false);
  QTest::keyClick(w.ResultsPane(), Qt::Key_Return);
  EXPECT_TRUE(Contains(w.ResultsText(), "Command line commands and parameters: ")) << w.ResultsText();
  // After a completed line the last line is empty: nothing runs.
  const std::string before = w.ResultsText();
  QTest::keyClick(w.ResultsPane(), Qt::Key_Return);
  EXPECT_EQ(w.ResultsText(), before);
}

// While a walk is in flight the line starts no other operation (as its
// buttons are off): nothing is written into the walk's output.
TEST_F(CommandLineWindowTest, NoOperationStartsWhileAWalkRuns) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  ASSERT_TRUE(ContactSnmpdOverV2c(w));
  w.ClearQueryResults();
  w.SetVantageState(VTS_BROWSING);
  for (const char *line : {"get sysDescr.0", "getnext sysDescr", "getbulk system", "contact", "walk"}) {
    SCOPED_TRACE(line);
    Enter(w, line);
    EXPECT_EQ(w.VantageState(), VTS_BROWSING);
  }
  EXPECT_FALSE(Contains(w.ResultsText(), "Operation:")) << w.ResultsText();
  w.SetVantageState(VTS_CONTACTED);
  Enter(w, "get sysDescr.0");
  EXPECT_TRUE(RunUntil([&] { return w.VantageState() == VTS_FINISH_BROWSING; }, 20000)) << w.ResultsText();
}

TEST_F(CommandLineWindowTest, GetSendsOneRequestWithBothBindingsAndWalkWalks) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.Preferences().SetbResolvebindingName(false);
  const int port = Agent::Get()->Port();
  UseAgent(w, "127.0.0.1", port, SPV_SNMPv2c);
  ASSERT_TRUE(Contact(w));
  kxtest::TsharkCapture capture;
  const bool capturing = capture.Start(port, 2, 15);
  w.ClearQueryResults();
  Enter(w, "get sysDescr.0 sysUpTime.0");
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000));
  EXPECT_EQ(w.VantageState(), VTS_FINISH_BROWSING);
  const std::string text = w.ResultsText();
  EXPECT_TRUE(Contains(text, "1.3.6.1.2.1.1.1.0 ")) << text;
  EXPECT_TRUE(Contains(text, "1.3.6.1.2.1.1.3.0 ")) << text;
  if (!capturing) {
    KXTEST_REQUIRE_TOOL("tshark");
    FAIL() << capture.Error();
  }
  const std::vector<std::string> rows = capture.Fields({"snmp.data", "snmp.name"});
  ASSERT_FALSE(rows.empty());
  // The request: one get-request (data 0) naming both objects.
  EXPECT_EQ(rows[0], "0|1.3.6.1.2.1.1.1.0,1.3.6.1.2.1.1.3.0") << rows[0];

  w.ClearQueryResults();
  Enter(w, "walk");
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_BROWSING; }, 60000));
  EXPECT_GE(PaneOids(w.ResultsText()).size(), 5u) << w.ResultsText();
}

}  // namespace
