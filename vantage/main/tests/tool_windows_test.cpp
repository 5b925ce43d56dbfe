// The windows the main window's tool commands open: info windows in their
// slots (the limit, the reuse of a closed one's number and menu place, the
// arrangement, the poll and log switches), the agent scan, compare,
// snapshot, USM users, VACM and multiple operations windows with the
// profile they get, the window list and the Windows dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include "common/RegistryIniFile.h"
#include "common/StaticTypes.h"
#include "common/StringList.h"
#include "common/ValueRendering.h"
#include "conduit/conduit.h"
#include "kxqt/Colors.h"
#include "kxqt/Commands.h"
#include "main/FormWindowsDlg.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/SnmpStatistics.h"
#include "main/Vantage.h"
#include "main/WindowList.h"
#include "mibnodegui/InfoForm.h"
#include "mibnodegui/InfoProperties.h"
#include "mibnodegui/MibNodeWindows.h"
#include "monitor/MonitorHook.h"
#include "multigui/SnmpMultiSet.h"
#include "preferences/PreferencesDlg.h"
#include "securitygui/RemoteUsmUsersWindow.h"
#include "snapshotgui/FormAgentSnapshot.h"
#include "snapshotgui/FormAgentSnapshotEx.h"
#include "snapshotgui/FormMimic.h"
#include "tablegui/FormDiscover.h"
#include "tablegui/FormDiscoverMibModules.h"
#include "testsupport/temp_env.h"
#include "vantagecontrols/KxListView.h"
#include "window_support.h"

namespace {

using namespace wintest;

TEST(InfoSlots, FirstFreeSlotLimitAndReuse) {
  TInfoSlots infoSlots;
  std::vector<std::unique_ptr<QWidget>> windows;
  for (int i = 0; i < kInfoFormsLimit; ++i) {
    const int slot = infoSlots.FirstFree();
    ASSERT_EQ(slot, i);
    windows.push_back(std::make_unique<QWidget>());
    infoSlots.Set(slot, windows.back().get());
  }
  EXPECT_EQ(infoSlots.Count(), 60);
  EXPECT_EQ(infoSlots.FirstFree(), -1);  // 60 open: none more, though slot 60 is free
  infoSlots.Clear(2);
  EXPECT_EQ(infoSlots.Count(), 59);
  EXPECT_EQ(infoSlots.FirstFree(), 2);  // the third window's number comes back
  infoSlots.Clear(2);                   // a second clear changes nothing
  EXPECT_EQ(infoSlots.Count(), 59);
  infoSlots.Clear(-1);
  infoSlots.Clear(kInfoFormSlots);
  EXPECT_EQ(infoSlots.At(kInfoFormSlots), nullptr);
  const std::vector<int> up = infoSlots.Slots(true), down = infoSlots.Slots(false);
  ASSERT_EQ(up.size(), 59u);
  EXPECT_EQ(up.front(), 0);
  EXPECT_EQ(up[2], 3);
  EXPECT_EQ(down.front(), 59);
  EXPECT_EQ(down.back(), 0);
}

TEST(ArrangeInfoWindows, ColumnsFromTheBottomLeft) {
  TArrangeArea area;
  area.screenWidth = 1000;
  area.screenHeight = 800;
  area.bottom = 40;  // a task bar at the bottom
  area.step = 20;
  const struct {
    const char *name;
    std::vector<TArrangedWindow> windows;
    std::vector<QPoint> corners;
  } cases[] = {
      {"none", {}, {}},
      {"one stack", {{300, 400}, {300, 400}, {300, 400}}, {{0, 460}, {0, 440}, {0, 420}}},
      // The third window would reach above the top: a new column.
      {"second column", {{730, 400}, {730, 400}, {730, 400}}, {{0, 30}, {0, 10}, {400, 30}}},
      // A column that would not fit returns to the first.
      {"back to the first column", {{730, 600}, {730, 600}, {730, 600}}, {{0, 30}, {0, 10}, {0, 30}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArrangeInfoWindows(area, c.windows), c.corners);
  }
  // Insets move the work area.
  area.left = 50;
  area.top = 30;
  EXPECT_EQ(ArrangeInfoWindows(area, {{100, 200}}), (std::vector<QPoint>{{50, 660}}));
}

class ToolWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    v_ = std::make_unique<Vantage>();
    ASSERT_TRUE(v_->Started());
    TZormVT32 &w = v_->Window();
    w.Preferences().SetbPollInfoForms(false);
    w.Preferences().SetbLogInfoForms(false);
    // An address typed into the box but never contacted; nobody answers there.
    w.AgentProfile().sFAgentAddress = "127.0.0.9";
    w.AgentProfile().dwFAgentSnmpPort = 9;
    w.AgentProfile().dwFTimeout = 1;
    w.AgentProfile().dwFRetransmits = 0;
    w.AgentBox()->setEditText(QStringLiteral("127.0.0.1"));
    w.Commands().Update();
  }
  void TearDown() override { v_.reset(); }
  TZormVT32 &W() { return v_->Window(); }
  std::vector<std::string> MenuTexts(const char *submenu) {
    std::vector<std::string> texts;
    if (QMenu *menu = W().WindowSubmenu(QString::fromUtf8(submenu)))
      for (QAction *a : menu->actions()) texts.push_back(a->text().toStdString());
    return texts;
  }
  bool Enabled(int id) {
    W().Commands().Update();
    const std::vector<QAction *> actions = W().Commands().Actions(id);
    return !actions.empty() && actions.front()->isEnabled();
  }
  // The windows closed with delete-on-close go now.
  static void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  static const TQueryEntry *Entry(TInfoForm *form, size_t i) {
    const TQueryEntryList &set = form->Model().QuerySet();
    return i < set.size() ? AsQueryEntry(set[i]) : nullptr;
  }

  kxtest::TempEnvironment env_;
  std::unique_ptr<Vantage> v_;
};

// "&New Info Window": the standard set on the typed address in the first
// free slot; 60 at most; a closed third window's number and menu place are
// taken again by the next one.
TEST_F(ToolWindowsTest, InfoWindowsLimitAndReuseOfAClosedNumber) {
  TZormVT32 &w = W();
  ASSERT_TRUE(Enabled(cmToolsInfoStandard));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(w.Commands().Execute(cmToolsInfoStandard));
  ASSERT_EQ(w.InfoFormsCount(), 4);
  TInfoForm *first = w.InfoForm(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->windowTitle().startsWith(QStringLiteral("Info 1 ")))
      << first->windowTitle().toStdString();
  EXPECT_EQ(first->Model().Profile().sFAgentAddress, "127.0.0.1");
  EXPECT_EQ(first->Model().Profile().dwFAgentSnmpPort, 9u);
  EXPECT_EQ(first->Model().QuerySet().size(), 6u);  // the factory set
  EXPECT_FALSE(first->Model().Polling());
  EXPECT_EQ(MenuTexts("&Info Windows"), (std::vector<std::string>{"Info 1  127.0.0.1", "Info 2  127.0.0.1",
                                                                  "Info 3  127.0.0.1", "Info 4  127.0.0.1"}));

  w.InfoForm(2)->close();  // the window deletes itself
  DeleteClosed();
  ASSERT_EQ(w.InfoFormsCount(), 3);
  EXPECT_EQ(w.InfoForm(2), nullptr);
  EXPECT_EQ(MenuTexts("&Info Windows").size(), 3u);
  w.AgentBox()->setEditText(QStringLiteral("127.0.0.2"));
  ASSERT_TRUE(w.Commands().Execute(cmToolsInfoStandard));
  ASSERT_NE(w.InfoForm(2), nullptr);
  EXPECT_TRUE(w.InfoForm(2)->windowTitle().startsWith(QStringLiteral("Info 3 ")));
  EXPECT_EQ(MenuTexts("&Info Windows"), (std::vector<std::string>{"Info 1  127.0.0.1", "Info 2  127.0.0.1",
                                                                  "Info 3  127.0.0.2", "Info 4  127.0.0.1"}));
  // A query set loaded in the properties dialog names its file in the
  // window's caption and its menu item.
  const std::string set = env_.Path("sets.mqsx").string();
  SetMibNodeModalRunner([&](QDialog *dialog, QWidget *) {
    auto *properties = dynamic_cast<TFormInfoProperties *>(dialog);
    if (properties == nullptr) return int(QDialog::Rejected);
    properties->ChooseFile = [&](bool) { return set; };
    properties->ButtonSaveClick();
    properties->ButtonLoadClick();
    return int(QDialog::Accepted);
  });
  w.InfoForm(1)->SpeedButtonPropertiesClick();
  SetMibNodeModalRunner(nullptr);
  EXPECT_EQ(w.InfoForm(1)->FileName(), set);
  EXPECT_TRUE(w.InfoForm(1)->windowTitle().endsWith(QString::fromStdString(" - [" + set + "]")))
      << w.InfoForm(1)->windowTitle().toStdString();
  EXPECT_EQ(MenuTexts("&Info Windows")[1], "Info 2  127.0.0.1 - [" + set + "]");

  while (w.InfoFormsCount() < kInfoFormsLimit) w.ToolsInfoStandardExecute();
  EXPECT_TRUE(w.InfoForm(59)->windowTitle().startsWith(QStringLiteral("Info 60 ")));
  for (int id : {cmToolsInfoStandard, cmToolsInfo1, cmToolsInfo2, cmToolsInfo1Menu})
    EXPECT_FALSE(Enabled(id)) << id;
  w.ToolsInfoStandardExecute();
  w.SpeedButtonInfoClick();
  EXPECT_EQ(w.InfoFormsCount(), kInfoFormsLimit);
  EXPECT_EQ(w.InfoForm(60), nullptr);
  // Only the prompt command says why.
  v_->dialogs.clear();
  w.SetMibNodeRClick("1.3.6.1.2.1.2.2.1.2");
  w.ToolsInfoPromptInstanceExecute();
  EXPECT_EQ(v_->dialogs, std::vector<std::string>{"Number of Info windows limit is riched."});

  // "Close All Windows" frees them all and empties the menu.
  ASSERT_TRUE(w.Commands().Execute(cmCloseall1));
  EXPECT_EQ(w.InfoFormsCount(), 0);
  EXPECT_TRUE(MenuTexts("&Info Windows").empty());
  EXPECT_TRUE(Enabled(cmToolsInfoStandard));
}

// "I&nfo Window" queries what the tree has selected: nothing selected the
// standard set, the root the whole tree, another node its subtree.
TEST_F(ToolWindowsTest, InfoWindowQueriesTheSelectedNode) {
  TZormVT32 &w = W();
  TMibArbor &arbor = w.MibParts().Arbor();
  ASSERT_NE(arbor.Root(), kx::qt::kTreeNone);
  w.MibParts().GoToItem(arbor.Root());
  ASSERT_TRUE(w.Commands().Execute(cmToolsInfo1Menu));
  TInfoForm *whole = w.InfoForm(0);
  ASSERT_NE(whole, nullptr);
  ASSERT_EQ(whole->Model().QuerySet().size(), 1u);
  EXPECT_EQ(Entry(whole, 0)->m_dwOperation, static_cast<DWORD>(kQueryTree));
  EXPECT_EQ(OidToText(Entry(whole, 0)->m_StartOid), "0");

  (void)w.InsertTreePath({{"iso", 1}, {"org", 3}, {"dod", 6}});
  ASSERT_EQ(w.SelectedNodeOid(), "1.3.6");
  ASSERT_TRUE(w.Commands().Execute(cmToolsInfo1Menu));
  TInfoForm *subtree = w.InfoForm(1);
  ASSERT_NE(subtree, nullptr);
  ASSERT_EQ(subtree->Model().QuerySet().size(), 1u);
  EXPECT_EQ(Entry(subtree, 0)->m_dwOperation, static_cast<DWORD>(kQuerySubtree));

  // The prompted instance: a cancelled prompt opens nothing, an answer one
  // window for that instance of the node.
  w.SetMibNodeRClick("1.3.6.1.2.1.2.2.1.2");
  ASSERT_TRUE(Enabled(cmToolsInfoPromptInstance));
  w.Seams().promptInstance = [](QWidget *, const std::string &, std::string *) { return false; };
  w.ToolsInfoPromptInstanceExecute();
  EXPECT_EQ(w.InfoFormsCount(), 2);
  w.Seams().promptInstance = [](QWidget *, const std::string &, std::string *instance) {
    *instance = "2";
    return true;
  };
  w.ToolsInfoPromptInstanceExecute();
  ASSERT_EQ(w.InfoFormsCount(), 3);
  const TQueryEntry *prompted = Entry(w.InfoForm(2), 0);
  ASSERT_NE(prompted, nullptr);
  EXPECT_EQ(prompted->m_dwOperation, static_cast<DWORD>(kQueryTableIndexes));
  EXPECT_EQ(prompted->m_sIndexPrefix, "1.3.6.1.2.1.2.2.1.2");
  ASSERT_TRUE(prompted->m_Indexes);
  ASSERT_EQ(prompted->m_Indexes->Count(), 1);
  EXPECT_EQ(prompted->m_Indexes->Strings(0), "2");
}

// The poll and log switches reach the open info windows and new ones.
TEST_F(ToolWindowsTest, PollSwitchReachesInfoWindows) {
  TZormVT32 &w = W();
  ASSERT_TRUE(w.Commands().Execute(cmToolsInfoStandard));
  ASSERT_TRUE(w.Commands().Execute(cmPolling1));
  EXPECT_TRUE(w.Preferences().bPollInfoForms());
  EXPECT_TRUE(w.InfoForm(0)->Model().Polling());
  ASSERT_TRUE(w.Commands().Execute(cmToolsInfoStandard));
  EXPECT_TRUE(w.InfoForm(1)->Model().Polling());
  ASSERT_TRUE(w.Commands().Execute(cmPolling1));
  EXPECT_FALSE(w.InfoForm(0)->Model().Polling());
  EXPECT_FALSE(w.InfoForm(1)->Model().Polling());
}

// The list look of the preferences: an info window's list takes it when the
// window is made, and a change reaches the lists of the open windows (the
// info windows' with the watermark).
TEST_F(ToolWindowsTest, TheListLookReachesTheListsOfTheOpenWindows) {
  TZormVT32 &w = W();
  TPreferencesDlg &p = w.Preferences();
  p.SetbUseAlternateLineColorInLists(true);
  p.SetnAlternateLineColorInLists(0x00F0E0D0);
  p.SetbDisplayWatermarkInLists(false);
  w.UpdatePreferences(false);
  ASSERT_TRUE(w.Commands().Execute(cmToolsInfoStandard));
  ASSERT_TRUE(w.Commands().Execute(cmActionMonitor));
  ASSERT_TRUE(w.Commands().Execute(cmToolsDiscoverMibModules));
  ASSERT_TRUE(w.Commands().Execute(cmActionMultipleOperations));
  ASSERT_TRUE(w.Commands().Execute(cmToolsAgentUsmUsers));
  TInfoForm *info = w.InfoForm(0);
  ASSERT_TRUE(info && w.TraceWindow() && w.DiscoverForm());
  auto *trace =
      dynamic_cast<TKxListView *>(w.TraceWindow()->findChild<QWidget *>(QStringLiteral("ListViewMonitor")));
  auto *scan = dynamic_cast<TFormDiscoverMibModules *>(w.KindWindows(wlAgentScan).at(0).data());
  auto *multi = dynamic_cast<TFormSnmpMultiSet *>(w.KindWindows(wlMultiSet).at(0).data());
  ASSERT_TRUE(scan && multi);
  auto *infoList = dynamic_cast<TKxListView *>(info->findChild<QWidget *>(QStringLiteral("InfoListView")));
  ASSERT_TRUE(infoList && trace);
  EXPECT_TRUE(infoList->bUseAlternateLineColoring());
  EXPECT_EQ(infoList->nAlternateLineColor(), 0x00F0E0D0u);
  EXPECT_FALSE(infoList->bDisplayWatermark());

  p.SetbUseAlternateLineColorInLists(false);
  p.SetnAlternateLineColorInLists(0x00102030);
  p.SetbDisplayWatermarkInLists(true);
  w.UpdatePreferences(false);
  const std::pair<const char *, TKxListView *> lists[] = {{"info", infoList},
                                                          {"trace", trace},
                                                          {"scan", scan->ListView()},
                                                          {"discovery", w.DiscoverForm()->ListView()}};
  for (const auto &[name, list] : lists) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(list->bUseAlternateLineColoring());
    EXPECT_EQ(list->nAlternateLineColor(), 0x00102030u);
  }
  EXPECT_TRUE(infoList->bDisplayWatermark());
  ASSERT_EQ(w.KindWindows(wlUsmUsers).size(), 1u);
  QTreeWidget *users = w.KindWindows(wlUsmUsers)[0]->findChild<QTreeWidget *>();
  ASSERT_NE(users, nullptr);
  for (QTreeWidget *list : {multi->ListViewBindings, multi->ListViewSets, users}) {
    EXPECT_FALSE(list->alternatingRowColors());
    EXPECT_EQ(list->palette().color(QPalette::AlternateBase), kx::qt::ColorFromRef(0x00102030));
  }
  // A window first shown afterwards takes the look as it shows.
  w.SnmpStatisticsExecute();
  ASSERT_NE(w.StatisticsForm(), nullptr);
  EXPECT_EQ(w.StatisticsForm()->List()->palette().color(QPalette::AlternateBase),
            kx::qt::ColorFromRef(0x00102030));
}

// With "Info windows" traced, an info window's requests and answers reach
// the main window's packet monitor; without, they do not.
TEST_F(ToolWindowsTest, InfoWindowTrafficReachesThePacketMonitorWhenTraced) {
  REQUIRE_SNMPD();
  TZormVT32 &w = W();
  TMonitorHook *hook = w.MonitorHook();
  ASSERT_NE(hook, nullptr);
  ASSERT_TRUE(hook->DoRecord(true));
  w.AgentProfile().sFAgentAddress = "127.0.0.1";
  w.AgentProfile().dwFAgentSnmpPort = static_cast<uint32_t>(Agent::Get()->Port());
  w.AgentProfile().dwFSnmpProtocolVersion = SPV_SNMPv2c;
  w.AgentProfile().dwFTimeout = 2;
  w.AgentProfile().dwFRetransmits = 1;
  for (const bool traced : {false, true}) {
    SCOPED_TRACE(traced ? "traced" : "not traced");
    w.Preferences().SetbMonitorTraceInfoWindows(traced);
    const int before = hook->GetDataCount();
    ASSERT_TRUE(w.Commands().Execute(cmToolsInfoStandard));
    TInfoForm *form = w.InfoForm(traced ? 1 : 0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Model().MonitorHookProvider(), traced ? hook : nullptr);
    ASSERT_TRUE(RunUntil([&] { return form->Model().State() != IS_WORKING; }, 30000));
    if (traced) {
      // A request and its answer at least, delivered through the hook's window.
      EXPECT_TRUE(RunUntil([&] { return hook->GetDataCount() >= before + 2; }, 10000));
    } else {
      RunUntil([] { return false; }, 300);
      EXPECT_EQ(hook->GetDataCount(), before);
    }
  }
}

// "&Arrange 1 .. Max" stacks the info windows upward from slot 0, "Arrange
// &Max .. 1" from the last; minimised windows are not moved.
TEST_F(ToolWindowsTest, ArrangeStacksTheInfoWindowsBySlot) {
  TZormVT32 &w = W();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.Commands().Execute(cmToolsInfoStandard));
  for (int i = 0; i < 3; ++i) w.InfoForm(i)->resize(300, 200);
  Settle(50);
  ASSERT_TRUE(w.Commands().Execute(cmCascade1));
  const int y0 = w.InfoForm(0)->y(), y1 = w.InfoForm(1)->y(), y2 = w.InfoForm(2)->y();
  EXPECT_GT(y0, y1);
  EXPECT_GT(y1, y2);
  EXPECT_EQ(w.InfoForm(0)->x(), w.InfoForm(1)->x());
  ASSERT_TRUE(w.Commands().Execute(cmCascade2));
  EXPECT_EQ(w.InfoForm(2)->y(), y0);
  EXPECT_EQ(w.InfoForm(0)->y(), y2);

  for (int i = 0; i < 3; ++i) w.InfoForm(i)->move(10 + i, 10 + i);
  ASSERT_TRUE(w.Commands().Execute(cmMinimizeAll1));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.InfoForm(i)->isMinimized());
  ASSERT_TRUE(w.Commands().Execute(cmCascade1));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.InfoForm(i)->pos(), QPoint(10 + i, 10 + i));
  ASSERT_TRUE(w.Commands().Execute(cmMaximizaAll1));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.InfoForm(i)->isMinimized());
}

// Each tool command opens its window on a copy of the profile with the
// typed address (the VACM window keeps the profile's own), lists it by kind
// with its item in the kind's submenu.
TEST_F(ToolWindowsTest, ToolCommandsOpenTheirWindowsWithTheTypedAddress) {
  TZormVT32 &w = W();
  for (int id : {cmToolsDiscoverMibModules, cmToolsAgentSnapshot, cmToolsAgentSnapshotEx,
                 cmToolsAgentUsmUsers, cmActionMultipleOperations})
    ASSERT_TRUE(Enabled(id)) << id;
  // The program gives the VACM wizard; without a window to open the command is off.
  EXPECT_TRUE(static_cast<bool>(w.Seams().openVacm));
  auto wizard = w.Seams().openVacm;
  w.Seams().openVacm = nullptr;
  w.Commands().Update();
  EXPECT_FALSE(w.Commands().Execute(cmToolsAgentVacm));
  w.Seams().openVacm = wizard;

  ASSERT_TRUE(w.Commands().Execute(cmToolsDiscoverMibModules));
  ASSERT_EQ(w.KindWindows(wlAgentScan).size(), 1u);
  auto *scan = dynamic_cast<TFormDiscoverMibModules *>(w.KindWindows(wlAgentScan)[0].data());
  ASSERT_NE(scan, nullptr);
  EXPECT_EQ(scan->AgentProfile().sFAgentAddress, "127.0.0.1");
  EXPECT_EQ(scan->AgentProfile().dwFAgentSnmpPort, 9u);
  ASSERT_EQ(MenuTexts("A&gent Scan Windows").size(), 1u);
  EXPECT_EQ(MenuTexts("A&gent Scan Windows")[0], scan->windowTitle().toStdString());

  ASSERT_TRUE(w.Commands().Execute(cmToolsAgentSnapshotMenu));
  auto *compare = dynamic_cast<TFormAgentSnapshot *>(w.KindWindows(wlAgentCompare).at(0).data());
  ASSERT_NE(compare, nullptr);
  EXPECT_EQ(compare->GetSide(csLeft).ap.sFAgentAddress, "127.0.0.1");
  EXPECT_EQ(compare->GetSide(csRight).ap.sFAgentAddress, "127.0.0.1");
  EXPECT_FALSE(compare->bFDiscoveryCompareTwoAgents);
  EXPECT_EQ(MenuTexts("Age&nt Compare Windows").size(), 1u);

  ASSERT_TRUE(w.Commands().Execute(cmToolsAgentSnapshotExMenu));
  ASSERT_TRUE(w.Commands().Execute(cmToolsAgentSnapshotEx));
  ASSERT_EQ(w.KindWindows(wlAgentSnapshot).size(), 2u);
  auto *snapshot = dynamic_cast<TFormAgentSnapshotEx *>(w.KindWindows(wlAgentSnapshot)[1].data());
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->ap.sFAgentAddress, "127.0.0.1");
  EXPECT_EQ(MenuTexts("Agent &Snapshot Windows").size(), 2u);

  ASSERT_TRUE(w.Commands().Execute(cmToolsAgentUsmUsers));
  ASSERT_EQ(w.KindWindows(wlUsmUsers).size(), 1u);
  EXPECT_NE(dynamic_cast<TFormRemoteUsmUsers *>(w.KindWindows(wlUsmUsers)[0].data()), nullptr);
  EXPECT_EQ(MenuTexts("Agent USM Users Windows"), std::vector<std::string>{"127.0.0.1"});

  // The window builds its operations from the node as it first shows: the
  // node must reach it before that.
  struct TFirstShow : QObject {
    std::string node = "(not shown)";
    bool eventFilter(QObject *watched, QEvent *event) override {
      if (event->type() == QEvent::Show)
        if (auto *window = dynamic_cast<TFormSnmpMultiSet *>(watched); window && node == "(not shown)")
          node = window->MibNode();
      return false;
    }
  } firstShow;
  qApp->installEventFilter(&firstShow);
  w.SetMibNodeRClick("1.3.6.1.2.1.1");
  ASSERT_TRUE(w.Commands().Execute(cmActionMultipleOperations));
  qApp->removeEventFilter(&firstShow);
  EXPECT_EQ(firstShow.node, "1.3.6.1.2.1.1");
  auto *multi = dynamic_cast<TFormSnmpMultiSet *>(w.KindWindows(wlMultiSet).at(0).data());
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(multi->ap.sFAgentAddress, "127.0.0.1");
  EXPECT_EQ(MenuTexts("Multi Set Windows").size(), 1u);
  EXPECT_EQ(multi->ListViewSets->alternatingRowColors(), w.Preferences().bUseAlternateLineColorInLists());

  std::string vacmAddress;
  QPointer<QWidget> vacm;
  w.Seams().openVacm = [&](QWidget *owner, const TAgentProfile &profile) {
    vacmAddress = profile.sFAgentAddress;
    vacm = new QWidget(owner, Qt::Window);
    vacm->setAttribute(Qt::WA_DeleteOnClose);
    return vacm.data();
  };
  ASSERT_TRUE(w.Commands().Execute(cmToolsAgentVacm));
  EXPECT_EQ(vacmAddress, "127.0.0.9");
  ASSERT_FALSE(vacm.isNull());
  EXPECT_TRUE(vacm->isVisible());
  EXPECT_EQ(MenuTexts("Agent VACM Windows"), std::vector<std::string>{"127.0.0.9"});

  // A closed window leaves its list and its menu item.
  vacm->close();
  DeleteClosed();
  ASSERT_TRUE(vacm.isNull());
  EXPECT_TRUE(w.KindWindows(wlVacm).empty());
  EXPECT_TRUE(MenuTexts("Agent VACM Windows").empty());

  ASSERT_TRUE(w.Commands().Execute(cmCloseall1));
  for (TWindowKindList kind : {wlAgentScan, wlAgentCompare, wlAgentSnapshot, wlUsmUsers, wlMultiSet})
    EXPECT_TRUE(w.KindWindows(kind).empty()) << kind;
  EXPECT_TRUE(MenuTexts("Agent &Snapshot Windows").empty());
}

// Discovery opened while hidden starts from the agent in use: the main
// profile (version, community, port) with the typed address, whose network
// is the range when none is stored.
TEST_F(ToolWindowsTest, DiscoveryStartsFromTheAgentInUse) {
  TZormVT32 &w = W();
  w.AgentProfile().dwFSnmpProtocolVersion = SPV_SNMPv2c;
  w.AgentProfile().sFCommunity = "kxread";
  TFormDiscover *discover = w.DiscoverForm();
  ASSERT_NE(discover, nullptr);
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  for (const char *section : {"HistoryLists\\Start Discovery", "HistoryLists\\Stop Discovery"})
    (void)ini.EraseSection(section);
  ASSERT_TRUE(w.Commands().Execute(cmToolsDiscover));
  ASSERT_TRUE(discover->isVisible());
  const TAgentProfile &ap = discover->Engine().ap;
  EXPECT_EQ(ap.sFAgentAddress, "127.0.0.1");
  EXPECT_EQ(ap.dwFAgentSnmpPort, 9u);
  EXPECT_EQ(ap.dwFSnmpProtocolVersion, SPV_SNMPv2c);
  EXPECT_EQ(ap.sFCommunity, "kxread");
  EXPECT_EQ(discover->ComboBoxStartDiscover()->currentText(), "127.0.0.1");
  EXPECT_EQ(discover->ComboBoxStopDiscover()->currentText(), "127.0.0.254");
  discover->hide();
}

// Windows still open when Vantage ends keep what was typed into them, as
// when they are closed first: the discovery range and the simulator's file.
TEST_F(ToolWindowsTest, WindowsOpenAtTheEndKeepTheirSettings) {
  TZormVT32 &w = W();
  ASSERT_TRUE(w.Commands().Execute(cmToolsDiscover));
  TFormDiscover *discover = w.DiscoverForm();
  ASSERT_TRUE(discover != nullptr && discover->isVisible());
  discover->ComboBoxStopDiscover()->setEditText(QStringLiteral("127.0.0.6"));
  w.ActionSimulatorExecute();
  TFormMimic *mimic = w.MimicForm();
  ASSERT_TRUE(mimic != nullptr && mimic->isVisible());
  const std::string file = env_.Path("agent one.asfx").string();
  mimic->EditAgentSnapshot()->setText(QString::fromStdString(file));
  v_.reset();

  v_ = std::make_unique<Vantage>();
  ASSERT_TRUE(v_->Started());
  ASSERT_TRUE(W().Commands().Execute(cmToolsDiscover));
  EXPECT_EQ(W().DiscoverForm()->ComboBoxStopDiscover()->currentText(), QStringLiteral("127.0.0.6"));
  W().ActionSimulatorExecute();
  ASSERT_NE(W().MimicForm(), nullptr);
  EXPECT_EQ(W().MimicForm()->EditAgentSnapshot()->text().toStdString(), file);
}

// "Close All Windows" closes the simulator as its own close does: what was
// changed in it is written, and the window opened again shows it.
TEST_F(ToolWindowsTest, CloseAllWindowsKeepsTheSimulatorsSettings) {
  TZormVT32 &w = W();
  w.ActionSimulatorExecute();
  QPointer<TFormMimic> mimic = w.MimicForm();
  ASSERT_TRUE(mimic && mimic->isVisible());
  const std::string file = env_.Path("closed all.asfx").string();
  mimic->EditAgentSnapshot()->setText(QString::fromStdString(file));
  ASSERT_TRUE(w.Commands().Execute(cmCloseall1));
  EXPECT_TRUE(mimic.isNull());
  w.ActionSimulatorExecute();
  ASSERT_NE(w.MimicForm(), nullptr);
  EXPECT_EQ(w.MimicForm()->EditAgentSnapshot()->text().toStdString(), file);
}

// The console and the simulator come back where the user put them, also
// over the main window's menu bar, where a window the program places itself
// is moved below it.
TEST_F(ToolWindowsTest, ToolWindowsPlacedByTheUserComeBackThere) {
  TZormVT32 &w = W();
  const QPoint over = w.menuBar()->mapToGlobal(QPoint(20, 0));
  ASSERT_TRUE(w.Commands().Execute(cmToolsDinvale));
  w.ActionSimulatorExecute();
  ASSERT_TRUE(w.Commands().Execute(cmActionMonitor));
  ASSERT_TRUE(w.Commands().Execute(cmToolsAgentUsmUsers));
  QWidget *console = w.NotificationConsole();
  TFormMimic *mimic = w.MimicForm();
  QWidget *trace = w.TraceWindow();
  ASSERT_TRUE(console && mimic && trace);
  ASSERT_EQ(w.KindWindows(wlUsmUsers).size(), 1u);
  QWidget *users = w.KindWindows(wlUsmUsers)[0].data();
  for (QWidget *window : {console, static_cast<QWidget *>(mimic), trace, users}) window->move(over);
  QApplication::processEvents();
  // Hidden and shown again in the same run, the console stays there.
  console->hide();
  console->show();
  QApplication::processEvents();
  EXPECT_EQ(console->pos(), over);
  // Closed, the trace and users windows write their place.
  trace->close();
  users->close();
  QApplication::processEvents();
  v_.reset();

  v_ = std::make_unique<Vantage>();
  ASSERT_TRUE(v_->Started());
  const QRect menu(W().menuBar()->mapToGlobal(QPoint(0, 0)), W().menuBar()->size());
  ASSERT_TRUE(menu.contains(over)) << "the main window came back elsewhere";
  ASSERT_TRUE(W().Commands().Execute(cmToolsDinvale));
  W().ActionSimulatorExecute();
  QApplication::processEvents();
  ASSERT_TRUE(W().NotificationConsole() && W().MimicForm());
  EXPECT_EQ(W().NotificationConsole()->pos(), over);
  EXPECT_EQ(W().MimicForm()->pos(), over);
  ASSERT_TRUE(W().Commands().Execute(cmActionMonitor));
  ASSERT_TRUE(W().Commands().Execute(cmToolsAgentUsmUsers));
  QApplication::processEvents();
  ASSERT_NE(W().TraceWindow(), nullptr);
  EXPECT_EQ(W().TraceWindow()->pos(), over);
  ASSERT_EQ(W().KindWindows(wlUsmUsers).size(), 1u);
  EXPECT_EQ(W().KindWindows(wlUsmUsers)[0]->pos(), over);
}

// A window the discovery window asks for gets the discovered agent's
// parameters instead of the main window's; the whole-tree flag makes an info
// window walk the whole tree. Without the request the main profile stays.
TEST_F(ToolWindowsTest, DiscoveryHandOverGivesTheDiscoveredAgent) {
  REQUIRE_SNMPD();
  const uint32_t port = static_cast<uint32_t>(Agent::Get()->Port());
  TZormVT32 &w = W();
  TFormDiscover *discover = w.DiscoverForm();
  ASSERT_NE(discover, nullptr);
  TAgentProfile &ap = discover->Engine().ap;
  ap.dwFAgentSnmpPort = port;
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.sFCommunity = "public";
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 0;
  discover->ComboBoxStartDiscover()->setEditText(QStringLiteral("127.0.0.1"));
  discover->ComboBoxStopDiscover()->setEditText(QStringLiteral("127.0.0.1"));
  discover->SpeedButtonStartDiscoverClick();
  ASSERT_TRUE(RunUntil([&] { return !discover->Engine().Pending(); }, 40000));
  ASSERT_EQ(discover->Engine().DiscoverList().size(), 1u);
  // The list shows what was found at its once-a-second refresh (the window
  // is not shown here, so its timer does not run).
  discover->TimerUpdateTimer();
  ASSERT_EQ(discover->ListView()->model()->rowCount(), 1);

  discover->DiscoverFormStartInfoFormPending = true;
  discover->DiscoverFormStartInfoFormWholeArbor = true;
  discover->nHandOverRow = 0;
  w.SpeedButtonInfoClick();
  ASSERT_NE(w.InfoForm(0), nullptr);
  EXPECT_EQ(w.InfoForm(0)->Model().Profile().dwFAgentSnmpPort, port);
  ASSERT_EQ(w.InfoForm(0)->Model().QuerySet().size(), 1u);
  EXPECT_EQ(Entry(w.InfoForm(0), 0)->m_dwOperation, static_cast<DWORD>(kQueryTree));
  w.ToolsAgentSnapshotExMenuExecute();
  w.ToolsDiscoverMibModulesExecute();
  discover->nFLeftSideCompareAbsoluteIndex = 0;
  discover->nFRightSideCompareAbsoluteIndex = 0;
  w.ToolButtonAgentSnapshotClick();
  auto *snapshot = dynamic_cast<TFormAgentSnapshotEx *>(w.KindWindows(wlAgentSnapshot).at(0).data());
  auto *scan = dynamic_cast<TFormDiscoverMibModules *>(w.KindWindows(wlAgentScan).at(0).data());
  auto *compare = dynamic_cast<TFormAgentSnapshot *>(w.KindWindows(wlAgentCompare).at(0).data());
  ASSERT_TRUE(snapshot && scan && compare);
  EXPECT_EQ(snapshot->ap.dwFAgentSnmpPort, port);
  EXPECT_EQ(scan->AgentProfile().dwFAgentSnmpPort, port);
  EXPECT_EQ(compare->GetSide(csLeft).ap.dwFAgentSnmpPort, port);
  EXPECT_EQ(compare->GetSide(csRight).ap.dwFAgentSnmpPort, port);
  EXPECT_TRUE(compare->bFDiscoveryCompareTwoAgents);

  discover->DiscoverFormStartInfoFormPending = false;
  discover->DiscoverFormStartInfoFormWholeArbor = false;
  // The discovery window's own actions reach the main window: an info
  // window and a scan window for the selected agent, its address in the
  // agent-address history; "Contact" makes it the main window's agent.
  discover->ListView()->selectionModel()->select(discover->ListView()->model()->index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  discover->PopupMenuDiscoveryPopup(0);
  discover->DiscoverListViewDblClick();
  ASSERT_NE(w.InfoForm(1), nullptr);
  EXPECT_EQ(w.InfoForm(1)->Model().Profile().dwFAgentSnmpPort, port);
  discover->DiscoveryScanAgentForMibsClick();
  ASSERT_EQ(w.KindWindows(wlAgentScan).size(), 2u);
  auto *scanned = dynamic_cast<TFormDiscoverMibModules *>(w.KindWindows(wlAgentScan).at(1).data());
  ASSERT_NE(scanned, nullptr);
  EXPECT_EQ(scanned->AgentProfile().dwFAgentSnmpPort, port);
  bool listed = false;
  for (int i = 0; i < w.AgentHistory().Count(); ++i)
    listed = listed || w.AgentHistory().Item(i) == "127.0.0.1";
  EXPECT_TRUE(listed);
  discover->DiscoveryContactClick();
  EXPECT_EQ(w.AgentProfile().dwFAgentSnmpPort, port);
  EXPECT_EQ(w.AgentBox()->currentText(), "127.0.0.1");
  EXPECT_FALSE(discover->DiscoverFormStartInfoFormPending);
  w.AgentProfile().dwFAgentSnmpPort = 9;
  w.ToolsAgentSnapshotExMenuExecute();
  auto *plain = dynamic_cast<TFormAgentSnapshotEx *>(w.KindWindows(wlAgentSnapshot).at(1).data());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->ap.dwFAgentSnmpPort, 9u);
  EXPECT_EQ(plain->ap.sFAgentAddress, "127.0.0.1");
}

// The statistics window joins the window list when activated and shows in
// the Windows dialog with its kind; "Close All Windows" frees it.
TEST_F(ToolWindowsTest, StatisticsWindowInTheWindowList) {
  TZormVT32 &w = W();
  w.SnmpStatisticsExecute();
  QPointer<TSnmpStatisticsDlg> statistics = w.StatisticsForm();
  ASSERT_FALSE(statistics.isNull());
  statistics->activateWindow();
  (void)w.PushLastWindow(statistics);  // where the platform reports no activation
  ASSERT_TRUE(RunUntil(
      [&] {
        const std::vector<QWidget *> open = w.OpenWindows();
        return std::find(open.begin(), open.end(), statistics.data()) != open.end();
      },
      5000));
  TFormWindowsDlg dialog(&w, w.OpenWindows());
  bool found = false;
  for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
    found = found || dialog.List()->topLevelItem(i)->text(0) == QStringLiteral("SNMP Statistics");
  EXPECT_TRUE(found);
  ASSERT_TRUE(w.Commands().Execute(cmCloseall1));
  EXPECT_TRUE(statistics.isNull());
  EXPECT_EQ(w.StatisticsForm(), nullptr);
}

// "Activate" in the Windows dialog leaves the chosen window in front: the
// dialog's closing gives the activation back to its owner, the main window,
// as a window manager does, and that must not cover the window just chosen.
TEST_F(ToolWindowsTest, TheWindowsDialogLeavesTheChosenWindowInFront) {
  TZormVT32 &w = W();
  w.SnmpStatisticsExecute();
  QPointer<TSnmpStatisticsDlg> statistics = w.StatisticsForm();
  ASSERT_FALSE(statistics.isNull());
  (void)w.PushLastWindow(statistics);
  w.activateWindow();
  ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == &w; }, 5000));
  bool chosen = false;
  v_->answerWindow = [&](QDialog &dialog) {
    auto *windows = dynamic_cast<TFormWindowsDlg *>(&dialog);
    if (!windows) return int(QDialog::Rejected);
    QTreeWidget *list = windows->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == QStringLiteral("SNMP Statistics")) {
        list->setCurrentItem(list->topLevelItem(i));
        list->topLevelItem(i)->setSelected(true);
        chosen = true;
      }
    windows->ButtonActivateClick();
    w.activateWindow();  // the owner takes the activation back as the dialog closes
    return windows->result();
  };
  w.ActionWindowsExecute();
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(RunUntil([&] { return QApplication::activeWindow() == statistics.data(); }, 5000))
      << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
}

// Stand-ins named as the real window classes.
namespace standin {
class TFormTableQuery : public QWidget {};
class TInfoForm : public QWidget {};
class TFormMimic : public QWidget {};
class TFormRemoteUsmUsers : public QWidget {};
}  // namespace standin

// The Windows dialog: its kinds' pictures, sorting by a column without
// regard to case with the direction flipping, the size and column widths
// kept in the settings.
TEST(WindowsDialog, KindPicturesSortingAndSettings) {
  kxtest::TempEnvironment env;
  standin::TFormTableQuery table;
  standin::TInfoForm info;
  standin::TFormMimic mimic;
  standin::TFormRemoteUsmUsers users;
  table.setWindowTitle("b table");
  info.setWindowTitle("Info 1");
  mimic.setWindowTitle("a mimic");
  users.setWindowTitle("C users");
  {
    TFormWindowsDlg dialog(nullptr, {&table, &info, &mimic, &users});
    EXPECT_EQ(dialog.sizeHint(), QSize(600, 400));
    QTreeWidget *list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(list->topLevelItem(i)->icon(0).isNull()) << i;
    EXPECT_EQ(list->topLevelItem(2)->text(0).toStdString(), "Mimic");
    EXPECT_EQ(list->topLevelItem(3)->text(0).toStdString(), "Agent USM Users");
    auto column = [&](int c) {
      std::vector<std::string> texts;
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(list->topLevelItem(i)->text(c).toStdString());
      return texts;
    };
    dialog.ListViewWindowsColumnClick(1);
    EXPECT_EQ(column(1), (std::vector<std::string>{"a mimic", "b table", "C users", "Info 1"}));
    dialog.ListViewWindowsColumnClick(1);
    EXPECT_EQ(column(1), (std::vector<std::string>{"Info 1", "C users", "b table", "a mimic"}));
    dialog.ListViewWindowsColumnClick(0);
    EXPECT_EQ(column(0), (std::vector<std::string>{"Agent USM Users", "Info", "Mimic", "Table"}));
    dialog.resize(700, 450);
    list->setColumnWidth(0, 123);
  }
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  EXPECT_EQ(ini.ReadInteger("Layouts\\WindowsDialog", "Width", 0), 700);
  EXPECT_EQ(ini.ReadInteger("Layouts\\WindowsDialog", "Height", 0), 450);
  EXPECT_EQ(ini.ReadInteger("Preferences\\WindowsDialog", "NameWidth", 0), 123);
  EXPECT_EQ(ini.ReadInteger("Preferences\\WindowsDialog", "InitialColumnSorted", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Preferences\\WindowsDialog", "InitialSortDirection", -1), 0);
  TFormWindowsDlg again(nullptr, {&table});
  EXPECT_EQ(again.sizeHint(), QSize(700, 450));
  EXPECT_EQ(again.List()->columnWidth(0), 123);
  // Opened unsorted: the list order stays.
  EXPECT_FALSE(again.List()->header()->isSortIndicatorShown());
}

}  // namespace
