// Dotted connector lines in a tree view's branch area: from each item to its
// parent's column, and down past the rows of an ancestor's later siblings.
// Views call it from drawBranches after the branch area is drawn; an item
// with children leaves its expand indicator uncrossed.
#pragma once

#include <QModelIndex>
#include <QRect>

#include "kxqt/Export.h"

class QPainter;
class QTreeView;

namespace kx::qt {

KXQT_API void DrawBranchLines(const QTreeView &view, QPainter &painter, const QRect &rect,
                              const QModelIndex &index);

}  // namespace kx::qt
