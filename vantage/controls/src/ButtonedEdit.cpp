// The buttoned edit of the search boxes.
#include "vantagecontrols/ButtonedEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "kxqt/ImageList.h"

namespace {

constexpr int kButtonMargin = 2;

}  // namespace

TEditButton::TEditButton(TButtonedEdit *edit) : QWidget(edit), edit_(edit) {
  setCursor(Qt::ArrowCursor);
  setAttribute(Qt::WA_Hover);
}

int TEditButton::ShownImageIndex() const {
  if (!isEnabled()) return DisabledImageIndex;
  if (pressed_) return PressedImageIndex;
  if (hot_) return HotImageIndex;
  return ImageIndex;
}

void TEditButton::Click() {
  if (isEnabled() && OnClick) OnClick();
}

void TEditButton::setVisible(bool visible) {
  QWidget::setVisible(visible);
  edit_->LayoutButtons();
}

QSize TEditButton::sizeHint() const {
  const kx::qt::ImageList *images = edit_->Images();
  const int side = (images ? images->Height() : 16) + 2;
  return {side, side};
}

void TEditButton::paintEvent(QPaintEvent *) {
  const kx::qt::ImageList *images = edit_->Images();
  const int index = ShownImageIndex();
  if (!images || index < 0 || index >= images->Count()) return;
  QPainter painter(this);
  images->Draw(painter, index, {(width() - images->Width()) / 2, (height() - images->Height()) / 2});
}

void TEditButton::enterEvent(QEnterEvent *event) {
  hot_ = true;
  update();
  QWidget::enterEvent(event);
}

void TEditButton::leaveEvent(QEvent *event) {
  hot_ = false;
  update();
  QWidget::leaveEvent(event);
}

void TEditButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  update();
}

void TEditButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  update();
  if (rect().contains(event->position().toPoint())) Click();
}

TButtonedEdit::TButtonedEdit(QWidget *parent)
    : QLineEdit(parent), left_(new TEditButton(this)), right_(new TEditButton(this)) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange();
  });
}

void TButtonedEdit::SetImages(const kx::qt::ImageList *images) {
  images_ = images;
  LayoutButtons();
  left_->update();
  right_->update();
}

void TButtonedEdit::LayoutButtons() {
  const QSize side = left_->sizeHint();
  const int top = (height() - side.height()) / 2;
  left_->setGeometry(kButtonMargin, top, side.width(), side.height());
  right_->setGeometry(width() - kButtonMargin - side.width(), top, side.width(), side.height());
  const int leftMargin = left_->isVisibleTo(this) ? side.width() + kButtonMargin : 0;
  const int rightMargin = right_->isVisibleTo(this) ? side.width() + kButtonMargin : 0;
  setTextMargins(leftMargin, 0, rightMargin, 0);
}

void TButtonedEdit::resizeEvent(QResizeEvent *event) {
  QLineEdit::resizeEvent(event);
  LayoutButtons();
}

void TButtonedEdit::keyReleaseEvent(QKeyEvent *event) {
  QLineEdit::keyReleaseEvent(event);
  if (OnKeyUp && !event->isAutoRepeat()) OnKeyUp(event->key());
}

void TButtonedEdit::focusInEvent(QFocusEvent *event) {
  QLineEdit::focusInEvent(event);
  if (OnEnter) OnEnter();
}

void TButtonedEdit::focusOutEvent(QFocusEvent *event) {
  QLineEdit::focusOutEvent(event);
  if (OnExit) OnExit();
}
