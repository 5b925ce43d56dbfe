// The compare window: snmpd against mimic on snmpd's own snapshot, a change
// found as the one difference, file sides, per-side abort and the state
// table, sessions, and the comparison report with its PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>

#include "common/RegistryIniFile.h"
#include "common/ValueRendering.h"
#include "mimic_test_support.h"
#include "querygui/Agent.h"
#include "security/UsmUser.h"
#include "snapshot/SnapshotValues.h"
#include "snapshot_windows_support.h"
#include "snapshotgui/FormAgentSnapshot.h"
#include "snapshotgui/FormAgentSnapshotReport.h"
#include "testsupport/endless_agent.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxCompareCanvas.h"
#include "vantagecontrols/SearchDlg.h"

using namespace snaptest;

namespace {

bool WaitIdle(TFormAgentSnapshot &w) {
  return PumpUntil([&] { return !w.GetSide(csLeft).walk.Running() && !w.GetSide(csRight).walk.Running(); },
                   60000);
}

std::vector<std::string> ShownObjects(TFormAgentSnapshot &w) {
  std::vector<std::string> out;
  for (kx::qt::TreeItem item : w.Tree().AllItems()) {
    const TSnmpAgentSnapshotDescriptor *row = w.Tree().Record(item);
    if (row && row->m_nKind == lkObjects) out.push_back(OidToText(row->m_Oid));
  }
  return out;
}

void UseAgent(TFormAgentSnapshot &w, TCompareSideId id, int port) {
  TFormAgentSnapshot::Side &s = w.GetSide(id);
  SnapshotTest::Loopback(s.ap, port, SPV_SNMPv2c, true);
  s.address->setEditText(QStringLiteral("127.0.0.1"));
}

}  // namespace

class SnapshotCompareTest : public SnapshotTest {
 protected:
  void SetUp() override {
    SnapshotTest::SetUp();
    WriteWalkRange("Preferences\\AgentSnapshot", {true, "1.3.6.1.2.1.1", true, sotSubTree, "2"});
  }
};

// The two value columns share the width a wide window leaves free, and give
// it back when it narrows; the widths kept are the columns' own.
TEST_F(SnapshotCompareTest, ValueColumnsTakeTheFreeWidth) {
  TFormAgentSnapshot w;
  w.show();
  TSnapshotTreeView &view = *w.TreeView();
  const std::vector<int> own = view.ColumnWidths();
  ASSERT_EQ(own.size(), 7u);
  QHeaderView *header = view.Header();
  for (int width : {1600, 1200}) {
    SCOPED_TRACE(width);
    w.resize(width, 500);
    QApplication::processEvents();
    const int shown = view.TreeView()->viewport()->width();
    ASSERT_GT(shown, header->sectionSize(0) + header->sectionSize(4) + 200);
    EXPECT_EQ(header->length(), shown);
    EXPECT_NEAR(header->sectionSize(2), header->sectionSize(6), 1);
    EXPECT_GT(header->sectionSize(2), own[2]);
    for (int section : {0, 1, 3, 4, 5}) EXPECT_EQ(header->sectionSize(section), own[section]) << section;
    EXPECT_EQ(view.ColumnWidths(), own);
  }
}

TEST_F(SnapshotCompareTest, SnmpdAgainstMimicOnItsSnapshotThenOneChangedObject) {
  REQUIRE_SYSTEM_AGENT();
  KXTEST_REQUIRE_TOOL("snmpset");
  kxtest::Snmpd &agent = *SystemAgent::Get();
  TFormAgentSnapshot w;
  w.show();
  UseAgent(w, csLeft, agent.Port());
  w.RefreshSide(csLeft);
  ASSERT_TRUE(WaitIdle(w));
  EXPECT_EQ(w.State(), ASS_READY);
  const fs::path file = env_.Path("left.asfx");
  files = {file.string()};
  w.SaveSide(csLeft);
  ASSERT_TRUE(fs::exists(file));
  Mimic mimic(env_.Path(""), file.string());
  ASSERT_TRUE(mimic.WaitReady());
  UseAgent(w, csRight, mimic.Port());
  w.RefreshSide(csRight);
  ASSERT_TRUE(WaitIdle(w));
  EXPECT_EQ(w.PanelText(5), "L: Ready. | R: Ready.");
  EXPECT_EQ(w.windowTitle().toStdString().rfind("Compare 127.0.0.1 to 127.0.0.1 [", 0), 0u)
      << w.windowTitle().toStdString();
  const size_t objects = w.GetSide(csLeft).data.list.size();
  ASSERT_GT(objects, 5u);
  EXPECT_EQ(w.GetSide(csRight).data.list.size(), objects);
  for (int type : {ctOnlyMismatches, ctMismatchesAndOrphans}) {
    w.SetCompareType(type);
    EXPECT_TRUE(ShownObjects(w).empty()) << type;
  }
  w.SetCompareType(ctShowAll);
  {
    TFormAgentSnapshotReport report;
    w.FillReport(report);
    for (const TComparisonReport *side : {&report.LeftSide, &report.RightSide}) {
      EXPECT_EQ(side->nAll, static_cast<int>(objects));
      EXPECT_EQ(side->nMatches, side->nAll);
      EXPECT_EQ(side->nMismatches, 0);
      EXPECT_EQ(side->nOrphans, 0);
    }
  }
  std::string out;
  ASSERT_EQ(kxtest::RunCommand({"snmpset", "-v2c", "-c", "private", agent.Udp4(), "1.3.6.1.2.1.1.4.0", "s",
                                "changed contact"},
                               20000, &out),
            0)
      << out;
  w.RefreshSide(csLeft);
  ASSERT_TRUE(WaitIdle(w));
  std::vector<std::string> differences;
  for (kx::qt::TreeItem at = w.Tree().Difference(kx::qt::kTreeNone, true, true); at != kx::qt::kTreeNone;
       at = w.Tree().Difference(at, true, true)) {
    differences.push_back(w.Tree().OidText(at));
    EXPECT_EQ(CompareSmiValues(w.Tree().Record(at)), esNotEqual);
  }
  EXPECT_EQ(differences, std::vector<std::string>{"1.3.6.1.2.1.1.4.0"});
  w.SelectPrevNextDifference(true);
  EXPECT_EQ(w.Tree().OidText(w.TreeView()->Selected()), "1.3.6.1.2.1.1.4.0");
  // The canvases show both sides of the selected row: the OIDs alike, the
  // values marked from where they differ.
  TKxCompareCanvas *oid = w.CompareCanvas(0), *value = w.CompareCanvas(2);
  EXPECT_EQ(oid->TextLeft(), oid->TextRight());
  EXPECT_TRUE(oid->TextLeft().contains("sysContact"));
  EXPECT_TRUE(value->TextLeft().contains("changed contact"));
  EXPECT_NE(value->TextRight(), value->TextLeft());
  EXPECT_GT(FirstDifference(value->TextLeft(), value->TextRight()), 0);
  dialogs.clear();
  w.SelectPrevNextDifference(true);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Next difference not found. Do you wish to start searching at the beginning?");
  TFormAgentSnapshotReport report;
  w.FillReport(report);
  EXPECT_EQ(report.LeftSide.nMismatches, 1);
  EXPECT_EQ(report.RightSide.nMismatches, 1);
}

// A side's protocol preferences changed after its address was typed: the
// walk, the caption and what is saved of the side all name the address the
// box shows, not the one the window opened with.
TEST_F(SnapshotCompareTest, ASideNamesTheAddressItsBoxShowsAfterItsPreferencesChange) {
  REQUIRE_SYSTEM_AGENT();
  kxtest::Snmpd &agent = *SystemAgent::Get();
  TFormAgentSnapshot w;
  w.show();
  TFormAgentSnapshot::Side &s = w.GetSide(csLeft);
  UseAgent(w, csLeft, agent.Port());
  s.agent->Copy(s.ap);
  s.agent->sFAgentAddress = "192.0.2.2";  // the binding's, as the window opened
  ASSERT_TRUE(s.agent->OnAgentPropertiesChanged);
  s.agent->OnAgentPropertiesChanged(s.agent.get());
  EXPECT_EQ(s.ap.sFAgentAddress, "127.0.0.1");
  w.RefreshSide(csLeft);
  ASSERT_TRUE(WaitIdle(w));
  EXPECT_EQ(w.State(), ASS_READY);
  EXPECT_EQ(s.data.agentAddress, "127.0.0.1");
  EXPECT_EQ(w.windowTitle().toStdString().rfind("Compare 127.0.0.1 to ", 0), 0u)
      << w.windowTitle().toStdString();
  const fs::path file = env_.Path("typed.asfx");
  files = {file.string()};
  w.SaveSide(csLeft);
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<agent_address>127.0.0.1</agent_address>"), std::string::npos);
}

TEST_F(SnapshotCompareTest, FileSidesLoadAndRefreshBothReloadsThem) {
  auto write = [&](const std::string &name, std::vector<mimicgui::SnapshotObject> objects) {
    const std::string path = env_.Path(name).string();
    EXPECT_TRUE(mimicgui::WriteSnapshot(path, objects));
    return path;
  };
  const std::string p = "1.3.6.1.2.1.1.";
  const std::string left = write("a.asfx", {{p + "1.0", false, "same", 0},
                                            {p + "2.0", true, "", 1},
                                            {p + "3.0", true, "", 5},
                                            {p + "4.0", true, "", 7}});
  const std::string right = write("b.asfx", {{p + "1.0", false, "same", 0},
                                             {p + "2.0", true, "", 2},
                                             {p + "3.0", false, "5", 0},
                                             {p + "5.0", true, "", 9}});
  TFormAgentSnapshot w;
  w.show();
  for (auto [id, path] : {std::pair{csLeft, left}, std::pair{csRight, right}}) {
    w.SwitchBar(id, true);
    files = {path};
    w.LoadSide(id);
  }
  EXPECT_EQ(w.windowTitle().toStdString(), "Compare " + left + " to " + right + " [system - Subtree]");
  EXPECT_EQ(ShownObjects(w).size(), 5u);
  EXPECT_EQ(w.PanelText(1), "Left: 4");
  EXPECT_EQ(w.PanelText(2), "Right: 4");
  // Read and compared: nothing runs, so neither file bar offers to abort.
  for (TCompareSideId id : {csLeft, csRight}) {
    EXPECT_FALSE(w.GetSide(id).fileAbort->isEnabled());
    EXPECT_TRUE(w.GetSide(id).fileRefresh->isEnabled());
  }
  // A file that cannot be read leaves the side as it was.
  const std::string damaged = env_.Path("damaged.asfx").string();
  std::ofstream(damaged) << "<korinex_vantage_agent_snapshot";
  dialogs.clear();
  files = {damaged};
  w.LoadSide(csLeft);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Error loading file " + damaged + ".");
  EXPECT_EQ(w.PanelText(1), "Left: 4");
  EXPECT_EQ(ShownObjects(w).size(), 5u);
  EXPECT_EQ(w.windowTitle().toStdString(), "Compare " + left + " to " + right + " [system - Subtree]");
  TFormAgentSnapshotReport report;
  w.FillReport(report);
  EXPECT_EQ(report.LeftSide.sFileName, left);
  // Shown at its default size, every row is in view.
  report.show();
  QCoreApplication::processEvents();
  QTreeWidget *rows = report.ListViewReport();
  ASSERT_EQ(rows->topLevelItemCount(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_TRUE(rows->viewport()->rect().contains(rows->visualItemRect(rows->topLevelItem(i))))
        << rows->topLevelItem(i)->text(0).toStdString();
  report.hide();
  for (const TComparisonReport *side : {&report.LeftSide, &report.RightSide}) {
    EXPECT_EQ(side->nAll, 4);
    EXPECT_EQ(side->nMatches, 1);
    EXPECT_EQ(side->nMismatches, 2);
    EXPECT_EQ(side->nSyntaxMismatches, 1);
    EXPECT_EQ(side->nOrphans, 1);
  }
  w.SetCompareType(ctOnlySyntaxMismatches);
  EXPECT_EQ(ShownObjects(w), std::vector<std::string>{p + "3.0"});
  EXPECT_EQ(w.SpeedButtonCompareType()->text(), "Only Syntax Mismatches");
  // Refresh (both sides) reads the files again.
  (void)write("a.asfx", {{p + "1.0", false, "changed", 0}});
  w.SetCompareType(ctShowAll);
  w.SpeedButtonRefreshClick();
  EXPECT_EQ(w.PanelText(1), "Left: 1");
  EXPECT_EQ(w.PanelText(2), "Right: 4");
  // Names given without Load (a session, the screens) show in the file boxes once read.
  TFormAgentSnapshot named;
  named.show();
  for (auto [id, path] : {std::pair{csLeft, left}, std::pair{csRight, right}}) {
    named.SwitchBar(id, true);
    named.GetSide(id).data.fileName = path;
  }
  named.SpeedButtonRefreshClick();
  EXPECT_EQ(named.GetSide(csLeft).file->text().toStdString(), left);
  EXPECT_EQ(named.GetSide(csRight).file->text().toStdString(), right);
}

// A side's XML file shows its load's progress, as the one-agent window's
// does; a close during the load frees the window once the load returned.
TEST_F(SnapshotCompareTest, ASidesLoadShowsItsProgressAndSurvivesAClose) {
  const fs::path big = env_.Path("big-side.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(big.string(), mimicgui::NumberedObjects(1000)));
  auto *window = new TFormAgentSnapshot();
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  QPointer<TFormAgentSnapshot> guard(window);
  bool shown = false;
  QTimer::singleShot(0, [&] { shown = LoadProgressShown(); });
  window->SwitchBar(csLeft, true);
  files = {big.string()};
  window->LoadSide(csLeft);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(LoadProgressShown());
  EXPECT_EQ(window->PanelText(1), "Left: 1000");
  bool aliveAfterClose = false;
  QTimer::singleShot(0, [&] {
    guard->close();
    Pump(50);
    aliveAfterClose = !guard.isNull();
  });
  files = {big.string()};
  window->LoadSide(csLeft);
  EXPECT_TRUE(aliveAfterClose);
  EXPECT_TRUE(PumpUntil([&] { return guard.isNull(); }, 5000));
}

// While a side's file loads, the window's and the sides' commands are off:
// a walk of that side started then went on into the loaded records.
TEST_F(SnapshotCompareTest, NoSideWalksWhileAFileLoads) {
  const fs::path big = env_.Path("big-side.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(big.string(), mimicgui::NumberedObjects(1000)));
  kxtest::EndlessAgent agent;
  ASSERT_TRUE(agent.Listening());
  TFormAgentSnapshot w;
  w.show();
  w.SpeedButtonAbortClick();
  for (TCompareSideId id : {csLeft, csRight}) UseAgent(w, id, agent.Port());
  w.SwitchBar(csLeft, true);
  bool sideEnabled = true, otherEnabled = true, bothEnabled = true;
  QTimer::singleShot(0, [&] {
    sideEnabled = w.GetSide(csLeft).changeAgent->isEnabled();
    otherEnabled = w.GetSide(csRight).refresh->isEnabled();
    bothEnabled = w.SpeedButtonRefresh()->isEnabled();
    // What the side's bar menu and its refresh do when they can be used.
    if (sideEnabled) w.SwitchBar(csLeft, false);
    w.GetSide(csLeft).refresh->click();
  });
  files = {big.string()};
  w.LoadSide(csLeft);
  EXPECT_FALSE(sideEnabled);
  EXPECT_FALSE(otherEnabled);
  EXPECT_FALSE(bothEnabled);
  EXPECT_FALSE(w.GetSide(csLeft).walk.Running());
  EXPECT_FALSE(w.GetSide(csRight).walk.Running());
  Pump(100);
  EXPECT_EQ(w.GetSide(csLeft).data.list.size(), 1000u);
  EXPECT_EQ(w.PanelText(1), "Left: 1000");
  // The commands are back once the load is over.
  EXPECT_TRUE(w.GetSide(csLeft).refresh->isEnabled());
  EXPECT_TRUE(w.SpeedButtonRefresh()->isEnabled());
}

TEST_F(SnapshotCompareTest, AbortOfOneSideAndTheStateTable) {
  TFormAgentSnapshot w;
  w.show();
  for (TCompareSideId id : {csLeft, csRight}) {
    UseAgent(w, id, kxtest::FreeLoopbackPort());
    w.GetSide(id).ap.dwFTimeout = 5;
    w.RefreshSide(id);
  }
  EXPECT_EQ(w.State(), ASS_WORKING);
  EXPECT_FALSE(w.SpeedButtonCompareType()->isEnabled());
  EXPECT_TRUE(w.SpeedButtonAbort()->isEnabled());
  EXPECT_FALSE(w.GetSide(csLeft).address->isEnabled());
  // The hidden file bar follows its side: its abort on and the rest off while the walk runs.
  EXPECT_TRUE(w.GetSide(csLeft).fileAbort->isEnabled());
  EXPECT_FALSE(w.GetSide(csLeft).fileRefresh->isEnabled());
  w.AbortSide(csLeft);
  EXPECT_EQ(w.State(), ASS_IDLE);
  EXPECT_TRUE(w.SpeedButtonCompareType()->isEnabled());
  EXPECT_FALSE(w.SpeedButtonAbort()->isEnabled());
  EXPECT_TRUE(w.GetSide(csLeft).address->isEnabled());
  EXPECT_FALSE(w.GetSide(csLeft).abort->isEnabled());
  EXPECT_FALSE(w.GetSide(csLeft).fileAbort->isEnabled());
  EXPECT_TRUE(w.GetSide(csLeft).fileRefresh->isEnabled());
  EXPECT_FALSE(w.GetSide(csRight).address->isEnabled());
  EXPECT_TRUE(w.GetSide(csRight).abort->isEnabled());
  EXPECT_TRUE(w.GetSide(csRight).walk.Running());
  EXPECT_EQ(w.PanelText(5).toStdString().rfind("L: Operation aborted. | R: Right query", 0), 0u)
      << w.PanelText(5).toStdString();
  w.SpeedButtonAbortClick();
  EXPECT_FALSE(w.GetSide(csRight).walk.Running());
  EXPECT_EQ(w.PanelText(5), "Operation aborted.");
  EXPECT_TRUE(w.GetSide(csRight).address->isEnabled());
}

// A walk started on one side clears the tree; stopping it, with "Abort (both
// sides)" or with that side's own abort, shows again the records the other
// side holds.
TEST_F(SnapshotCompareTest, AbortShowsTheRecordsTheSidesHold) {
  const std::string file = env_.Path("left.asfx").string();
  ASSERT_TRUE(mimicgui::WriteSnapshot(file, mimicgui::NumberedObjects(3)));
  for (bool bothSides : {true, false}) {
    SCOPED_TRACE(bothSides ? "both sides" : "right side");
    TFormAgentSnapshot w;
    w.show();
    w.SwitchBar(csLeft, true);
    files = {file};
    w.LoadSide(csLeft);
    ASSERT_EQ(ShownObjects(w).size(), 3u);
    // A port nobody answers keeps the right walk waiting.
    UseAgent(w, csRight, kxtest::FreeLoopbackPort());
    w.GetSide(csRight).ap.dwFTimeout = 5;
    w.RefreshSide(csRight);
    ASSERT_TRUE(w.GetSide(csRight).walk.Running());
    EXPECT_TRUE(ShownObjects(w).empty());
    if (bothSides)
      w.SpeedButtonAbortClick();
    else
      w.AbortSide(csRight, true);
    EXPECT_FALSE(w.GetSide(csRight).walk.Running());
    EXPECT_EQ(w.State(), ASS_IDLE);
    EXPECT_EQ(ShownObjects(w).size(), 3u);
    EXPECT_EQ(w.PanelText(1), "Left: 3");
    if (bothSides) EXPECT_EQ(w.PanelText(5), "Operation aborted.");
  }
}

TEST_F(SnapshotCompareTest, SessionsRoundTripThroughTheRegistry) {
  std::vector<QString> names;
  SnapshotWindowServices().inputBox = [&](const QString &caption, const QString &instruction, QString &text,
                                          QWidget *) {
    EXPECT_EQ(caption, "New Session Name");
    EXPECT_EQ(instruction, "New Agent Compare session name");
    if (names.empty()) return false;
    text = names.front();
    names.erase(names.begin());
    return true;
  };
  TFormAgentSnapshot w;
  w.show();
  ASSERT_EQ(w.ComboBoxSessions()->itemText(0), "<untitled>");
  TFormAgentSnapshot::Side &left = w.GetSide(csLeft);
  TFormAgentSnapshot::Side &right = w.GetSide(csRight);
  left.data.fileName = env_.Path("left.asfx").string();
  w.SwitchBar(csLeft, true);
  Loopback(right.ap, 16100, SPV_SNMPv3, false);
  right.ap.sFCommunity = "c2";
  right.ap.FUsmUser->SetUserSecurityName("bob");
  w.range = {true, "1.3.6.1.2.1", true, sotOid, "1.3.6.1.2.1.2"};
  // A backslash and an empty name are refused and asked again; blanks go.
  names = {"a\\b", "   ", "  lab  "};
  w.SpeedButtonSaveSessionAsClick();
  ASSERT_EQ(dialogs.size(), 2u);
  for (const std::string &d : dialogs)
    EXPECT_EQ(d, "Failed to create the new session. Please specify a session name without a backslash (\\).");
  EXPECT_EQ(w.sFSessionName, "lab");
  EXPECT_EQ(w.ComboBoxSessions()->count(), 1);
  EXPECT_EQ(w.ComboBoxSessions()->currentText(), "lab");
  // An existing name asks: No asks for another name, then Cancel.
  dialogs.clear();
  names = {"lab"};
  answers = {kx::qt::IDNO};
  w.SpeedButtonSaveSessionAsClick();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Session \"lab\" already exist. Overwrite session?");
  // Another set-up, then the session chosen again.
  w.SwitchBar(csLeft, false);
  left.data.fileName.clear();
  right.ap.dwFAgentSnmpPort = 161;
  right.ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  right.ap.FUsmUser->SetUserSecurityName("nobody");
  w.range = {};
  w.ComboBoxSessions()->setCurrentIndex(0);
  w.ComboBoxSessionsChange();
  w.SpeedButtonAbortClick();
  EXPECT_TRUE(left.fileBar);
  EXPECT_EQ(left.data.fileName, env_.Path("left.asfx").string());
  EXPECT_FALSE(right.fileBar);
  EXPECT_EQ(right.ap.dwFAgentSnmpPort, 16100u);
  EXPECT_EQ(right.ap.sFCommunity, "c2");
  EXPECT_EQ(right.ap.dwFSnmpProtocolVersion, SPV_SNMPv3);
  EXPECT_FALSE(right.ap.bFUseGetBulk);
  EXPECT_EQ(right.ap.FUsmUser->m_sUsmUserSecurityName, "bob");
  EXPECT_TRUE(w.range.bFUseStartOid);
  EXPECT_EQ(w.range.sFStopOid, "1.3.6.1.2.1.2");
  EXPECT_EQ(w.range.nFStopOidType, sotOid);
  // A version text that differs only in case reads as SNMPv1.
  TRegistryIniFile::VantageSettings().WriteString(
      "Preferences\\AgentSnapshot\\Sessions\\lab\\Right\\Protocol", "ProtocolVersion", "snmpv3");
  w.ReadRegIniSession("lab");
  EXPECT_EQ(right.ap.dwFSnmpProtocolVersion, SPV_SNMPv1);
  // Save Session writes to the current one; Delete asks and empties the name.
  dialogs.clear();
  answers = {kx::qt::IDYES};
  w.SpeedButtonDeleteSessionClick();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Delete session \"lab\"?");
  EXPECT_TRUE(w.sFSessionName.empty());
  EXPECT_EQ(w.ComboBoxSessions()->count(), 1);
  EXPECT_EQ(w.ComboBoxSessions()->itemText(0), "<untitled>");
  dialogs.clear();
  w.SpeedButtonDeleteSessionClick();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Nothing to do.");
}

TEST_F(SnapshotCompareTest, ReportRowsCopyAndPdf) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  KXTEST_REQUIRE_TOOL("qpdf");
  TFormAgentSnapshotReport report;
  report.LeftSide.sAgentName = "192.0.2.1";
  report.LeftSide.nAll = 12;
  report.LeftSide.nMatches = 10;
  report.LeftSide.nMismatches = 2;
  report.RightSide.sAgentName = "192.0.2.2";
  report.RightSide.sFileName = "/tmp/right.asfx";
  report.RightSide.nAll = 13;
  report.RightSide.nOrphans = 1;
  report.show();
  QTreeWidget *list = report.ListViewReport();
  ASSERT_EQ(list->topLevelItemCount(), 9);
  const char *captions[] = {"Agent",   "File",       "Start snapshot",    "End snapshot", "Objects",
                            "Matches", "Mismatches", "Syntax mismatches", "Orphans"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(list->topLevelItem(i)->text(0), captions[i]);
  EXPECT_EQ(list->topLevelItem(2)->text(1), "") << "a side never walked has no times";
  EXPECT_EQ(list->topLevelItem(4)->text(2), "13");
  EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2), list->width() - 22);
  report.MenuItemCopyClick();
  const QStringList lines = QApplication::clipboard()->text().split("\r\n");
  ASSERT_GE(lines.size(), 11);
  EXPECT_TRUE(lines[0].startsWith("Compare"));
  EXPECT_TRUE(lines[0].contains("Left side"));
  EXPECT_TRUE(lines[1].startsWith("---"));
  EXPECT_TRUE(lines[2].startsWith("Agent"));
  const fs::path pdf = env_.Path("report.pdf");
  auto preview = report.PreparePreview();
  ASSERT_TRUE(preview->PrintPreview()->SaveAsPDF(QString::fromStdString(pdf.string())));
  std::string text;
  ASSERT_EQ(kxtest::RunCommand({"pdftotext", "-layout", pdf.string(), "-"}, 20000, &text), 0);
  for (const char *expected :
       {"Korinex Vantage", "Agent Snapshot Report", "Compare", "Left side", "Right side", "192.0.2.1",
        "192.0.2.2", "/tmp/right.asfx", "Syntax mismatches"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  std::string check;
  EXPECT_EQ(kxtest::RunCommand({"qpdf", "--check", pdf.string()}, 20000, &check), 0) << check;
  // The paper chosen in the print dialog is the paper of the pages.
  QPrinter chosen(QPrinter::HighResolution);
  chosen.setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF()));
  auto landscape = report.PreparePreview(&chosen);
  EXPECT_GT(landscape->PrintPreview()->PaperWidth(), landscape->PrintPreview()->PaperHeight());
  const fs::path wide = env_.Path("report-a3.pdf");
  ASSERT_TRUE(landscape->PrintPreview()->SaveAsPDF(QString::fromStdString(wide.string())));
  std::string info;
  ASSERT_EQ(kxtest::RunCommand({"pdfinfo", wide.string()}, 20000, &info), 0);
  EXPECT_NE(info.find("1191 x 842 pts (A3)"), std::string::npos) << info;
}

// Each row of the report has its own picture, the two snapshot times share
// one; no row shows the blank picture of a row without a compare state.
TEST_F(SnapshotCompareTest, ReportRowsHaveTheirOwnPictures) {
  TFormAgentSnapshotReport report;
  report.show();
  QTreeWidget *list = report.ListViewReport();
  ASSERT_EQ(list->topLevelItemCount(), 9);
  auto picture = [&](int row) { return list->topLevelItem(row)->icon(0).pixmap(16, 16).toImage(); };
  const QImage start = picture(2);
  EXPECT_EQ(picture(3), start) << "End snapshot";
  std::vector<int> own = {0, 1, 2, 4, 5, 6, 7, 8};
  for (size_t i = 0; i < own.size(); ++i) {
    const QString caption = list->topLevelItem(own[i])->text(0);
    EXPECT_FALSE(picture(own[i]).isNull()) << caption.toStdString();
    for (size_t j = i + 1; j < own.size(); ++j)
      EXPECT_NE(picture(own[i]), picture(own[j]))
          << caption.toStdString() << " / " << list->topLevelItem(own[j])->text(0).toStdString();
  }
  report.hide();
}

// The report comes back where it was left, at the size it had: its layout
// holds the position beside the size.
TEST_F(SnapshotCompareTest, TheReportKeepsItsPlaceAndSize) {
  {
    TFormAgentSnapshotReport report;
    report.show();
    report.move(71, 53);
    report.resize(600, 330);
    report.hide();
  }
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const char *layout = "Layouts\\AgentSnapshotReport";
  EXPECT_EQ(ini.ReadInteger(layout, "Left", 0), 71);
  EXPECT_EQ(ini.ReadInteger(layout, "Top", 0), 53);
  EXPECT_EQ(ini.ReadInteger(layout, "Width", 0), 600);
  EXPECT_EQ(ini.ReadInteger(layout, "Height", 0), 330);
  TFormAgentSnapshotReport report;
  report.show();
  EXPECT_EQ(report.pos(), QPoint(71, 53));
  EXPECT_EQ(report.size(), QSize(600, 330));
  report.hide();
}

TEST_F(SnapshotCompareTest, AddressBarsFollowTheColumns) {
  TFormAgentSnapshot w;
  w.show();
  w.resize(1100, 520);
  w.TreeView()->SetColumnWidths({300, 50, 50, 30, 300, 50, 50});
  QApplication::processEvents();
  QWidget *left = w.GetSide(csLeft).bars;
  QWidget *right = w.GetSide(csRight).bars;
  // The columns as shown: the value columns share what the window leaves.
  QHeaderView *header = w.TreeView()->Header();
  auto leftColumns = [&] {
    return header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2) + 3;
  };
  EXPECT_EQ(left->width(), leftColumns());
  // The right bar starts after the status column.
  EXPECT_EQ(right->x() - left->x(), leftColumns() + 29);
  // A wider value column moves the right bar with it.
  const int before = leftColumns();
  w.TreeView()->SetColumnWidths({300, 50, 130, 30, 300, 50, 50});
  QApplication::processEvents();
  EXPECT_GT(leftColumns(), before);
  EXPECT_EQ(left->width(), leftColumns());
  // A left side too narrow for its buttons keeps their room.
  w.TreeView()->SetColumnWidths({30, 10, 10, 30, 300, 50, 50});
  QApplication::processEvents();
  EXPECT_GE(left->width(), left->minimumSizeHint().width());
  EXPECT_GE(right->width(), right->minimumSizeHint().width());
}
