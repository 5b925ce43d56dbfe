// Dotted connector lines in a tree view's branch area.
#include "kxqt/BranchLines.h"

#include <QPainter>
#include <QPen>
#include <QTreeView>
#include <algorithm>

namespace kx::qt {
namespace {

bool HasLaterSibling(const QModelIndex &index) {
  return index.isValid() && index.row() + 1 < index.model()->rowCount(index.parent());
}

}  // namespace

void DrawBranchLines(const QTreeView &view, QPainter &painter, const QRect &rect, const QModelIndex &index) {
  const int indent = view.indentation();
  if (!index.isValid() || indent <= 0 || rect.width() < indent) return;
  painter.save();
  QPen pen(view.palette().color(QPalette::Mid));
  pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  // The branch area ends with the item's own column; each ancestor's column
  // lies one indentation further left.
  int left = rect.right() + 1 - indent;
  const int middle = rect.top() + rect.height() / 2;
  const int centre = left + indent / 2;
  // An item with children has its expand indicator over the joint: the
  // lines stop short of it.
  const int gap = index.model()->hasChildren(index) ? std::clamp(indent / 2 - 1, 0, 5) : 0;
  painter.drawLine(centre, rect.top(), centre, middle - gap);
  if (HasLaterSibling(index)) painter.drawLine(centre, middle + gap, centre, rect.bottom());
  painter.drawLine(centre + gap, middle, left + indent - 1, middle);
  for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
    left -= indent;
    if (left < rect.left()) break;
    if (HasLaterSibling(ancestor))
      painter.drawLine(left + indent / 2, rect.top(), left + indent / 2, rect.bottom());
  }
  painter.restore();
}

}  // namespace kx::qt
