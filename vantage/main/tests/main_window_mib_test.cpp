// The window's commands that need loaded modules, over the corpus that anvil
// compiles for this program: single operations from the SNMP menu against
// snmpd, and the results pane's context menu for a known name.
#include <QAction>
#include <QCheckBox>
#include <QTextEdit>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <set>

#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/NodeInfo.h"
#include "mib_test_support.h"
#include "platform/process.h"
#include "preferences/PreferencesDlg.h"
#include "tablegui/FormTableIndex.h"
#include "testsupport/tshark.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/KxTreeView.h"
#include "vault/vault.h"
#include "window_support.h"

namespace {

using namespace wintest;

TEST(MainWindowMibTest, OperationsFromTheSnmpMenuReachSnmpd) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.Preferences().SetbResolvebindingName(false);
  w.Preferences().SetbLogBindingValueSyntax(false);
  const int port = Agent::Get()->Port();
  UseAgent(w, "127.0.0.1", port, SPV_SNMPv2c);
  w.AgentProfile().dwFNonRepeaters = 1;
  w.AgentProfile().dwFMaxRepetitions = 3;
  ASSERT_TRUE(Contact(w));
  w.InsertTreePath({{"iso", 1},
                    {"org", 3},
                    {"dod", 6},
                    {"internet", 1},
                    {"mgmt", 2},
                    {"mib-2", 1},
                    {"system", 1},
                    {"sysUpTime", 3}});
  kxtest::TsharkCapture capture;
  const bool capturing = capture.Start(port, 6, 15);
  for (int command : {cmSnmpGet1, cmSnmpGetNext1, cmSnmpGetBulk1}) {
    w.ClearQueryResults();
    w.Commands().Update();
    ASSERT_TRUE(w.Commands().Execute(command)) << command;
    ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000));
    EXPECT_EQ(w.VantageState(), VTS_FINISH_BROWSING);
    const std::string text = w.ResultsText();
    EXPECT_TRUE(Contains(text, "Request binding:")) << text;
    EXPECT_TRUE(Contains(text, command == cmSnmpGetBulk1 ? "Response binding" : "Response binding:")) << text;
    if (command == cmSnmpGet1) {
      EXPECT_TRUE(Contains(text, "1.3.6.1.2.1.1.3.0 == 0 days ")) << text;
    }
  }
  if (!capturing) {
    KXTEST_REQUIRE_TOOL("tshark");
    FAIL() << capture.Error();
  }
  const std::string wire = capture.Dissect();
  EXPECT_TRUE(Contains(wire, "get-request")) << wire;
  EXPECT_TRUE(Contains(wire, "1.3.6.1.2.1.1.3.0")) << wire;
  EXPECT_TRUE(Contains(wire, "get-next-request"));
  EXPECT_TRUE(Contains(wire, "non-repeaters: 1")) << wire;
  EXPECT_TRUE(Contains(wire, "max-repetitions: 3")) << wire;
}

// The tree path of the system group's items, with TAIL under it.
std::vector<std::pair<std::string, uint32_t>> SystemPath(std::vector<std::pair<std::string, uint32_t>> tail) {
  std::vector<std::pair<std::string, uint32_t>> full = {
      {"iso", 1}, {"org", 3}, {"dod", 6}, {"internet", 1}, {"mgmt", 2}, {"mib-2", 1}, {"system", 1}};
  full.insert(full.end(), tail.begin(), tail.end());
  return full;
}

TEST(MainWindowMibTest, ChosenInstancesEachSendABindingAndCancelSendsNothing) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.Preferences().SetbResolvebindingName(false);
  ASSERT_TRUE(ContactSnmpdOverV2c(w));
  bool answer = true;
  std::string askedRoot;
  w.Seams().selectTableInstances = [&](QWidget *, const std::string &root, const TAgentProfile &profile,
                                       std::vector<std::string> *instances) {
    askedRoot = root + " @" + profile.sFAgentAddress;
    *instances = {"1", "2"};
    return answer;
  };
  w.Seams().promptInstance = [&](QWidget *, const std::string &, std::string *instance) {
    *instance = "5";
    return answer;
  };
  auto run = [&](int command) {
    w.ClearQueryResults();
    w.Commands().Update();
    if (!w.Commands().Execute(command)) return std::vector<std::string>{"not run"};
    (void)RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000);
    return PaneOids(w.ResultsText());
  };
  (void)w.InsertTreePath(SystemPath({{"sysORTable", 9}, {"sysOREntry", 1}, {"sysORDescr", 3}}));
  std::vector<std::string> oids = run(cmSnmpGet1);
  EXPECT_EQ(askedRoot, "1.3.6.1.2.1.1.9.1.3 @127.0.0.1");
  ASSERT_GE(oids.size(), 2u) << w.ResultsText();
  EXPECT_EQ(oids[0], "1.3.6.1.2.1.1.9.1.3.1");
  EXPECT_EQ(oids[1], "1.3.6.1.2.1.1.9.1.3.2");
  EXPECT_TRUE(Contains(w.ResultsText(), "Request bindings:")) << w.ResultsText();
  // A table's prompted instance names its entry.
  (void)w.InsertTreePath(SystemPath({{"sysORTable", 9}}));
  oids = run(cmSnmpGetNextPromptInstance);
  ASSERT_FALSE(oids.empty()) << w.ResultsText();
  EXPECT_EQ(oids[0], "1.3.6.1.2.1.1.9.1.5");
  // Cancel sends nothing and leaves the state.
  (void)w.InsertTreePath(SystemPath({{"sysORTable", 9}, {"sysOREntry", 1}, {"sysORDescr", 3}}));
  answer = false;
  const TVantageState before = w.VantageState();
  for (int command : {cmSnmpGet1, cmSnmpGetPromptInstance, cmSnmpGetBulkSelectInstance}) {
    EXPECT_TRUE(run(command).empty()) << command;
    EXPECT_EQ(w.VantageState(), before);
  }
}

// Set on a columnar object (or its entry or table) picks the row first: the
// Set window is given the chosen instance. A scalar asks for none.
TEST(MainWindowMibTest, SetOnATableObjectIsGivenTheChosenInstance) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  ASSERT_TRUE(ContactSnmpdOverV2c(w));
  int asked = 0;
  w.Seams().selectTableInstances = [&](QWidget *, const std::string &, const TAgentProfile &,
                                       std::vector<std::string> *instances) {
    ++asked;
    *instances = {"2", "5"};
    return true;
  };
  std::vector<std::string> opened;
  w.Seams().openSet = [&](const std::string &node, const TAgentProfile &, const std::string &instance) {
    opened.push_back(node + " @" + instance);
  };
  auto set = [&](std::vector<std::pair<std::string, uint32_t>> tail, int command = cmSnmpSet) {
    (void)w.InsertTreePath(SystemPath(std::move(tail)));
    w.Commands().Update();
    EXPECT_TRUE(w.Commands().Execute(command));
  };
  set({{"sysORTable", 9}, {"sysOREntry", 1}, {"sysORDescr", 3}});
  // A table's Set is the tool bar's (the tree's Set is off for a table).
  set({{"sysORTable", 9}}, cmSnmpActionSet);
  EXPECT_FALSE(w.Commands().Execute(cmSnmpSet));
  set({{"sysContact", 4}});
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(opened, (std::vector<std::string>{"1.3.6.1.2.1.1.9.1.3 @2", "1.3.6.1.2.1.1.9 @1.2",
                                              "1.3.6.1.2.1.1.4 @"}));
}

// The Set window has its agent box and OID of its own: "&Set Window..."
// and its tool button open it before any agent was contacted and with no
// node chosen, while the tree's Set needs a contacted agent.
TEST(MainWindowMibTest, TheSetWindowOpensBeforeAContact) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  ASSERT_EQ(w.VantageState(), VTS_NOT_CONTACTED);
  std::vector<std::string> opened;
  w.Seams().openSet = [&](const std::string &node, const TAgentProfile &, const std::string &instance) {
    opened.push_back(node + " @" + instance);
  };
  auto enabled = [&](int id) {
    w.Commands().Update();
    const std::vector<QAction *> actions = w.Commands().Actions(id);
    return !actions.empty() && actions.front()->isEnabled();
  };
  for (const char *node : {"", "1.3.6.1.2.1.1.4"}) {
    SCOPED_TRACE(node);
    w.SetMibNodeRClick(node);
    EXPECT_TRUE(enabled(cmSnmpActionSet));
    EXPECT_FALSE(enabled(cmSnmpSet));
    EXPECT_TRUE(w.Commands().Execute(cmSnmpActionSet));
  }
  EXPECT_EQ(opened, (std::vector<std::string>{" @", "1.3.6.1.2.1.1.4 @"}));
}

// The real table-index window reads sysORTable from snmpd; the rows picked
// there each become a binding.
TEST(MainWindowMibTest, SelectInstanceReadsTheTableFromTheAgent) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.Preferences().SetbResolvebindingName(false);
  ASSERT_TRUE(ContactSnmpdOverV2c(w));
  std::string caption;
  size_t listed = 0;
  v.answerWindow = [&](QDialog &dialog) {
    auto *index = dynamic_cast<TFormTableIndex *>(&dialog);
    if (!index) return int(QDialog::Rejected);
    caption = index->GroupBox1()->title().toStdString();
    index->show();
    if (!RunUntil([&] { return index->Rows().size() >= 2 && !index->Running(); }, 20000))
      return int(QDialog::Rejected);
    listed = index->Rows().size();
    index->ListView()->selectAll();
    index->UseSelectedInstances();
    return index->result();
  };
  (void)w.InsertTreePath({{"iso", 1},
                          {"org", 3},
                          {"dod", 6},
                          {"internet", 1},
                          {"mgmt", 2},
                          {"mib-2", 1},
                          {"system", 1},
                          {"sysORTable", 9},
                          {"sysOREntry", 1},
                          {"sysORDescr", 3}});
  w.ClearQueryResults();
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmSnmpGetSelectInstance));
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000));
  EXPECT_EQ(caption, " Select Table Instance(s) to Query ");
  const std::vector<std::string> oids = PaneOids(w.ResultsText());
  ASSERT_GE(listed, 2u);
  // Each binding shows in the request and in the response.
  ASSERT_EQ(std::set<std::string>(oids.begin(), oids.end()).size(), listed) << w.ResultsText();
  EXPECT_EQ(oids[0], "1.3.6.1.2.1.1.9.1.3.1");
  EXPECT_EQ(oids[1], "1.3.6.1.2.1.1.9.1.3.2");
}

// ---- results pane -------------------------------------------------------------------

// A line of the pane as it looks: each run of one format as "{RRGGBB}" (with
// " b", " i", " u" for its styles) before its text, and "!font" behind a run
// in another face or size than the pane's font preference.
std::string LookOfLine(const QTextBlock &block, const QString &face, double points) {
  std::string look;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextCharFormat f = it.fragment().charFormat();
    char colour[16];
    std::snprintf(colour, sizeof colour, "%06X", f.foreground().color().rgb() & 0xFFFFFF);
    look += std::string("{") + colour + (f.fontWeight() >= QFont::Bold ? " b" : "") +
            (f.fontItalic() ? " i" : "") + (f.fontUnderline() ? " u" : "") + "}" +
            it.fragment().text().toStdString();
    if (f.fontFamilies().toStringList() != QStringList{face} || f.fontPointSize() != points) look += "!font";
  }
  return look;
}

// A walk of mimic's interfaces group with RFC1213-MIB loaded and a new
// user's preferences: the binding lines (numbered, named, with syntax,
// value and extended information) and the banners keep their texts,
// colours and font, by GetBulk (a batch per answer) and by GetNext (a batch
// shown every half second).
TEST(MainWindowMibTest, WalkShowsItsLinesInTheRolesColours) {
  kx::Process mimic;
  const int port = kxtest::StartMimicSample(mimic);
  ASSERT_NE(port, 0);
  // A new user's preferences, whatever the tests before this one chose.
  for (const char *section : {"Preferences\\Query", "Preferences\\SNMP Walk", "Preferences\\DisplayHint",
                              "Preferences\\IeeeAssignedNumbers", "Preferences\\DateTime"})
    (void)TRegistryIniFile::VantageSettings().EraseSection(section);
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB"});
  TZormVT32 &w = v.Window();
  const QString face = QString::fromStdString(w.Preferences().LogFont().Name);
  const double points = w.Preferences().LogFont().Size;
  // Binding n stands on line n + 1, behind an empty line and the banner.
  const std::vector<std::pair<size_t, std::string>> expected = {
      {1, "{808080}***** SNMP QUERY STARTED *****"},
      {2, "{000000}1: ifNumber.0{008000} (INTEGER) {000080}3"},
      {6, "{000000}5: ifDescr.1{008000} (DisplayString) {000080}lo{000000} [6C.6F (hex)]"},
      {9, "{000000}8: ifType.1{008000} (INTEGER) {000080}softwareLoopback(24)"},
      {18, "{000000}17: ifPhysAddress.1{008000} (PhysAddress) {000080}(zero-length) "},
      {19,
       "{000000}18: ifPhysAddress.2{008000} (PhysAddress) {000080}02:42:AC:1F:00:07{000000} "
       "[02.42.AC.1F.00.07 (hex)]"},
      {27, "{000000}26: ifLastChange.1{008000} (TimeTicks) {000080}0 days 00h:00m:12s.01th (1201)"},
      {66, "{000000}65: ifSpecific.1{008000} (OBJECT IDENTIFIER) {000080}(null-oid) zeroDotZero"},
      {72, "{808080}***** SNMP QUERY FINISHED *****"},
  };
  std::vector<std::string> bulkLooks;
  for (const bool bulk : {true, false}) {
    SCOPED_TRACE(bulk ? "GetBulk" : "GetNext");
    UseAgent(w, "127.0.0.1", port, SPV_SNMPv2c);
    w.AgentProfile().bFUseGetBulk = bulk;
    ASSERT_TRUE(Contact(w));
    w.InsertTreePath(
        {{"iso", 1}, {"org", 3}, {"dod", 6}, {"internet", 1}, {"mgmt", 2}, {"mib-2", 1}, {"interfaces", 2}});
    ASSERT_TRUE(Walk(w));
    ASSERT_EQ(w.VantageState(), VTS_FINISH_BROWSING);
    std::vector<std::string> looks;
    for (QTextBlock b = w.ResultsPane()->document()->begin(); b.isValid(); b = b.next())
      looks.push_back(LookOfLine(b, face, points));
    ASSERT_GT(looks.size(), size_t{72});
    for (const auto &[line, look] : expected) EXPECT_EQ(looks[line], look) << "line " << line;
    // The walk's times: the label in the normal text's colour, the time in
    // the informational text's.
    for (size_t line = 69; line <= 71; ++line) EXPECT_EQ(looks[line].rfind("{000000}", 0), 0u) << looks[line];
    EXPECT_TRUE(Contains(looks[69], "Start time : {000080}")) << looks[69];
    EXPECT_TRUE(Contains(looks[71], "Duration : {000080}")) << looks[71];
    // Both ways of walking show the same lines, the times aside.
    for (size_t line = 69; line <= 71; ++line) looks[line].clear();
    if (bulk)
      bulkLooks = looks;
    else
      EXPECT_EQ(looks, bulkLooks);
  }
}

// An agent profile's contact changes the loaded modules through the main
// window: the ones loaded go unless the profile keeps them, the profile's own
// are loaded, and the tree is built again with them.
// A start-up error of the notification console, as the default ports'
// verification writes it: the label in blue, the text in red.
TEST(MainWindowMibTest, ConsoleStartupErrorsShowTheirTextInRed) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  const QString face = QString::fromStdString(w.Preferences().LogFont().Name);
  const double points = w.Preferences().LogFont().Size;
  w.WriteConsoleStartupError("Failed to register trap reception on default port 162, transport IP/UDP");
  QTextBlock last = w.ResultsPane()->document()->lastBlock();
  while (last.isValid() && last.text().isEmpty()) last = last.previous();
  EXPECT_EQ(LookOfLine(last, face, points),
            "{0000D0}Notification console startup error: {FF0000}Failed to register trap reception on default "
            "port 162, transport IP/UDP{0000D0}.");
}

TEST(MainWindowMibTest, AProfilesModulesReplaceTheLoadedOnes) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.MibParts().Lists().Refresh();
  IQueryMainWindow &main = w;
  const std::vector<std::string> before = main.LoadedMibModules();
  ASSERT_NE(std::find(before.begin(), before.end(), "SNMPv2-MIB"), before.end());
  main.UnLoadModules(before);
  EXPECT_TRUE(main.LoadedMibModules().empty());
  EXPECT_EQ(VltMapStrToNode("sysDescr"), nullptr);
  main.LoadModules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB"});
  const std::vector<std::string> after = main.LoadedMibModules();
  EXPECT_EQ(std::set<std::string>(after.begin(), after.end()),
            (std::set<std::string>{"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB"}));
  // The registered list for the module picker holds the modules not loaded:
  // each module is offered once.
  const std::vector<std::string> registered = main.RegisteredMibModules();
  for (const std::string &module : after)
    EXPECT_EQ(std::find(registered.begin(), registered.end(), module), registered.end()) << module;
  EXPECT_NE(std::find(registered.begin(), registered.end(), "SNMPv2-CONF"), registered.end());
  EXPECT_NE(VltMapStrToNode("sysDescr"), nullptr);
  const QModelIndex top = w.TreeView()->model()->index(0, 0);
  ASSERT_TRUE(top.isValid());
  EXPECT_NE(top.data().toString(), QStringLiteral("No MIB modules loaded"));
}

// The tree's pictures carry the marks its items are given: the bookmark's
// (3) and the one of "No MIB modules loaded" (1).
TEST(MainWindowMibTest, TheTreePicturesHoldTheBookmarkMark) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  const kx::qt::ImageList *images = v.Window().TreeView()->Images();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->OverlayImage(3), 47);
  EXPECT_EQ(images->OverlayImage(1), 15);
}

// With "Smart update" on, the node properties window follows the selection
// of the query page's tree; with it off, or on another page, it stays.
TEST(MainWindowMibTest, NodePropertiesFollowTheTreeWithSmartUpdate) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.NodePropertiesExecute("1.3.6.1.2.1.1.1");
  TFormNodeInfo *info = FormNodeInfo();
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->isVisible());
  ASSERT_TRUE(info->SmartUpdate());
  EXPECT_EQ(info->windowTitle(), "MIB Node Properties - sysDescr");

  ASSERT_TRUE(SelectTreeNode(w, "1.3.6.1.2.1.1.5"));
  EXPECT_EQ(info->windowTitle(), "MIB Node Properties - sysName");
  EXPECT_NE(info->Text()->toPlainText().indexOf("sysName"), -1);

  for (QCheckBox *box : info->findChildren<QCheckBox *>())
    if (box->text() == QStringLiteral("&Smart update")) box->setChecked(false);
  ASSERT_FALSE(info->SmartUpdate());
  ASSERT_TRUE(SelectTreeNode(w, "1.3.6.1.2.1.1.6"));
  EXPECT_EQ(info->windowTitle(), "MIB Node Properties - sysName");
}

// An older module's 8-bit texts read as Windows-1252 (they showed U+FFFD).
TEST(MainWindowMibTest, NodePropertiesShowEightBitTextsAsWindows1252) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly({"SNMPv2-SMI", "KX-LONG-TEXT-MIB"});
  v.Window().NodePropertiesExecute("1.3.6.1.4.1.32473.98");
  TFormNodeInfo *info = FormNodeInfo();
  ASSERT_NE(info, nullptr);
  const QString text = info->Text()->toPlainText();
  EXPECT_NE(text.indexOf(QStringLiteral(u"Korinex R\u00E9seau")), -1) << text.toStdString();
}

// Items without an OID of their own are shown too: "Properties..." on a
// textual convention shows it, and the window follows onto one (and onto
// the tree's root, which shows no node) rather than keeping the last node.
TEST(MainWindowMibTest, NodePropertiesShowTextualConventionsAndTheRoot) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.Preferences().SetbMibShowTextualConventions(true);
  w.MibParts().ApplyPreferences();
  w.MibParts().Arbor().InitializeArborView();
  TMibArbor &arbor = w.MibParts().Arbor();
  const kx::qt::TreeItem convention = arbor.FindLabel("DisplayString");
  ASSERT_NE(convention, kx::qt::kTreeNone);
  ASSERT_EQ(arbor.Image(convention), aiTextualConvention);

  w.MibParts().GoToItem(convention);
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmPropertiesNodeInfo));
  TFormNodeInfo *info = FormNodeInfo();
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->isVisible());
  for (QCheckBox *box : info->findChildren<QCheckBox *>())
    if (box->text() == QStringLiteral("&Smart update")) box->setChecked(true);
  ASSERT_TRUE(info->SmartUpdate());
  EXPECT_EQ(info->windowTitle().toStdString(), "MIB Node Properties - DisplayString");
  EXPECT_NE(info->Text()->toPlainText().indexOf("DisplayString"), -1)
      << info->Text()->toPlainText().toStdString();

  ASSERT_TRUE(SelectTreeNode(w, "1.3.6.1.2.1.1.5"));
  EXPECT_EQ(info->windowTitle().toStdString(), "MIB Node Properties - sysName");
  w.MibParts().GoToItem(convention);
  EXPECT_EQ(info->windowTitle().toStdString(), "MIB Node Properties - DisplayString");
  w.MibParts().GoToItem(arbor.Root());
  EXPECT_EQ(info->Text()->toPlainText().indexOf("sysName"), -1);
  EXPECT_EQ(info->Text()->toPlainText().indexOf("DisplayString"), -1);
}

TEST(MainWindowMibTest, ContextMenuOffersAndLocatesAKnownNameOnly) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.ClearQueryResults();
  w.MyWriteLn("  sysDescr  ");
  w.MyWriteLn("notAName");
  auto select = [&](int from, int to) {
    QTextCursor c(w.ResultsPane()->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    w.ResultsPane()->setTextCursor(c);
    w.CutPastePopupMenuPopup();
  };
  auto item = [&](const char *prefix) -> QAction * {
    for (QAction *a : w.ResultsPopup()->actions())
      if (a->text().startsWith(prefix)) return a;
    return nullptr;
  };
  select(12, 0);
  ASSERT_NE(item("&Properties"), nullptr);
  EXPECT_EQ(item("&Properties")->text().toStdString(), "&Properties [sysDescr]");
  EXPECT_EQ(item("&Locate")->text().toStdString(), "&Locate [sysDescr]");
  EXPECT_TRUE(item("&Properties")->isEnabled());
  // "&Locate" selects the named node in the tree.
  w.MibParts().RefreshLists();
  w.MibParts().Arbor().InitializeArborView();
  (void)w.InsertTreePath(
      {{"iso", 1}, {"org", 3}, {"dod", 6}, {"internet", 1}, {"mgmt", 2}, {"mib-2", 1}, {"system", 1}});
  ASSERT_EQ(w.SelectedNodeOid(), "1.3.6.1.2.1.1");
  select(12, 0);
  item("&Locate")->trigger();
  EXPECT_EQ(w.SelectedNodeOid(), "1.3.6.1.2.1.1.1");
  select(13, 21);
  EXPECT_EQ(item("&Properties")->text().toStdString(), "&Properties");
  EXPECT_FALSE(item("&Locate")->isEnabled());
}

}  // namespace
