// The tree control's scrolling, mouse, wheel, keyboard, column resizing,
// tooltip check and label editing.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "kxqt/ImageList.h"
#include "kxui/FlatHeaderCtrl.h"
#include "kxui/ToolTipCtrl.h"
#include "kxui/TreeCtrl.h"
#include "kxui/TreeNotify.h"

namespace kx::ui {

// ---- scroll bars

void CKXTreeCtrl::UpdateVScroll() {
  if (!vBar_ || (ctrlStyle_ & KXTVS_NOVSCROLL)) return;
  if (ctrlStyle_ & KXTVS_VSCROLLALWAYS) vWrap_.ShowScrollBar(true);
  // Three row counts steer the vertical bar: r is the rows now in view, total the rows that could
  // be scrolled to, and page the rows that fit.
  int r = GetVisibleRowCount();
  int total = GetShownCount();
  int page = GetRowsPerPage();
  if (r <= 0) {
    if (!(ctrlStyle_ & KXTVS_VSCROLLALWAYS)) vWrap_.ShowScrollBar(false);
    return;
  }
  int pos = GetTopIndex();
  // Pulls the view up when rows have gone and blank space is left under the last one. With total
  // 10, page 6 and top row 7, r is 3; the loop steps the top to 6, 5 and 4, where r reaches 6 and
  // the page is full. It stops early if there is no row above the top one.
  if (r < total && r < page) {
    while (top_ && top_->prevShown && r < page) {
      SetTopIndex(pos - 1);
      ++r;
      --pos;
    }
  }
  // The range ends at the last row index, not at the last top row. OnVScroll gets the latter as
  // max - page + 1: with 100 rows and a page of 20 that is 99 - 20 + 1 = 80, which shows rows 80
  // to 99.
  vWrap_.SetRange(0, total - 1);
  vWrap_.SetPage(page);
  vWrap_.SetTrackPos(pos);
  vWrap_.SetScrollPos(pos);
  bool needed = total > page;
  if (!(ctrlStyle_ & KXTVS_VSCROLLALWAYS)) vWrap_.ShowScrollBar(needed);
  vBar_->setEnabled(needed);
}

// Works out the horizontal range from the column widths, or from contentWidth_ when there are no
// columns, and keeps hPos_, the offset used for drawing and hit checks, equal to the bar's
// position. Must run after a change to the content width or the control's width.
void CKXTreeCtrl::UpdateHScroll() {
  if (!hBar_ || (ctrlStyle_ & KXTVS_NOHSCROLL)) return;
  if (ctrlStyle_ & KXTVS_HSCROLLALWAYS) hWrap_.ShowScrollBar(true);
  int w = (ctrlStyle_ & KXTVS_COLUMNS) ? ColumnsWidth() : contentWidth_;
  int v = width() - (vBar_ && vBar_->isVisible() ? vBar_->width() : 0);
  int pos = hWrap_.GetPos();
  // Keeps the right end of the content from being scrolled past the view's right edge. With w 500,
  // v 300 and an old position of 250, 500 < 550 holds and pos becomes 200. Content that fits is
  // put back to 0.
  if (w < v + 1)
    pos = 0;
  else if (w < pos + v)
    pos = w - v;
  hWrap_.SetRange(0, w);
  hWrap_.SetPage(v + 1);
  hWrap_.SetTrackPos(pos);
  hWrap_.SetScrollPos(pos);
  hPos_ = pos;
  bool needed = w > v;
  bool wasVisible = hBar_->isVisible();
  if (!(ctrlStyle_ & KXTVS_HSCROLLALWAYS)) hWrap_.ShowScrollBar(needed);
  hBar_->setEnabled(needed);
  // The vertical figures are worked out again only when the horizontal bar has appeared or gone.
  // UpdateVScroll doesn't call back here, so the two can't loop.
  if (wasVisible != hBar_->isVisible()) UpdateVScroll();
}

// Turns a scroll code into a new top row. The wheel comes through here too, by way of OnWheel, so
// the limits below hold for both.
void CKXTreeCtrl::OnVScroll(int code, int thumb) {
  const int cur = vWrap_.GetPos();
  const int last = vWrap_.GetMax() - vWrap_.GetPage() + 1;
  const int page = vWrap_.GetPage();
  const int f = vWrap_.GetFactor();
  int next = cur;
  switch (code) {
    case SB_LINEUP:
      next = std::max(cur - 1, vWrap_.GetMin());
      break;
    case SB_LINEDOWN:
      next = std::min(cur + 1, last);
      break;
    case SB_PAGEUP:
      next = std::max(cur - page, vWrap_.GetMin());
      break;
    case SB_PAGEDOWN:
      next = std::min(cur + page, last);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The thumb position counts in units of f rows, so it is multiplied back to a row index. A
      // result less than one unit from the end of the range is taken as the last top row, as the
      // thumb's coarse steps might not land on it.
      next = std::min(thumb * f, last);
      if (vWrap_.GetMax() < next + f) next = last;
      break;
    default:
      return;
  }
  // When fewer rows exist than fit on a page, last is negative and the std::min calls above hand
  // it on; the top row must not go below 0.
  next = std::max(next, 0);
  if (next != cur) {
    SetTopIndex(next);
    vWrap_.SetScrollPos(next);
    if (!locked_) update();
  }
}

void CKXTreeCtrl::OnHScroll(int code, int thumb) {
  if (!hBar_) return;
  const int cur = hWrap_.GetPos();
  const int last = hWrap_.GetMax() - hWrap_.GetPage();
  const int page = hWrap_.GetPage();
  int next = cur;
  switch (code) {
    case SB_LINEUP:
      next = std::max(cur - 1, 0);
      break;
    case SB_LINEDOWN:
      next = std::min(cur + 1, last);
      break;
    case SB_PAGEUP:
      next = std::max(cur - page, 0);
      break;
    case SB_PAGEDOWN:
      next = std::min(cur + page, last - 1);
      break;
    case SB_THUMBTRACK:
      next = thumb * hWrap_.GetFactor();
      break;
    case SB_TOP:
      next = 0;
      break;
    case SB_BOTTOM:
      next = last - 1;
      break;
    case SB_ENDSCROLL:
      // The end of a scroll sets range, page and position afresh, which also pulls back a position
      // that lies too far right.
      UpdateHScroll();
      return;
    default:
      return;
  }
  next = std::max(next, 0);
  hWrap_.SetScrollPos(next);
  // Read back from the wrapper instead of copied from next, so that the drawing offset matches the
  // position the bar really holds.
  hPos_ = hWrap_.GetPos();
  if (!locked_) update();
}

// Negative lines mean a whole page per call, whatever the size of delta. Otherwise 120 units of
// delta, one wheel notch, are worth the given lines: a delta of 240 at 3 lines gives 6 single-row
// steps.
void CKXTreeCtrl::OnWheel(int delta, int lines) {
  if (lines < 0) {
    OnVScroll(delta >= 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
    return;
  }
  int steps = std::abs(delta) * lines / 120;
  for (int i = 0; i < steps; ++i) OnVScroll(delta >= 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

void CKXTreeCtrl::wheelEvent(QWheelEvent *event) {
  const int delta = event->angleDelta().y(), lines = QApplication::wheelScrollLines();
  event->accept();
  if (lines < 0) {
    OnWheel(delta, lines);
    return;
  }
  // A touchpad or a fine-stepped wheel sends a notch in small parts, each
  // worth less than a row: the parts are added up (per direction) and the
  // whole rows scrolled as they are reached.
  if ((delta > 0 && wheelRest_ < 0) || (delta < 0 && wheelRest_ > 0)) wheelRest_ = 0;
  // The remainder is kept in units of delta times lines, so a row is worth 120. With 3 lines, a
  // delta of 30 adds 90 and scrolls nothing; the next one makes 180, which scrolls one row and
  // leaves 60. Division truncates towards zero, so upward and downward parts behave alike.
  wheelRest_ += static_cast<long long>(delta) * lines;
  const long long rows = wheelRest_ / 120;
  if (rows == 0) return;
  wheelRest_ -= rows * 120;
  // The lines are already counted in rows, hence the 1 here: OnWheel divides by 120 again and gets
  // rows back. The clamp keeps the product within an int.
  OnWheel(static_cast<int>(std::clamp<long long>(rows * 120, INT_MIN / 2, INT_MAX / 2)), 1);
}

void CKXTreeCtrl::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (!vBar_) return;
  int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Settle which bars show, then place them.
  UpdateVScroll();
  UpdateHScroll();
  bool v = vBar_->isVisible(), h = hBar_->isVisible();
  // Each bar gives up its end to the other when both show, so the corner where they meet is
  // covered by neither.
  vBar_->setGeometry(width() - extent, 0, extent, height() - (h ? extent : 0));
  hBar_->setGeometry(0, height() - extent, width() - (v ? extent : 0), extent);
  if (header_)
    header_->setGeometry(header_->Layout(QRect(-hPos_, 0, std::max(width(), ColumnsWidth()), headerHeight_)));
}

// ---- mouse

bool CKXTreeCtrl::IsSelectableClick(UINT flags, int x) const {
  // Decides by style whether a click beside an item's content selects it. To the right, the area
  // within the columns and the area beyond them have separate styles; a click on the content
  // itself is accepted.
  if (flags & TVHT_TORIGHT) {
    if ((ctrlStyle_ & KXTVS_COLUMNS) && x <= ColumnsWidth()) return (ctrlStyle_ & KXTVS_SELECTINCOLUMNS) != 0;
    return (ctrlStyle_ & KXTVS_SELECTRIGHT) != 0;
  }
  if (flags & TVHT_TOLEFT) return (ctrlStyle_ & KXTVS_SELECTINDENT) != 0;
  return true;
}

// Returns the column whose right edge lies within dividerZone_ of the point, or -1. Only the
// header-free strip covered by visible rows counts, so an empty tree has no dividers here.
int CKXTreeCtrl::DividerAt(const QPoint &point) const {
  if (!(ctrlStyle_ & KXTVS_COLUMNS) || !top_) return -1;
  int bottom = GetHeaderOffset() + GetVisibleRowCount() * GetRowPitch();
  if (point.y() < GetHeaderOffset() || point.y() > bottom) return -1;
  int edge = -hPos_;
  int found = -1;
  for (int c = 0; c < GetColumnCount(); ++c) {
    edge += columns_[c].width;
    if (std::abs(point.x() - edge) <= dividerZone_) {
      // Settles which column wins when several edges are in reach. Say column 0 is 100 wide,
      // column 1 has width 0 and nothing is scrolled: a press at 101 picks column 1, which can
      // thus be pulled open again, while a press at 99 stays with column 0.
      if (found < 0 || point.x() > edge - columns_[c].width) found = c;
    }
  }
  return found;
}

// A press first ends what was pending: the tip, an open editor (its text is dropped) and a delayed
// edit. It then starts at most one of a column resize, an expand or collapse, a selection or an
// armed edit, which later move and release events carry on.
void CKXTreeCtrl::mousePressEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  if (tip_) tip_->Hide();
  setFocus(Qt::MouseFocusReason);
  editArmed_ = false;
  if (editor_) EndEditLabel(0);
  editTimer_->stop();
  if (event->button() == Qt::RightButton) {
    dragItem_ = nullptr;
    // The point (-1, -1) means that no drag can start; mouseMoveEvent tests for it.
    dragPoint_ = QPoint(-1, -1);
    UINT flags = 0;
    HTREEITEM item = HitTest(p, &flags);
    if (item && !(flags & TVHT_ONITEMBUTTON) && IsSelectableClick(flags, p.x())) {
      if (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) {
        dragItem_ = item;
        dragPoint_ = p;
      }
      SelectItem(item);
      if (!locked_) update();
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if ((ctrlStyle_ & KXTVS_COLUMNS) && !resizing_) {
    int divider = DividerAt(p);
    if (divider >= 0) {
      resizing_ = true;
      resizeColumn_ = divider;
      int left = 0;
      for (int c = 0; c < divider; ++c) left += columns_[c].width;
      // Remembers how far the pointer was from the edge, so the edge doesn't jump on the first
      // move. If the edge is at 100 and the press at 102, the offset is 2; a release at 152 then
      // gives an edge at 150.
      resizeOffset_ = p.x() + hPos_ - (left + columns_[divider].width);
      trackX_ = p.x();
      return;
    }
  }
  dragItem_ = nullptr;
  dragPoint_ = QPoint(-1, -1);
  UINT flags = 0;
  int column = 0;
  HTREEITEM item = HitTest(p, &flags, &column);
  if (!item) return;
  if (flags & TVHT_ONITEMBUTTON) {
    if (!item->Placeholder()) Expand(item, item->Expanded() ? TVE_COLLAPSE : TVE_EXPAND);
    if (!locked_) update();
  } else if (IsSelectableClick(flags, p.x())) {
    if (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) {
      dragItem_ = item;
      dragPoint_ = p;
    }
    // Only a click on the item that is already selected arms an edit; the first click just
    // selects. A cell in another column also needs the previous click to have been in that same
    // column, which is why lastClickColumn_ is updated after this test.
    if (item == selected_) {
      if (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) {
        editArmed_ = true;
        armedColumn_ = 0;
      } else if ((ctrlStyle_ & KXTVS_COLUMNS) && (ctrlStyle_ & KXTVS_EDITCELLS) && column != 0 &&
                 column == lastClickColumn_) {
        editArmed_ = true;
        armedColumn_ = column;
      }
    } else if (SelectItem(item) && !locked_) {
      update();
    }
  }
  lastClickColumn_ = column;
}

void CKXTreeCtrl::mouseReleaseEvent(QMouseEvent *event) {
  if (resizing_ && (ctrlStyle_ & KXTVS_COLUMNS)) {
    resizing_ = false;
    if (trackLine_) trackLine_->hide();
    int column = resizeColumn_;
    int left = 0;
    for (int c = 0; c < column; ++c) left += columns_[c].width;
    // Does the press calculation in reverse, from the last accepted pointer position. Dragging to
    // the left of the column's start gives a width of 0, not a negative one.
    int newWidth = std::max(0, hPos_ + trackX_ - resizeOffset_ - left);
    int oldWidth = columns_[column].width;
    columns_[column].width = newWidth;
    if (header_) header_->SetItemWidth(column, newWidth);
    resizeColumn_ = -1;
    OnColumnWidthChanged(column, oldWidth, newWidth);
    return;
  }
  // The edit waits for the timer, so that a second press, which stops it, can still call it off.
  if (event->button() == Qt::LeftButton && editArmed_) editTimer_->start(kLabelEditDelayMs);
}

void CKXTreeCtrl::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    mousePressEvent(event);
    return;
  }
  // The second press came as a press of its own before this event.
  UINT flags = 0;
  HTREEITEM item = HitTest(event->position().toPoint(), &flags);
  if (item && !item->Placeholder() && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) &&
      item->firstChild) {
    Expand(item, item->Expanded() ? TVE_COLLAPSE : TVE_EXPAND);
    if (!locked_) update();
  }
}

void CKXTreeCtrl::mouseMoveEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  if (resizing_ && (ctrlStyle_ & KXTVS_COLUMNS)) {
    // Positions left of the view are ignored, so trackX_ keeps the last good value for the release
    // to use.
    if (p.x() - resizeOffset_ >= 0) {
      trackX_ = p.x();
      ShowTrackLine(p.x() - resizeOffset_);
    }
    return;
  }
  Qt::MouseButtons buttons = event->buttons();
  if (buttons == Qt::NoButton) {
    int divider = (ctrlStyle_ & KXTVS_RESIZECOLUMNS) ? DividerAt(p) : -1;
    hoverDivider_ = divider;
    setCursor(divider >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
    if (divider < 0 && !(ctrlStyle_ & KXTVS_NOTOOLTIPS)) ToolTipCheck(p);
    return;
  }
  if ((buttons & (Qt::LeftButton | Qt::RightButton)) && !(style_ & TVS_DISABLEDRAGDROP)) {
    // Movement with a button held rules out a label edit, even below the drag threshold. Clearing
    // editArmed_ keeps the coming release from starting the timer.
    if (dragItem_) {
      editArmed_ = false;
      editTimer_->stop();
    }
    if (dragPoint_ != QPoint(-1, -1) && (std::abs(p.x() - dragPoint_.x()) > dragThreshold_ ||
                                         std::abs(p.y() - dragPoint_.y()) > dragThreshold_)) {
      int code = (buttons & Qt::LeftButton) ? TVN_BEGINDRAG : TVN_BEGINRDRAG;
      // The item may have been deleted since the press, so the stored pointer is checked before it
      // is passed on. Resetting dragPoint_ afterwards limits a press to one drag notification.
      NotifyTree(code, 0, nullptr, IsItem(dragItem_) ? dragItem_ : nullptr);
      dragPoint_ = QPoint(-1, -1);
    }
  }
}

void CKXTreeCtrl::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
}

// Shows the full text of a label or cell that can't be read in full, either because its rectangle
// is too narrow or because the view cuts it off.
void CKXTreeCtrl::ToolTipCheck(const QPoint &point) {
  if (!tip_ || tip_->isVisible()) return;
  UINT flags = 0;
  int column = 0;
  HTREEITEM item = HitTest(point, &flags, &column);
  if (!item || item->Placeholder()) return;
  QRect rect;
  QString text;
  int w = 0;
  if (flags & TVHT_ONITEMLABEL) {
    rect = item->labelRect;
    text = item->text;
    w = item->textExtent.width();
  } else if ((ctrlStyle_ & KXTVS_COLUMNS) && column != 0) {
    auto it = item->cells.find(static_cast<WORD>(column));
    if (it == item->cells.end()) return;
    rect = it->second->rect;
    text = it->second->text;
    w = it->second->extent.width();
  } else {
    return;
  }
  rect.translate(0, GetHeaderOffset());
  int viewRight = width() - (vBar_ && vBar_->isVisible() ? vBar_->width() : 0);
  // The text fits its own rectangle, so a tip is needed only if a view edge cuts it. Unscrolled,
  // with viewRight 300 and a text starting at 250, a width of 80 ends at 330 and gets a tip, while
  // a width of 40 ends at 290 and doesn't.
  if (w <= rect.width()) {
    if (rect.left() + w > hPos_ + viewRight)
      rect.setRight(rect.left() + w);
    else if (rect.left() >= hPos_)
      return;
  }
  // Item rectangles are in content coordinates; this shifts them to the widget's.
  rect.translate(-hPos_, 0);
  if (rect.left() <= rect.right()) tip_->Show(rect, text, -iconGap_, iconGap_ - 1);
}

// ---- keyboard and focus

void CKXTreeCtrl::focusInEvent(QFocusEvent *event) {
  SetFocusState(1);
  QWidget::focusInEvent(event);
}

void CKXTreeCtrl::focusOutEvent(QFocusEvent *event) {
  SetFocusState(0);
  QWidget::focusOutEvent(event);
}

void CKXTreeCtrl::keyPressEvent(QKeyEvent *event) {
  if (tip_ && tip_->isVisible()) tip_->Hide();
  if (HandleNavigationKey(event->key())) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Takes Enter as save and Escape as cancel while the label editor has the keyboard. Returning true
// keeps the line edit from handling the key as well, after EndEditLabel has already dismissed it.
bool CKXTreeCtrl::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      EndEditLabel(1);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      EndEditLabel(0);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Returns 1 for a navigation key even if the selection couldn't move, and 0 for other keys or
// without a valid selection, so that keyPressEvent hands those to QWidget.
BOOL CKXTreeCtrl::HandleNavigationKey(int key) {
  CKXTreeNode *s = selected_;
  if (!IsItem(s)) return 0;
  const int n = GetRowsPerPage();
  // A selection inside a collapsed item is in no display order: its own
  // display links are those of before the collapse and may name deleted
  // items. The moves start from the collapsed row that holds it.
  CKXTreeNode *row = s;
  bool hidden = false;
  // There is no break on purpose of the result: the walk goes on to the top, so row ends as the
  // outermost collapsed ancestor, the one that is itself on display.
  for (CKXTreeNode *p = s->parent; p; p = p->parent)
    if (!p->Expanded()) {
      row = p;
      hidden = true;
    }
  CKXTreeNode *target = nullptr;
  switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      bool down = key == Qt::Key_PageDown;
      CKXTreeNode *t = row;
      // Moves one row less than a page, so one row of the old page stays in view: with 10 rows per
      // page, 9 steps. At either end of the list it stops on the last row reached.
      for (int i = 0; i < n - 1; ++i) {
        CKXTreeNode *next = down ? t->nextShown : t->prevShown;
        if (!next) break;
        t = next;
      }
      if (t != s) target = t;
      break;
    }
    case Qt::Key_Left:
      if (s->Expanded() && s->firstChild)
        Expand(s, TVE_COLLAPSE);
      else
        target = s->parent;
      break;
    case Qt::Key_Up:
      // From a hidden selection, Up goes to the collapsed row that holds it, while Down goes to
      // the row after that one.
      target = hidden ? row : s->prevShown;
      break;
    case Qt::Key_Down:
      target = row->nextShown;
      break;
    case Qt::Key_Right:
      if (s->Expanded() && s->firstChild)
        target = s->firstChild;
      else
        Expand(s, TVE_EXPAND);
      break;
    default:
      return 0;
  }
  if (target) {
    EnsureVisible(target);
    if (SelectItem(target) && !locked_) {
      update();
      UpdateVScroll();
    }
  } else if (!locked_) {
    update();
  }
  return 1;
}

// ---- column resizing

void CKXTreeCtrl::ShowTrackLine(int x) {
  if (x > width() + 1) {
    if (trackLine_) trackLine_->hide();
    return;
  }
  // The line is created on first use and then kept and reused. As a child widget it is destroyed
  // with the control.
  if (!trackLine_) {
    trackLine_ = new QWidget(this);
    trackLine_->setAutoFillBackground(true);
    QPalette pal = trackLine_->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    trackLine_->setPalette(pal);
  }
  trackLine_->setGeometry(x, GetHeaderOffset(), 2, height() - GetHeaderOffset());
  trackLine_->show();
  trackLine_->raise();
}

int CKXTreeCtrl::TrackLineX() const {
  return trackLine_ && trackLine_->isVisible() ? trackLine_->x() : -1;
}

// A divider dragged in the header: the line follows the item's right edge
// (over the column line), and the width is taken when the drag ends.
void CKXTreeCtrl::OnHeaderTrack(int code, int index, int width) {
  if (!header_ || index < 0 || index >= GetColumnCount()) return;
  // QRect::right() is left + width - 1, so adding 1 gives the true edge. The line is 2 pixels wide
  // and starts one before it: an unscrolled item from 0 to 100 puts it on pixels 99 and 100.
  const int edge = header_->GetItemRect(index).right() + 1 - hPos_ - 1;
  switch (code) {
    case HDN_BEGINTRACK:
      resizeOffset_ = 0;
      suppressChanging_ = false;
      ShowTrackLine(edge);
      break;
    case HDN_ITEMCHANGING:
      if (!suppressChanging_) ShowTrackLine(edge);
      break;
    case HDN_ENDTRACK: {
      // Changing notices that arrive after the end of a drag would bring the line back; they are
      // ignored until the next begin.
      suppressChanging_ = true;
      const int oldWidth = columns_[index].width;
      columns_[index].width = width;
      if (trackLine_) trackLine_->hide();
      OnColumnWidthChanged(index, oldWidth, width);
      break;
    }
    default:
      break;
  }
}

// ---- label editing

void CKXTreeCtrl::OnColumnWidthChanged(int column, int oldWidth, int newWidth) {
  if (mask_ & KXTVN_MASK_COLUMNWIDTH) {
    NMKXTREEITEM record;
    record.column = column;
    record.oldWidth = oldWidth;
    record.newWidth = newWidth;
    Notify(KXTVN_COLUMNWIDTH, record);
  }
  // The sum of the columns has changed, so the bar may be needed, no longer needed or too far
  // right. Both ways of resizing, in the rows and in the header, end here.
  UpdateHScroll();
  update();
}

void CKXTreeCtrl::OnTimer() {
  editTimer_->stop();
  if (editArmed_ && selected_) EditLabel(selected_, armedColumn_);
  editArmed_ = false;
}

// Opens a line edit over the label or over a cell, and returns 0 if editing is off, the item or
// column isn't valid, or the owner refuses by answering 1 to the begin notification.
BOOL CKXTreeCtrl::EditLabel(HTREEITEM item, int column) {
  if (!(style_ & TVS_EDITLABELS) || !Valid(item)) return 0;
  QRect label;
  if (!GetItemRect(item, &label, 1)) return 0;
  QString text;
  QRect rect;
  if (column == 0) {
    text = item->text;
    rect = label;
  } else {
    if (!(ctrlStyle_ & KXTVS_COLUMNS) || column < 1 || column >= GetColumnCount()) return 0;
    int left = 0;
    for (int c = 0; c < column; ++c) left += columns_[c].width;
    rect = QRect(left, label.top(), columns_[column].width, label.height());
    text = GetCellText(item, column);
    if (text.isEmpty()) text = QStringLiteral(" ");
  }
  // Texts under five characters are measured as five spaces, so that the editor is never too
  // narrow to type in. A label is always sized to its text; a cell keeps the column width unless
  // the text is wider, so with a margin of 2 an 80-wide text in a 60-wide column gets 84.
  int textW = fontMetrics().horizontalAdvance(text.size() < 5 ? QStringLiteral("     ") : text);
  if (column == 0 || rect.width() < textW) rect.setWidth(textW + 2 * textMargin_);
  if (mask_ & KXTVN_MASK_BEGINLABELEDIT) {
    NMTVDISPINFO info;
    info.hItem = item;
    info.state = item->state;
    info.lParam = static_cast<LPARAM>(item->data);
    info.text = text;
    info.hasText = true;
    // iImage carries the column number in both edit notifications, not an image index.
    info.iImage = column;
    if (Notify(TVN_BEGINLABELEDIT, info) == 1) return 0;
  }
  editItem_ = item;
  editColumn_ = column;
  rect.translate(-hPos_, GetHeaderOffset());
  if (!editor_) {
    editor_ = new QLineEdit(this);
    kx::docview::SetControlId(editor_, kLabelEditorId);
    editor_->setFont(font());
    editor_->installEventFilter(this);
    editor_->setGeometry(rect.adjusted(0, -2, 0, 2));
    editor_->setText(text);
    editor_->selectAll();
    editor_->show();
    editor_->setFocus();
  }
  return 1;
}

// Closes the editor and, if save is set, stores its text. The end notification is sent for a
// cancelled edit too, then without text.
BOOL CKXTreeCtrl::EndEditLabel(BOOL save) {
  if (!(style_ & TVS_EDITLABELS) || !editor_) return 0;
  QString text = editor_->text();
  // The item may have been deleted while its editor was open. The text is then dropped, but the
  // editor is still taken down.
  CKXTreeNode *item = Valid(editItem_);
  if (item) {
    if (mask_ & KXTVN_MASK_ENDLABELEDIT) {
      NMTVDISPINFO info;
      info.hItem = item;
      info.state = item->state;
      info.lParam = static_cast<LPARAM>(item->data);
      info.iImage = editColumn_;
      if (save && !text.isEmpty()) {
        info.text = text;
        info.hasText = true;
      }
      // The owner has to answer with something other than 0 for the text to be kept. If the
      // notification is masked out, the text is stored without asking.
      if (Notify(TVN_ENDLABELEDIT, info) == 0) save = 0;
    }
    if (save) SetItemText(item, text, editColumn_);
  }
  editItem_ = nullptr;
  editColumn_ = 0;
  QLineEdit *editor = editor_;
  // Cleared before the widget is hidden, so that a further call to EndEditLabel during the
  // teardown finds no editor and returns.
  editor_ = nullptr;
  editor->removeEventFilter(this);
  editor->hide();
  // Deletion is put off because this can run inside the editor's own key event, through
  // eventFilter; deleting it at once would destroy an object still in use.
  editor->deleteLater();
  setFocus();
  update();
  return 1;
}

}  // namespace kx::ui
