// Plain-text export of lists, trees and list boxes to the clipboard, the
// right-click menu opened at the mouse with its marker, and the widest line
// of a text list.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QFontMetrics;
class QListWidget;
class QMenu;
class QModelIndex;
class QObject;
class QTreeView;
class QWidget;

// Markers kept in a menu's tag while it is open.
inline constexpr qint64 kPopupFromMouseTag = 102341;
inline constexpr qint64 kPopupOtherwiseTag = 102355;

// The text of a list: a header line, an underline and one line per row,
// every cell padded to its column's widest text plus two blanks; lines end
// with CR LF.
QString ListTableText(const QStringList &captions, const std::vector<QStringList> &rows);
// The text of a tree: two blanks per level before each node's text. Mode 1:
// every node; mode 0: only the children of expanded nodes.
QString TreeText(const QAbstractItemModel &model, int mode,
                 const std::function<bool(const QModelIndex &)> &expanded);

void CopyListViewToClipboard(QAbstractItemView *view, bool selectedOnly);
void CopyTreeViewToClipboard(QTreeView *tree, int mode);
void CopyListBoxToClipboard(QListWidget *list);

// A menu's tag (0 when none was set).
qint64 MenuTag(const QObject *menu);
void SetMenuTag(QObject *menu, qint64 tag);
// Opens the menu at the clicked point of the list (client coordinates of
// its viewport) for the right button, unless it is open already.
void PopupMenuAtMouse(QAbstractItemView *view, QMenu *menu, bool rightButton, int x, int y);
bool IsPopupFromMouse(QObject *menu, bool mark);

// A missing list is a programming error.
struct EAssertionFailed : std::logic_error {
  using std::logic_error::logic_error;
};
int MaxStringsTextWidth(const QStringList *strings, const QFontMetrics &metrics);
