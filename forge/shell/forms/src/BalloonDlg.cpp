// The balloon hint.
#include "forgeforms/BalloonDlg.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace forge::forms {

namespace {
// The template's 204 by 118 dialog units at the usual 8-point font.
constexpr int kWidth = 306;
constexpr int kHeight = 192;
}  // namespace

// The dialog deletes itself on close, so it must be created with new and a caller must not use its
// pointer after it closes.
CBalloonDlg::CBalloonDlg(QWidget *parent)
    : kx::docview::CDialogBase(parent, Qt::Tool | Qt::FramelessWindowHint),
      text_(QStringLiteral("The MIB tree contains\ninvalid or missing nodes. The Export feature is disabled until "
                           "you repair this error.\n\nUse the SMI Consistency Wizard to repair the error or drag "
                           "invalid items to a valid position.")) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName(QStringLiteral("CBalloonDlg"));
  resize(kWidth, kHeight);
  const QRect client = rect();
  // QRect's right() and bottom() are inclusive, so adding 1 gives the true edges, 306 and 192.
  const int left = client.left(), top = client.top(), right = client.right() + 1, bottom = client.bottom() + 1;
  ellipse_ = QRegion(QRect(left + 10, top, right - (left + 10), bottom - top), QRegion::Ellipse);
  const int w = right - (left + 10), h = bottom - top;
  // Half the sides of the largest rectangle inside the ellipse are its half axes divided by the
  // square root of 2. With w 296 and h 192, e is 104 and f is 67, so the text runs from (54, 29)
  // to (262, 163).
  const int e = static_cast<int>((w * 0.5) / 1.41421), f = static_cast<int>((h * 0.5) / 1.41421);
  textRect_ = QRect(QPoint(w / 2 - e + 10, h / 2 - f), QPoint(w / 2 + e + 10, h / 2 + f));
  const int m = bottom / 2;
  pointer_ = QRegion(QPolygon({QPoint(left, m - 10), QPoint(left + 15, m - 5), QPoint(left + 15, m + 5)}));
  // Clips the window to the ellipse and pointer, so clicks in the corners miss it.
  setMask(Shape());
  font_ = QFont(QStringLiteral("Microsoft Sans Serif"));
  font_.setBold(true);
  // A cell height of 14 pixels: about 11 pixels of character height.
  font_.setPixelSize(qMax(1, qRound(11 * devicePixelRatioF())));
  setFocusPolicy(Qt::StrongFocus);
}

// Shows the balloon from the event loop, after the current handler returns. It takes the focus
// because losing it is what closes the balloon.
void CBalloonDlg::PostShow() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        show();
        raise();
        activateWindow();
        setFocus(Qt::OtherFocusReason);
      },
      Qt::QueuedConnection);
}

// Measures the whole text as a single line, line breaks included, against the text rectangle's
// width.
bool CBalloonDlg::DrawsWrapped() const {
  return QFontMetrics(font_).horizontalAdvance(text_) >= textRect_.width();
}

void CBalloonDlg::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // The 2-pixel pen is centred on the outline, so the inset keeps its outer half inside the mask.
  shape.addEllipse(QRectF(ellipse_.boundingRect()).adjusted(1, 1, -1, -1));
  const int m = height() / 2;
  QPainterPath arrow;
  arrow.addPolygon(QPolygonF({QPointF(0, m - 10), QPointF(15, m - 5), QPointF(15, m + 5), QPointF(0, m - 10)}));
  // The pointer's base at x 15 lies inside the ellipse, which starts at x 10, so the union leaves
  // no line between them.
  shape = shape.united(arrow);
  painter.fillPath(shape, QColor(249, 254, 188));
  painter.setPen(QPen(QColor(0, 0, 255), 2));
  painter.drawPath(shape);
  painter.setFont(font_);
  painter.setPen(Qt::black);
  if (!DrawsWrapped())
    painter.drawText(textRect_, Qt::AlignHCenter | Qt::AlignVCenter, text_);
  else
    painter.drawText(textRect_, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text_);
}

// Closing also takes away focus and activation, which lead back here; once the window is hidden,
// the check ends that.
void CBalloonDlg::Dismiss() {
  if (isVisible()) close();
}

void CBalloonDlg::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    Dismiss();
    return;
  }
  CDialogBase::mousePressEvent(event);
}

void CBalloonDlg::focusOutEvent(QFocusEvent *event) {
  CDialogBase::focusOutEvent(event);
  Dismiss();
}

void CBalloonDlg::changeEvent(QEvent *event) {
  CDialogBase::changeEvent(event);
  // This event also arrives when the window becomes active, so only the loss closes it.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) Dismiss();
}

}  // namespace forge::forms
