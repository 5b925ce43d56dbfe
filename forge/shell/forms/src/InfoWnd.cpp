// The information pop-up.
#include "forgeforms/InfoWnd.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace forge::forms {

CInfoWnd::CInfoWnd()
    // A tooltip-type window: frameless, on top, never activated.
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAutoFillBackground(true);
  // The window background is filled from the Window role, so the tooltip colours are copied into
  // the roles that the automatic fill uses.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);
  setObjectName(QStringLiteral("ST_InfoWnd"));
}

bool CInfoWnd::Create(QWidget *owner) {
  owner_ = owner;
  // The flags are passed again because setParent without them would turn the pop-up into an
  // ordinary child widget inside the owner.
  if (owner != nullptr) setParent(owner, windowFlags());
  return owner != nullptr;
}

void CInfoWnd::Show(QWidget *owner, const QString &text) {
  // Does nothing before Create has set an owner, while no window of the application is active, or
  // while the pop-up is visible. New text therefore needs a Hide first.
  if (owner_ == nullptr || isVisible() || QApplication::activeWindow() == nullptr) return;
  if (owner == nullptr) owner = owner_;
  text_ = QStringLiteral(" ") + text + QStringLiteral(" ");
  setFont(owner->font());
  const QFontMetrics metrics(owner->font());
  const int scaled = qRound(2 * owner->devicePixelRatioF());
  const int width = metrics.horizontalAdvance(text_) + scaled;
  const int height = metrics.height() + metrics.descent() + scaled;
  const QRect ownerRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
  QPoint at;
  // Right wins over left if both bits are set, and anything else goes above. The + 1 is there
  // because QRect's bottom and right are the last pixels inside: top 100 and height 20 give bottom
  // 119.
  if (placement == kBelow)
    at = QPoint(ownerRect.left(), ownerRect.bottom() + 1 + verticalGap);
  else if ((placement & kRight) != 0)
    at = QPoint(ownerRect.right() + 1 + horizontalGap, ownerRect.top());
  else if ((placement & kLeft) != 0)
    at = QPoint(ownerRect.left() - horizontalGap - width, ownerRect.top());
  else
    at = QPoint(ownerRect.left(), ownerRect.top() - verticalGap - height);
  textRect_ = QRect(at, QSize(width, height));
  // The window starts 3 pixels left of and 1 above textRect_, so paintEvent draws the text at (3,
  // 1) inside it.
  setGeometry(at.x() - 3, at.y() - 1, width + 3, height);
  show();
  raise();
  shown_ = isVisible();
}

void CInfoWnd::Hide() {
  shown_ = false;
  hide();
}

void CInfoWnd::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::ToolTipText));
  const QRect local(textRect_.topLeft() - geometry().topLeft(), textRect_.size());
  painter.drawText(local, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
}

}  // namespace forge::forms
