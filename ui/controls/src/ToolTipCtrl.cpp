// The in-place tooltip: where it shows, its painting, and the mouse passed
// on to the window beneath it.
#include "kxui/ToolTipCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace kx::ui {

// Shows a text over a cell of its owner in a frameless window of its own and gets out of the way
// as soon as the mouse leaves or presses. Show places the window with ToolTipRect in screen
// coordinates. The mouse handlers hide the tip first and then pass the event on through
// ForwardMouse, so that the receiver acts as if no tip had been there.
QRect ToolTipRect(const QRect &rect, int textWidth, int offset, int screenWidth) {
  QRect tip(QPoint(rect.left() + offset, rect.top()), QPoint(rect.left() + textWidth + 3, rect.bottom()));
  if (tip.left() < 0) tip.moveLeft(0);
  // Runs after the left-edge test and so has the last word. A tip from 1800 to 2003 on a screen
  // ending at 1919 moves left by 84, to 1716.
  if (tip.right() > screenWidth) tip.moveLeft(tip.left() - (tip.right() - screenWidth));
  return tip;
}

ToolTipCtrl::ToolTipCtrl(QWidget *owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), owner_(owner) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  if (owner) setFont(owner->font());
}

// A tip already showing is left as it is, so Hide has to come before a new text. The owner must
// not be null here, although the constructor accepts that.
void ToolTipCtrl::Show(const QRect &rect, const QString &text, int offset, int textX) {
  if (isVisible()) return;
  text_ = text;
  textX_ = textX;
  // Taken again at each showing, so that the measured width fits the owner's present font.
  setFont(owner_->font());
  QPoint topLeft = owner_->mapToGlobal(rect.topLeft());
  QRect screenRect(topLeft, rect.size());
  QScreen *screen = owner_->screen();
  int screenWidth = screen ? screen->geometry().right() : 1 << 20;
  QRect tip = ToolTipRect(screenRect, fontMetrics().horizontalAdvance(text), offset, screenWidth);
  setGeometry(tip);
  show();
  raise();
  update();
}

void ToolTipCtrl::Hide() {
  if (mouseGrabber() == this) releaseMouse();
  hide();
}

void ToolTipCtrl::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  p.setPen(palette().color(QPalette::ToolTipText));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // A window height of 21 and a font height of 16 give 5 / 2 - 1 = 1.
  int y = (height() - fontMetrics().height()) / 2 - 1;
  p.drawText(QRect(textX_, y, width(), fontMetrics().height()), Qt::AlignLeft | Qt::AlignTop, text_);
}

namespace {

// Sends a mouse event of the given type to the window under a screen point.
void ForwardMouse(QWidget *owner, QEvent::Type type, const QPointF &global, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  QWidget *target = QApplication::widgetAt(global.toPoint());
  if (!target || target->window()->windowFlags() & Qt::ToolTip) target = owner;
  QPointF local = target->mapFromGlobal(global);
  QMouseEvent forwarded(type, local, local, global, button, buttons, modifiers);
  // sendEvent delivers before it returns, so the event can live on the stack.
  QApplication::sendEvent(target, &forwarded);
}

}  // namespace

void ToolTipCtrl::mouseMoveEvent(QMouseEvent *event) {
  // Moves outside the window arrive only while the mouse is grabbed.
  if (rect().contains(event->position().toPoint())) return;
  Hide();
  ForwardMouse(owner_, QEvent::MouseMove, event->globalPosition(), Qt::NoButton, event->buttons(),
               event->modifiers());
}

void ToolTipCtrl::leaveEvent(QEvent *) {
  Hide();
}

void ToolTipCtrl::mousePressEvent(QMouseEvent *event) {
  Hide();
  ForwardMouse(owner_, QEvent::MouseButtonPress, event->globalPosition(), event->button(), event->buttons(),
               event->modifiers());
}

}  // namespace kx::ui
