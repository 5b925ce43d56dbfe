// The main window's graph command: a performance graph window of the node
// for the agent of the main window, listed under "Graph Windows", polling.
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <sstream>

#include "common/QueryEntries.h"
#include "common/RegistryIniFile.h"
#include "graph/ThreadSnmpEngine.h"
#include "graphgui/GraphForm.h"
#include "graphgui/GraphProperties.h"
#include "kxqt/OwnerDataList.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/WindowList.h"
#include "mib_test_support.h"
#include "mibnodegui/InfoForm.h"
#include "monitor/MonitorHook.h"
#include "preferences/PreferencesDlg.h"
#include "tablegui/FormTableIndex.h"
#include "testsupport/tshark.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagegui/MibTreeDrag.h"
#include "window_support.h"

namespace {

using namespace wintest;

// The tree's graph command graphs the right-clicked node.
TEST(MainWindowGraphTest, TheGraphCommandGraphsTheNodeOfTheAgent) {
  REQUIRE_SNMPD();
  Vantage v({}, 102);  // every task dialog: the third choice, "Delta / Sec"
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
  w.SetMibNodeRClick("1.3.6.1.2.1.1.3");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmToolsGraphPopupMenu1));
  ASSERT_EQ(w.KindWindows(wlGraph).size(), 1u);
  auto *graph = dynamic_cast<TGraphForm *>(w.KindWindows(wlGraph).front().data());
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->isVisible());
  EXPECT_EQ(v.dialogs, std::vector<std::string>{"Choose graph line calculation method"});
  ASSERT_EQ(graph->LegendList().size(), 1u);
  TGraphLineDescriptor &series = *graph->LegendList()[0];
  EXPECT_EQ(series.sGraphLineTitle, "127.0.0.1:system.sysUpTime.0");
  EXPECT_EQ(series.nNormalize, GPS_NORM_DELTA_DIV_SECOND);
  EXPECT_EQ(graph->windowTitle(), "Performance Graph - 127.0.0.1:system.sysUpTime.0 *");
  EXPECT_TRUE(QTest::qWaitFor([&] { return series.PollingState() == PS_UP; }, 15000));
  // Ending Vantage asks about the unsaved graph as closing it does: Cancel
  // keeps both open.
  std::vector<std::string> asked;
  int answer = kx::qt::IDCANCEL;
  graph->RunTaskDialog = [&](const kx::qt::TaskDialogSpec &spec) {
    asked.push_back(spec.mainInstruction.isEmpty() ? spec.content.toStdString()
                                                   : spec.mainInstruction.toStdString());
    return answer;
  };
  EXPECT_FALSE(w.CloseWorkWindows());
  EXPECT_EQ(asked, std::vector<std::string>{"Save graph changes?"});
  EXPECT_TRUE(graph->isVisible());
  // No closes it, which frees the window and its list entry.
  answer = kx::qt::IDNO;
  EXPECT_TRUE(w.CloseWorkWindows());
  (void)QTest::qWaitFor([&] { return w.KindWindows(wlGraph).empty(); }, 5000);
  EXPECT_TRUE(w.KindWindows(wlGraph).empty());
}

// The tree's graph commands offer only a node with a value: a scalar or a
// column. A table, its row and a group have none (a graph of the table
// polled an instance of its first column that does not exist), while the
// tool bar's empty graph opens on any node.
TEST(MainWindowGraphTest, GraphCommandsAreOfferedForObjectsWithAValueOnly) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  auto enabled = [&](int id) {
    w.Commands().Update();
    const std::vector<QAction *> actions = w.Commands().Actions(id);
    return !actions.empty() && actions.front()->isEnabled();
  };
  struct Case {
    const char *node;
    bool graph;
  };
  for (const Case &c : {Case{"1.3.6.1.2.1.1.3", true},      // sysUpTime
                        Case{"1.3.6.1.2.1.1.9.1.3", true},  // sysORDescr
                        Case{"1.3.6.1.2.1.1.9", false},     // sysORTable
                        Case{"1.3.6.1.2.1.1.9.1", false},   // sysOREntry
                        Case{"1.3.6.1.2.1.1", false},       // system
                        Case{"", false}}) {
    SCOPED_TRACE(c.node);
    w.SetMibNodeRClick(c.node);
    for (int id : {cmToolsGraphPopupMenu1, cmToolsGraphPopupMenu2, cmToolsGraphSelectInstance})
      EXPECT_EQ(enabled(id), c.graph) << id;
    EXPECT_TRUE(enabled(cmToolsGraph));
  }
  w.SetMibNodeRClick("1.3.6.1.2.1.1.9");
  w.Commands().Update();
  EXPECT_FALSE(w.Commands().Execute(cmToolsGraphPopupMenu1));
  EXPECT_TRUE(w.KindWindows(wlGraph).empty());
}

// "Performance &Graph" opens an empty graph window for the window's agent,
// a node chosen or not. "New Graph" with the object typed as a name
// (sysUpTime, instance 0) names and types the series and polls sysUpTime.0;
// "Poll every 2 seconds" (stored, not the default 5) puts 2 s between the
// requests on the wire.
TEST(MainWindowGraphTest, NewSeriesOfANamedObjectPollsItsOidAtTheInterval) {
  REQUIRE_SNMPD();
  KXTEST_REQUIRE_TOOL("tshark");
  Vantage v({}, 100);
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  const int port = Agent::Get()->Port();
  UseAgent(w, "127.0.0.1", port, SPV_SNMPv2c);
  (void)TRegistryIniFile::VantageSettings().WriteString("Preferences\\Graph Console", "Polling Interval",
                                                        "2");
  w.SetMibNodeRClick("");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmToolsGraph));
  ASSERT_EQ(w.KindWindows(wlGraph).size(), 1u);
  auto *graph = dynamic_cast<TGraphForm *>(w.KindWindows(wlGraph).front().data());
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->isVisible());
  EXPECT_TRUE(graph->LegendList().empty());
  EXPECT_EQ(graph->EditPollingInterval->text(), "2");

  std::string typeShown, nameShown;
  v.answerWindow = [&](QDialog &dialog) {
    auto *properties = dynamic_cast<TFormGraphProperties *>(&dialog);
    if (!properties) return int(QDialog::Rejected);
    properties->show();
    properties->EditObject->setEditText(QStringLiteral("sysUpTime"));
    properties->EditIndex->setText(QStringLiteral("0"));
    typeShown = properties->EditType->text().toStdString();
    nameShown = properties->SeriesName();
    properties->ButtonOk->click();
    return properties->result();
  };
  kxtest::TsharkCapture capture;
  ASSERT_TRUE(capture.Start(port, 8, 25)) << capture.Error();
  graph->SpeedButtonNew->click();
  ASSERT_EQ(graph->LegendList().size(), 1u);
  const TGraphLineDescriptor &series = *graph->LegendList()[0];
  EXPECT_EQ(nameShown, "127.0.0.1:system.sysUpTime.0");
  EXPECT_EQ(typeShown, "timeticks");
  EXPECT_EQ(series.sGraphLineTitle, "127.0.0.1:system.sysUpTime.0");
  EXPECT_EQ(series.sObject, "1.3.6.1.2.1.1.3");

  // Four requests and their answers: for samples 2 s apart the thread polls
  // every second period of half a second, twice per sample.
  EXPECT_TRUE(RunUntil([&] { return series.Descriptor()->nPollCount() >= 4; }, 30000));
  std::vector<double> requests;
  for (const std::string &row : capture.Fields({"frame.time_relative", "snmp.data", "snmp.name"})) {
    const std::vector<std::string> f = [&] {
      std::vector<std::string> parts;
      std::istringstream in(row);
      for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
      return parts;
    }();
    ASSERT_EQ(f.size(), 3u) << row;
    if (f[1] != "0") continue;  // answers
    EXPECT_EQ(f[2], "1.3.6.1.2.1.1.3.0") << row;
    requests.push_back(std::stod(f[0]));
  }
  ASSERT_GE(requests.size(), 3u);
  for (size_t i = 1; i < requests.size(); ++i)
    EXPECT_NEAR(requests[i] - requests[i - 1], 2 * kGraphPollingPeriodMs / 1000.0, 0.6)
        << "between requests " << i - 1 << " and " << i;
  graph->MarkModified(false);
  EXPECT_TRUE(graph->close());
}

// An empty graph window of the main window for its agent (snmpd).
TGraphForm *OpenEmptyGraph(TZormVT32 &w) {
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
  w.Seams().startGraph({}, w.AgentProfile());
  if (w.KindWindows(wlGraph).size() != 1) return nullptr;
  return dynamic_cast<TGraphForm *>(w.KindWindows(wlGraph).front().data());
}

// A drag of the data entering, moving over and dropped at the centre of the
// surface, which takes it.
void DropOnCentre(QWidget *surface, QMimeData *data) {
  const QPoint at = surface->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &drop);
  EXPECT_TRUE(drop.isAccepted());
}

// Presses on the tree item's row and moves past the drag distance.
void DragTreeItem(TZormVT32 &w, kx::qt::TreeItem item) {
  ASSERT_NE(item, kx::qt::kTreeNone);
  w.MibParts().GoToItem(item);
  QTreeView *tree = w.TreeView();
  const QRect r = tree->visualRect(w.MibParts().Model().IndexOf(item));
  ASSERT_TRUE(r.isValid());
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, r.center());
  const QPointF to(r.center() + QPoint(30, 30));
  QMouseEvent moved(QEvent::MouseMove, to, tree->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &moved);
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, r.center());
}

// Nodes of the main window's MIB tree dragged with the mouse onto the
// graph's legend: a scalar becomes a series (the calculation asked once), a
// table column asks the table-index window for its instances (a series
// each), a module node is refused with the invalid-node message.
TEST(MainWindowGraphTest, MibTreeNodesDragIntoTheLegend) {
  REQUIRE_SNMPD();
  Vantage v({}, 102);  // the calculation question: "Delta / Sec"
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.MibParts().RefreshLists();
  w.MibParts().Arbor().InitializeArborView();
  TGraphForm *graph = OpenEmptyGraph(w);
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->LegendList().empty());
  std::vector<TMibTreeNodeDrag> dragged;
  // The drag ends over the legend: enter, move and drop at its centre.
  TMibTreeDragSource::SetDragRunner([&](QWidget *, QMimeData *data) {
    std::unique_ptr<QMimeData> owned(data);
    if (auto drag = ReadMibTreeNodeDrag(data)) dragged.push_back(*drag);
    DropOnCentre(graph->ListViewLegend->viewport(), data);
  });
  // Presses on the node's row and moves past the drag distance.
  auto dragItem = [&](kx::qt::TreeItem item, const std::string &name) {
    SCOPED_TRACE(name);
    DragTreeItem(w, item);
  };
  auto drag = [&](const char *name) { dragItem(w.MibParts().Arbor().FindArborViewItem(name), name); };

  drag("sysUpTime");
  ASSERT_EQ(dragged.size(), 1u);
  EXPECT_EQ(dragged[0].oid, "1.3.6.1.2.1.1.3");
  EXPECT_EQ(v.dialogs, std::vector<std::string>{"Choose graph line calculation method"});
  ASSERT_EQ(graph->LegendList().size(), 1u);
  EXPECT_EQ(graph->LegendList()[0]->sGraphLineTitle, "127.0.0.1:system.sysUpTime.0");
  EXPECT_EQ(graph->LegendList()[0]->nNormalize, GPS_NORM_DELTA_DIV_SECOND);
  EXPECT_EQ(graph->PerformanceGraphState(), PGS_WORKING);

  // The real table-index window reads sysORTable from snmpd; the two first
  // rows picked there become two series, with the first series' calculation.
  std::string caption;
  v.answerWindow = [&](QDialog &dialog) {
    auto *index = dynamic_cast<TFormTableIndex *>(&dialog);
    if (!index) return int(QDialog::Rejected);
    caption = index->GroupBox1()->title().toStdString();
    index->show();
    if (!RunUntil([&] { return index->Rows().size() >= 2 && !index->Running(); }, 20000))
      return int(QDialog::Rejected);
    index->ListView()->selectionModel()->select(
        QItemSelection(index->ListView()->model()->index(0, 0), index->ListView()->model()->index(1, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    index->UseSelectedInstances();
    return index->result();
  };
  drag("sysORDescr");
  ASSERT_EQ(dragged.size(), 2u);
  EXPECT_EQ(caption, " Select Table Instance(s) to Query ");
  ASSERT_EQ(graph->LegendList().size(), 3u);
  EXPECT_EQ(graph->LegendList()[1]->sGraphLineTitle, "127.0.0.1:sysOREntry.sysORDescr.1");
  EXPECT_EQ(graph->LegendList()[2]->sGraphLineTitle, "127.0.0.1:sysOREntry.sysORDescr.2");
  EXPECT_EQ(graph->LegendList()[2]->nNormalize, GPS_NORM_DELTA_DIV_SECOND);
  EXPECT_EQ(std::count(v.dialogs.begin(), v.dialogs.end(), "Choose graph line calculation method"), 1)
      << ::testing::PrintToString(v.dialogs);
  // Cancelled in the table-index window: nothing is added.
  v.answerWindow = nullptr;
  drag("sysORDescr");
  EXPECT_EQ(graph->LegendList().size(), 3u);

  // A tree node without a MIB object (a folder of the tree): refused.
  kx::qt::TreeItem folder = kx::qt::kTreeNone;
  const QAbstractItemModel *model = w.TreeView()->model();
  std::vector<QModelIndex> pending = {QModelIndex()};
  while (folder == kx::qt::kTreeNone && !pending.empty()) {
    const QModelIndex parent = pending.back();
    pending.pop_back();
    for (int row = 0; row < model->rowCount(parent) && folder == kx::qt::kTreeNone; ++row) {
      const QModelIndex index = model->index(row, 0, parent);
      const kx::qt::TreeItem item = w.MibParts().Model().ItemOf(index);
      if (!w.MibParts().Arbor().MibNode(item))
        folder = item;
      else
        pending.push_back(index);
    }
  }
  dragItem(folder, "a folder");
  ASSERT_EQ(dragged.size(), 4u);
  EXPECT_EQ(dragged[3].oid, "");
  EXPECT_EQ(graph->LegendList().size(), 3u);
  ASSERT_FALSE(v.dialogs.empty());
  EXPECT_EQ(v.dialogs.back(), "Invalid node is dropped to Performance Graph.");

  // The dropped series poll the agent: the scalar comes up, the octet
  // columns show their syntax in red.
  EXPECT_TRUE(QTest::qWaitFor([&] { return graph->LegendList()[0]->PollingState() == PS_UP; }, 15000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return graph->LegendCellRed(1, 9); }, 15000));
  TMibTreeDragSource::SetDragRunner(nullptr);
  graph->MarkModified(false);
  EXPECT_TRUE(graph->close());
}

// A node of the main window's MIB tree dragged onto an Info window's list
// joins the window's set, which runs; the title counts the new group.
TEST(MainWindowGraphTest, MibTreeNodesDragIntoAnInfoWindow) {
  REQUIRE_SNMPD();
  Vantage v({}, 0);
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.MibParts().RefreshLists();
  w.MibParts().Arbor().InitializeArborView();
  ASSERT_TRUE(w.Commands().Execute(cmToolsInfoStandard));
  TInfoForm *info = w.InfoForm(0);
  ASSERT_NE(info, nullptr);
  auto *list = info->findChild<QAbstractScrollArea *>(QStringLiteral("InfoListView"));
  ASSERT_NE(list, nullptr);
  const size_t before = info->Model().QuerySet().size();
  TMibTreeDragSource::SetDragRunner([&](QWidget *, QMimeData *data) {
    std::unique_ptr<QMimeData> owned(data);
    DropOnCentre(list->viewport(), data);
  });
  DragTreeItem(w, w.MibParts().Arbor().FindArborViewItem("sysUpTime"));
  TMibTreeDragSource::SetDragRunner({});
  const TQueryEntryList &set = info->Model().QuerySet();
  ASSERT_EQ(set.size(), before + 1);
  char text[256] = {};
  ASSERT_EQ(SnmpOidToStr(&AsQueryEntry(set.back())->m_StartOid, sizeof text, text), SNMPAPI_SUCCESS);
  EXPECT_STREQ(text, "1.3.6.1.2.1.1.3");
  EXPECT_TRUE(info->windowTitle().contains(QString::number(before + 1) + QStringLiteral(" OID groups")))
      << info->windowTitle().toStdString();
}

// With "Performance graph window" traced, the graph's polls and the agent's
// answers reach the main window's packet monitor; without, they do not.
TEST(MainWindowGraphTest, GraphTrafficReachesThePacketMonitorWhenTraced) {
  REQUIRE_SNMPD();
  Vantage v({}, 100);
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  TMonitorHook *hook = w.MonitorHook();
  ASSERT_NE(hook, nullptr);
  ASSERT_TRUE(hook->DoRecord(true));
  const int port = Agent::Get()->Port();
  // Polls a second apart: what counts is where they are traced, not when.
  (void)TRegistryIniFile::VantageSettings().WriteString("Preferences\\Graph Console", "Polling Interval",
                                                        "1");
  auto agentPackets = [&] {
    int count = 0;
    for (int i = 0; i < hook->GetDataCount(); ++i) {
      const TMonitorHookData *p = hook->GetDataDescriptor(i);
      if (p->nFDestPort == port || p->nFSourcePort == port) ++count;
    }
    return count;
  };
  for (const bool traced : {false, true}) {
    SCOPED_TRACE(traced ? "traced" : "not traced");
    // The switch as the run holds it (what the preferences dialog sets).
    w.Preferences().SetbMonitorTracePerformanceGraphWindows(traced);
    const int before = agentPackets();
    TGraphForm *graph = OpenEmptyGraph(w);
    ASSERT_NE(graph, nullptr);
    graph->ListViewLegendDragDrop("1.3.6.1.2.1.1.3");
    ASSERT_EQ(graph->LegendList().size(), 1u);
    TGraphLineDescriptor &series = *graph->LegendList()[0];
    ASSERT_TRUE(QTest::qWaitFor([&] { return series.PollingState() == PS_UP; }, 15000));
    // Two polls and their answers at least.
    const int polled = series.Descriptor()->nPollCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return series.Descriptor()->nPollCount() >= polled + 1; }, 15000));
    if (traced) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return agentPackets() >= before + 4; }, 10000)) << agentPackets();
      const TMonitorHookData *last = hook->GetDataDescriptor(hook->GetDataCount() - 1);
      EXPECT_TRUE(last->nFSnmpPacketType == 160 || last->nFSnmpPacketType == 162) << last->nFSnmpPacketType;
    } else {
      QTest::qWait(300);
      EXPECT_EQ(agentPackets(), before);
    }
    graph->MarkModified(false);
    EXPECT_TRUE(graph->close());
    (void)QTest::qWaitFor([&] { return w.KindWindows(wlGraph).empty(); }, 5000);
    ASSERT_TRUE(w.KindWindows(wlGraph).empty());
  }
}

}  // namespace
