// The in-place cell editors and the editable lists.
#include "forgeviews/EditableListCtrl.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace forge::views {

// Edits the cells of a tree-widget list in place and carries the results into a table editor's
// column data. A double click or F2 sets the edit cell and calls BeginEdit, which puts an edit box
// or drop-down over the cell or calls EditCellValue. The box reports Enter, Escape or loss of
// focus through onEnd, which leads to EndEdit; that writes the cell and calls OnCellEdited. The
// column list overrides both virtuals to update the ColumnPageData of the same row, so its rows
// must stay in the page's order.
CListEdit::CListEdit(QWidget *parent) : QLineEdit(parent) {}

void CListEdit::keyPressEvent(QKeyEvent *event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) &&
      !ended_) {
    // Set before the callback, because closing the editor hides it and so takes its focus away;
    // with the flag set, focusOutEvent does not report a second end, which after Escape would be a
    // commit.
    ended_ = true;
    if (onEnd) onEnd(event->key() == Qt::Key_Escape);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CListEdit::focusOutEvent(QFocusEvent *event) {
  QLineEdit::focusOutEvent(event);
  if (!ended_ && onEnd) {
    ended_ = true;
    onEnd(false);
  }
}

CListCombo::CListCombo(QWidget *parent) : QComboBox(parent) {}

void CListCombo::keyPressEvent(QKeyEvent *event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) &&
      !ended_) {
    ended_ = true;
    if (onEnd) onEnd(event->key() == Qt::Key_Escape);
    return;
  }
  QComboBox::keyPressEvent(event);
}

void CListCombo::focusOutEvent(QFocusEvent *event) {
  QComboBox::focusOutEvent(event);
  // The drop-down list of the box takes the focus while it is open.
  if (view() != nullptr && view()->isVisible()) return;
  // Leaving the box while its drop-down is visible returned above with ended_ still false, so a
  // later Enter, Escape or loss of focus can still end the edit.
  if (!ended_ && onEnd) {
    ended_ = true;
    onEnd(false);
  }
}

CEditableListCtrl::CEditableListCtrl(QWidget *parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setAllColumnsShowFocus(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHeaderLabels({});
  // A QTreeWidget starts with one column. Starting from zero keeps the widget's column count equal
  // to columns_.size(), which AddColumn uses as the next index.
  setColumnCount(0);
  header()->setStretchLastSection(false);
}

CEditableListCtrl::~CEditableListCtrl() = default;

int CEditableListCtrl::AddColumn(const QString &heading, Qt::Alignment format, int widthPercent, int editorKind,
                                 const QStringList *choices) {
  const int index = static_cast<int>(columns_.size());
  setColumnCount(index + 1);
  if (columnCount() != index + 1) return -1;
  QTreeWidgetItem *head = headerItem();
  head->setText(index, heading);
  head->setTextAlignment(index, format);
  // The product comes before the division, as the percentage is an integer: 15 percent of a 500
  // pixel list gives 7500 / 100 = 75. The width is computed once here and does not follow later
  // resizing.
  setColumnWidth(index, widthPercent * width() / 100);
  columns_.push_back({editorKind, choices != nullptr ? *choices : QStringList()});
  return index;
}

namespace {
// The row's locked columns, a bit each, kept on the row's item.
constexpr int kLockedColumnsRole = Qt::UserRole + 40;
}  // namespace

void CEditableListCtrl::LockCell(int row, int column) {
  QTreeWidgetItem *item = topLevelItem(row);
  // The mask has 32 bits, so a column from 32 up cannot be locked, and shifting by it would be
  // undefined. IsCellLocked applies the same limits and reports such cells as unlocked.
  if (item == nullptr || column < 0 || column >= 32) return;
  const uint32_t locked = item->data(0, kLockedColumnsRole).toUInt();
  item->setData(0, kLockedColumnsRole, locked | (1u << column));
}

bool CEditableListCtrl::IsCellLocked(int row, int column) const {
  const QTreeWidgetItem *item = topLevelItem(row);
  if (item == nullptr || column < 0 || column >= 32) return false;
  return (item->data(0, kLockedColumnsRole).toUInt() & (1u << column)) != 0;
}

void CEditableListCtrl::SetDigitsOnly(int column) {
  if (column >= 0 && column < static_cast<int>(columns_.size()))
    columns_[static_cast<size_t>(column)].digitsOnly = true;
}

QString CEditableListCtrl::CellText(int row, int column) const {
  const QTreeWidgetItem *item = topLevelItem(row);
  return item != nullptr ? item->text(column) : QString();
}

void CEditableListCtrl::SetCellText(int row, int column, const QString &text) {
  if (QTreeWidgetItem *item = topLevelItem(row)) item->setText(column, text);
}

bool CEditableListCtrl::BeginEdit() {
  if (editor_ != nullptr) EndEdit(false);
  if (editColumn_ < 0 || editColumn_ >= static_cast<int>(columns_.size()) || editRow_ < 0 ||
      editRow_ >= topLevelItemCount() || IsCellLocked(editRow_, editColumn_))
    return false;
  // visualRect gives viewport coordinates, which fit the editors because they are created as
  // children of the viewport.
  const QRect cell = visualRect(model()->index(editRow_, editColumn_));
  const QString text = CellText(editRow_, editColumn_);
  const Column &column = columns_[static_cast<size_t>(editColumn_)];
  // Ends a text edit on the next turn of the event loop, after the edit box's own key or focus
  // handler has returned. With the list as the timer's context, the call is dropped if the list is
  // destroyed first.
  const auto end = [this](bool drop) { QTimer::singleShot(0, this, [this, drop] { EndEdit(drop); }); };
  switch (column.kind) {
    case kEditorText: {
      auto *edit = new CListEdit(viewport());
      if (column.digitsOnly)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      edit->setText(text);
      edit->selectAll();
      edit->onEnd = end;
      editor_ = edit;
      break;
    }
    case kEditorList: {
      auto *combo = new CListCombo(viewport());
      combo->addItems(column.choices);
      // A cell text that is not among the choices gives index -1, which leaves the box with no
      // entry selected.
      combo->setCurrentIndex(static_cast<int>(column.choices.indexOf(text)));
      combo->onEnd = [this](bool drop) { EndEdit(drop); };
      editor_ = combo;
      break;
    }
    case kEditorCustom:
      // The custom editor's result goes straight into the cell without EndEdit or OnCellEdited, so
      // an override must store the value itself and return the old text to leave the cell as it
      // was. The base version returns an empty text.
      SetCellText(editRow_, editColumn_, EditCellValue(editRow_, editColumn_, text));
      viewport()->update();
      return true;
    default:
      return false;
  }
  editor_->setFont(font());
  editor_->setGeometry(cell);
  editor_->show();
  editor_->setFocus();
  return true;
}

void CEditableListCtrl::EndEdit(bool drop) {
  if (editor_ == nullptr) return;
  QString text;
  if (auto *edit = dynamic_cast<CListEdit *>(editor_))
    text = edit->text();
  else if (auto *combo = dynamic_cast<CListCombo *>(editor_))
    text = combo->currentText();
  bool changed = false;
  if (!drop) {
    changed = CellText(editRow_, editColumn_) != text;
    SetCellText(editRow_, editColumn_, text);
  }
  // editor_ is cleared before hide(), since hiding can move the focus and re-enter EndEdit, which
  // then returns at once. Deletion is deferred because a drop-down calls this from inside its own
  // event handler.
  QWidget *editor = editor_;
  editor_ = nullptr;
  editor->hide();
  editor->deleteLater();
  viewport()->update();
  // Reported for a dropped edit too: text is then what the editor held, not what the cell shows,
  // and changed is false.
  OnCellEdited(editRow_, editColumn_, text, changed);
}

QString CEditableListCtrl::EditCellValue(int, int, const QString &) { return {}; }

void CEditableListCtrl::OnCellEdited(int, int, const QString &, bool) {}

void CEditableListCtrl::mouseDoubleClickEvent(QMouseEvent *event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !index.isValid()) {
    QTreeWidget::mouseDoubleClickEvent(event);
    return;
  }
  SetEditCell(index.row(), index.column());
  (void)BeginEdit();
}

void CEditableListCtrl::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_F2) {
    const QList<QTreeWidgetItem *> selected = selectedItems();
    int first = -1;
    // The topmost selected row is wanted whatever order the selection comes in: rows 5, 2 and 7
    // give 2. Editing starts in column 0; with nothing selected the edit cell becomes -1, -1 and
    // the key is still consumed.
    for (QTreeWidgetItem *item : selected) {
      const int row = indexOfTopLevelItem(item);
      if (first < 0 || row < first) first = row;
    }
    SetEditCell(first, first < 0 ? -1 : 0);
    if (first >= 0) (void)BeginEdit();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void CEditableListCtrl::focusInEvent(QFocusEvent *event) {
  // Back in the list: an editor still open is committed.
  if (editor_ != nullptr) EndEdit(false);
  QTreeWidget::focusInEvent(event);
}

// The order of the AddColumn calls fixes the indexes 0 to 4 that the locking and the overrides
// below rely on. The page is held by reference and must outlive the list.
CColumnEditListCtrl::CColumnEditListCtrl(TableEditorPage &page, const QStringList &accessNames,
                                         const QStringList &statusNames, QWidget *parent)
    : CEditableListCtrl(parent), page_(page) {
  setObjectName(QStringLiteral("CColumnEditListCtrl"));
  setSelectionMode(QAbstractItemView::SingleSelection);
  AddColumn(QStringLiteral("Name"), Qt::AlignLeft, 40, kEditorText);
  AddColumn(QStringLiteral("Syntax"), Qt::AlignLeft, 20, kEditorCustom);
  AddColumn(page.SmiVersion() == 0 ? QStringLiteral("Access") : QStringLiteral("Max Access"), Qt::AlignLeft, 15,
            kEditorList, &accessNames);
  AddColumn(QStringLiteral("Status"), Qt::AlignLeft, 15, kEditorList, &statusNames);
  SetDigitsOnly(AddColumn(QStringLiteral("Oid"), Qt::AlignLeft, 9, kEditorText));
}

void CColumnEditListCtrl::AddColumnRow(const ColumnPageData &column) {
  auto *item = new QTreeWidgetItem({column.name, column.syntax, column.access, column.status, column.subId});
  addTopLevelItem(item);
  const int row = indexOfTopLevelItem(item);
  // An object that is neither imported nor carries a revision stays fully editable. Otherwise
  // name, syntax, access and Oid are locked, giving the mask 1 + 2 + 4 + 16 = 23. Status is locked
  // too (mask 31) when the object carries a revision and the shown revision is not the next one,
  // for example shown 2 with next 3.
  if (column.creationType != 1 && column.revision == 0) return;
  for (int c : {0, 1, 2, 4}) LockCell(row, c);
  if (column.revision != 0 && page_.ShownRevision() != page_.NextRevision()) LockCell(row, 3);
}

QString CColumnEditListCtrl::EditCellValue(int row, int column, const QString &text) {
  ColumnPageData *page = page_.ColumnPage(row);
  if (column != 1 || page == nullptr) return text;
  QString syntax;
  // A cancelled dialog hands back the old text, so the cell keeps its content and the page is not
  // marked modified.
  if (!page_.EditSyntax(*page, &syntax)) return text;
  page->syntax = syntax;
  page_.SetModified();
  return syntax;
}

void CColumnEditListCtrl::OnCellEdited(int row, int column, const QString &text, bool changed) {
  ColumnPageData *page = page_.ColumnPage(row);
  // Dropped edits and commits of the same text stop here, so they do not mark the page as
  // modified.
  if (!changed || page == nullptr) return;
  switch (column) {
    case 0:
      page->name = text;
      break;
    case 1:
      page->syntax = text;
      break;
    case 2:
      page->access = text;
      break;
    case 3:
      page->status = text;
      break;
    case 4:
      page->subId = text;
      break;
    default:
      return;
  }
  page_.SetModified();
}

}  // namespace forge::views
