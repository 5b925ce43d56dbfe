// The row list, the list with its empty-list message and the title tips.
#include "forgeviews/ListCtrls.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "kxui/ToolTipCtrl.h"

namespace forge::views {

// Three tree widgets work here as flat lists. The first paints its rows itself: drawRow takes the
// selected area from HighlightRect, asks GetCellBackColor and GetCellTextColor for a row's own
// colours, and reads hasFocus_, which the two focus handlers keep up to date. The second replaces
// its normal painting with a message while it has no items. The third follows the mouse and shows
// a tip over a cell whose text is cut off.
CKXRowListCtrl::CKXRowListCtrl(QWidget *parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  header()->setSectionsClickable(false);
  header()->setSortIndicatorShown(false);
}

// A mode outside the range is ignored, and the mode in force before the call is returned either
// way. Only painting reads the mode, hence the repaint.
int CKXRowListCtrl::SetHighlightMode(int mode) {
  const int previous = mode_;
  if (mode >= kHighlightLabel && mode <= kHighlightAllColumns) {
    mode_ = mode;
    viewport()->update();
  }
  return previous;
}

// False means that the cell has no colour of its own and drawRow keeps the palette's. An override
// that returns true must also set the colour, since drawRow passes the same variable to several
// calls.
bool CKXRowListCtrl::GetCellBackColor(int, int, QColor *) const { return false; }
bool CKXRowListCtrl::GetCellTextColor(int, int, QColor *) const { return false; }

// The row is counted at the top level. A row without a visible cell gives an empty rectangle, so
// nothing is highlighted.
QRect CKXRowListCtrl::HighlightRect(int row) const {
  const QModelIndex index = model()->index(row, 0);
  const QRect cell = visualRect(index);
  if (!cell.isValid()) return {};
  const int blank = fontMetrics().horizontalAdvance(QLatin1Char(' '));
  QRect label = cell;
  const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
  if (!icon.isNull()) label.setLeft(cell.left() + iconSize().width() + 4);
  switch (mode_) {
    case kHighlightLabel: {
      const int textWidth = fontMetrics().horizontalAdvance(index.data().toString());
      // With a label starting at 20, a blank of 4 and a text 60 wide, the highlight ends at 20 + 8
      // + 60 = 88. If the column ends before that, its own right edge stays.
      if (label.left() + 2 * blank + textWidth < label.right()) label.setRight(label.left() + 2 * blank + textWidth);
      return label;
    }
    case kHighlightRow: {
      int right = cell.left();
      // The largest right edge counts, not the last section's, so the column order does not
      // matter. Columns of 100 and 200 scrolled by 30 end at 70 and 270, and the rectangle's last
      // pixel is 269.
      for (int c = 0; c < header()->count(); ++c) right = std::max(right, header()->sectionViewportPosition(c) + header()->sectionSize(c));
      return QRect(QPoint(label.left(), cell.top()), QPoint(right - 1, cell.bottom()));
    }
    default:
      return QRect(QPoint(label.left(), cell.top()), QPoint(viewport()->width() - 1, cell.bottom()));
  }
}

// The base class's drawRow is not called, so whatever a row shows has to be painted here. The
// painter is saved and restored because the clip and the pen change on the way.
void CKXRowListCtrl::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  const int row = index.row();
  const QPalette &pal = palette();
  const bool selected = selectionModel() != nullptr && selectionModel()->isRowSelected(row, index.parent());
  // The selection stays shown, in a subdued colour, without the focus.
  const bool highlighted = selected;
  const int blank = fontMetrics().horizontalAdvance(QLatin1Char(' '));
  const QRect bounds(QPoint(0, option.rect.top()), QPoint(viewport()->width() - 1, option.rect.bottom()));
  painter->save();
  // The whole width is cleared first, since the highlight begins right of the icon and may cover
  // only the label.
  painter->fillRect(bounds, pal.color(QPalette::Base));
  const QRect highlight = HighlightRect(row);
  QColor back = pal.color(QPalette::Base), text = pal.color(QPalette::Text);
  if (highlighted) {
    back = hasFocus_ ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button);
    text = hasFocus_ ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText);
  } else {
    QColor c;
    // A row's own colours are asked for only when it is not selected, so the selection wins over
    // them.
    if (GetCellBackColor(row, 0, &c)) back = c;
    if (GetCellTextColor(row, 0, &c)) text = c;
  }
  painter->fillRect(highlight, back);
  // Column 0: the icon and the label.
  const int x0 = header()->sectionViewportPosition(0), w0 = header()->sectionSize(0);
  // The clip keeps the icon and label of a narrow first column out of the next one.
  painter->setClipRect(QRect(x0, option.rect.top(), w0, option.rect.height()));
  const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
  int labelLeft = x0;
  if (!icon.isNull()) {
    const QSize is = iconSize().isValid() ? iconSize() : QSize(16, 16);
    icon.paint(painter, QRect(QPoint(x0 + 2, option.rect.top() + (option.rect.height() - is.height()) / 2), is),
               Qt::AlignCenter, highlighted && hasFocus_ ? QIcon::Selected : QIcon::Normal);
    labelLeft = x0 + is.width() + 4;
  }
  // In a column 120 wide with a 16 pixel icon and a blank of 4, the label starts 20 in and has 120
  // - 20 - 8 = 92 pixels; a longer text ends in an ellipsis.
  const QRect labelText(labelLeft + blank, option.rect.top(), w0 - (labelLeft - x0) - 2 * blank, option.rect.height());
  painter->setPen(text);
  painter->drawText(labelText, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                    fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, labelText.width()));
  // The other columns.
  painter->setClipRect(bounds);
  for (int c = 1; c < header()->count(); ++c) {
    const QRect cell(header()->sectionViewportPosition(c), option.rect.top(), header()->sectionSize(c),
                     option.rect.height());
    QColor cellBack = pal.color(QPalette::Base), cellText = pal.color(QPalette::Text), own;
    // When the highlight spans the row, a selected cell must not be filled again, or the highlight
    // painted above would be lost. In label mode the other columns look the same whether selected
    // or not.
    if (mode_ == kHighlightLabel || !highlighted) {
      if (GetCellBackColor(row, c, &own)) cellBack = own;
      painter->fillRect(cell, cellBack);
      if (GetCellTextColor(row, c, &own)) cellText = own;
    } else {
      cellText = text;
    }
    const QString value = model()->index(row, c, index.parent()).data().toString();
    if (value.isEmpty()) continue;
    const QRect textRect = cell.adjusted(2 * blank, 0, -2 * blank, 0);
    // The cells follow their header's horizontal alignment; the mask drops the vertical bits, and
    // no alignment at all means left.
    const int align = model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
    painter->setPen(cellText);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::TextSingleLine | (align != 0 ? align : Qt::AlignLeft),
                      fontMetrics().elidedText(value, Qt::ElideRight, textRect.width()));
  }
  if (hasFocus_ && currentIndex().row() == row && currentIndex().isValid()) {
    QStyleOptionFocusRect focus;
    focus.rect = highlight;
    focus.palette = pal;
    focus.backgroundColor = back;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
  }
  painter->restore();
}

void CKXRowListCtrl::focusInEvent(QFocusEvent *event) {
  hasFocus_ = true;
  // The whole viewport is repainted because the colours of all selected rows depend on the flag.
  viewport()->update();
  QTreeWidget::focusInEvent(event);
}

void CKXRowListCtrl::focusOutEvent(QFocusEvent *event) {
  hasFocus_ = false;
  viewport()->update();
  QTreeWidget::focusOutEvent(event);
}

CKxListCtrl::CKxListCtrl(const QString &message, QWidget *parent) : QTreeWidget(parent), message_(message) {
  setRootIsDecorated(false);
}

void CKxListCtrl::SetMessage(const QString &message) {
  message_ = message;
  viewport()->update();
}

void CKxListCtrl::paintEvent(QPaintEvent *event) {
  if (message_.isEmpty() || topLevelItemCount() > 0) {
    QTreeWidget::paintEvent(event);
    return;
  }
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
  painter.setPen(QColor(255, 0, 0));
  painter.setFont(font());
  painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   message_);
}

CToolTipListCtrl::CToolTipListCtrl(QWidget *parent) : QTreeWidget(parent), tip_(new kx::ui::ToolTipCtrl(viewport())) {
  setRootIsDecorated(false);
  // Without tracking, move events come only while a button is held, and mouseMoveEvent turns those
  // away, so no tip would appear.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

CToolTipListCtrl::~CToolTipListCtrl() {
  // The tip is a window of its own: it goes, giving the mouse back, with its list.
  tip_->Hide();
  delete tip_;
}

// Distance from the cell's left edge to its text. In column 0 a 16 pixel icon gives 16 + 4 + 1 + 3
// = 24, and no icon gives 4.
int CToolTipListCtrl::TextOffset(const QModelIndex &index) const {
  if (index.column() != 0) return 5;
  const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
  const int labelLeft = icon.isNull() ? 0 : iconSize().width() + 4;
  return labelLeft + 1 + 3;
}

void CToolTipListCtrl::mouseMoveEvent(QMouseEvent *event) {
  QTreeWidget::mouseMoveEvent(event);
  if (event->buttons() != Qt::NoButton || event->modifiers() != Qt::NoModifier) return;
  const QPoint at = event->position().toPoint();
  if (at.x() >= viewport()->width()) return;
  const QModelIndex index = indexAt(at);
  if (!index.isValid()) return;
  QRect cell = visualRect(index);
  // The cell is cut at the viewport's edge, so a text running out of view there counts as not
  // fitting.
  cell.setRight(std::min(cell.right(), viewport()->width() - 1));
  cell.setTop(cell.top() - 1);
  const int offset = TextOffset(index);
  const QString text = index.data().toString();
  // The offset is taken off both ends. For a cell from 0 to 99 with offset 5, a text 86 wide still
  // fits (94 against 94), and one of 87 gets a tip.
  const int textWidth = fontMetrics().horizontalAdvance(text);
  // Only a text that does not fit gets a tip.
  if (cell.right() - offset >= cell.left() + offset + textWidth + 3) return;
  // No focus widget means that no window of this application has the keyboard, and then no tip
  // appears.
  if (QApplication::focusWidget() == nullptr) return;
  tip_->Show(cell, text, offset, 2);
}

void CToolTipListCtrl::hideEvent(QHideEvent *event) {
  tip_->Hide();
  QTreeWidget::hideEvent(event);
}

}  // namespace forge::views
