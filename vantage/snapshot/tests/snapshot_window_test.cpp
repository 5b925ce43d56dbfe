// The one-agent snapshot window against snmpd and mimic on loopback: the
// walk at opening with GetNext and GetBulk compared with net-snmp's, the
// texts, the walk range, save and load, find, copy, Esc and closing during
// a walk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <fstream>
#include <map>

#include "common/MibServices.h"
#include "common/UnloadedMibResolving.h"
#include "common/ValueRendering.h"
#include "dialog_driver.h"
#include "kxqt/FindDialog.h"
#include "kxqt/TaskDialog.h"
#include "mimic_test_support.h"
#include "monitor/MonitorHook.h"
#include "old_format_check.h"
#include "platform/registry.h"
#include "snapshot/SnapshotValues.h"
#include "snapshot_windows_support.h"
#include "snapshotgui/FormAgentSnapshot.h"
#include "snapshotgui/FormAgentSnapshotEx.h"
#include "testsupport/endless_agent.h"
#include "testsupport/unreadable_binding.h"
#include "vantagecontrols/SearchDlg.h"
#include "vantagegui/OldFileFormats.h"

using namespace snaptest;

namespace {

const char *TypeName(smiUINT32 syntax) {
  switch (syntax) {
    case SNMP_SYNTAX_INT:
      return "INTEGER";
    case SNMP_SYNTAX_OCTETS:
      return "STRING";
    case SNMP_SYNTAX_OID:
      return "OID";
    case SNMP_SYNTAX_TIMETICKS:
      return "Timeticks";
    case SNMP_SYNTAX_GAUGE32:
      return "Gauge32";
    case SNMP_SYNTAX_CNTR32:
      return "Counter32";
    default:
      return "?";
  }
}

std::string ValueText(const smiVALUE &v) {
  switch (v.syntax) {
    case SNMP_SYNTAX_INT:
      return std::to_string(v.value.sNumber);
    case SNMP_SYNTAX_TIMETICKS:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_CNTR32:
      return std::to_string(v.value.uNumber);
    case SNMP_SYNTAX_OID:
      return "." + OidToText(v.value.oid);
    case SNMP_SYNTAX_OCTETS:
      return "\"" + std::string(reinterpret_cast<const char *>(v.value.string.ptr), v.value.string.len) +
             "\"";
    default:
      return "?";
  }
}

// "OID TYPE VALUE" of the window's records.
std::vector<std::string> Records(const TAgentSnapshotSide &side) {
  std::vector<std::string> lines;
  for (const auto &r : side.list)
    lines.push_back(OidToText(r->m_Oid) + " " + TypeName(r->m_Value.syntax) + " " + ValueText(r->m_Value));
  return lines;
}

// The same of net-snmp's walk: the types of "-On", the values of "-Oqn".
std::vector<std::string> NetSnmp(const std::string &tool, const std::string &version,
                                 const std::string &target, const std::string &start) {
  const auto typed = NetSnmpWalk({tool, version, "-c", "public", "-On", "-Oe", target, start});
  const auto valued = NetSnmpWalk({tool, version, "-c", "public", "-Oqn", "-Ot", "-Oe", target, start});
  std::vector<std::string> lines;
  for (size_t i = 0; i < typed.size() && i < valued.size(); ++i) {
    const std::string oid = typed[i].substr(0, typed[i].find(' '));
    const size_t eq = typed[i].find(" = ");
    const std::string type = typed[i].substr(eq + 3, typed[i].find(':', eq) - eq - 3);
    lines.push_back(oid + " " + type + " " + valued[i].substr(valued[i].find(' ') + 1));
  }
  return lines;
}

bool WaitWalk(TFormAgentSnapshotEx &w) {
  return PumpUntil([&] { return w.State() != ASS_WORKING; }, 60000);
}

}  // namespace

class SnapshotWindowTest : public SnapshotTest {};

TEST_F(SnapshotWindowTest, OpeningWalksSnmpdLikeNetSnmpWithGetNextAndGetBulk) {
  REQUIRE_SYSTEM_AGENT();
  KXTEST_REQUIRE_TOOL("snmpwalk");
  kxtest::Snmpd &agent = *SystemAgent::Get();
  const struct {
    TSnmpProtocolVersion version;
    bool bulk;
    const char *tool, *flag;
  } cases[] = {{SPV_SNMPv1, false, "snmpwalk", "-v1"},
               {SPV_SNMPv2c, true, "snmpbulkwalk", "-v2c"},
               {SPV_SNMPv2c, false, "snmpwalk", "-v2c"}};
  for (const auto &c : cases) {
    TAgentProfile profile;
    Loopback(profile, agent.Port(), c.version, c.bulk);
    auto *w = OpenAgentSnapshotWindow(nullptr, profile, "127.0.0.1");
    QPointer<TFormAgentSnapshotEx> guard(w);
    EXPECT_EQ(w->State(), ASS_WORKING);
    // The first request's text shows at once.
    EXPECT_EQ(w->PanelText(3), "Query 1 ...");
    EXPECT_FALSE(w->ComboBoxRSnmpAgent()->isEnabled());
    EXPECT_TRUE(w->SpeedButtonAbort()->isEnabled());
    ASSERT_TRUE(WaitWalk(*w));
    EXPECT_EQ(w->State(), ASS_READY) << w->PanelText(3).toStdString();
    EXPECT_EQ(w->PanelText(3), "Ready.");
    // A request text held back while the walk ran never follows its end.
    Pump(3 * TSnapshotWalk::kSentInterval);
    EXPECT_EQ(w->PanelText(3), "Ready.");
    const auto expected = NetSnmp(c.tool, c.flag, agent.Udp4(), ".1.3.6.1.2.1.1");
    ASSERT_GT(expected.size(), 5u);
    EXPECT_EQ(Records(w->Side()), expected) << c.flag << (c.bulk ? " bulk" : "");
    EXPECT_EQ(w->PanelText(2), QString::number(expected.size()));
    for (const auto &row : w->Tree().Rows())
      if (row->m_nKind == lkObjects && !row->m_nTvTreeNode)
        ADD_FAILURE() << "no node: " << OidToText(row->m_Oid);
    EXPECT_EQ(w->windowTitle(), "Agent Snapshot - 127.0.0.1 ");
    w->close();
    Pump(20);
    EXPECT_TRUE(guard.isNull()) << "the window deletes itself when closed";
  }
}

// An answer whose last binding cannot be read does not stall the walk: the
// next request continues from the binding before it.
TEST_F(SnapshotWindowTest, AnUnreadableLastBindingDoesNotStallTheWalk) {
  REQUIRE_SYSTEM_AGENT();
  KXTEST_REQUIRE_TOOL("snmpbulkwalk");
  kxtest::Snmpd &agent = *SystemAgent::Get();
  TAgentProfile profile;
  Loopback(profile, agent.Port(), SPV_SNMPv2c, true);
  profile.dwFNonRepeaters = 0;
  profile.dwFMaxRepetitions = 2;
  // sysObjectID.0 ends the first answer of two bindings.
  kxtest::MakeLastBindingUnreadable({1, 3, 6, 1, 2, 1, 1, 2, 0});
  auto *w = OpenAgentSnapshotWindow(nullptr, profile, "127.0.0.1");
  const bool ended = WaitWalk(*w);
  EXPECT_GE(kxtest::ClearUnreadableBinding(), 1);
  ASSERT_TRUE(ended);
  EXPECT_EQ(w->State(), ASS_READY) << w->PanelText(3).toStdString();
  EXPECT_EQ(Records(w->Side()), NetSnmp("snmpbulkwalk", "-v2c", agent.Udp4(), ".1.3.6.1.2.1.1"));
  w->close();
  Pump(20);
}

TEST_F(SnapshotWindowTest, WalkRangeSubtreeStopsUnrecordedAndBadTextsWalkNothing) {
  KXTEST_REQUIRE_TOOL("snmpget");
  const fs::path file = env_.Path("range.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(file.string(), {{"1.3.6.1.2.1.1.1.0", false, "host", 0},
                                                      {"1.3.6.1.2.1.1.7.0", true, "", 72},
                                                      {"1.3.6.1.2.1.2.1.0", true, "", 2},
                                                      {"1.3.6.1.4.1.32473.1.0", true, "", 3}}));
  Mimic mimic(env_.Path(""), file.string());
  ASSERT_TRUE(mimic.WaitReady());
  TFormAgentSnapshotEx w;
  Loopback(w.ap, mimic.Port(), SPV_SNMPv2c, true);
  WriteWalkRange("Preferences\\AgentSnapshotEx", {true, "1.3.6.1.2.1.1", true, sotSubTree, "2"});
  w.show();
  ASSERT_TRUE(WaitWalk(w));
  std::vector<std::string> oids;
  for (const auto &r : w.Side().list) oids.push_back(OidToText(r->m_Oid));
  EXPECT_EQ(oids, (std::vector<std::string>{"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.7.0"}));
  EXPECT_EQ(w.windowTitle().toStdString().rfind("Agent Snapshot - 127.0.0.1 [", 0), 0u);
  // The kind "OID": the stop OID's own instance ends the walk. Refresh walks
  // the address in the box, typed without Enter, and the window names it.
  w.range = {true, "1.3.6.1.2.1.1", true, sotOid, "1.3.6.1.2.1.1.7"};
  w.ComboBoxRSnmpAgent()->setEditText(QStringLiteral("localhost"));
  w.SpeedButtonRefreshClick();
  ASSERT_TRUE(WaitWalk(w));
  EXPECT_EQ(w.Side().list.size(), 1u);
  EXPECT_EQ(w.ap.sFAgentAddress, "localhost");
  EXPECT_EQ(w.windowTitle().toStdString().rfind("Agent Snapshot - localhost [", 0), 0u) << w.windowTitle().toStdString();
  const struct {
    TWalkRange range;
    const char *message;
  } bad[] = {{{true, "1.3.6.x", false, sotEndOfMibView, "2"}, "Invalid start OID."},
             {{true, "1.3.6.1", true, sotOid, "1.3.x"}, "Invalid stop OID."}};
  for (const auto &b : bad) {
    dialogs.clear();
    w.range = b.range;
    w.SpeedButtonRefreshClick();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], b.message);
    EXPECT_FALSE(w.Walk().Running());
    EXPECT_TRUE(w.Side().list.empty());
    EXPECT_NE(w.State(), ASS_WORKING);
  }
}

// The agent's last object comes in the same answer as the endOfMibView
// after it (which names the same OID): it is recorded, with every GetBulk
// size and with GetNext.
TEST_F(SnapshotWindowTest, TheLastObjectBeforeTheEndOfTheMibViewIsRecorded) {
  const fs::path file = env_.Path("last.asfx");
  const std::vector<std::string> all = {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.7.0", "1.3.6.1.2.1.2.1.0",
                                        "1.3.6.1.4.1.32473.1.0"};
  ASSERT_TRUE(mimicgui::WriteSnapshot(
      file.string(),
      {{all[0], false, "host", 0}, {all[1], true, "", 72}, {all[2], true, "", 2}, {all[3], true, "", 3}}));
  Mimic mimic(env_.Path(""), file.string());
  ASSERT_TRUE(mimic.WaitReady());
  std::vector<std::string> walked;  // every OID the agent has, as the peer walks it
  for (const std::string &line :
       NetSnmpWalk({"snmpwalk", "-v2c", "-c", "public", "-On", "-Oq", mimic.Target(), ".1"}))
    walked.push_back(line.substr(0, line.find(' ')));
  ASSERT_GE(walked.size(), all.size());
  for (const int repetitions : {0, 2, 3, 5, 10}) {
    SCOPED_TRACE(repetitions);
    TFormAgentSnapshotEx w;
    Loopback(w.ap, mimic.Port(), SPV_SNMPv2c, repetitions != 0);
    if (repetitions != 0) w.ap.dwFMaxRepetitions = static_cast<uint32_t>(repetitions);
    w.show();
    ASSERT_TRUE(WaitWalk(w));
    std::vector<std::string> oids;
    for (const auto &r : w.Side().list) oids.push_back(OidToText(r->m_Oid));
    for (const std::string &oid : all) EXPECT_NE(std::find(oids.begin(), oids.end(), oid), oids.end()) << oid;
    EXPECT_EQ(oids, walked);
  }
}

TEST_F(SnapshotWindowTest, SavedSnapshotLoadsAndMimicServesTheSameValues) {
  REQUIRE_SYSTEM_AGENT();
  KXTEST_REQUIRE_TOOL("snmpwalk");
  kxtest::Snmpd &agent = *SystemAgent::Get();
  const fs::path file = env_.Path("system.asfx");
  {
    TFormAgentSnapshotEx w;
    Loopback(w.ap, agent.Port(), SPV_SNMPv2c, true);
    w.show();
    ASSERT_TRUE(WaitWalk(w));
    files = {file.string()};
    w.SpeedButtonSaveToFileClick();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(dialogs.empty());
  }
  Mimic mimic(env_.Path(""), file.string());
  ASSERT_TRUE(mimic.WaitReady());
  const auto fromAgent =
      NetSnmpWalk({"snmpwalk", "-v2c", "-c", "public", "-Oqn", "-Ot", agent.Udp4(), ".1.3.6.1.2.1.1"});
  const auto fromMimic =
      NetSnmpWalk({"snmpwalk", "-v2c", "-c", "public", "-Oqn", "-Ot", mimic.Target(), ".1.3.6.1.2.1.1"});
  ASSERT_FALSE(fromAgent.empty());
  EXPECT_EQ(fromMimic, fromAgent);
  // Loaded into another window: the caption names the file, the box keeps its text.
  TFormAgentSnapshotEx loaded;
  Loopback(loaded.ap, mimic.Port(), SPV_SNMPv2c, true);
  loaded.show();
  ASSERT_TRUE(WaitWalk(loaded));
  files = {file.string()};
  loaded.SpeedButtonLoadFromFileClick();
  EXPECT_EQ(loaded.windowTitle().toStdString(), "Agent Snapshot - File: " + file.string() + " ");
  EXPECT_EQ(loaded.PanelText(2), QString::number(fromAgent.size()));
  EXPECT_EQ(loaded.ComboBoxRSnmpAgent()->currentText(), "127.0.0.1");
  // A file that is no snapshot is refused, and the snapshot shown stays.
  const fs::path damaged = env_.Path("damaged.asfx");
  std::ofstream(damaged) << "iso.3.6.1.2.1.1.1.0 = STRING: not a snapshot\n";
  dialogs.clear();
  files = {damaged.string()};
  loaded.SpeedButtonLoadFromFileClick();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Error loading file " + damaged.string() + ".");
  EXPECT_EQ(loaded.PanelText(2), QString::number(fromAgent.size()));
  EXPECT_EQ(loaded.Side().list.size(), fromAgent.size());
  EXPECT_EQ(loaded.windowTitle().toStdString(), "Agent Snapshot - File: " + file.string() + " ");
  // A missing file and an empty window.
  dialogs.clear();
  files = {env_.Path("missing.asfx").string()};
  loaded.SpeedButtonLoadFromFileClick();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Can not open file " + env_.Path("missing.asfx").string() + ".");
  dialogs.clear();
  loaded.SpeedButtonClearClick();
  loaded.SpeedButtonSaveToFileClick();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Nothing to save.");
}

TEST_F(SnapshotWindowTest, FindCopyAndEscOnTheTree) {
  KXTEST_REQUIRE_TOOL("snmpget");
  const fs::path file = env_.Path("find.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(file.string(), mimicgui::SampleObjects()));
  Mimic mimic(env_.Path(""), file.string());
  ASSERT_TRUE(mimic.WaitReady());
  TFormAgentSnapshotEx w;
  Loopback(w.ap, mimic.Port(), SPV_SNMPv2c, true);
  WriteWalkRange("Preferences\\AgentSnapshotEx", {true, "1.3.6.1.4.1.32473", true, sotSubTree, "2"});
  w.show();
  ASSERT_TRUE(WaitWalk(w));
  ASSERT_EQ(w.Side().list.size(), 4u);
  TSnapshotTreeView *view = w.TreeView();
  // Find next from each match, then a text no row holds.
  view->FindDialog()->SetFindText(QStringLiteral("ROW"));
  view->FindNext(true);
  EXPECT_EQ(w.Tree().OidText(view->Selected()), "1.3.6.1.4.1.32473.7.3.1");
  view->FindNext(true);
  EXPECT_EQ(w.Tree().OidText(view->Selected()), "1.3.6.1.4.1.32473.7.3.2");
  view->FindDialog()->SetFindText(QStringLiteral("no such text"));
  view->FindNext(true);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Search string 'no such text' not found.");
  EXPECT_EQ(w.Tree().OidText(view->Selected()), "1.3.6.1.4.1.32473.7.3.2");
  // Esc copies the selected row's OID.
  view->TreeView()->setFocus();
  QTest::keyClick(view->TreeView(), Qt::Key_Escape);
  EXPECT_EQ(QApplication::clipboard()->text(), "1.3.6.1.4.1.32473.7.3.2");
  // Copy: every row, the values in their column.
  view->Copy();
  const QString copy = QApplication::clipboard()->text();
  EXPECT_TRUE(copy.contains("simulated host"));
  EXPECT_TRUE(copy.endsWith("\r\n"));
  EXPECT_EQ(copy.count("\r\n"), w.Tree().Model().Count() + 2);
}

TEST_F(SnapshotWindowTest, ClosingDuringAWalkSendsNothingMore) {
  // A port nobody answers: the walk waits for its time-out.
  TAgentProfile profile;
  Loopback(profile, kxtest::FreeLoopbackPort(), SPV_SNMPv2c, true);
  profile.dwFTimeout = 5;
  auto *w = OpenAgentSnapshotWindow(nullptr, profile, "127.0.0.1");
  QPointer<TFormAgentSnapshotEx> guard(w);
  ASSERT_EQ(w->State(), ASS_WORKING);
  w->close();
  Pump(50);
  EXPECT_TRUE(guard.isNull());
  // The query's time-out comes and goes without a window.
  Pump(200);
}

// The snapshot window and the compare window come back where they were left,
// at the size they had.
TEST_F(SnapshotWindowTest, BothWindowsKeepTheirPlaceAndSize) {
  TAgentProfile profile;
  Loopback(profile, kxtest::FreeLoopbackPort(), SPV_SNMPv2c, true);
  profile.dwFTimeout = 5;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto *w = OpenAgentSnapshotWindow(nullptr, profile, "127.0.0.1");
    QPointer<TFormAgentSnapshotEx> guard(w);
    if (round == 1) {
      EXPECT_EQ(w->pos(), QPoint(57, 63));
      EXPECT_EQ(w->size(), QSize(700, 450));
    }
    w->move(57, 63);
    w->resize(700, 450);
    w->close();
    Pump(50);
    ASSERT_TRUE(guard.isNull());
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TFormAgentSnapshot compare;
    compare.show();
    if (round == 1) {
      EXPECT_EQ(compare.pos(), QPoint(61, 67));
      EXPECT_EQ(compare.size(), QSize(900, 500));
    }
    compare.move(61, 67);
    compare.resize(900, 500);
    compare.hide();
  }
}

TEST_F(SnapshotWindowTest, ATimeOutKeepsTheObjectsForSaveAndAbortShowsThem) {
  TFormAgentSnapshotEx w;
  Loopback(w.ap, kxtest::FreeLoopbackPort(), SPV_SNMPv1, false);
  w.ap.dwFTimeout = 1;
  w.ap.dwFRetransmits = 0;
  w.show();
  ASSERT_TRUE(WaitWalk(w));
  EXPECT_EQ(w.State(), ASS_ERROR);
  EXPECT_EQ(w.PanelText(3), "Timeout.");
  EXPECT_TRUE(w.SpeedButtonRefresh()->isEnabled());
  EXPECT_FALSE(w.SpeedButtonAbort()->isEnabled());
}

// An agent whose get-bulk answer goes back inside it, and one whose answers
// carry genErr outside their bindings: the walk ends in error, with only
// what came before the backward binding recorded.
TEST_F(SnapshotWindowTest, ABackwardBindingOrAnErrorOutsideTheBindingsEndsTheWalk) {
  const struct {
    const char *name;
    int status;
    std::vector<std::string> records;
    const char *panel;
  } rows[] = {
      {"going back inside an answer",
       0,
       {"1.3.6.1.2.1.1.1.0 INTEGER 101", "1.3.6.1.2.1.1.2.0 INTEGER 102"},
       "The agent returned an OID that does not increase."},
      {"genErr outside the bindings", 5, {}, "Snmp protocol error: Generic error."},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    kxtest::EndlessAgent agent;
    ASSERT_TRUE(agent.Listening());
    agent.errorStatus = r.status;
    if (r.status == 0)
      agent.answer = [](int, HSNMP_VBL out) {
        kxtest::SystemObjects(out, {1, 2, 1, 3});
        return true;
      };
    TFormAgentSnapshotEx w;
    Loopback(w.ap, agent.Port(), SPV_SNMPv2c, true);
    w.show();
    ASSERT_TRUE(WaitWalk(w));
    EXPECT_EQ(w.State(), ASS_ERROR);
    EXPECT_EQ(w.PanelText(3).toStdString(), r.panel);
    EXPECT_EQ(Records(w.Side()), r.records);
    EXPECT_EQ(agent.Requests(), 1);
  }
}

namespace {

using vantagetest::SetOldFormatCheck;

// Walks mimic's sample objects into the window.
bool WalkSample(TFormAgentSnapshotEx &w, const Mimic &mimic, TSnmpProtocolVersion version = SPV_SNMPv2c) {
  SnapshotTest::Loopback(w.ap, mimic.Port(), version, version != SPV_SNMPv1);
  WriteWalkRange("Preferences\\AgentSnapshotEx", {true, "1.3.6.1.4.1.32473", true, sotSubTree, "2"});
  w.show();
  return WaitWalk(w);
}

}  // namespace

TEST_F(SnapshotWindowTest, SavingAsAsfWritesTheBinaryFormOnlyWhenOldFormatsAreAllowed) {
  const fs::path sample = env_.Path("sample.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(sample.string(), mimicgui::SampleObjects()));
  Mimic mimic(env_.Path(""), sample.string());
  ASSERT_TRUE(mimic.WaitReady());
  TFormAgentSnapshotEx w;
  ASSERT_TRUE(WalkSample(w, mimic));
  ASSERT_EQ(w.Side().list.size(), 4u);
  // The check refuses the old format: its error box, then the dialog again
  // (cancelled here), and no file.
  const fs::path refused = env_.Path("refused.asf");
  SetOldFormatCheck(true);
  QString errorTitle;
  kxtest::WhenModalShown([&](QWidget *box) {
    errorTitle = box->windowTitle();
    QTest::mouseClick(static_cast<kx::qt::TaskDialog *>(box)->Button(kx::qt::IDOK), Qt::LeftButton);
  });
  files = {refused.string()};
  w.SpeedButtonSaveToFileClick();
  EXPECT_EQ(errorTitle, "Error");
  EXPECT_FALSE(fs::exists(refused));
  EXPECT_TRUE(w.FileName().empty());
  // Allowed: an upper-case extension writes the binary form, which reads
  // back with the same objects, and the window names the file.
  SetOldFormatCheck(false);
  const fs::path binary = env_.Path("agent.ASF");
  files = {binary.string()};
  w.SpeedButtonSaveToFileClick();
  SetOldFormatCheck(true);
  ASSERT_TRUE(fs::exists(binary));
  EXPECT_TRUE(dialogs.empty());
  const std::string bytes = ReadText(binary);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xC2\x4C\x5A\x2F", 4));
  TAgentSnapshotSide back;
  std::string error;
  ASSERT_TRUE(ReadSnapshotFile(binary.string(), back, &error)) << error;
  EXPECT_EQ(Records(back), Records(w.Side()));
  EXPECT_EQ(back.agentAddress, "127.0.0.1");
  EXPECT_EQ(w.FileName(), binary.string());
  EXPECT_EQ(w.windowTitle().toStdString(),
            "Agent Snapshot - File: " + binary.string() + " " + WalkRangeCaption(w.range));
  DeleteAllDataSideNodes(back.list);
}

namespace {

// Counts the requests the engine is asked to send.
std::atomic<int> gSent{0};
SNMPAPI_STATUS CountingSend(HSNMP_SESSION s, HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT c,
                            HSNMP_PDU p) {
  ++gSent;
  return SnmpSendMsg(s, src, dst, c, p);
}

// A registered module that is not loaded, so that unknown OIDs are offered
// to the resolver.
class UnloadedModules : public IMibMainWindow {
 public:
  UnloadedModules() { (void)RegisteredMibModules().Add("KX-UNLOADED-MIB"); }
};

// The resolver's prompt, answered by the test.
class PromptAnswers : public IMibResolvingUi {
 public:
  std::function<int()> answer;
  int shown = 0;
  int ShowPrompt(QWidget *, const std::string &, const std::string &, bool *) override {
    ++shown;
    return answer ? answer() : lprNo;
  }
};

class ResolverWindowTest : public SnapshotWindowTest {
 protected:
  void SetUp() override {
    SnapshotWindowTest::SetUp();
    SetMibMainWindow(&modules_);
    SetMibResolvingUi(&prompt_);
    static const TQueryEngineCalls calls{CountingSend, SnmpRecvMsg};
    SetQueryEngineCallsForTesting(&calls);
    gSent = 0;
  }
  void TearDown() override {
    SetQueryEngineCallsForTesting(nullptr);
    SetMibResolvingUi(nullptr);
    SetMibMainWindow(nullptr);
    SnapshotWindowTest::TearDown();
  }
  UnloadedModules modules_;
  PromptAnswers prompt_;
};

}  // namespace

TEST_F(ResolverWindowTest, NoToAllAsksOnceAndTheWalkGoesOn) {
  const fs::path sample = env_.Path("sample.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(sample.string(), mimicgui::SampleObjects()));
  Mimic mimic(env_.Path(""), sample.string());
  ASSERT_TRUE(mimic.WaitReady());
  prompt_.answer = [] { return lprNoToAll; };
  TFormAgentSnapshotEx w;
  ASSERT_TRUE(WalkSample(w, mimic, SPV_SNMPv1));
  EXPECT_EQ(w.State(), ASS_READY);
  EXPECT_EQ(w.Side().list.size(), 4u);
  EXPECT_EQ(prompt_.shown, 1);
}

TEST_F(ResolverWindowTest, ClosingInThePromptSendsNothingMoreAndFreesTheWindowAfterIt) {
  const fs::path sample = env_.Path("sample.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(sample.string(), mimicgui::SampleObjects()));
  Mimic mimic(env_.Path(""), sample.string());
  ASSERT_TRUE(mimic.WaitReady());
  TAgentProfile profile;
  Loopback(profile, mimic.Port(), SPV_SNMPv1, false);
  WriteWalkRange("Preferences\\AgentSnapshotEx", {true, "1.3.6.1.4.1.32473", true, sotSubTree, "2"});
  QPointer<TFormAgentSnapshotEx> guard;
  bool aliveAfterClose = false;
  int sentAtClose = -1;
  prompt_.answer = [&] {
    // The user closes the window while the prompt's loop runs.
    sentAtClose = gSent;
    guard->close();
    Pump(100);
    aliveAfterClose = !guard.isNull();
    return lprNo;
  };
  guard = OpenAgentSnapshotWindow(nullptr, profile, "127.0.0.1");
  ASSERT_TRUE(PumpUntil([&] { return prompt_.shown > 0; }, 10000));
  EXPECT_TRUE(aliveAfterClose);
  EXPECT_TRUE(PumpUntil([&] { return guard.isNull(); }, 5000));
  Pump(300);
  EXPECT_EQ(prompt_.shown, 1);
  EXPECT_EQ(gSent.load(), sentAtClose);
}

TEST_F(SnapshotWindowTest, WalksReachThePacketMonitorWhenThePreferenceSaysSo) {
  struct MainWithHook : IQueryMainWindow {
    TMonitorHook hook;
    TMonitorHook *MonitorHook() override { return &hook; }
  } main;
  SetQueryMainWindow(&main);
  for (const bool traced : {false, true}) {
    SnapshotPreferences().bMonitorTraceAgentSnapshotExWindows = traced;
    SnapshotPreferences().bMonitorTraceAgentSnapshotWindows = !traced;
    // A port nobody answers keeps the walk's query waiting.
    TFormAgentSnapshotEx one;
    Loopback(one.ap, kxtest::FreeLoopbackPort(), SPV_SNMPv2c, true);
    one.ap.dwFTimeout = 5;
    one.show();
    ASSERT_TRUE(one.Walk().Running());
    EXPECT_EQ(one.Walk().Query()->MonitorHook, traced ? &main.hook : nullptr) << traced;
    one.SpeedButtonAbortClick();
  }
  SetQueryMainWindow(&window_);
}

// A walk of mimic under the real packet monitor: with the trace switch off
// the monitor sees nothing; switched on in the preferences while the window
// stays open, the next walk's packets are all there: GetBulk requests to
// mimic's port with the profile's community and repetitions, each answered
// by a response from that port.
TEST_F(SnapshotWindowTest, TheTraceSwitchSendsTheNextWalksPacketsToThePacketMonitor) {
  const fs::path sample = env_.Path("sample.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(sample.string(), mimicgui::SampleObjects()));
  Mimic mimic(env_.Path(""), sample.string());
  ASSERT_TRUE(mimic.WaitReady());
  struct MainWithHook : IQueryMainWindow {
    TMonitorHook *hook = nullptr;
    TMonitorHook *MonitorHook() override { return hook; }
  } main;
  TMonitorHookSetup monitor = CreateOwnedMonitorHook(true);
  ASSERT_TRUE(monitor.created);
  main.hook = monitor.hook.get();
  SetQueryMainWindow(&main);
  bool traced = false;
  SnapshotWindowServices().monitorTrace = [&traced](bool oneAgent) { return oneAgent && traced; };
  WriteWalkRange("Preferences\\AgentSnapshotEx", {true, "1.3.6.1.4.1.32473", true, sotSubTree, "2"});
  TFormAgentSnapshotEx one;
  one.setAttribute(Qt::WA_DeleteOnClose, false);
  Loopback(one.ap, mimic.Port(), SPV_SNMPv2c, true);
  one.ap.dwFMaxRepetitions = 2;
  one.show();
  ASSERT_TRUE(PumpUntil([&] { return one.State() != ASS_WORKING; }, 15000));
  ASSERT_EQ(one.State(), ASS_READY) << one.PanelText(3).toStdString();
  ASSERT_EQ(one.Side().list.size(), 4u);
  Pump(200);
  EXPECT_EQ(monitor.hook->GetDataCount(), 0);
  traced = true;
  one.SpeedButtonRefreshClick();
  ASSERT_TRUE(PumpUntil([&] { return one.State() != ASS_WORKING; }, 15000));
  ASSERT_EQ(one.State(), ASS_READY) << one.PanelText(3).toStdString();
  // Four objects two at a time, then the answer that leaves the sub-tree.
  ASSERT_TRUE(PumpUntil([&] { return monitor.hook->GetDataCount() >= 6; }, 5000));
  Pump(200);
  ASSERT_EQ(monitor.hook->GetDataCount(), 6);
  for (int i = 0; i < monitor.hook->GetDataCount(); ++i) {
    const TMonitorHookData *p = monitor.hook->GetDataDescriptor(i);
    const bool request = i % 2 == 0;
    EXPECT_EQ(p->nFSnmpPacketType, request ? SNMP_PDU_GETBULK : SNMP_PDU_RESPONSE) << i;
    EXPECT_EQ(request ? p->nFDestPort : p->nFSourcePort, mimic.Port()) << i;
    EXPECT_EQ(p->nFSnmpProtocolVersion, 2) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(p->pFCommunity.ptr), p->pFCommunity.len), "public")
        << i;
    if (request) {
      EXPECT_EQ(p->nFMaxRepetitions, 2) << i;
    }
  }
  EXPECT_EQ(monitor.hook->nMonitorCounterGetBulkRequests(), 3);
  EXPECT_EQ(monitor.hook->nMonitorCounterGetResponses(), 3);
  one.close();
  SetQueryMainWindow(&window_);
}

// Loading an XML file shows its progress and handles messages meanwhile; a
// close during the load leaves the window alive until the load has
// returned, and frees it afterwards.
TEST_F(SnapshotWindowTest, LoadingShowsItsProgressAndAClosingMeanwhileFreesTheWindowAfterTheLoad) {
  const fs::path big = env_.Path("big.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(big.string(), mimicgui::NumberedObjects(1000)));
  auto *window = new TFormAgentSnapshotEx();
  window->setAttribute(Qt::WA_DeleteOnClose);
  // A port nobody answers: the walk at opening is aborted at once.
  Loopback(window->ap, kxtest::FreeLoopbackPort(), SPV_SNMPv2c, true);
  window->show();
  window->SpeedButtonAbortClick(false);
  QPointer<TFormAgentSnapshotEx> guard(window);
  bool shown = false;
  QTimer::singleShot(0, [&] { shown = LoadProgressShown(); });
  files = {big.string()};
  window->SpeedButtonLoadFromFileClick();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(LoadProgressShown());
  EXPECT_EQ(window->Side().list.size(), 1000u);
  EXPECT_EQ(window->PanelText(3), "Ready.");
  bool aliveAfterClose = false;
  QTimer::singleShot(0, [&] {
    guard->close();
    Pump(50);
    aliveAfterClose = !guard.isNull();
  });
  files = {big.string()};
  window->SpeedButtonLoadFromFileClick();
  EXPECT_TRUE(aliveAfterClose);
  EXPECT_TRUE(PumpUntil([&] { return guard.isNull(); }, 5000));
  EXPECT_TRUE(dialogs.empty());
}

// While a file loads, the window's commands are off: a walk started then
// went on into the loaded records, and the snapshot (and its save) mixed
// the file's objects with the agent's.
TEST_F(SnapshotWindowTest, NoWalkStartsWhileAFileLoads) {
  const fs::path big = env_.Path("big.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(big.string(), mimicgui::NumberedObjects(1000)));
  kxtest::EndlessAgent agent;
  ASSERT_TRUE(agent.Listening());
  TFormAgentSnapshotEx w;
  Loopback(w.ap, agent.Port(), SPV_SNMPv2c, true);
  w.show();
  w.SpeedButtonAbortClick(false);
  bool refreshEnabled = true, saveEnabled = true;
  QTimer::singleShot(0, [&] {
    refreshEnabled = w.SpeedButtonRefresh()->isEnabled();
    saveEnabled = w.SpeedButtonSave()->isEnabled();
    w.SpeedButtonRefresh()->click();
  });
  files = {big.string()};
  w.SpeedButtonLoadFromFileClick();
  EXPECT_FALSE(refreshEnabled);
  EXPECT_FALSE(saveEnabled);
  EXPECT_FALSE(w.Walk().Running());
  EXPECT_NE(w.State(), ASS_WORKING);
  Pump(100);
  EXPECT_EQ(w.Side().list.size(), 1000u);
  // The commands are back once the load is over.
  EXPECT_TRUE(w.SpeedButtonRefresh()->isEnabled());
  EXPECT_TRUE(w.SpeedButtonSave()->isEnabled());
  EXPECT_TRUE(dialogs.empty());
}
