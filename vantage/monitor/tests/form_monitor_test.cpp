// The packet monitor window: its list, counts and colours, the dumps of the
// selected packet, decoder level and navigation, the views' layout, the copy
// commands, recording, and its options dialog.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "common/RegistryIniFile.h"
#include "monitor/FormMonitorPropertiesDlg.h"
#include "monitor/MonitorPreferences.h"
#include "monitor_window_fixture.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/KxListView.h"

namespace {

using monitortest::MakePacket;
using monitortest::MonitorWindowTest;

TEST_F(MonitorWindowTest, ShowsThePacketsWithDefaultColumnsAndCounts) {
  AddWalk(6);
  TFormMonitor &w = Window();
  EXPECT_EQ(w.windowTitle(), "Generic SNMP Trace [Query Windows]");
  EXPECT_EQ(w.MenuCaption(), "Query Windows");
  EXPECT_EQ(w.HeaderTexts(), (QStringList{"No", "Direction", "Time", "Version", "Type", "Destination Address",
                                          "Destination Port", "Transport", "Community", "Request ID",
                                          "Message ID", "Error Status", "Error Index"}));
  EXPECT_EQ(w.RowCount(), 6);
  EXPECT_EQ(w.RowTexts(1)[0], "2");
  EXPECT_EQ(w.RowTexts(1)[1], "<");
  EXPECT_EQ(w.RowTexts(0)[4], "GetNext");
  EXPECT_EQ(w.RowTexts(1)[4], "Response");
  EXPECT_EQ(w.StatusPanelText(1), "6");
  EXPECT_EQ(w.StatusPanelText(2), "0 6 0");
  EXPECT_EQ(w.StatusPanelText(3), "0 3 0 0 3 0 0 0 0");
  EXPECT_TRUE(w.SpeedButtonLoadFromFile->isEnabled());
  EXPECT_TRUE(w.SpeedButtonSaveToFile->isEnabled());
  EXPECT_EQ(w.ComboBoxDecodeMode->currentText(), "Compact decoding level");
  // Saved heights missing: list and hex dump a third each.
  const QList<int> sizes = w.Splitter->sizes();
  EXPECT_LE(std::abs(sizes[0] - sizes[1]), 2);
}

// The columns show the texts of the packets as they come in (time, version,
// addresses); a column the user sized keeps its width.
TEST_F(MonitorWindowTest, ColumnsShowThePacketsTexts) {
  AddWalk(6);
  TFormMonitor &w = Window();
  w.UpdateVisualData();
  QHeaderView *header = w.ListViewMonitor->header();
  const QFontMetrics metrics(w.ListViewMonitor->font());
  const QStringList captions = w.HeaderTexts();
  for (int row = 0; row < w.RowCount(); ++row) {
    const QStringList texts = w.RowTexts(row);
    for (int c = 0; c < texts.size(); ++c)
      EXPECT_GT(header->sectionSize(c), metrics.horizontalAdvance(texts[c]))
          << captions[c].toStdString() << ": " << texts[c].toStdString();
  }
  const int time = static_cast<int>(captions.indexOf(QStringLiteral("Time")));
  ASSERT_GE(time, 0);
  header->resizeSection(time, header->minimumSectionSize());
  const int chosen = header->sectionSize(time);
  AddWalk(4);
  w.UpdateVisualData();
  EXPECT_EQ(w.RowCount(), 10);
  EXPECT_EQ(header->sectionSize(time), chosen);
}

TEST_F(MonitorWindowTest, StoredDecodingModeZeroSelectsNoDecoder) {
  const auto ini = TRegistryIniFile::VantageSettings();
  ini.WriteInteger("Preferences\\Monitor", "DecodingMode", 0);
  AddWalk(2);
  TFormMonitor &w = Window();
  EXPECT_EQ(w.ComboBoxDecodeMode->currentText(), "No decoder");
  w.SelectRow(0);
  ASSERT_GE(w.ListBoxDecode->count(), 2);
  EXPECT_EQ(w.ListBoxDecode->item(0)->text(), "SNMP Protocol Decoder is disabled.");
}

TEST_F(MonitorWindowTest, RowColoursFollowTheDirection) {
  TMonitorPreferences prefs;
  SetMonitorPreferences(prefs);
  struct Row {
    int direction;
    QColor color;
  } rows[] = {{9, QColor(255, 0, 0)},
              {5, QColor(255, 0, 255)},
              {2, QColor(0, 0, 0xFA)},
              {1, kx::qt::SystemColor(kx::qt::COLOR_WINDOWTEXT)},
              {3, kx::qt::SystemColor(kx::qt::COLOR_WINDOWTEXT)}};
  for (const Row &r : rows) ASSERT_TRUE(hook_->AddDataDescriptor(MakePacket(0, 2, 161, r.direction)));
  TFormMonitor &w = Window();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.RowTextColor(i), rows[i].color) << rows[i].direction;
  // Every cell of a row is painted in it.
  for (int i = 0; i < 5; ++i)
    for (int column = 0; column < w.ListViewMonitor->model()->columnCount(); ++column)
      EXPECT_EQ(w.ListViewMonitor->PaintedCellColors(i, column, false).text, rows[i].color)
          << rows[i].direction << " column " << column;
  EXPECT_EQ(w.RowTexts(0)[1], "|| Timeout (Message not sent to the network)");
  prefs.bMonitorColorOutgoingTimeouts = false;
  SetMonitorPreferences(prefs);
  EXPECT_EQ(w.RowTextColor(0), kx::qt::SystemColor(kx::qt::COLOR_WINDOWTEXT));
  SetMonitorPreferences(TMonitorPreferences{});
}

TEST_F(MonitorWindowTest, SelectingAPacketDumpsItAndNavigationMoves) {
  AddWalk(5);
  TFormMonitor &w = Window();
  w.SpeedButtonNextClick();  // nothing selected: the first row
  EXPECT_EQ(w.SelectedRows(), std::vector<int>{0});
  ASSERT_GE(w.HexDumpLineTexts().size(), 4u);
  EXPECT_EQ(w.HexDumpLineTexts()[0], "SNMP Message");
  EXPECT_EQ(w.HexDumpLineTexts()[2].substr(0, 9), "  Size = ");
  EXPECT_EQ(w.LogViewHexDump->LineCount(), static_cast<int>(w.HexDumpLineTexts().size()));
  EXPECT_EQ(w.ListBoxDecode->item(0)->text(), "Decoded SNMP Message");
  w.SpeedButtonLastClick();
  EXPECT_EQ(w.SelectedRows(), std::vector<int>{4});
  w.SpeedButtonNextClick();
  EXPECT_EQ(w.SelectedRows(), std::vector<int>{4});
  w.SpeedButtonPrevClick();
  EXPECT_EQ(w.SelectedRows(), std::vector<int>{3});
  w.SpeedButtonFirstClick();
  w.SpeedButtonPrevClick();
  EXPECT_EQ(w.SelectedRows(), std::vector<int>{0});
  w.SelectRows({1, 2});  // two rows: both views empty
  EXPECT_TRUE(w.HexDumpLineTexts().empty());
  EXPECT_EQ(w.ListBoxDecode->count(), 0);
  w.SelectRows({});
  w.SpeedButtonPrevClick();  // nothing selected: the last row
  EXPECT_EQ(w.SelectedRows(), std::vector<int>{4});
}

TEST_F(MonitorWindowTest, DecoderLevelsAndTheirAbsence) {
  AddWalk(2);
  TFormMonitor &w = Window();
  w.SelectRow(0);
  const int compact = w.ListBoxDecode->count();
  w.ComboBoxDecodeModeChange(1);  // "Standard decoding level"
  EXPECT_EQ(w.DecodingMode(), 2);
  EXPECT_GT(w.ListBoxDecode->count(), compact);
  w.ComboBoxDecodeModeChange(2);  // "No decoder"
  EXPECT_EQ(w.DecodingMode(), 0);
  EXPECT_EQ(w.ListBoxDecode->item(0)->text(), "SNMP Protocol Decoder is disabled.");
  w.ComboBoxDecodeModeChange(7);  // no such entry: nothing changes
  EXPECT_EQ(w.DecodingMode(), 0);
  (void)UnloadProtocolDecoder();
  w.ComboBoxDecodeModeChange(0);
  EXPECT_EQ(w.ListBoxDecode->item(0)->text(), "SNMP Protocol Decoder is not loaded");
  EXPECT_EQ(w.HexDumpLineTexts()[0], "SNMP Message");
}

TEST_F(MonitorWindowTest, DecodedLineAndHexBytesFindEachOther) {
  AddWalk(1);
  TFormMonitor &w = Window();
  w.SelectRow(0);
  // The Object ID line: its bytes light up in the hex dump.
  int oidLine = -1;
  for (int i = 0; i < w.ListBoxDecode->count(); ++i)
    if (w.ListBoxDecode->item(i)->text().contains("Object ID")) oidLine = i;
  ASSERT_GE(oidLine, 0);
  w.ListBoxDecodeClick(oidLine);
  const uint32_t tag = w.DecodedLines()[static_cast<size_t>(oidLine)].tag;
  int line = 0, hex = 0, ch = 0;
  ASSERT_TRUE(LocateByteInHexDump(w.HexDumpLineTexts(), TagOffset(tag), line, hex, ch));
  const TLineStyles &styles = w.HexLineStyles(line);
  ASSERT_EQ(styles.Count, 4);
  EXPECT_EQ(styles.Items[0].Pos, hex);
  EXPECT_EQ(styles.Items[2].Pos, ch);
  // A double-click on that byte's second digit selects the line again.
  w.ListBoxDecode->setCurrentRow(0);
  w.LogViewHexDump->SetSelection(line, hex + 1, line, hex + 1, false);
  w.LogViewHexDumpDblClick();
  EXPECT_EQ(w.DecodedLines()[static_cast<size_t>(w.ListBoxDecode->currentRow())].tag, tag);
  EXPECT_TRUE(w.LogViewHexDump->m_bSkipDblClickSelection);
  // The line-number part selects nothing and leaves the view its own selection.
  w.LogViewHexDump->m_bSkipDblClickSelection = false;
  w.ListBoxDecode->setCurrentRow(0);
  w.LogViewHexDump->SetSelection(line, 3, line, 3, false);
  w.LogViewHexDumpDblClick();
  EXPECT_EQ(w.ListBoxDecode->currentRow(), 0);
  EXPECT_FALSE(w.LogViewHexDump->m_bSkipDblClickSelection);
}

// Moving through the decoded lines with the keyboard moves the highlight with
// the selected line: the hex dump never shows the bytes of a line left behind.
TEST_F(MonitorWindowTest, KeyboardMovesTheHighlightWithTheDecodedLine) {
  AddWalk(2);
  TFormMonitor &w = Window();
  w.SelectRow(1);  // the response: its value has bytes of its own
  int oidLine = -1, valueLine = -1;
  for (int i = 0; i < w.ListBoxDecode->count(); ++i) {
    const QString text = w.ListBoxDecode->item(i)->text();
    if (text.contains("Object ID")) oidLine = i;
    if (oidLine >= 0 && valueLine < 0 && text.contains("Value")) valueLine = i;
  }
  ASSERT_GE(oidLine, 0);
  ASSERT_GT(valueLine, oidLine);
  const auto highlightedAt = [&](int decodedLine, int &hexLine) {
    const uint32_t tag = w.DecodedLines()[static_cast<size_t>(decodedLine)].tag;
    int hex = 0, ch = 0;
    if (!LocateByteInHexDump(w.HexDumpLineTexts(), TagOffset(tag), hexLine, hex, ch)) return false;
    const TLineStyles &styles = w.HexLineStyles(hexLine);
    return styles.Count == 4 && styles.Items[0].Pos == hex && styles.Items[2].Pos == ch;
  };
  int hexLine = 0;
  // The keys as the list gets them from the keyboard.
  const auto press = [&w](int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w.ListBoxDecode, &down);
    QCoreApplication::sendEvent(w.ListBoxDecode, &up);
  };
  w.ListBoxDecode->setFocus();
  w.ListBoxDecodeClick(oidLine);
  ASSERT_TRUE(highlightedAt(oidLine, hexLine));
  for (int i = oidLine; i < valueLine; ++i) press(Qt::Key_Down);
  ASSERT_EQ(w.ListBoxDecode->currentRow(), valueLine);
  EXPECT_TRUE(highlightedAt(valueLine, hexLine));
  // Home goes to the header line, which has no bytes: nothing stays lit.
  press(Qt::Key_Home);
  ASSERT_EQ(w.ListBoxDecode->currentRow(), 0);
  for (size_t i = 0; i < w.HexDumpLineTexts().size(); ++i)
    EXPECT_EQ(w.HexLineStyles(static_cast<int>(i)).Count, 0) << i;
}

TEST_F(MonitorWindowTest, ViewsShareTheWindowAsTheyAreShown) {
  AddWalk(1);
  TFormMonitor &w = Window();
  TMonitorViewOptions o = w.ViewOptions();
  o.bFDisplayHexDumpWindow = false;
  o.bFDisplayDecoderWindow = false;
  TFormMonitorPropertiesDlg dialog;
  w.ExecDialog = [&o](QDialog &d) {
    auto &dlg = static_cast<TFormMonitorPropertiesDlg &>(d);
    dlg.Options = o;
    return static_cast<int>(QDialog::Accepted);
  };
  w.SpeedButtonPreferencesClick();
  QApplication::processEvents();
  EXPECT_FALSE(w.LogViewHexDump->isVisible());
  EXPECT_FALSE(w.ListBoxDecode->isVisible());
  EXPECT_GT(w.Splitter->sizes()[0], w.Splitter->height() - 20);
  o.bFDisplayDecoderWindow = true;
  w.SpeedButtonPreferencesClick();
  QApplication::processEvents();
  const QList<int> sizes = w.Splitter->sizes();
  EXPECT_TRUE(w.ListBoxDecode->isVisible());
  EXPECT_LE(std::abs(sizes[0] - sizes[2]), 12);
}

TEST_F(MonitorWindowTest, OptionsDialogDefaultCancelAndColumns) {
  AddWalk(2);
  TFormMonitor &w = Window();
  const TMonitorViewOptions before = w.ViewOptions();
  // "&Default" then "&Cancel": nothing changes.
  w.ExecDialog = [](QDialog &d) {
    auto &dlg = static_cast<TFormMonitorPropertiesDlg &>(d);
    dlg.show();
    dlg.ButtonDefault->click();
    dlg.ButtonCancel->click();
    return dlg.result();
  };
  w.SpeedButtonPreferencesClick();
  EXPECT_EQ(w.ViewOptions(), before);
  // "&Default" then "O&K": the registry defaults; the "No." box cannot change.
  w.ExecDialog = [](QDialog &d) {
    auto &dlg = static_cast<TFormMonitorPropertiesDlg &>(d);
    dlg.show();
    EXPECT_FALSE(dlg.CheckBoxShow[mcNo]->isEnabled());
    for (QCheckBox *box : dlg.CheckBoxShow) box->setChecked(true);
    dlg.ButtonDefault->click();
    dlg.ButtonOk->click();
    return dlg.result();
  };
  w.SpeedButtonPreferencesClick();
  for (int c = 0; c < kMonitorColumnCount; ++c)
    EXPECT_EQ(w.ViewOptions().bFShow[static_cast<size_t>(c)], MonitorColumnInfo(c).shownByDefault) << c;
  // A column removed keeps the others' widths.
  w.ListViewMonitor->header()->resizeSection(1, 123);
  w.ListViewMonitor->header()->resizeSection(4, 77);
  w.ExecDialog = [](QDialog &d) {
    auto &dlg = static_cast<TFormMonitorPropertiesDlg &>(d);
    dlg.show();
    dlg.CheckBoxShow[mcTime]->setChecked(false);
    dlg.ButtonOk->click();
    return dlg.result();
  };
  w.SpeedButtonPreferencesClick();
  EXPECT_EQ(w.HeaderTexts().indexOf("Time"), -1);
  EXPECT_EQ(w.ListViewMonitor->header()->sectionSize(1), 123);  // Direction
  EXPECT_EQ(w.ListViewMonitor->header()->sectionSize(3), 77);   // Type, moved one left
  // A view option re-dumps the selected packet.
  w.SelectRow(0);
  w.ExecDialog = [](QDialog &d) {
    auto &dlg = static_cast<TFormMonitorPropertiesDlg &>(d);
    dlg.Options.bFResolveOidsInDecoderWindow = false;
    dlg.Options.bFDisplaySnmpV3Parameters = true;
    return static_cast<int>(QDialog::Accepted);
  };
  const int before2 = w.ListBoxDecode->count();
  w.ListBoxDecode->clear();
  w.SpeedButtonPreferencesClick();
  EXPECT_EQ(w.ListBoxDecode->count(), before2);
  for (int i = 0; i < w.ListBoxDecode->count(); ++i)
    EXPECT_FALSE(w.ListBoxDecode->item(i)->text().contains(" #1"));
}

TEST_F(MonitorWindowTest, CopyCommands) {
  AddWalk(3);
  TFormMonitor &w = Window();
  w.EditCopyExecute();
  const QString table = QApplication::clipboard()->text();
  EXPECT_TRUE(table.startsWith("No")) << table.toStdString();
  EXPECT_TRUE(table.contains("GetNext"));
  EXPECT_EQ(table.count("\r\n"), 5);  // header, underline, three rows
  w.SelectRow(1);
  w.PopupMenuDecode->actions()[0]->trigger();
  const QString decoded = QApplication::clipboard()->text();
  EXPECT_TRUE(decoded.startsWith("Decoded SNMP Message\r\n"));
  EXPECT_EQ(decoded.count("\r\n"), w.ListBoxDecode->count());
  QAction *selectAllAndCopy = nullptr;
  for (QAction *a : w.PopupMenuHexDump->actions())
    if (a->objectName() == "SelectAllAndCopy1") selectAllAndCopy = a;
  ASSERT_NE(selectAllAndCopy, nullptr);
  EXPECT_TRUE(w.PopupMenuHexDump->actions()[1]->isSeparator());
  selectAllAndCopy->trigger();
  EXPECT_TRUE(QApplication::clipboard()->text().contains("00000(000000)"));
}

TEST_F(MonitorWindowTest, TwoWindowsOnOneHookAndClear) {
  AddWalk(4);
  TFormMonitor &w = Window();
  TFormMonitor other;
  ShowOnTheHook(other);
  QApplication::processEvents();
  EXPECT_EQ(other.RowCount(), 4);
  w.SpeedButtonRecordClick();  // no engine hook: recording is the window's own
  other.SpeedButtonRecordClick();
  AddWalk(2);
  w.TimerUpdateTimer();
  other.TimerUpdateTimer();
  EXPECT_EQ(w.RowCount(), 6);
  EXPECT_EQ(other.RowCount(), 6);
  w.SpeedButtonClearClick();
  EXPECT_EQ(w.RowCount(), 0);
  EXPECT_EQ(hook_->GetDataCount(), 0);
  other.TimerUpdateTimer();
  EXPECT_EQ(other.RowCount(), 0);
  other.SpeedButtonPauseClick();
  AddWalk(2);
  other.TimerUpdateTimer();  // paused: no refresh
  EXPECT_EQ(other.RowCount(), 0);
  EXPECT_EQ(other.StatusPanelText(0), "Paused");
}

// The other window on the hook clears it while this one's search is active:
// the hits of the packets that went are dropped and the new packets are
// tested from the first.
TEST_F(MonitorWindowTest, ClearedByTheOtherWindowWhileSearching) {
  AddWalk(10);
  TFormMonitor &w = Window();
  TFormMonitor other;
  ShowOnTheHook(other);
  w.SpeedButtonRecordClick();
  SearchType(w, "Response");
  ASSERT_EQ(w.RowCount(), 5);
  other.SpeedButtonClearClick();
  AddWalk(4);
  w.TimerUpdateTimer();
  ASSERT_EQ(w.RowCount(), 2);
  EXPECT_EQ(w.GetAbsoluteItemIndexFromItemIndependentAndSafe(0), 1);
  EXPECT_EQ(w.GetAbsoluteItemIndexFromItemIndependentAndSafe(1), 3);
  EXPECT_EQ(w.LiveSearchCounters().response, 2);
  EXPECT_EQ(w.PanelSearchStatus->text(), "2 Messages");
}

// The other window clears the hook and more packets than this window had
// searched arrive before its next refresh: the hits of the packets that went
// are dropped all the same, and the new packets are tested from the first
// (a hit list kept by position named the new requests as responses).
TEST_F(MonitorWindowTest, ClearedByTheOtherWindowAndRefilledWhileSearching) {
  AddWalk(10);
  TFormMonitor &w = Window();
  TFormMonitor other;
  ShowOnTheHook(other);
  w.SpeedButtonRecordClick();
  SearchType(w, "Response");
  ASSERT_EQ(w.RowCount(), 5);
  other.SpeedButtonClearClick();
  // Twelve requests and then one response.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(hook_->AddDataDescriptor(MakePacket(i, 2, 161, 1)));
  ASSERT_TRUE(hook_->AddDataDescriptor(MakePacket(12, 2, 162, 2)));
  w.TimerUpdateTimer();
  ASSERT_EQ(w.RowCount(), 1);
  EXPECT_EQ(w.GetAbsoluteItemIndexFromItemIndependentAndSafe(0), 12);
  EXPECT_EQ(w.LiveSearchCounters().response, 1);
  EXPECT_EQ(w.LiveSearchCounters().getNext, 0);
  EXPECT_EQ(w.PanelSearchStatus->text(), "1 Message");
}

// The other window clears the hook and more packets than this window shows
// arrive before its next refresh: the packet its views showed is gone, so
// they empty and nothing stays selected (they kept the cleared packet's
// dump under a row that now holds another).
TEST_F(MonitorWindowTest, ClearedByTheOtherWindowAndRefilledEmptiesTheViews) {
  AddWalk(4);
  TFormMonitor &w = Window();
  TFormMonitor other;
  ShowOnTheHook(other);
  w.SpeedButtonRecordClick();
  w.SelectRows({3});
  ASSERT_FALSE(w.HexDumpLineTexts().empty());
  other.SpeedButtonClearClick();
  AddWalk(6);
  w.TimerUpdateTimer();
  EXPECT_EQ(w.RowCount(), 6);
  EXPECT_TRUE(w.SelectedRows().empty());
  EXPECT_TRUE(w.HexDumpLineTexts().empty());
}

// The hook's live capture drops its oldest packets past its limit: the rows
// follow the packets that remain, the selection stays on its packet under
// the packet's new number, a selection whose packet went empties the
// views, and an active search's hits and counts lose the packets that went.
TEST_F(MonitorWindowTest, PacketsDroppedByTheBoundedCaptureKeepTheirRowsAndSelection) {
  hook_->SetLivePacketLimit(10);
  // Packets numbered on from the last (request ids 1000 + number); the
  // odd ones are responses.
  int next = 0;
  auto add = [&](int n) {
    for (int i = 0; i < n; ++i, ++next)
      ASSERT_TRUE(hook_->AddDataDescriptor(MakePacket(next, 2, next % 2 ? 162 : 161, next % 2 ? 2 : 1)));
  };
  add(10);
  TFormMonitor &w = Window();
  w.SpeedButtonRecordClick();
  auto requestIdOfRow = [&](int row) {
    const TMonitorHookData *p = hook_->GetDataDescriptor(w.GetAbsoluteItemIndexFromItemIndependentAndSafe(row));
    return p ? static_cast<int>(p->dwFRequestId) : -1;
  };
  w.SelectRows({6});
  ASSERT_EQ(requestIdOfRow(6), 1006);
  add(2);
  hook_->TrimToLivePacketLimit();  // 12 packets: 3 go
  ASSERT_EQ(hook_->GetDataCount(), 9);
  EXPECT_EQ(hook_->DroppedCount(), 3u);
  w.TimerUpdateTimer();
  EXPECT_EQ(w.RowCount(), 9);
  EXPECT_EQ(w.SelectedRows(), std::vector<int>{3});
  EXPECT_EQ(requestIdOfRow(3), 1006);
  EXPECT_FALSE(w.HexDumpLineTexts().empty());
  EXPECT_EQ(requestIdOfRow(0), 1003);

  w.SelectRows({0});
  add(3);
  hook_->TrimToLivePacketLimit();
  w.TimerUpdateTimer();
  EXPECT_EQ(w.RowCount(), 9);
  EXPECT_TRUE(w.SelectedRows().empty());
  EXPECT_TRUE(w.HexDumpLineTexts().empty());
  EXPECT_EQ(w.ListBoxDecode->count(), 0);
  EXPECT_EQ(requestIdOfRow(0), 1006);

  // The responses are the odd request ids; 1007 .. 1014 remain.
  SearchType(w, "Response");
  ASSERT_EQ(w.RowCount(), 4);
  EXPECT_EQ(w.LiveSearchCounters().response, 4);
  add(3);
  hook_->TrimToLivePacketLimit();  // 1006 .. 1008 go; 1015 and 1017 are new hits
  w.TimerUpdateTimer();
  ASSERT_EQ(w.RowCount(), 5);
  std::vector<int> ids;
  for (int row = 0; row < w.RowCount(); ++row) ids.push_back(requestIdOfRow(row));
  EXPECT_EQ(ids, (std::vector<int>{1009, 1011, 1013, 1015, 1017}));
  EXPECT_EQ(w.LiveSearchCounters().response, 5);
  EXPECT_EQ(w.PanelSearchStatus->text(), "5 Messages");
}

TEST_F(MonitorWindowTest, RecordingFollowsTheEngineHook) {
  ASSERT_TRUE(BindMonitorInterface());
  ASSERT_TRUE(hook_->CreateHook(1, 0, kMonitorHookMessage, 0));
  ASSERT_TRUE(hook_->DoRecord(true));
  TFormMonitor &w = Window();
  RegisterMonitorWindow(&w);
  EXPECT_TRUE(w.IsRecording());
  EXPECT_TRUE(w.TimerUpdate->isActive());
  EXPECT_TRUE(w.SpeedButtonRecord->isChecked());
  w.SpeedButtonPauseClick();
  EXPECT_FALSE(hook_->IsRecording());
  EXPECT_FALSE(w.TimerUpdate->isActive());
  EXPECT_EQ(w.StatusPanelText(0), "Paused");
  ASSERT_TRUE(hook_->DoRecord(true));  // another window records: this one is told
  EXPECT_EQ(w.StatusPanelText(0), "Recording");
  EXPECT_TRUE(w.SpeedButtonRecord->isChecked());
  EXPECT_FALSE(w.SpeedButtonPause->isChecked());
  window_.reset();
  hook_.reset();
  FinalizeConduitMonitor();
}

}  // namespace
