// The metafile button: flat frame by state and the picture played into a
// few pixels.
#include "kxui/MetaFileBtn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPicture>

#include "kxqt/Colors.h"

namespace kx::ui {

// Draws a push button with a two-tone edge and a tiny picture chosen by state. SetMetaFiles stores
// the pictures and asks for a repaint; paintEvent then paints face and edges, lets PictureFor
// choose and PictureRect place the picture, and hands both to PlayPicture. That function treats a
// picture as 100 by 100 units, so a 3 by 6 pixel target scales by 0.03 and 0.06; save and restore
// keep the transform from leaking into the caller's painter.
void PlayPicture(QPainter &painter, const QPicture &picture, const QRect &rect) {
  if (rect.isEmpty()) return;
  painter.save();
  painter.translate(rect.topLeft());
  painter.scale(rect.width() / 100.0, rect.height() / 100.0);
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

CKXMetaFileBtn::CKXMetaFileBtn(QWidget *parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::TabFocus);
}

CKXMetaFileBtn::~CKXMetaFileBtn() = default;

// Only the addresses are kept, so the pictures must outlive their use here; any of them may be
// null.
void CKXMetaFileBtn::SetMetaFiles(const QPicture *normal, const QPicture *pressed, const QPicture *focus,
                                  const QPicture *disabled) {
  normal_ = normal;
  pressed_ = pressed;
  focus_ = focus;
  disabled_ = disabled;
  update();
}

// Height 15 or more gives h = 7 and a 3 by 6 pixel area, height 11 or less h = 5 and 1 by 2, so
// the result is never empty.
QRect CKXMetaFileBtn::PictureRect(int height, bool pressed) {
  const int s = std::clamp(height, 11, 15);
  const int h = s / 2;
  // From (5, 4) to (h + 1, 2h - 4), right and bottom exclusive.
  QRect rect(QPoint(5, 4), QPoint(h, 2 * h - 5));
  return pressed ? rect.translated(1, 1) : rect;
}

// A state without its own picture falls through to the next test; pressed outranks focus, and
// focus outranks disabled.
const QPicture *CKXMetaFileBtn::PictureFor(bool pressed, bool focused, bool disabled) const {
  if (pressed && pressed_) return pressed_;
  if (focused && focus_) return focus_;
  if (disabled && disabled_) return disabled_;
  return normal_;
}

void CKXMetaFileBtn::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const int w = width(), h = height();  // W and H: the right and bottom edge (exclusive)
  const bool pressed = isDown();
  painter.fillRect(rect(), kx::qt::SystemColor(kx::qt::COLOR_BTNFACE));
  const QColor text = kx::qt::SystemColor(kx::qt::COLOR_BTNTEXT);
  const QColor highlight = kx::qt::SystemColor(kx::qt::COLOR_BTNHIGHLIGHT);
  const QColor shadow = kx::qt::SystemColor(kx::qt::COLOR_BTNSHADOW);
  // Lines end before their last point, as the system's line drawing does.
  auto line = [&painter](const QColor &color, QPoint a, QPoint b, QPoint c) {
    painter.setPen(color);
    auto towards = [](QPoint from, QPoint to) {
      // One pixel back towards the start: (w - 1, 0) to (w - 1, h) ends at (w - 1, h - 1).
      return QPoint(to.x() + (from.x() > to.x()) - (from.x() < to.x()),
                    to.y() + (from.y() > to.y()) - (from.y() < to.y()));
    };
    painter.drawLine(a, b);
    painter.drawLine(b, towards(b, c));
  };
  if (pressed) {
    line(shadow, QPoint(0, h - 1), QPoint(0, 1), QPoint(w - 1, 1));
  } else {
    line(highlight, QPoint(0, h - 2), QPoint(0, 1), QPoint(w - 2, 1));
    line(shadow, QPoint(0, h - 1), QPoint(w - 2, h - 1), QPoint(w - 2, 0));
    line(shadow, QPoint(1, h - 2), QPoint(w - 3, h - 2), QPoint(w - 3, 1));
  }
  line(text, QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h));
  const QPicture *picture = PictureFor(pressed, hasFocus(), !isEnabled());
  if (picture) PlayPicture(painter, *picture, PictureRect(height(), pressed));
}

void CKXMetaFileBtn::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractButton::mouseDoubleClickEvent(event);
    return;
  }
  // The second click of a double click presses the button again.
  QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                    event->globalPosition(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // Called directly, so the button goes down again and the release that follows can click it.
  mousePressEvent(&press);
}

}  // namespace kx::ui
