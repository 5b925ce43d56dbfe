// The shared part of the registered-module lists: the view's set-up, sort
// by header, selection helpers, the focus flag that makes the list the
// commands' target, the menu of a right click, the drag picture and the
// stored column widths.
#include "kxui/ModuleListBase.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstring>

#include "kxdocview/Application.h"
#include "kxqt/HeaderView.h"
#include "kxui/CommandMenu.h"

namespace kx::ui {

namespace {

// A classic list: only the first column shows a row's selection.
class FirstColumnSelection : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // Clears the state bits for painting only: the selection model still holds the whole row.
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() > 0) option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  }
};

}  // namespace

CModuleListBase::CModuleListBase(ModuleListSetup setup, QAbstractItemModel *rows, QWidget *parent)
    : QTreeView(parent), setup_(setup) {
  setObjectName(QStringLiteral("CModuleList"));
  // Its sections are never painted bold: measured in their own font.
  kx::qt::HeaderView::InstallOn(*this);
  // setModel does not take ownership; the parent makes the list delete the model with itself.
  rows->setParent(this);
  setModel(rows);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  if (setup_.showsDragsOver) {
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
  } else {
    setDragDropMode(QAbstractItemView::DragOnly);
  }
  setAllColumnsShowFocus(true);
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(true);
  // A stretched last column would follow the window's width, and WriteColumnWidths would store
  // that instead of the column's own width.
  header()->setStretchLastSection(false);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
}

CModuleListBase::~CModuleListBase() = default;

// The indicator is set after SortRows because it shows the column and direction in force once the
// sort is done; a positive direction means ascending.
void CModuleListBase::SortByColumn(int column) {
  SortRows(column);
  header()->setSortIndicator(SortColumn(), SortDirection() > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Returns row numbers in ascending order without duplicates, which the binary search in
// SelectWhere depends on. A range that does not start at column 0 is not counted.
std::vector<int> CModuleListBase::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  // From the selection's ranges: the model's list of selected rows asks
  // every range about every row, which a selection of thousands of rows
  // made one of thousands of ranges (every menu update asks).
  for (const QItemSelectionRange &range : selectionModel()->selection())
    if (range.isValid() && range.left() == 0)
      for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  // The ranges come in no promised order: 7-8 followed by 2-3 must still give 2, 3, 7, 8.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void CModuleListBase::SetFullRowSelect(bool on) {
  if (fullRow_ == on) return;
  fullRow_ = on;
  QAbstractItemDelegate *old = itemDelegate();
  setItemDelegate(on ? new QStyledItemDelegate(this) : new FirstColumnSelection(this));
  // The view does not own its delegates, so the replaced one would stay until the list dies. One
  // with another parent is left to that parent.
  if (old && old->parent() == this) old->deleteLater();
  setAllColumnsShowFocus(on);
  viewport()->update();
}

std::vector<std::string> CModuleListBase::SelectedModules() const {
  std::vector<std::string> names;
  for (int row : SelectedRows()) names.push_back(RowName(row));
  return names;
}

// Replaces the whole selection. The input may be unsorted, hold duplicates or name rows outside
// the model, which are dropped; an empty list clears the selection.
void CModuleListBase::SelectRows(const std::vector<int> &rows) {
  QAbstractItemModel *items = model();
  // One range for each run of neighbouring rows.
  std::vector<int> sorted;
  for (int row : rows)
    if (row >= 0 && row < items->rowCount()) sorted.push_back(row);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  QItemSelection selection;
  // With 3, 4, 5, 9 the first pass selects 3 to 5 and the second 9 alone, so a long run costs one
  // range rather than one per row.
  for (size_t i = 0; i < sorted.size();) {
    size_t end = i + 1;
    while (end < sorted.size() && sorted[end] == sorted[end - 1] + 1) ++end;
    selection.select(items->index(sorted[i], 0), items->index(sorted[end - 1], kColumns - 1));
    i = end;
  }
  // A single call replaces the old selection, so the views are not told of each range separately.
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // The caller's first row becomes current, not the lowest: 9, 3 makes 9 current. NoUpdate keeps
  // the selection just made.
  if (setup_.selectionMovesCurrent && !rows.empty())
    selectionModel()->setCurrentIndex(items->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
}

// The old selection is read once, before anything changes, so keep sees each row's former state;
// returning !selected inverts the selection.
void CModuleListBase::SelectWhere(const std::function<bool(int row, bool selected)> &keep) {
  const std::vector<int> selected = SelectedRows();
  std::vector<int> rows;
  for (int row = 0; row < model()->rowCount(); ++row)
    if (keep(row, std::binary_search(selected.begin(), selected.end(), row))) rows.push_back(row);
  SelectRows(rows);
}

bool CModuleListBase::AllSelectedCompiled() const {
  const std::vector<int> rows = SelectedRows();
  // all_of is true for an empty list, so the first test makes "nothing selected" answer false.
  return !rows.empty() && std::all_of(rows.begin(), rows.end(), [this](int row) { return RowCompiled(row); });
}

bool CModuleListBase::AllSelectedHaveSource() const {
  const std::vector<int> rows = SelectedRows();
  return !rows.empty() &&
         std::all_of(rows.begin(), rows.end(), [this](int row) { return RowHasSource(row); });
}

QPixmap CModuleListBase::MakeDragPicture() const {
  std::vector<std::pair<QIcon, QString>> items;
  for (int row : SelectedRows()) {
    const QModelIndex index = model()->index(row, 0);
    items.emplace_back(index.data(Qt::DecorationRole).value<QIcon>(), index.data(Qt::DisplayRole).toString());
  }
  return DragPicture(*this, items);
}

// The result may hold fewer than kColumns widths, or none when nothing is stored; columns past its
// end have no saved width.
std::vector<int> CModuleListBase::SavedColumnWidths() const {
  std::vector<int> widths;
  auto *app = kx::docview::Application::Instance();
  const bool kept = app && setup_.widthsSection && setup_.widthsKey;
  const std::optional<QByteArray> saved =
      kept ? app->GetProfileBinary(QString::fromLatin1(setup_.widthsSection),
                                   QString::fromLatin1(setup_.widthsKey))
           : std::nullopt;
  if (!saved) return widths;
  for (int column = 0; column < kColumns; ++column) {
    uint32_t width = 0;
    // Each column takes four bytes: from 10 stored bytes, columns 0 and 1 are read and column 2,
    // which needs 12, ends the loop.
    if (saved->size() < static_cast<int>((column + 1) * sizeof width)) break;
    // Copied rather than cast, as the byte array promises no alignment for a 32-bit read.
    std::memcpy(&width, saved->constData() + column * sizeof width, sizeof width);
    // A width of 0 would hide the column and its caption: from there on the
    // columns count as never saved and get the list's own widths.
    if ((width & 0xFFFFu) == 0) break;
    // Only the low 16 bits are the width: 0x00010050 gives 80.
    widths.push_back(static_cast<int>(width & 0xFFFFu));
  }
  return widths;
}

// Writes the layout SavedColumnWidths reads, four bytes per column in the machine's byte order. A
// hidden column has width 0, so the next read stops there.
void CModuleListBase::WriteColumnWidths() const {
  auto *app = kx::docview::Application::Instance();
  if (!app || !setup_.widthsSection || !setup_.widthsKey) return;
  QByteArray bytes;
  for (int column = 0; column < kColumns; ++column) {
    const uint32_t width = static_cast<uint32_t>(columnWidth(column)) & 0xFFFFu;
    bytes.append(reinterpret_cast<const char *>(&width), sizeof width);
  }
  (void)app->WriteProfileBinary(QString::fromLatin1(setup_.widthsSection),
                                QString::fromLatin1(setup_.widthsKey), bytes);
}

void CModuleListBase::focusInEvent(QFocusEvent *event) {
  focus_ = true;
  ShowStatusPanes(true);
  QTreeView::focusInEvent(event);
}

void CModuleListBase::focusOutEvent(QFocusEvent *event) {
  const bool menu = event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason;
  // With menusKeepTarget set, opening a menu leaves the flag on, so the list stays the target of
  // the command picked there.
  if (!(setup_.menusKeepTarget && menu)) focus_ = false;
  QTreeView::focusOutEvent(event);
}

void CModuleListBase::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
  QTreeView::selectionChanged(selected, deselected);
  // The base class runs first, and a list without the flag leaves the status panes alone.
  if (focus_) ShowStatusPanes(false);
}

void CModuleListBase::contextMenuEvent(QContextMenuEvent *event) {
  std::unique_ptr<QMenu> menu = MakeContextMenu();
  // The widget's corner lies over the header, the viewport's corner below it at the first visible
  // row.
  const QPoint keyPoint =
      setup_.keyMenuAtCorner ? mapToGlobal(QPoint(0, 0)) : viewport()->mapToGlobal(QPoint(0, 0));
  menu->exec(event->reason() == QContextMenuEvent::Keyboard ? keyPoint : event->globalPos());
}

}  // namespace kx::ui
