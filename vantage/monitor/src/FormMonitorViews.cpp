// The packet monitor window's lower views: writing the dumps into them,
// the selected packet, decoder level and Decrypt, navigation, the layout of
// the views and the links between decoded lines and hex dump bytes.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>

#include "common/QueryMainWindow.h"
#include "monitor/FormMonitor.h"
#include "monitor/MonitorPreferences.h"
#include "vantagecontrols/KxListView.h"

namespace {

constexpr COLORREF kSystem = 0x80000000u;

}  // namespace

// ---- writers ---------------------------------------------------------------------------

void TFormMonitor::MyWrite(const QString &s) {
  sLogViewHexDumpLineText += s;
}

void TFormMonitor::MyWriteLn(const QString &s) {
  hexTexts_.push_back((sLogViewHexDumpLineText + s).toStdString());
  hexStyles_.emplace_back();
  sLogViewHexDumpLineText.clear();
  LogViewHexDump->AddLine(true);
}

void TFormMonitor::MyWriteClear() {
  // The cleared view is painted with the window's next paint, not at once:
  // a selection clears the views before it fills them.
  const bool updates = LogViewHexDump->updatesEnabled();
  LogViewHexDump->setUpdatesEnabled(false);
  LogViewHexDump->Clear();
  LogViewHexDump->setUpdatesEnabled(updates);
  hexTexts_.clear();
  hexStyles_.clear();
  sLogViewHexDumpLineText.clear();
}

void TFormMonitor::MyWriteClearDecode() {
  ListBoxDecode->setUpdatesEnabled(false);
  ListBoxDecode->clear();
  decodedLines_.clear();
  decodedTexts_.clear();
  ListBoxDecode->setUpdatesEnabled(true);
}

const TLineStyles &TFormMonitor::HexLineStyles(int line) const {
  static const TLineStyles kNone;
  if (line < 0 || line >= static_cast<int>(hexStyles_.size())) return kNone;
  return hexStyles_[static_cast<size_t>(line)];
}

// ---- one packet into the views ---------------------------------------------------------

TPacketDumpOptions TFormMonitor::DumpOptions() {
  TPacketDumpOptions options;
  options.displayHexDump = bFDisplayHexDumpWindow;
  options.displayDecoder = bFDisplayDecoderWindow;
  options.displaySnmpV3Parameters = bFDisplaySnmpV3Parameters;
  options.showDecrypted = bFDecodingShowDecrypted;
  options.showKeys = QueryMainWindow().LogProtocolSecurityKeys();
  options.decode.decodingMode = nFDecodingMode;
  options.decode.resolveOids = bFResolveOidsInDecoderWindow;
  return options;
}

bool TFormMonitor::ListBoxDecodeGetTextColor(const std::vector<std::string> &lines, int nItemIndex,
                                             QColor &color) {
  color = kx::qt::SystemColor(kx::qt::COLOR_WINDOWTEXT);
  TDecodedColor kind;
  if (!DecodedLineColor(lines, nItemIndex, kind)) return false;
  const TMonitorPreferences &prefs = MonitorPreferences();
  if (!prefs.bMonitorColorUseQueryResultsColors) return true;
  switch (kind) {
    case TDecodedColor::Oid:
      color = kx::qt::ColorFromRef(prefs.nQueryResultsColorOid);
      break;
    case TDecodedColor::Syntax:
      color = kx::qt::ColorFromRef(prefs.nQueryResultsColorSyntax);
      break;
    case TDecodedColor::Value:
      color = kx::qt::ColorFromRef(prefs.nQueryResultsColorValue);
      break;
    case TDecodedColor::Error:
      color = kx::qt::ColorFromRef(prefs.nQueryResultsColorError);
      break;
    case TDecodedColor::WindowText:
      break;
  }
  return true;
}

void TFormMonitor::FillDecodedView(const std::vector<TDecodedLine> &lines) {
  decodedLines_ = lines;
  decodedTexts_.clear();
  for (const TDecodedLine &line : lines) decodedTexts_.push_back(line.text);
  ListBoxDecode->setUpdatesEnabled(false);
  ListBoxDecode->clear();
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    auto *item = new QListWidgetItem(QString::fromStdString(decodedTexts_[static_cast<size_t>(i)]));
    item->setData(Qt::UserRole, static_cast<uint>(lines[static_cast<size_t>(i)].tag));
    QColor color;
    if (ListBoxDecodeGetTextColor(decodedTexts_, i, color)) item->setForeground(color);
    ListBoxDecode->addItem(item);
  }
  ListBoxDecode->setUpdatesEnabled(true);
}

void TFormMonitor::DumpPacket(const TMonitorHookData *packet) {
  // The hex dump is painted with the window's next paint, once, with the
  // new packet's lines (its own repaint would paint the window at once).
  LogViewHexDump->setUpdatesEnabled(false);
  LogViewHexDump->Lock();
  MyWriteClear();
  MyWriteClearDecode();
  if (packet && packet->pFPacket.ptr && packet->pFPacket.len != 0) {
    TPacketDumpOptions options = DumpOptions();
    const TPacketDump dump = ::DumpPacket(*packet, options);
    nFDecodingMode = options.decode.decodingMode;
    FillDecodedView(dump.decoded);
    for (const std::string &line : dump.hex) MyWriteLn(QString::fromStdString(line));
  }
  LogViewHexDump->Unlock();
  LogViewHexDump->setUpdatesEnabled(true);
}

void TFormMonitor::SetRows(int rows) {
  settingRows_ = true;
  ListViewMonitor->Model().SetRowCount(rows);
  settingRows_ = false;
}

void TFormMonitor::ListViewMonitorSelectItem() {
  if (settingRows_) return;
  nFLastSelectedAbsoluteItemIndex = -1;
  if (!bFirstVisibleLineClear) {
    nFirstVisibleLineHexDump = LogViewHexDump->GetFirstVisibleLine();
    nFirstVisibleLineDecode = ListBoxDecode->verticalScrollBar()->value();
  }
  const std::vector<int> rows = SelectedRows();
  const TMonitorHookData *packet = nullptr;
  if (rows.size() == 1) {
    const int index = GetAbsoluteItemIndexFromItemIndependentAndSafe(rows[0]);
    packet = MonitorHook ? MonitorHook->GetDataDescriptor(index) : nullptr;
    if (packet) nFLastSelectedAbsoluteItemIndex = index;
  }
  if (!packet) {
    bFirstVisibleLineClear = true;
    MyWriteClear();
    MyWriteClearDecode();
    return;
  }
  QApplication::setOverrideCursor(Qt::BusyCursor);
  DumpPacket(packet);
  if (nFirstVisibleLineHexDump >= 0) LogViewHexDump->GotoLine(nFirstVisibleLineHexDump, false);
  if (nFirstVisibleLineDecode >= 0)
    ListBoxDecode->verticalScrollBar()->setValue(
        std::min(nFirstVisibleLineDecode, ListBoxDecode->count() - 1));
  QApplication::restoreOverrideCursor();
  bFirstVisibleLineClear = false;
}

// ---- decoder level, Decrypt and navigation ----------------------------------------------

void TFormMonitor::UpdateDecoder() {
  ListViewMonitorSelectItem();
}

void TFormMonitor::SpeedButtonDecodeOpenedClick(bool down) {
  bFDecodingShowDecrypted = down;
  SpeedButtonDecodeOpened->setChecked(down);
  UpdateDecoder();
}

void TFormMonitor::ComboBoxDecodeModeChange(int index) {
  if (index < 0 || index >= ComboBoxDecodeMode->count()) return;
  ComboBoxDecodeMode->setCurrentIndex(index);
  nFDecodingMode = ComboBoxDecodeMode->itemData(index).toInt();
  UpdateDecoder();
}

void TFormMonitor::Navigate(TNavigate move) {
  const std::vector<int> rows = SelectedRows();
  const int row = NavigateRow(move, rows.empty() ? -1 : rows.front(), RowCount());
  if (row < 0) return;
  SelectRow(row);
}

bool TFormMonitor::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ListViewMonitor && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // The list alone would move its current row there and leave the
    // selection, and with it the dumps, where they were.
    if (key->modifiers() == Qt::ControlModifier &&
        (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
      Navigate(key->key() == Qt::Key_Home ? TNavigate::First : TNavigate::Last);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormMonitor::SpeedButtonFirstClick() {
  Navigate(TNavigate::First);
}
void TFormMonitor::SpeedButtonPrevClick() {
  Navigate(TNavigate::Prev);
}
void TFormMonitor::SpeedButtonNextClick() {
  Navigate(TNavigate::Next);
}
void TFormMonitor::SpeedButtonLastClick() {
  Navigate(TNavigate::Last);
}

// ---- layout of the views -------------------------------------------------------------

void TFormMonitor::EnableDisableHexDumpWindow(bool bEnable) {
  LogViewHexDump->setVisible(bEnable);
  EnableDisableWindows();
}

void TFormMonitor::EnableDisableDecoderWindow(bool bEnable) {
  ListBoxDecode->setVisible(bEnable);
  EnableDisableWindows();
}

void TFormMonitor::EnableDisableWindows() {
  const int available = std::max(0, Splitter->height() - 10);
  const TViewLayout layout = ComputeViewLayout(bFDisplayHexDumpWindow, bFDisplayDecoderWindow, available);
  const int h = layout.viewHeight;
  if (layout.listFills)
    Splitter->setSizes({available, 0, 0});
  else if (layout.hexFills)
    Splitter->setSizes({h, available - h, 0});
  else if (bFDisplayHexDumpWindow)
    Splitter->setSizes({h, h, available - 2 * h});
  else
    Splitter->setSizes({h, 0, available - h});
}

// ---- decoded line <-> hex dump bytes ------------------------------------------------------

void TFormMonitor::ListBoxDecodeClick(int line) {
  if (line < 0 || line >= static_cast<int>(decodedLines_.size())) return;
  if (ListBoxDecode->currentRow() != line) ListBoxDecode->setCurrentRow(line);
  const TDecodedLine &decoded = decodedLines_[static_cast<size_t>(line)];
  if (decoded.text.find("SNMP ") == std::string::npos) return;
  for (TLineStyles &styles : hexStyles_) styles.Count = 0;
  int first = -1, last = -1;
  const auto marks =
      ElementHighlights(hexTexts_, TagOffset(decoded.tag), TagLength(decoded.tag), first, last);
  const COLORREF highlight = kSystem + kx::qt::COLOR_HIGHLIGHT;
  const COLORREF highlightText = kSystem + kx::qt::COLOR_HIGHLIGHTTEXT;
  const COLORREF window = kSystem + kx::qt::COLOR_WINDOW;
  const COLORREF windowText = kSystem + kx::qt::COLOR_WINDOWTEXT;
  for (const THexHighlight &m : marks) {
    TLineStyles &styles = hexStyles_[static_cast<size_t>(m.line)];
    styles.Count = 4;
    styles.Items[0] = {highlightText, highlight, 0, m.a};
    styles.Items[1] = {windowText, window, 0, m.b - 1};
    styles.Items[2] = {highlightText, highlight, 0, m.c};
    styles.Items[3] = {windowText, window, 0, m.d};
  }
  if (first >= 0 && !LogViewHexDump->m_bSkipDblClickSelection) {
    LogViewHexDump->GotoLine(last, true);
    LogViewHexDump->GotoLine(first, true);
  }
  if (!LogViewHexDump->m_bSkipDblClickSelection) LogViewHexDump->RefreshView();
}

void TFormMonitor::LogViewHexDumpDblClick() {
  int startLine = 0, startPos = 0, endLine = 0, endPos = 0;
  if (!LogViewHexDump->GetSelection(startLine, startPos, endLine, endPos)) return;
  // Outside the hex and character areas the view makes its own selection.
  const int byte = HexSelectionToByte(hexTexts_, startLine, startPos, endPos);
  if (byte < 0) return;
  LogViewHexDump->m_bSkipDblClickSelection = true;
  const int line = DecodedLineOfByte(decodedLines_, byte);
  if (line >= 0) {
    ListBoxDecode->setCurrentRow(line);
    ListBoxDecodeClick(line);
  }
  const int top = LogViewHexDump->GetFirstVisibleLine();
  LogViewHexDump->SetSelection(0, 0, 0, 0, true);
  LogViewHexDump->RefreshView();
  LogViewHexDump->GotoLine(top, false);
}
