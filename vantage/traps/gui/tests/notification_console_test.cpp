// The console window offscreen: the tail of the live list, the "No" caption
// during a live search, sorting by column, deletion, file tabs and their
// closing, stored columns and panel, the pop-up menus, the properties
// dialog and the port and transport picker.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>
#include <map>
#include <set>

#include "common/RegistryIniFile.h"
#include "dialog_driver.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/TaskDialog.h"
#include "snmpvalues/TimeStamps.h"
#include "traps/NotifyFiles.h"
#include "traps/NotifyReport.h"
#include "traps_test_support.h"
#include "trapsgui/NotificationConsole.h"
#include "trapsgui/NotifyDialogs.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

namespace fs = std::filesystem;

// A received-like SNMPv2c trap from the given source port.
TSnmpMessagePtr Trap(int n, uint16_t sourcePort) {
  auto m = std::make_unique<TSnmpMessage>();
  m->m_nDateTime = UnixToDateTime(1772632987) + n / 86400000.0;
  m->m_nProtocolVersion = 2;
  m->m_nPduType = SNMP_PDU_TRAP;
  m->m_nProtocolKind = 2;
  m->m_sAgentEntity = "127.0.0.1";
  m->m_wAgentPort = sourcePort;
  m->m_sManagerEntity = "127.0.0.1";
  m->m_wManagerPort = 162;
  m->m_wAgentTransport = 1;
  smiOID name{0, nullptr}, trap{0, nullptr};
  smiVALUE v{};
  SnmpStrToOid("1.3.6.1.2.1.1.3.0", &name);
  v.syntax = SNMP_SYNTAX_TIMETICKS;
  v.value.uNumber = static_cast<smiUINT32>(n);
  m->AddBinding(name, v);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&name));
  SnmpStrToOid("1.3.6.1.6.3.1.1.4.1.0", &name);
  SnmpStrToOid(n % 2 ? "1.3.6.1.6.3.1.1.5.3" : "1.3.6.1.6.3.1.1.5.4", &trap);
  v.syntax = SNMP_SYNTAX_OID;
  v.value.oid = trap;
  m->AddBinding(name, v);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&name));
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&trap));
  m->GetTrapName();
  return m;
}

class ConsoleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from the stored defaults.
    const auto stored = TRegistryIniFile::VantageSettings();
    (void)stored.EraseSection("Preferences\\Dinvale");
    (void)stored.EraseSection("Layouts\\Dinvale");
    Open();
  }
  void Open(TNotificationConsoleHost host = {}) {
    TDinvaleSettings settings;
    console_ = std::make_unique<TNotificationConsole>(settings, std::move(host), false);
    console_->ask = [this](const TNotifyQuestion &q) {
      questions_.push_back(q.title);
      return answer_;
    };
    console_->showError = [this](const std::string &text) { errors_.push_back(text); };
    console_->showInformation = [this](const std::string &text) { infos_.push_back(text); };
    console_->resize(800, 400);
    console_->show();
  }
  // A console whose live list keeps at most limit notifications.
  void OpenWithLimit(int limit) {
    TNotificationConsoleHost host;
    host.maxNotifications = [limit] { return limit; };
    Open(std::move(host));
  }
  // Notifications first.. from one source port, each arrival dropping the
  // oldest tenth at the limit, then the refresh tick.
  void ReceiveAtTheLimit(int first, int count) {
    for (int i = first; i < first + count; ++i) console_->Core().AppendReceived(Trap(i, 2000));
    console_->UpdateTimerTick();
  }
  void Receive(int count, int first = 0) {
    for (int i = first; i < first + count; ++i) {
      TSnmpMessagePtr m = Trap(i, static_cast<uint16_t>(2000 - i % 5));
      console_->Core().Current().IncrementStatistics(*m);
      console_->Core().TrapsList().push_back(std::move(m));
    }
    console_->UpdateTimerTick();
  }
  // Shows the source port column (not among the defaults: No, Time,
  // Notification, Version, Message Type, Destination Address, Destination
  // Port, Transport); its visible position, -1 when it does not show.
  int ShowSourcePortColumn() {
    std::array<bool, kNotifyColumnCount> shown = console_->Columns().shown;
    shown[7] = true;
    console_->ApplyProperties(true, shown);
    for (int v = 0; v < console_->Columns().VisibleCount(); ++v)
      if (console_->Columns().AbsoluteColumn(v) == 7) return v;
    return -1;
  }
  std::vector<QString> Column(int visible) {
    std::vector<QString> out;
    for (int r = 0; r < console_->List()->Model().RowCount(); ++r)
      out.push_back(console_->CellText(r, visible));
    return out;
  }
  std::unique_ptr<TNotificationConsole> console_;
  std::vector<std::string> questions_, errors_, infos_;
  int answer_ = 100;
};

TEST_F(ConsoleWindow, TailFollowingKeepsTheNewestRowSelected) {
  Receive(5);
  TKxListView *list = console_->List();
  ASSERT_EQ(list->Model().RowCount(), 5);
  EXPECT_EQ(console_->CellText(0, 0), "1");
  list->selectionModel()->select(list->Model().index(4, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Receive(3, 5);
  EXPECT_EQ(list->SelectedRows(), std::vector<int>{7});
  // An earlier row stays where it is.
  list->selectionModel()->select(list->Model().index(2, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Receive(2, 8);
  EXPECT_EQ(list->SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(console_->StatusPanel(1)->text(), "10");
  // One selected row shows its details; two empty them.
  ASSERT_EQ(console_->Details()->topLevelItemCount(), 1);
  list->selectionModel()->select(list->Model().index(3, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(console_->Details()->topLevelItemCount(), 0);
}

// At the limit the oldest tenth goes: the selected notification stays
// selected at its new row, with its details; a dropped one leaves neither.
TEST_F(ConsoleWindow, DroppingTheOldestKeepsTheSelectedNotification) {
  OpenWithLimit(10);
  auto receive = [this](int first, int count) { ReceiveAtTheLimit(first, count); };
  receive(0, 10);
  TKxListView *list = console_->List();
  ASSERT_EQ(list->Model().RowCount(), 10);
  const TSnmpMessage *chosen = console_->Core().TrapsList()[5].get();
  list->selectionModel()->select(list->Model().index(5, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  receive(10, 1);  // 11 over a limit of 10: the oldest two go
  ASSERT_EQ(list->Model().RowCount(), 9);
  ASSERT_EQ(list->SelectedRows(), std::vector<int>{3});
  EXPECT_EQ(console_->Core().TrapsList()[3].get(), chosen);
  EXPECT_EQ(console_->Details()->topLevelItemCount(), 1);

  list->selectionModel()->select(list->Model().index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  receive(11, 2);
  EXPECT_EQ(list->Model().RowCount(), 9);
  EXPECT_TRUE(list->SelectedRows().empty());
  EXPECT_EQ(console_->Details()->topLevelItemCount(), 0);
}

// During a live search the rows are the hits: a drop at the limit that
// takes a hit before the chosen one moves the hits up a row. The chosen
// notification stays selected, whether the hits' count changed or new hits
// made it up again.
TEST_F(ConsoleWindow, DroppingTheOldestDuringASearchKeepsTheChosenHit) {
  OpenWithLimit(10);
  auto receive = [this](int first, int count) { ReceiveAtTheLimit(first, count); };
  receive(0, 10);
  TKxListView *list = console_->List();
  auto selected = [&] {
    std::vector<const TSnmpMessage *> out;
    for (int row : list->SelectedRows()) out.push_back(console_->RowMessage(row));
    return out;
  };
  // Odd receptions are linkDown (5.3): the hits are receptions 1, 3, 5, 7, 9.
  console_->SearchEdit()->setText("1.1.5.3");
  console_->LiveSearch()->SearchTimerTick();
  ASSERT_EQ(list->Model().RowCount(), 5);
  const TSnmpMessage *fifth = console_->Core().TrapsList()[5].get();
  list->selectionModel()->setCurrentIndex(list->Model().index(2, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_EQ(selected(), std::vector<const TSnmpMessage *>{fifth});
  // 0 and 1 dropped, 11 a new hit: five hits again, 5 now the second.
  receive(10, 2);
  ASSERT_EQ(list->Model().RowCount(), 5);
  EXPECT_EQ(selected(), std::vector<const TSnmpMessage *>{fifth});
  // 2 and 3 dropped: four hits.
  receive(12, 1);
  ASSERT_EQ(list->Model().RowCount(), 4);
  EXPECT_EQ(selected(), std::vector<const TSnmpMessage *>{fifth});
  EXPECT_EQ(list->SelectedRows(), std::vector<int>{0});
  // Delete removes the chosen one, not another.
  console_->DeleteSelected();
  for (const TSnmpMessagePtr &m : console_->Core().TrapsList()) EXPECT_NE(m.get(), fifth);
}

TEST_F(ConsoleWindow, LiveSearchCaptionsHoldHitAndPosition) {
  Receive(40);
  // No module is loaded: the names are the dotted trap OIDs.
  console_->SearchEdit()->setText("1.1.5.4");
  console_->LiveSearch()->SearchTimerTick();
  ASSERT_TRUE(console_->LiveSearch()->IsSearchActive());
  console_->UpdateTimerTick();
  // Odd receptions are linkDown (5.3), even ones linkUp (5.4): hit 3 is the 5th.
  ASSERT_EQ(console_->List()->Model().RowCount(), 20);
  EXPECT_EQ(console_->CellText(2, 0), "3 (5)");
  EXPECT_NE(console_->CellText(2, 2).indexOf("1.1.5.4"), -1);
  // A notification that arrives during the search joins the hits, and the
  // count beside the search box says so.
  EXPECT_EQ(console_->SearchStatus()->text(), "20 Notifications");
  for (int n : {40, 41}) console_->Core().AppendReceived(Trap(n, 2000));
  EXPECT_EQ(console_->SearchStatus()->text(), "21 Notifications");
  console_->UpdateTimerTick();
  EXPECT_EQ(console_->List()->Model().RowCount(), 21);  // only searched ones
  // Clearing during the search leaves nothing to read past.
  console_->ClearNotifications();
  console_->UpdateTimerTick();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(console_->CellText(r, 0), "");
}

// Resetting the live search shows every notification again, which resets
// the list: the search's first tick with an empty box, and clearing the box
// after choosing a hit (hit 2 is the 5th notification). The notification
// chosen stays selected, with its details, also over new arrivals, and
// Delete removes it, not another.
TEST_F(ConsoleWindow, SearchResetsKeepTheSelectedNotification) {
  Receive(10);
  TKxListView *list = console_->List();
  const TSnmpMessageList &traps = console_->Core().TrapsList();
  auto selected = [&] {
    std::vector<const TSnmpMessage *> out;
    for (int row : list->SelectedRows()) out.push_back(console_->RowMessage(row));
    return out;
  };
  auto choose = [&](int row) {
    list->selectionModel()->setCurrentIndex(list->Model().index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  choose(7);
  const TSnmpMessage *seventh = traps[7].get();
  console_->LiveSearch()->SearchTimerTick();
  EXPECT_EQ(selected(), std::vector<const TSnmpMessage *>{seventh});

  console_->SearchEdit()->setText("1.1.5.4");
  console_->LiveSearch()->SearchTimerTick();
  ASSERT_EQ(list->Model().RowCount(), 5);
  choose(2);
  const TSnmpMessage *fifth = traps[4].get();
  ASSERT_EQ(selected(), std::vector<const TSnmpMessage *>{fifth});
  console_->Core().AppendReceived(Trap(10, 2000));
  console_->UpdateTimerTick();
  ASSERT_EQ(list->Model().RowCount(), 6);
  EXPECT_EQ(selected(), std::vector<const TSnmpMessage *>{fifth});
  console_->SearchEdit()->clear();
  ASSERT_EQ(list->Model().RowCount(), 11);
  EXPECT_EQ(list->SelectedRows(), std::vector<int>{4});
  EXPECT_EQ(list->currentIndex().row(), 4);
  EXPECT_GT(console_->Details()->topLevelItemCount(), 0);
  const double received = fifth->m_nDateTime;
  console_->DeleteSelected();
  ASSERT_EQ(traps.size(), 10u);
  for (const TSnmpMessagePtr &m : traps) EXPECT_NE(m->m_nDateTime, received);
}

TEST_F(ConsoleWindow, SortingByColumnAndNoRestoresReceptionOrder) {
  Receive(10);
  const int portColumn = ShowSourcePortColumn();
  ASSERT_GE(portColumn, 0);
  console_->ColumnClick(portColumn);
  std::vector<QString> ports = Column(portColumn);
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
  console_->ColumnClick(portColumn);
  ports = Column(portColumn);
  EXPECT_TRUE(std::is_sorted(ports.rbegin(), ports.rend()));
  console_->ColumnClick(0);
  EXPECT_EQ(console_->List()->ColumnSorted(), -1);
  const TSnmpMessageList &list = console_->Core().TrapsList();
  for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1]->m_nDateTime, list[i]->m_nDateTime);
}

// A header click moves the rows under the selection: the selected
// notifications stay selected at their new rows, in both directions and
// back in reception order, and the details keep showing the one chosen.
TEST_F(ConsoleWindow, AHeaderClickKeepsTheSelectedNotifications) {
  Receive(10);
  const int portColumn = ShowSourcePortColumn();
  ASSERT_GE(portColumn, 0);
  TKxListView *list = console_->List();
  const TSnmpMessageList &traps = console_->Core().TrapsList();
  list->selectionModel()->select(list->Model().index(2, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list->selectionModel()->select(list->Model().index(7, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->selectionModel()->setCurrentIndex(list->Model().index(7, 0), QItemSelectionModel::NoUpdate);
  const std::set<const TSnmpMessage *> chosen = {traps[2].get(), traps[7].get()};
  const TSnmpMessage *current = traps[7].get();
  for (int column : {portColumn, portColumn, 0}) {
    SCOPED_TRACE(column);
    console_->ColumnClick(column);
    std::set<const TSnmpMessage *> now;
    for (int row : list->SelectedRows()) now.insert(traps[static_cast<size_t>(row)].get());
    EXPECT_EQ(now, chosen);
    ASSERT_TRUE(list->currentIndex().isValid());
    EXPECT_EQ(traps[static_cast<size_t>(list->currentIndex().row())].get(), current);
  }
}

// New notifications sorted in move the rows under the selection: the
// selected notification stays selected at its new row (the highlight stayed
// on the row number, over another notification, while the details showed
// the one chosen); one dropped at the limit leaves no selection.
TEST_F(ConsoleWindow, ASortedListKeepsTheSelectedNotificationAsNewOnesArrive) {
  Receive(10);
  const int portColumn = ShowSourcePortColumn();
  ASSERT_GE(portColumn, 0);
  console_->ColumnClick(portColumn);
  TKxListView *list = console_->List();
  list->selectionModel()->select(list->Model().index(7, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const TSnmpMessage *chosen = console_->Core().TrapsList()[7].get();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Receive(5, 10 + 5 * round);
    const std::vector<int> rows = list->SelectedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(console_->Core().TrapsList()[static_cast<size_t>(rows[0])].get(), chosen);
    EXPECT_EQ(console_->Details()->topLevelItemCount(), 1);
  }
  std::vector<QString> ports = Column(portColumn);
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
  // Several selected rows are followed the same way.
  list->selectionModel()->select(list->Model().index(2, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list->selectionModel()->select(list->Model().index(9, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  std::set<const TSnmpMessage *> both = {console_->Core().TrapsList()[2].get(),
                                         console_->Core().TrapsList()[9].get()};
  Receive(5, 30);
  std::set<const TSnmpMessage *> selectedNow;
  for (int row : list->SelectedRows())
    selectedNow.insert(console_->Core().TrapsList()[static_cast<size_t>(row)].get());
  EXPECT_EQ(selectedNow, both);
}

// A column dragged to another place and then a change of the shown columns:
// the columns come back in their own order, none takes the dragged one's place.
TEST_F(ConsoleWindow, ShownColumnsChangedAfterADragComeBackInTheirOwnOrder) {
  Receive(2);
  QHeaderView *header = console_->List()->header();
  header->moveSection(header->visualIndex(5), 1);  // Destination Address before Time
  std::array<bool, kNotifyColumnCount> shown = console_->Columns().shown;
  shown[1] = false;  // Time hidden
  console_->ApplyProperties(false, shown);
  ASSERT_EQ(header->count(), console_->Columns().VisibleCount());
  for (int logical = 0; logical < header->count(); ++logical)
    EXPECT_EQ(header->visualIndex(logical), logical);
}

TEST_F(ConsoleWindow, DeleteLowersTheCountersAndAsksForASelection) {
  Receive(6);
  console_->DeleteSelected();
  ASSERT_EQ(infos_.size(), 1u);
  EXPECT_NE(infos_[0].find("No traps / notifications selected!"), std::string::npos);
  TKxListView *list = console_->List();
  list->selectionModel()->select(list->Model().index(1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->selectionModel()->select(list->Model().index(4, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  console_->DeleteSelected();
  EXPECT_EQ(console_->Core().TrapsList().size(), 4u);
  EXPECT_EQ(console_->Core().Current().m_nSumAll, 4);
  EXPECT_EQ(console_->Core().Current().m_nSumSnmpV2cTrapsV2, 6);  // kept for the report
  EXPECT_EQ(list->Model().RowCount(), 4);
}

// The Save button's dialog asks before it replaces a file.
TEST_F(ConsoleWindow, SaveAsksBeforeReplacingAFile) {
  Receive(1);
  QToolButton *save = nullptr;
  for (QToolButton *b : console_->findChildren<QToolButton *>())
    if (b->toolTip() == QStringLiteral("Save Traps To File")) save = b;
  ASSERT_NE(save, nullptr);
  DWORD options = 0;
  int dialogs = 0;
  SetFileDialogRunner([&](TFileDialogComponent &dialog, QWidget *, bool isSave) {
    ++dialogs;
    EXPECT_TRUE(isSave);
    options = dialog.Options;
    return false;  // cancelled
  });
  save->click();
  SetFileDialogRunner({});
  EXPECT_EQ(dialogs, 1);
  EXPECT_NE(options & kx::qt::OFN_OVERWRITEPROMPT, 0u);
}

TEST_F(ConsoleWindow, FileTabsOpenCloseAndSaveAgain) {
  Receive(4);
  const fs::path folder = trapstest::TTrapsEnvironment::Path("gui");
  fs::create_directories(folder);
  const std::string log = (folder / "a-rather-long-file-name-of-notifications-for-the-tab.dvfx").string();
  console_->SaveToFile(log, 1);
  ASSERT_TRUE(errors_.empty()) << errors_[0];
  ASSERT_TRUE(console_->LoadFile(log));
  QTabBar *tabs = console_->Tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Current");
  EXPECT_EQ(tabs->tabButton(0, QTabBar::RightSide), nullptr);
  EXPECT_NE(tabs->tabButton(1, QTabBar::RightSide), nullptr);
  EXPECT_EQ(tabs->tabToolTip(1).toStdString(), "File: " + log);
  EXPECT_EQ(tabs->elideMode(), Qt::ElideMiddle);
  EXPECT_EQ(console_->SelectedTab(), 1);
  EXPECT_EQ(console_->List()->Model().RowCount(), 4);
  std::vector<TNotifyReportRow> rows = NotifyReportRows(console_->Core(), 1);
  ASSERT_GT(rows.size(), 4u);
  EXPECT_EQ(rows[2].name, "File:");
  EXPECT_EQ(NotifyReportRows(console_->Core(), 0)[2].name, "First message time:");
  // Clear on a file tab empties the live list only.
  console_->ClearNotifications();
  EXPECT_TRUE(console_->Core().TrapsList().empty());
  EXPECT_EQ(console_->Core().GetTrapsCountFromTabIndex(1), 4);
  // Some rows selected: "Save all?"; the answer "Selected" saves them.
  TKxListView *list = console_->List();
  list->selectionModel()->select(list->Model().index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  answer_ = 101;
  const std::string part = (folder / "part.DVFX").string();
  console_->SaveToFile(part, 1);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], "Save all?");
  TSnmpMessageList back;
  ASSERT_TRUE(LoadFileXmlDvfx(part, back));
  EXPECT_EQ(back.size(), 1u);
  // Same-prefix variable-bindings files, asking before overwriting.
  for (int r = 1; r < 3; ++r)
    list->selectionModel()->select(list->Model().index(r, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  std::ofstream((folder / "traps_2.mvbx").string()) << "old";
  std::vector<int> answers = {101, 101};  // same prefix, then skip traps_2
  console_->ask = [&](const TNotifyQuestion &q) {
    questions_.push_back(q.title);
    const int a = answers.empty() ? 100 : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return a;
  };
  console_->SaveToFile((folder / "traps.mvbx").string(), 2);
  EXPECT_TRUE(fs::exists(folder / "traps_1.mvbx"));
  EXPECT_TRUE(fs::exists(folder / "traps_3.mvbx"));
  EXPECT_TRUE(fs::exists(folder / "traps_4.mvbx"));
  EXPECT_EQ(questions_.back(), "Overwrite");
  // Closing the last file tab removes the strip; the live list goes on.
  console_->CloseTab(1);
  EXPECT_EQ(tabs->count(), 0);
  EXPECT_FALSE(tabs->isVisible());
  EXPECT_EQ(console_->SelectedTab(), 0);
  Receive(2);
  EXPECT_EQ(console_->List()->Model().RowCount(), 2);
  // A damaged file gives an error and no tab.
  std::ofstream((folder / "bad.dvfx").string()) << "<korinex_vantage_dinvale";
  EXPECT_FALSE(console_->LoadFile((folder / "bad.dvfx").string()));
  EXPECT_EQ(errors_.back(), "Error loading file " + (folder / "bad.dvfx").string() + ".");
  EXPECT_EQ(tabs->count(), 0);
}

// A file whose name holds '&' or looks like markup keeps its name on the
// tab, in the tab's tool tip and in the tab menu: no shortcut is made of the
// '&', no bold of the "<b>".
TEST_F(ConsoleWindow, FileNamesWithAmpersandOrMarkupShowAsWritten) {
  Receive(1);
  const fs::path folder = trapstest::TTrapsEnvironment::Path("names");
  fs::create_directories(folder);
  const std::string name = "R&D <b>night & day.dvfx";
  const std::string log = (folder / name).string();
  console_->SaveToFile(log, 1);
  ASSERT_TRUE(errors_.empty()) << errors_[0];
  ASSERT_TRUE(console_->LoadFile(log));
  // What a label, a tab or a menu item shows of a text: a mnemonic '&'
  // vanishes, a doubled one shows once; markup is rendered.
  auto shown = [](QString text) {
    EXPECT_TRUE(QKeySequence::mnemonic(text).isEmpty()) << text.toStdString();
    return text.replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
  };
  auto tip = [](const QString &text) {
    QTextDocument document;
    if (Qt::mightBeRichText(text))
      document.setHtml(text);
    else
      document.setPlainText(text);
    return document.toPlainText().toStdString();
  };
  QTabBar *tabs = console_->Tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(shown(tabs->tabText(1)), name);
  EXPECT_EQ(tip(tabs->tabToolTip(1)), "File: " + log);
  console_->PrepareTabMenu(1);
  EXPECT_EQ(shown(console_->TabMenu()->actions().front()->text()), "Close file: " + name);
  // Captions made again after a tab closes keep the name too.
  ASSERT_TRUE(console_->LoadFile(log));
  console_->CloseTab(1);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(shown(tabs->tabText(1)), name);
  EXPECT_EQ(tip(tabs->tabToolTip(1)), "File: " + log);
}

// The console's own message boxes show a file's name as written.
TEST_F(ConsoleWindow, MessagesShowAFileNameThatLooksLikeMarkupAsWritten) {
  console_->showError = nullptr;
  const fs::path folder = trapstest::TTrapsEnvironment::Path("names");
  fs::create_directories(folder);
  const std::string bad = (folder / "<b>bad & worse.dvfx").string();
  std::ofstream(bad) << "<korinex_vantage_dinvale";
  std::string shown;
  bool plain = false;
  // The box is modal: it is read and closed from the event loop it runs.
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text().toStdString();
    plain = box->textFormat() == Qt::PlainText || !Qt::mightBeRichText(box->text());
    box->accept();
  });
  EXPECT_FALSE(console_->LoadFile(bad));
  EXPECT_EQ(shown, "Error loading file " + bad + ".");
  EXPECT_TRUE(plain);
}

// The notices of commands that find nothing to work on are information task
// messages: their own caption, the notice as the instruction, the reason
// beneath it, one OK button.
TEST_F(ConsoleWindow, NothingToWorkOnIsAnInformationTaskMessage) {
  Receive(3);  // nothing selected
  console_->showInformation = nullptr;
  const std::string mofx = (fs::temp_directory_path() / "kx-console-none.mofx").string();
  const std::string mvbx = (fs::temp_directory_path() / "kx-console-none.mvbx").string();
  struct Case {
    const char *command;
    std::function<void()> run;
    const char *title, *instruction;
    std::string content;
  };
  const Case cases[] = {
      {"delete", [&] { console_->DeleteSelected(); }, "Korinex Vantage - Notification Console",
       "No traps / notifications selected!", "Select traps / notifications to delete."},
      {"operations file", [&] { console_->SaveToFile(mofx, 3); }, "Notification Console - Traps",
       "Nothing to do!",
       "No traps or informs are selected (MOFX).\n\nNothing will be saved to file " + mofx + "."},
      {"bindings file", [&] { console_->SaveToFile(mvbx, 2); }, "Notification Console - Traps",
       "Nothing to do!",
       "No traps or informs are selected (MVBX)\n\nNothing will be saved to file " + mvbx + "."},
  };
  for (const Case &c : cases) {
    kx::qt::TaskDialogSpec shown;
    bool task = false;
    kxtest::WhenModalShown([&](QWidget *w) {
      auto *dialog = dynamic_cast<kx::qt::TaskDialog *>(w);
      if (!dialog) return w->close(), void();
      task = true;
      shown = dialog->Spec();
      QTest::mouseClick(dialog->Button(kx::qt::IDOK), Qt::LeftButton);
    });
    c.run();
    ASSERT_TRUE(task) << c.command;
    EXPECT_EQ(shown.title.toStdString(), c.title) << c.command;
    EXPECT_EQ(shown.mainInstruction.toStdString(), c.instruction) << c.command;
    EXPECT_EQ(shown.content.toStdString(), c.content) << c.command;
    EXPECT_EQ(shown.icon, kx::qt::TaskIcon::Information) << c.command;
    EXPECT_EQ(shown.commonButtons, static_cast<unsigned>(kx::qt::TaskButtonOk)) << c.command;
  }
  EXPECT_EQ(console_->List()->Model().RowCount(), 3);
  EXPECT_FALSE(fs::exists(mofx));
  EXPECT_FALSE(fs::exists(mvbx));
}

// The console's own questions show each choice with its note (the file
// names a same-prefix save writes), the first choice the default.
TEST_F(ConsoleWindow, QuestionsShowTheNotesOfTheirChoices) {
  Receive(3);
  auto *list = console_->List();
  for (int r = 0; r < 2; ++r)
    list->selectionModel()->select(list->Model().index(r, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  console_->ask = nullptr;
  QStringList notes;
  bool firstIsDefault = false;
  kxtest::WhenModalShown([&](QWidget *w) {
    const QList<QCommandLinkButton *> links = w->findChildren<QCommandLinkButton *>();
    for (QCommandLinkButton *link : links) notes << link->text() + " | " + link->description();
    firstIsDefault = !links.isEmpty() && links.front()->isDefault();
    static_cast<kx::qt::TaskDialog *>(w)->done(kx::qt::IDCANCEL);
  });
  const fs::path folder = fs::temp_directory_path() / ("kx-console-notes-" + std::to_string(getpid()));
  fs::create_directories(folder);
  console_->SaveToFile((folder / "traps.mvbx").string(), 2);
  ASSERT_EQ(notes.size(), 2) << notes.join('\n').toStdString();
  EXPECT_TRUE(notes[0].startsWith("Differend file name | Use differend file name")) << notes[0].toStdString();
  EXPECT_TRUE(notes[1].contains("traps_1.mvbx")) << notes[1].toStdString();
  EXPECT_TRUE(firstIsDefault);
  EXPECT_FALSE(fs::exists(folder / "traps_1.mvbx"));  // cancelled
  fs::remove_all(folder);
}

TEST_F(ConsoleWindow, ColumnsPanelAndLastFileSurviveARestart) {
  // Stored defaults: the No column and seven others, 50 pixels each, the details shown.
  EXPECT_EQ(console_->Columns().shown,
            (std::array<bool, kNotifyColumnCount>{true, false, true, true, true, true, false, false, true,
                                                  true, true}));
  EXPECT_EQ(console_->Columns().widths[3], 50);
  EXPECT_TRUE(console_->Details()->isVisible());

  Receive(2);
  const fs::path folder = trapstest::TTrapsEnvironment::Path("settings");
  fs::create_directories(folder);
  const std::string log = (folder / "kept.dvfx").string();
  console_->SaveToFile(log, 1);
  ASSERT_TRUE(console_->LoadFile(log));  // the last file used
  std::array<bool, kNotifyColumnCount> shown{};
  shown[1] = shown[3] = true;  // Date and Notification; No is asked to hide
  console_->ApplyProperties(false, shown);
  // Visible now: Date and Notification (No hides until the next start).
  ASSERT_EQ(console_->List()->Model().columnCount(), 2);
  console_->List()->setColumnWidth(0, 123);
  console_->hide();
  console_.reset();

  const auto stored = TRegistryIniFile::VantageSettings();
  EXPECT_EQ(stored.ReadInteger("Preferences\\Dinvale", "ShowDate", -1), 1);
  EXPECT_EQ(stored.ReadInteger("Preferences\\Dinvale", "ShowTime", -1), 0);
  EXPECT_EQ(stored.ReadInteger("Preferences\\Dinvale", "DisplayDetailsPanel", -1), 0);
  EXPECT_EQ(stored.ReadInteger("Layouts\\Dinvale", "ShowDateWidth", -1), 123);
  EXPECT_EQ(stored.ReadString("Preferences\\Dinvale", "LastFileNameUsed", ""), log);
  // "ShowNo" is written, never read: the No column is back after a start.
  stored.WriteInteger("Preferences\\Dinvale", "ShowNo", 0);

  Open();
  EXPECT_TRUE(console_->Columns().shown[0]);
  EXPECT_TRUE(console_->Columns().shown[1]);
  EXPECT_FALSE(console_->Columns().shown[2]);
  EXPECT_TRUE(console_->Columns().shown[3]);
  EXPECT_EQ(console_->Columns().widths[1], 123);
  EXPECT_FALSE(console_->Details()->isVisible());
  EXPECT_EQ(console_->List()->Model().columnCount(), 3);
}

// A stored column width that would hide a shown column (zero, negative)
// opens at the default width; a positive one is taken as it is.
TEST_F(ConsoleWindow, AColumnStoredWithoutWidthShowsAtTheDefault) {
  const struct { int stored, shown; } kCases[] = {{0, 50}, {-30, 50}, {260, 260}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.stored);
    console_->hide();
    console_.reset();
    TRegistryIniFile::VantageSettings().WriteInteger("Layouts\\Dinvale", "ShowTimeWidth", c.stored);
    Open();
    EXPECT_EQ(console_->Columns().widths[2], c.shown);
    // Time is the second visible column.
    EXPECT_EQ(console_->List()->columnWidth(1), c.shown);
  }
}

// The details panel's divider stays where it was left over openings.
TEST_F(ConsoleWindow, TheDetailsDividerKeepsItsPlaceOverOpenings) {
  ASSERT_TRUE(console_->Details()->isVisible());
  const auto stored = [] {
    return TRegistryIniFile::VantageSettings().ReadInteger("Preferences\\Dinvale",
                                                           "DisplayDetailsPanelSplitterPosition", -1);
  };
  std::vector<int> positions;
  for (int i = 0; i < 3; ++i) {
    console_->hide();
    console_.reset();
    positions.push_back(stored());
    Open();
  }
  EXPECT_GT(positions[0], 0);
  EXPECT_EQ(positions[1], positions[0]);
  EXPECT_EQ(positions[2], positions[0]);
}

// The first item (depth first) of a subtree or a tree that satisfies the test.
QTreeWidgetItem *FindItem(QTreeWidgetItem *item, const std::function<bool(QTreeWidgetItem *)> &test) {
  if (test(item)) return item;
  for (int i = 0; i < item->childCount(); ++i)
    if (QTreeWidgetItem *found = FindItem(item->child(i), test)) return found;
  return nullptr;
}

QTreeWidgetItem *FindItem(QTreeWidget *tree, const std::function<bool(QTreeWidgetItem *)> &test) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (QTreeWidgetItem *found = FindItem(tree->topLevelItem(i), test)) return found;
  return nullptr;
}

TEST_F(ConsoleWindow, PopUpMenusFollowTheSelectionTheNodeAndTheTab) {
  Receive(3);
  TKxListView *list = console_->List();
  QMenu *menu = console_->ListMenu();
  console_->PrepareListMenu();
  EXPECT_FALSE(console_->MenuAction(menu, "Copy Selected")->isEnabled());
  EXPECT_FALSE(console_->MenuAction(menu, "Delete")->isEnabled());
  console_->MenuAction(menu, "Copy All")->trigger();
  // The program's text table: captions, dashes, then the rows in columns
  // (the rows were cells joined by tabs, with no captions).
  const QStringList lines = QApplication::clipboard()->text().split("\r\n");
  ASSERT_EQ(lines.size(), 6) << QApplication::clipboard()->text().toStdString();
  EXPECT_TRUE(lines[0].startsWith("No ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("---")) << lines[1].toStdString();
  EXPECT_FALSE(lines[2].contains('\t'));
  EXPECT_EQ(lines[2].size(), lines[0].size());
  list->selectionModel()->select(list->Model().index(1, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  console_->PrepareListMenu();
  EXPECT_TRUE(console_->MenuAction(menu, "Delete")->isEnabled());
  console_->MenuAction(menu, "Copy Selected")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().count("\r\n"), 3);

  // The details of row 1: expand everything, then pick nodes by what they lead to.
  QTreeWidget *tree = console_->Details();
  ASSERT_GT(tree->topLevelItemCount(), 0);
  menu = console_->DetailsMenu();
  console_->ExpandAll(true);
  std::vector<std::pair<std::string, std::string>> opened;
  console_->showNodeProperties = [&](const std::string &oid, const std::string &name) {
    opened.emplace_back(oid, name);
  };
  QTreeWidgetItem *withValueOid =
      FindItem(tree, [](QTreeWidgetItem *i) { return !i->data(0, Qt::UserRole + 1).toString().isEmpty(); });
  ASSERT_NE(withValueOid, nullptr);
  tree->scrollToItem(withValueOid);
  console_->PrepareDetailsMenu(tree->visualItemRect(withValueOid).center());
  QAction *valueProperties = console_->MenuAction(menu, "MIB &Node Properties [Value OID]...");
  EXPECT_TRUE(valueProperties->isVisible());
  EXPECT_TRUE(console_->MenuAction(menu, "E&xpand")->isEnabled());
  valueProperties->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, withValueOid->data(0, Qt::UserRole + 1).toString().toStdString());

  QTreeWidgetItem *plain = FindItem(tree, [](QTreeWidgetItem *i) {
    return i->data(0, Qt::UserRole).isNull() && i->data(0, Qt::UserRole + 1).isNull() &&
           i->data(0, Qt::UserRole + 2).isNull();
  });
  ASSERT_NE(plain, nullptr);
  tree->scrollToItem(plain);
  console_->PrepareDetailsMenu(tree->visualItemRect(plain).center());
  EXPECT_FALSE(valueProperties->isVisible());
  EXPECT_FALSE(console_->MenuAction(menu, "MIB &Node Properties...")->isEnabled());

  // Collapse one node with its descendants; then nothing under the pointer.
  QTreeWidgetItem *parent = FindItem(tree, [](QTreeWidgetItem *i) { return i->childCount() > 0; });
  ASSERT_NE(parent, nullptr);
  tree->scrollToItem(parent);
  console_->PrepareDetailsMenu(tree->visualItemRect(parent).center());
  console_->MenuAction(menu, "Co&llapse")->trigger();
  EXPECT_FALSE(parent->isExpanded());
  EXPECT_EQ(FindItem(parent, [](QTreeWidgetItem *i) { return i->isExpanded(); }), nullptr);
  console_->PrepareDetailsMenu(QPoint(5, tree->viewport()->height() - 2));
  EXPECT_FALSE(console_->MenuAction(menu, "E&xpand")->isEnabled());

  // The tab menu closes file tabs only, naming the file.
  const fs::path folder = trapstest::TTrapsEnvironment::Path("menus");
  fs::create_directories(folder);
  const std::string log = (folder / "menu.dvfx").string();
  console_->SaveToFile(log, 1);
  ASSERT_TRUE(console_->LoadFile(log));
  QAction *close = console_->TabMenu()->actions().front();
  console_->PrepareTabMenu(0);
  EXPECT_EQ(close->text(), "Close");
  EXPECT_FALSE(close->isEnabled());
  console_->PrepareTabMenu(1);
  EXPECT_EQ(close->text(), "Close file: menu.dvfx");
  close->trigger();
  EXPECT_EQ(console_->Tabs()->count(), 0);
}

TEST(NotifyRows, ColourByKindAndMalformedNotificationsWin) {
  TDinvaleSettings settings;
  settings.bColorKind = {true, true, false, true, true};
  settings.nColorKind = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x008080};
  settings.nColorInvalidFormat = 0x00FFFF;
  struct Case {
    int kind;
    bool consistent;
    bool invalidSwitch;
    QColor color;
    int picture;
  } cases[] = {
      {1, true, false, QColor(255, 0, 0), 26},      // SNMPv1 trap: red (COLORREF is BGR)
      {2, true, false, QColor(0, 255, 0), 26},      //
      {3, true, false, QColor(), 26},               // its switch off: the list's own colour
      {4, true, false, QColor(128, 128, 128), 29},  // inform
      {5, true, true, QColor(128, 128, 0), 29},     // consistent: the invalid colour does not apply
      {2, false, true, QColor(255, 255, 0), 26},    // malformed wins over the kind
      {0, false, true, QColor(255, 255, 0), -1},    // also for an unknown kind
      {0, false, false, QColor(), -1},
  };
  for (const Case &c : cases) {
    // Without the uptime and trap-identity bindings a notification is malformed.
    TSnmpMessagePtr m = c.consistent ? Trap(1, 2000) : std::make_unique<TSnmpMessage>();
    m->m_nProtocolKind = c.kind;
    settings.bColorInvalidFormat = c.invalidSwitch;
    EXPECT_EQ(RowTextColor(*m, settings), c.color) << c.kind << c.consistent << c.invalidSwitch;
    EXPECT_EQ(RowPicture(*m), c.picture) << c.kind;
  }
  TSnmpMessage full;
  full.m_nProtocolKind = kKindMemoryFull;
  EXPECT_EQ(RowTextColor(full, settings), QColor(Qt::red));
  EXPECT_EQ(RowPicture(full), 12);
}

// The kinds' colours reach the painted cells in every column, with and
// without the list's alternate line colouring.
TEST_F(ConsoleWindow, RowColoursArePainted) {
  TDinvaleSettings &settings = console_->Core().Settings();
  settings.bColorKind = {true, true, false, true, true};
  settings.nColorKind = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x008080};
  Receive(2);
  TKxListView *list = console_->List();
  ASSERT_EQ(list->Model().RowCount(), 2);
  const QColor expected = RowTextColor(*console_->Core().TrapsList().front(), settings);
  ASSERT_TRUE(expected.isValid());
  for (bool alternate : {true, false}) {
    SCOPED_TRACE(alternate);
    list->SetUseAlternateLineColoring(alternate);
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < list->Model().columnCount(); ++column)
        EXPECT_EQ(list->PaintedCellColors(row, column, false).text, expected) << row << " " << column;
  }
}

TEST_F(ConsoleWindow, RowsDetailsAndStatusCarryPictures) {
  Receive(2);
  TKxListView *list = console_->List();
  EXPECT_EQ(list->Model().data(list->Model().index(0, 0), Qt::DecorationRole).isNull(), false);
  list->selectionModel()->select(list->Model().index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_GT(console_->Details()->topLevelItemCount(), 0);
  EXPECT_FALSE(console_->Details()->topLevelItem(0)->icon(0).isNull());
  console_->UpdateStatusBar();
  const auto *recording = console_->StatusPanel(0)->parentWidget()->findChildren<QLabel *>().front();
  EXPECT_FALSE(recording->pixmap().isNull());
  // The monitor button works once the program hands the console its packet monitor.
  QToolButton *monitor = console_->Button("Generic SNMP Trace ");
  EXPECT_FALSE(monitor->isEnabled());
  int opened = 0;
  console_->openMonitorWindow = [&opened] { ++opened; };
  console_->hide();
  console_->show();
  ASSERT_TRUE(monitor->isEnabled());
  monitor->click();
  EXPECT_EQ(opened, 1);
}

// The toolbar shows the main window's pictures for its commands, and the
// status panels by version and by kind a picture before each count, not
// words.
TEST_F(ConsoleWindow, ToolbarAndStatusCountsShowTheirPictures) {
  RegisterVantageImages();
  kx::qt::ImageList actions, buttons, protocol;
  ASSERT_TRUE(LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0));
  ASSERT_TRUE(LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", 0));
  ASSERT_TRUE(LoadImageListFromResource(protocol, "PROTOCOL_IMAGE_LIST", 0x008080));
  const auto same = [](const QPixmap &a, const QPixmap &b) { return a.toImage() == b.toImage(); };
  const struct {
    const char *hint;
    const kx::qt::ImageList &images;
    int image;
  } tools[] = {
      {"Clear Notifications", buttons, 6},   {"Acknowledge Notifications", actions, 7},
      {"Generic SNMP Trace ", actions, 54},  {"Preferences", actions, 10},
      {"Load Traps From File", actions, 16}, {"Save Traps To File", actions, 17},
      {"Discovery log", buttons, 10},        {"Go to Korinex Vantage", buttons, 7},
  };
  for (const auto &t : tools) {
    SCOPED_TRACE(t.hint);
    QToolButton *button = console_->Button(t.hint);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(same(button->icon().pixmap(16, 16), t.images.Pixmap(t.image)));
  }

  Receive(3);  // SNMPv2c traps
  console_->UpdateStatusBar();
  const struct {
    int panel, k;
    const kx::qt::ImageList &images;
    int image;
    const char *count;
  } counts[] = {
      {2, 0, protocol, 0, "0"}, {2, 1, protocol, 1, "3"}, {2, 2, protocol, 2, "0"},
      {3, 0, actions, 43, "0"}, {3, 1, actions, 44, "3"}, {3, 2, actions, 45, "0"},
  };
  for (const auto &c : counts) {
    SCOPED_TRACE(testing::Message() << "panel " << c.panel << " count " << c.k);
    EXPECT_TRUE(same(console_->StatusCountIcon(c.panel, c.k)->pixmap(), c.images.Pixmap(c.image)));
    EXPECT_EQ(console_->StatusCount(c.panel, c.k)->text(), c.count);
    EXPECT_EQ(console_->StatusPanel(c.panel)->text(), "");
  }
}

// The Agent and Manager nodes of the details show the plain agent picture,
// the one the agent profiles tree shows for a profile, with no error mark.
TEST_F(ConsoleWindow, AgentAndManagerNodesShowThePlainAgentPicture) {
  RegisterVantageImages();
  kx::qt::ImageList mib;
  ASSERT_TRUE(LoadImageListFromResource(mib, "MIB_IMAGE_LIST", 0x008080));
  const auto picture = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
  Receive(1);
  TKxListView *list = console_->List();
  list->selectionModel()->select(list->Model().index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_GT(console_->Details()->topLevelItemCount(), 0);
  int found = 0;
  QTreeWidgetItem *top = console_->Details()->topLevelItem(0);
  for (int i = 0; i < top->childCount(); ++i) {
    QTreeWidgetItem *node = top->child(i);
    if (node->text(0) != "Agent" && node->text(0) != "Manager") continue;
    ++found;
    EXPECT_EQ(picture(node->icon(0)), picture(mib.Icon(9))) << node->text(0).toStdString();
  }
  EXPECT_EQ(found, 2);
}

TEST(NotifyDialogs, PropertiesDefaultsAndPortPicker) {
  TFormNotifyPropertiesDlg dialog;
  dialog.shown.fill(true);
  dialog.ShowFlags();
  dialog.DefaultClick();
  EXPECT_FALSE(dialog.ColumnBox(1)->isChecked());
  EXPECT_FALSE(dialog.ColumnBox(6)->isChecked());
  EXPECT_FALSE(dialog.ColumnBox(7)->isChecked());
  EXPECT_TRUE(dialog.ColumnBox(3)->isChecked());
  EXPECT_TRUE(dialog.shown[1]);  // only O&K changes the flags
  dialog.OkClick();
  EXPECT_FALSE(dialog.shown[1]);

  TPickUpPortTransportDialog noIpv6(nullptr, false);
  noIpv6.nFTransport = 2;
  noIpv6.ShowValues();
  EXPECT_EQ(noIpv6.ComboBoxTransport()->count(), 1);
  EXPECT_EQ(noIpv6.ComboBoxTransport()->currentText(), "IP/UDP");
  EXPECT_EQ(noIpv6.EditPort()->text(), "");
  TPickUpPortTransportDialog picker(nullptr, true);
  picker.nFPort = 1162;
  picker.nFTransport = 3;
  picker.ShowValues();
  EXPECT_EQ(picker.ComboBoxTransport()->currentText(), "IPv6/UDP");
  QString error;
  picker.showError = [&](const QString &e) { error = e; };
  picker.EditPort()->setText("abc");
  EXPECT_FALSE(picker.OkClick());
  EXPECT_EQ(error, "Invalid port value");
  picker.EditPort()->setText("20162");
  EXPECT_TRUE(picker.OkClick());
  EXPECT_EQ(picker.nFPort, 20162u);
  EXPECT_EQ(picker.nFTransport, 3);
}

// The status report's rows carry the console's pictures: the protocol
// pictures for the counts by version, the actions' for the others, none for
// the counts by version and kind.
TEST_F(ConsoleWindow, StatusReportRowsCarryTheirPictures) {
  Receive(3);
  std::map<std::string, int> images;
  QTimer::singleShot(0, console_.get(), [&] {
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *report = dynamic_cast<TFormGeneralReport *>(top); report && report->isVisible()) {
        for (const TGeneralReportRow &row : report->Rows()) images[row.name.toStdString()] = row.image;
        report->reject();
      }
  });
  QToolButton *button = console_->Button("Discovery log");
  ASSERT_NE(button, nullptr);
  button->click();
  ASSERT_FALSE(images.empty());
  for (const char *name : {"Source:", "First message time:", "All notifications:", "SNMPv1 notifications:",
                           "SNMPv3 notifications:", "Traps(v1):", "Informs:"})
    EXPECT_GE(images[name], 0) << name;
  EXPECT_NE(images["Source:"], images["SNMPv1 notifications:"]);
  EXPECT_EQ(images["SNMPv1 Traps(v1):"], -1);
}

}  // namespace
