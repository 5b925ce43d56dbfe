// The consistency report list.
#include "forgeviews/LogListCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "forgechecks/MessageLog.h"
#include "forgemodel/ComponentTree.h"
#include "kxdocview/CommandIds.h"

namespace forge::views {
namespace {

// Shows a message log as rows of type and text, filled in batches so that a long log does not
// block the window. SetLog takes the log, adds the first batch and leaves the rest to a timer that
// calls AppendRows until Filling says no. A row's number plus MessageLog::kFirstMessage is its log
// entry, and copying and navigation rely on this, so rows must stay in log order. The list keeps
// only a pointer to the log, which has to outlive its use here.
constexpr int kSeverityRole = Qt::UserRole;

const char *TypeText(int severity) {
  switch (severity) {
    case 2:
      return "WARNING";
    case 3:
      return "ERROR";
    default:
      return "INFO";
  }
}

// With tab stops every 8 columns the message texts line up at column 16: "WARNING:" fills 8 and
// needs one tab, the shorter words need two.
const char *CopyPrefix(int severity) {
  switch (severity) {
    case 2:
      return "WARNING:\t";
    case 3:
      return "ERROR:\t\t";
    default:
      return "INFO:\t\t";
  }
}

}  // namespace

CLogListCtrl::CLogListCtrl(QWidget *parent) : CKXRowListCtrl(parent) {
  setObjectName(QStringLiteral("CLogListCtrl"));
  setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Message")});
  header()->setStretchLastSection(true);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setIconSize(QSize(16, 16));
  SetHighlightMode(kHighlightRow);
  fill_ = new QTimer(this);
  fill_->setSingleShot(true);
  // A zero interval fires once the waiting events are handled, so input and painting get their
  // turn between two batches.
  fill_->setInterval(0);
  connect(fill_, &QTimer::timeout, this, [this] { AppendRows(); });
  using kx::qt::CommandUi;
  OnCommand(ID_REPORT_SELECT_ALL, [this] { SelectAllRows(); });
  OnUpdateCommand(ID_REPORT_SELECT_ALL, [this](CommandUi &ui) { ui.Enable(topLevelItemCount() > 0); });
  OnCommand(ID_REPORT_COPY, [this] { Copy(false); });
  OnUpdateCommand(ID_REPORT_COPY, [this](CommandUi &ui) { ui.Enable(!selectedItems().isEmpty()); });
  OnCommand(ID_REPORT_COPY_ALL, [this] { Copy(true); });
  OnUpdateCommand(ID_REPORT_COPY_ALL, [this](CommandUi &ui) { ui.Enable(topLevelItemCount() > 0); });
  for (int id : {kx::docview::ID_EDIT_CUT, kx::docview::ID_EDIT_PASTE, 32811, 32815}) {
    OnCommand(id, [] {});
    OnUpdateCommand(id, [](CommandUi &ui) { ui.Enable(false); });
  }
}

void CLogListCtrl::SetLog(const MessageLog *log) {
  log_ = log;
  // The tree and run entries are read below, so a log too short to hold a message counts as no
  // log.
  if (log == nullptr || log->Size() < MessageLog::kFirstMessage) {
    fill_->stop();
    clear();
    tree_ = nullptr;
    log_ = nullptr;
    // The run and tree are forgotten too, so a log set later is not taken for the one already
    // shown.
    shownRun_ = 0;
    return;
  }
  const auto *tree =
      reinterpret_cast<const ComponentTree *>(static_cast<uintptr_t>(log->At(MessageLog::kTreeEntry).item));
  const uint64_t run = log->At(MessageLog::kRunEntry).item;
  // The same run on the same tree keeps the rows, the selection and a fill under way.
  if (run == shownRun_ && tree == tree_) return;
  // Another run, or another document's log (the active document changed):
  // its rows replace those shown, so that each row still leads to its item.
  fill_->stop();
  clear();
  tree_ = tree;
  shownRun_ = run;
  // AppendRows starts from this entry, so it is set before the call. The first batch appears at
  // once, without waiting for the timer.
  nextEntry_ = MessageLog::kFirstMessage;
  AppendRows();
}

bool CLogListCtrl::Filling() const {
  return log_ != nullptr && nextEntry_ < log_->Size();
}

// Adds one batch and starts the timer again only if entries remain. If kRowsPerTurn were 100, a
// log of 250 messages would come in batches of 100, 100 and 50.
void CLogListCtrl::AppendRows() {
  if (!Filling()) return;
  const QIcon icons[3] = {style()->standardIcon(QStyle::SP_MessageBoxInformation),
                          style()->standardIcon(QStyle::SP_MessageBoxWarning),
                          style()->standardIcon(QStyle::SP_MessageBoxCritical)};
  const size_t end = std::min(log_->Size(), nextEntry_ + kRowsPerTurn);
  QList<QTreeWidgetItem *> rows;
  rows.reserve(static_cast<qsizetype>(end - nextEntry_));
  for (size_t i = nextEntry_; i < end; ++i) {
    const CLogData &record = log_->At(i);
    auto *row = new QTreeWidgetItem({QString::fromLatin1(TypeText(record.severity)), QString::fromStdString(record.text)});
    row->setIcon(0, icons[record.severity == 3 ? 2 : record.severity == 2 ? 1 : 0]);
    // The severity is kept with the row, so GetCellTextColor needs no look into the log.
    row->setData(0, kSeverityRole, record.severity);
    rows.append(row);
  }
  // One call for the batch means one insertion into the model instead of one per row.
  addTopLevelItems(rows);
  nextEntry_ = end;
  if (Filling()) fill_->start();
}

void CLogListCtrl::FinishRows() {
  fill_->stop();
  while (Filling()) AppendRows();
  // Turns in the loop that left entries over started the timer again, and the last turn does not
  // stop it.
  fill_->stop();
}

// Only the type of an error is red. drawRow does not ask for a selected row, which keeps the
// selection's text colour.
bool CLogListCtrl::GetCellTextColor(int row, int column, QColor *colour) const {
  const QTreeWidgetItem *item = topLevelItem(row);
  if (column != 0 || item == nullptr || item->data(0, kSeverityRole).toInt() != 3) return false;
  *colour = QColor(200, 0, 0);
  return true;
}

// The text is built from the log's records, not from the rows. With messages but no selected row,
// a copy of the selection is empty.
std::string CLogListCtrl::CopyText(bool all) const {
  if (log_ == nullptr || !log_->HasMessages()) return "No messages.\n";
  std::string text;
  const auto line = [&](size_t entry) {
    const CLogData &record = log_->At(entry);
    text += std::string(CopyPrefix(record.severity)) + record.text + "\r\n";
  };
  // Every message, also those whose rows are still to come.
  if (all) {
    for (size_t entry = MessageLog::kFirstMessage; entry < log_->Size(); ++entry) line(entry);
    return text;
  }
  for (int row = 0; row < topLevelItemCount(); ++row) {
    const size_t entry = static_cast<size_t>(row) + MessageLog::kFirstMessage;
    // Guards against reading past the end of the log; later rows would only lie further out, so
    // the loop ends.
    if (entry >= log_->Size()) break;
    if (topLevelItem(row)->isSelected()) line(entry);
  }
  return text;
}

void CLogListCtrl::Copy(bool all) {
  auto *mime = new QMimeData;
  mime->setData(QStringLiteral("text/plain;charset=utf-8"), QByteArray::fromStdString(CopyText(all)));
  mime->setText(QString::fromStdString(CopyText(all)));
  // The clipboard takes ownership of the data, so it is not deleted here.
  QApplication::clipboard()->setMimeData(mime);
}

void CLogListCtrl::SelectAllRows() {
  // Only rows that exist can be selected, so the remaining batches are added first.
  FinishRows();
  // One range for the whole list: row by row costs a merge of the growing
  // selection each time, seconds for a long log.
  selectAll();
}

void CLogListCtrl::Navigate() {
  const QList<QTreeWidgetItem *> selected = selectedItems();
  if (selected.isEmpty() || log_ == nullptr) return;
  int first = topLevelItemCount();
  // The topmost selected row decides, whatever order the rows were selected in: with rows 7 and 4
  // selected, row 4 is followed.
  for (QTreeWidgetItem *item : selected) first = std::min(first, indexOfTopLevelItem(item));
  const size_t entry = static_cast<size_t>(first) + MessageLog::kFirstMessage;
  if (entry >= log_->Size() || tree_ == nullptr) return;
  const CLogData &record = log_->At(entry);
  // The recorded items are passed through LiveItem at the moment of the jump, not when the rows
  // were made.
  if (navigator_) navigator_(tree_, LiveItem(*tree_, record.item), LiveItem(*tree_, record.relatedItem));
}

QMenu *CLogListCtrl::CreateContextMenu() {
  menuShown_ = true;
  auto *menu = new QMenu(this);
  // The text after the tab only displays the key; keyPressEvent handles the key itself.
  QAction *all = menu->addAction(QStringLiteral("&Select All\tCtrl+A"), this, [this] { SelectAllRows(); });
  all->setEnabled(topLevelItemCount() > 0);
  QAction *copy = menu->addAction(QStringLiteral("&Copy\tCtrl+C"), this, [this] { Copy(false); });
  copy->setEnabled(!selectedItems().isEmpty());
  QAction *copyAll = menu->addAction(QStringLiteral("Copy &All"), this, [this] { Copy(true); });
  copyAll->setEnabled(topLevelItemCount() > 0);
  return menu;
}

void CLogListCtrl::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Consumed: a default button of the frame is not pressed.
    Navigate();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAllRows();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    // Without a selection the copy would replace the clipboard's content with an empty text.
    if (!selectedItems().isEmpty()) Copy(false);
    event->accept();
    return;
  }
  CKXRowListCtrl::keyPressEvent(event);
}

void CLogListCtrl::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::RightButton) {
    menuShown_ = false;
    CKXRowListCtrl::mousePressEvent(event);
    return;
  }
  // A right press selects the row under the pointer; empty space keeps the selection.
  if (QTreeWidgetItem *item = itemAt(event->position().toPoint())) {
    // A row already selected keeps the whole selection, so the menu's Copy still applies to
    // several rows.
    if (!item->isSelected()) {
      clearSelection();
      item->setSelected(true);
    }
    // NoUpdate moves the current row without touching the selection just settled.
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  }
  event->accept();
}

void CLogListCtrl::mouseDoubleClickEvent(QMouseEvent *event) {
  CKXRowListCtrl::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr) Navigate();
}

void CLogListCtrl::contextMenuEvent(QContextMenuEvent *event) {
  QPoint at = event->globalPos();
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const QList<QTreeWidgetItem *> selected = selectedItems();
    // The keyboard gives no pointer position, so the menu opens at a selected row, or at the
    // viewport's corner without one.
    at = selected.isEmpty() ? viewport()->mapToGlobal(QPoint(0, 0))
                            : viewport()->mapToGlobal(visualItemRect(selected.front()).center());
  }
  QMenu *menu = CreateContextMenu();
  // popup returns at once and a new menu is built for each request, so the menu deletes itself
  // when closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
  event->accept();
}

void CLogListCtrl::resizeEvent(QResizeEvent *event) {
  CKXRowListCtrl::resizeEvent(event);
  // The widths are set once, at the first real size, so later resizes do not undo a width the user
  // has chosen.
  if (columnsSized_ || width() == 0 || height() == 0) return;
  columnsSized_ = true;
  // If the word is 60 wide and the icon 16, the column gets 60 + 20 + 16 + 4 = 100. A viewport of
  // 400 leaves 300 for the message, and one of 120 gives it the minimum of 50.
  const int type = fontMetrics().horizontalAdvance(QStringLiteral("WARNING")) + 20 + iconSize().width() + 4;
  setColumnWidth(0, type);
  setColumnWidth(1, std::max(viewport()->width() - type, 50));
}

}  // namespace forge::views
