// Lists, trees and list boxes as plain text on the clipboard; pop-up menus
// at the mouse.
#include "vantagegui/ListTreeClipboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenu>
#include <QTreeView>
#include <algorithm>

namespace {

// Copies lists and trees to the clipboard as text with CR LF line ends, and opens pop-up menus at
// the mouse. ListTableText and TreeText only build strings; the copy functions feed them from the
// views. The menu functions share a tag kept as a property on the menu, which tells how it was
// opened.
const char *const kTagProperty = "kxTag";
const QString kLineBreak = QStringLiteral("\r\n");

// Sets the hourglass cursor for as long as it lives.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor &) = delete;
  BusyCursor &operator=(const BusyCursor &) = delete;
};

void Pad(QString &line, const QString &cell, qsizetype width) {
  // A cell takes its column's width plus two blanks and is never cut, since leftJustified only
  // pads.
  line += cell.leftJustified(width + 1, ' ');
  line += ' ';
}

}  // namespace

// Each column is as wide as its longest caption or cell. With the caption Name and the cell ab the
// width is 4, so both fill 6 characters, under five dashes and a blank.
QString ListTableText(const QStringList &captions, const std::vector<QStringList> &rows) {
  std::vector<qsizetype> widths;
  for (const auto &caption : captions) widths.push_back(caption.size());
  for (const auto &row : rows) {
    // A row may have more cells than there are captions; the extra columns get a width but no
    // header.
    if (widths.size() < static_cast<size_t>(row.size())) widths.resize(static_cast<size_t>(row.size()), 0);
    for (qsizetype j = 0; j < row.size(); ++j)
      widths[static_cast<size_t>(j)] = std::max(widths[static_cast<size_t>(j)], row[j].size());
  }
  QString text, header, underline;
  for (qsizetype j = 0; j < captions.size(); ++j) {
    Pad(header, captions[j], widths[static_cast<size_t>(j)]);
    underline += QString(widths[static_cast<size_t>(j)] + 1, '-') + ' ';
  }
  text += header + kLineBreak + underline + kLineBreak;
  for (const auto &row : rows) {
    QString line;
    for (qsizetype j = 0; j < row.size(); ++j) Pad(line, row[j], widths[static_cast<size_t>(j)]);
    text += line + kLineBreak;
  }
  return text;
}

QString TreeText(const QAbstractItemModel &model, int mode,
                 const std::function<bool(const QModelIndex &)> &expanded) {
  // Depth-first with an explicit stack of siblings still to visit, so that
  // any depth works.
  QString text;
  struct Level {
    QModelIndex parent;
    int next;
  };
  std::vector<Level> stack{{QModelIndex(), 0}};
  while (!stack.empty()) {
    Level &level = stack.back();
    if (level.next >= model.rowCount(level.parent)) {
      stack.pop_back();
      continue;
    }
    // The counter moves on before the push below, which may reallocate the stack and leave the
    // reference level dangling.
    QModelIndex node = model.index(level.next++, 0, level.parent);
    const auto depth = static_cast<qsizetype>(stack.size() - 1);
    text += QString(2 * depth, ' ') + node.data().toString() + kLineBreak;
    // Mode 1 enters every node and mode 0 only expanded ones. With another mode, or mode 0 without
    // a callback, only the top level is written.
    bool descend = model.rowCount(node) > 0 && (mode == 1 || (mode == 0 && expanded && expanded(node)));
    if (descend) stack.push_back({node, 0});
  }
  return text;
}

void CopyListViewToClipboard(QAbstractItemView *view, bool selectedOnly) {
  if (!view || !view->model()) return;
  BusyCursor busy;
  const QAbstractItemModel &model = *view->model();
  QStringList captions;
  for (int j = 0; j < model.columnCount(); ++j) captions << model.headerData(j, Qt::Horizontal).toString();
  std::vector<QStringList> rows;
  for (int i = 0; i < model.rowCount(); ++i) {
    // Without a selection model no row counts as selected, so only the header lines are copied.
    if (selectedOnly && !(view->selectionModel() && view->selectionModel()->isRowSelected(i, QModelIndex())))
      continue;
    QStringList cells;
    for (int j = 0; j < model.columnCount(); ++j) cells << model.index(i, j).data().toString();
    rows.push_back(cells);
  }
  QApplication::clipboard()->setText(ListTableText(captions, rows));
}

void CopyTreeViewToClipboard(QTreeView *tree, int mode) {
  if (!tree || !tree->model()) return;
  BusyCursor busy;
  QApplication::clipboard()->setText(
      TreeText(*tree->model(), mode, [tree](const QModelIndex &index) { return tree->isExpanded(index); }));
}

void CopyListBoxToClipboard(QListWidget *list) {
  if (!list) return;
  BusyCursor busy;
  QString text;
  for (int i = 0; i < list->count(); ++i) text += list->item(i)->text() + kLineBreak;
  QApplication::clipboard()->setText(text);
}

// A menu without a tag reads as 0, just like a null pointer.
qint64 MenuTag(const QObject *menu) {
  return menu ? menu->property(kTagProperty).toLongLong() : 0;
}

void SetMenuTag(QObject *menu, qint64 tag) {
  if (menu) menu->setProperty(kTagProperty, tag);
}

void PopupMenuAtMouse(QAbstractItemView *view, QMenu *menu, bool rightButton, int x, int y) {
  if (!view || !menu || !rightButton || IsPopupFromMouse(menu, false)) return;
  QPoint global = view->viewport()->mapToGlobal(QPoint(x, y));
  qint64 saved = MenuTag(menu);
  // exec() blocks until the menu closes, so code run from the menu sees this tag; the old one is
  // put back afterwards.
  SetMenuTag(menu, kPopupFromMouseTag);
  menu->exec(global);
  SetMenuTag(menu, saved);
}

// With mark false it tells whether the menu carries kPopupOtherwiseTag, which makes
// PopupMenuAtMouse refuse it. With mark true it sets that tag, unless kPopupFromMouseTag is in
// place, and returns false.
bool IsPopupFromMouse(QObject *menu, bool mark) {
  if (!qobject_cast<QMenu *>(menu)) return false;
  if (!mark) return MenuTag(menu) == kPopupOtherwiseTag;
  if (MenuTag(menu) != kPopupFromMouseTag) SetMenuTag(menu, kPopupOtherwiseTag);
  return false;
}

int MaxStringsTextWidth(const QStringList *strings, const QFontMetrics &metrics) {
  // A null list throws, while an empty one gives 0.
  if (!strings) throw EAssertionFailed("Assertion failure (StaticFunctions, line 6149)");
  int widest = 0;
  for (const auto &s : *strings) widest = std::max(widest, metrics.horizontalAdvance(s));
  return widest;
}
