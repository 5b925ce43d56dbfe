// The size-grip panel.
#include "vantagecontrols/KxSizeGripPanel.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QWindow>

// Draws a raised panel with an optional size grip and turns mouse drags on it into a resize of the
// window or a move of the panel. A press picks the mode: the corner from GripRect sizes the
// window, an aligned panel passes the press on, and an unaligned one follows the mouse. drag_
// holds that mode until the release, while FSizing and FMoving let the next resize or move event
// realign and report once. Mouse tracking is on because the corner's cursor must change with no
// button held.
TKxSizeGripPanel::TKxSizeGripPanel(QWidget *parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setCursor(Qt::ArrowCursor);
  setMouseTracking(true);
}

void TKxSizeGripPanel::SetShowGrip(bool show) {
  FUseGrip = show;
  update();
}

// Membership in the parent's layout counts as alignment too, since a layout would put a dragged
// panel back. The cast is there because indexOf takes a non-const widget.
bool TKxSizeGripPanel::IsAligned() const {
  if (align_ != alNone) return true;
  const QWidget *parent = parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(const_cast<TKxSizeGripPanel *>(this)) >= 0;
}

TRect TKxSizeGripPanel::GripRect() const {
  // As wide as a scroll bar's arrow and as high, inside the bevel.
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  TRect r = TRect::FromQRect(rect());
  // With right at 200, an extent of 16 and a bevel of 1, left becomes 183; paintEvent then trims
  // right to 199, which leaves the full 16 for the grip.
  r.left = r.right - extent - BevelWidth();
  r.top = r.bottom - extent - BevelWidth();
  return r;
}

bool TKxSizeGripPanel::InSizingCorner(const QPoint &point) const {
  const TRect grip = GripRect();
  return rect().contains(point) && point.x() >= grip.left && point.y() >= grip.top;
}

void TKxSizeGripPanel::paintEvent(QPaintEvent *event) {
  QFrame::paintEvent(event);
  if (!FUseGrip) return;
  TRect grip = GripRect();
  grip.right -= BevelWidth();
  grip.bottom -= BevelWidth();
  QPainter painter(this);
  painter.setClipRect(grip.ToQRect());
  QStyleOptionSizeGrip option;
  option.initFrom(this);
  option.rect = grip.ToQRect();
  option.corner = Qt::BottomRightCorner;
  style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
}

void TKxSizeGripPanel::mousePressEvent(QMouseEvent *event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && InSizingCorner(point) && window() != this) {
    FSizing = true;
    // The system sizes the window where it can; otherwise the drag does.
    QWindow *handle = window()->windowHandle();
    // On success drag_ stays None, so mouseMoveEvent does not resize as well; FSizing remains set
    // for resizeEvent.
    if (handle && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
    drag_ = Drag::Size;
    dragStart_ = event->globalPosition().toPoint();
    windowStart_ = window()->size();
    return;
  }
  if (IsAligned()) {
    QFrame::mousePressEvent(event);
    if (OnMouseDown) OnMouseDown(this, event->button(), point);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // An unaligned panel is dragged by its face; its mouse-down event does not run.
  FMoving = true;
  drag_ = Drag::Move;
  // Global coordinates, because local ones would shift along with the moving panel.
  dragStart_ = event->globalPosition().toPoint();
  panelStart_ = pos();
}

void TKxSizeGripPanel::mouseMoveEvent(QMouseEvent *event) {
  const QPoint delta = event->globalPosition().toPoint() - dragStart_;
  switch (drag_) {
    case Drag::Size:
      window()->resize(windowStart_.width() + delta.x(), windowStart_.height() + delta.y());
      return;
    case Drag::Move:
      move(panelStart_ + delta);
      return;
    case Drag::None:
      setCursor(InSizingCorner(event->position().toPoint()) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
      QFrame::mouseMoveEvent(event);
      return;
  }
}

void TKxSizeGripPanel::mouseReleaseEvent(QMouseEvent *event) {
  if (drag_ == Drag::None) return QFrame::mouseReleaseEvent(event);
  drag_ = Drag::None;
  FSizing = false;
  FMoving = false;
}

void TKxSizeGripPanel::Realign() {
  if (QWidget *parent = parentWidget(); parent && parent->layout()) parent->layout()->activate();
}

void TKxSizeGripPanel::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  // Resizes that no corner press began end here, without Realign or OnSize.
  if (!FSizing) return;
  FSizing = false;
  Realign();
  if (OnSize) OnSize(this);
}

void TKxSizeGripPanel::moveEvent(QMoveEvent *event) {
  QFrame::moveEvent(event);
  if (!FMoving) return;
  FMoving = false;
  Realign();
  if (OnMove) OnMove(this);
}
