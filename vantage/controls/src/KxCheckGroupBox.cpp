// The check group box and the colour check box.
#include "vantagecontrols/KxCheckGroupBox.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr char kFrameCaption[] = "  ";

QStyle::State ElementState(TCheckBoxElement element) {
  switch (element) {
    case TCheckBoxElement::CheckedNormal:
      return QStyle::State_Enabled | QStyle::State_On;
    case TCheckBoxElement::UncheckedNormal:
      return QStyle::State_Enabled | QStyle::State_Off;
    case TCheckBoxElement::CheckedHot:
      return QStyle::State_Enabled | QStyle::State_On | QStyle::State_MouseOver;
    case TCheckBoxElement::UncheckedHot:
      return QStyle::State_Enabled | QStyle::State_Off | QStyle::State_MouseOver;
    case TCheckBoxElement::CheckedDisabled:
      return QStyle::State_On;
    case TCheckBoxElement::UncheckedDisabled:
      return QStyle::State_Off;
  }
  return QStyle::State_None;
}

// Draws the style's check box, its picture centred in the rectangle.
void DrawCheckBoxElement(QPainter &painter, const QWidget *widget, const TRect &area, int side,
                         TCheckBoxElement element) {
  QStyleOptionButton option;
  option.initFrom(widget);
  option.state = ElementState(element);
  option.rect = QRect(area.left, area.top + (area.Height() - side) / 2, side, side);
  widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
}

}  // namespace

TCheckBoxElement CheckBoxElementFor(bool enabledCheckBox, bool checked, bool hot, bool controlEnabled) {
  using E = TCheckBoxElement;
  if (!enabledCheckBox) return checked ? E::CheckedDisabled : E::UncheckedDisabled;
  if (checked && hot) return E::CheckedHot;
  if (!checked && hot) return E::UncheckedHot;
  if (!checked) return E::UncheckedNormal;
  if (controlEnabled) return E::CheckedNormal;
  return E::CheckedDisabled;
}

TCheckBoxMetrics::TCheckBoxMetrics(int dpi) : dpi(dpi) {
  const bool scaled = dpi > 96;
  auto M = [dpi, scaled](int n) { return scaled ? ScaleDpi(n, dpi) : n; };
  sizeHeight = M(13);
  sizeWidth = M(13);
  textSeparator = M(3);
  leftSeparator = M(9);
  pictureWidth = M(13);
  pictureHeight = M(13);
}

TCheckGroupBoxRects CheckGroupBoxRects(const TCheckBoxMetrics &m, int captionWidth, int zeroHeight,
                                       bool styled, bool aligned) {
  auto M = [&m](int n) { return ScaleDpi(n, m.dpi); };
  TCheckGroupBoxRects r;
  const int height = std::max(m.pictureHeight + 2, zeroHeight + 2);
  int width = m.pictureWidth + captionWidth + 7;
  if (m.dpi > 96) width += M(3);
  r.checkBox = {M(7), M(1), M(7) + width, M(1) + height};
  if (styled)
    r.checkBox.top -= 1;
  else
    r.checkBox.right += M(2);

  r.bitmap = r.checkBox;
  r.bitmap.right = r.bitmap.left + 18;
  if (styled) {
    if (aligned) r.bitmap.top += 1;
    r.bitmap.top += M(1);
    r.bitmap.bottom = r.bitmap.top + m.sizeHeight;
    r.bitmap.left = m.leftSeparator;
    r.bitmap.right = r.bitmap.left + m.sizeWidth;
  } else {
    const int left = r.checkBox.left;
    r.bitmap.left = left + 2;
    r.bitmap.right = left + 20;
    if (m.dpi > 96) {
      r.bitmap.left = left + m.textSeparator;
      r.bitmap.right = M(left + 20);
    }
  }

  r.caption = r.checkBox;
  r.caption.left = r.bitmap.right;
  if (styled) r.caption.top += aligned ? 2 : 1;
  r.caption.left += m.textSeparator;
  r.caption.right += m.textSeparator;
  return r;
}

// ---- check group box --------------------------------------------------------

TKxCheckGroupBox::TKxCheckGroupBox(const QString &caption, QWidget *parent)
    : QGroupBox(parent), FLocalCaption(caption), metrics_(WidgetScreenDpi(parent)) {
  setTitle(kFrameCaption);
  setFocusPolicy(Qt::TabFocus);
  setMouseTracking(true);
}

void TKxCheckGroupBox::SetCaption(const QString &caption) {
  if (caption == kFrameCaption) return;
  FLocalCaption = caption;
  setTitle(kFrameCaption);
  update();
}

void TKxCheckGroupBox::SetChecked(bool checked) {
  if (checked != FChecked) {
    FChecked = checked;
    update();
  }
  EnableChildControls(checked);
}

void TKxCheckGroupBox::SetEnabledCheckBox(bool enabled) {
  FEnabledCheckBox = enabled;
  if (!enabled) FHotTrack = false;
  setEnabled(enabled);
  EnableChildControls(enabled);
  update();
}

void TKxCheckGroupBox::EnableChildControls(bool enabled) {
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) child->setEnabled(enabled);
}

void TKxCheckGroupBox::Loaded() {
  EnableChildControls(FChecked);
}

bool TKxCheckGroupBox::IsAligned() const {
  const QWidget *parent = parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(const_cast<TKxCheckGroupBox *>(this)) >= 0;
}

TCheckGroupBoxRects TKxCheckGroupBox::Rects() const {
  const QFontMetrics metrics = fontMetrics();
  return CheckGroupBoxRects(metrics_, metrics.horizontalAdvance(FLocalCaption),
                            metrics.boundingRect("0").height(), true, IsAligned());
}

void TKxCheckGroupBox::paintEvent(QPaintEvent *event) {
  QGroupBox::paintEvent(event);
  QPainter painter(this);
  const TCheckGroupBoxRects rects = Rects();
  FCheckBoxRect = rects.bitmap;
  painter.fillRect(rects.checkBox.ToQRect(), palette().color(QPalette::Window));
  DrawCheckBoxElement(painter, this, rects.bitmap, metrics_.sizeWidth,
                      CheckBoxElementFor(FEnabledCheckBox, FChecked, FHotTrack, isEnabled()));
  const QPalette::ColorGroup group = FEnabledCheckBox ? QPalette::Active : QPalette::Disabled;
  painter.setPen(palette().color(group, QPalette::WindowText));
  painter.drawText(rects.caption.ToQRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   FLocalCaption);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rects.caption.ToQRect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void TKxCheckGroupBox::mousePressEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton && Rects().checkBox.Contains(p.x(), p.y())) {
    setFocus(Qt::MouseFocusReason);
    SetChecked(!FChecked);
    if (OnCheckBoxClick) OnCheckBoxClick(this);
    return;
  }
  QGroupBox::mousePressEvent(event);
}

void TKxCheckGroupBox::SetHot(bool hot) {
  if (hot == FHotTrack) return;
  FHotTrack = hot;
  update(Rects().checkBox.ToQRect());
}

void TKxCheckGroupBox::mouseMoveEvent(QMouseEvent *event) {
  if (FEnabledCheckBox) {
    const QPoint p = event->position().toPoint();
    SetHot(Rects().checkBox.Contains(p.x(), p.y()));
  }
  QGroupBox::mouseMoveEvent(event);
}

void TKxCheckGroupBox::leaveEvent(QEvent *event) {
  SetHot(false);
  QGroupBox::leaveEvent(event);
}

bool TKxCheckGroupBox::event(QEvent *event) {
  // Space toggles here, before the group box's own check-box handling.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Space) {
      if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) SetChecked(!FChecked);
      return true;
    }
  }
  return QGroupBox::event(event);
}

void TKxCheckGroupBox::focusInEvent(QFocusEvent *event) {
  QGroupBox::focusInEvent(event);
  update(Rects().checkBox.ToQRect());
}

void TKxCheckGroupBox::focusOutEvent(QFocusEvent *event) {
  QGroupBox::focusOutEvent(event);
  update(Rects().checkBox.ToQRect());
}

// ---- colour check box -------------------------------------------------------

TKxColorCheckBox::TKxColorCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent), metrics_(WidgetScreenDpi(parent)) {
  setMouseTracking(true);
}

void TKxColorCheckBox::SetAlternateTextColor(COLORREF color) {
  FAlternateTextColor = color;
  update();
}

QColor TKxColorCheckBox::CaptionColor() const {
  const QColor alternate = kx::qt::ColorFromRef(FAlternateTextColor);
  if (isEnabled() && alternate.isValid()) return alternate;
  return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
}

namespace {

// How far the caption sits below the top: half the difference between the
// check box and the font's point size.
int CaptionDrop(const TCheckBoxMetrics &metrics, const QFont &font) {
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
  return std::abs(static_cast<int>(std::lround((metrics.sizeWidth - points) / 2.0)));
}

}  // namespace

QSize TKxColorCheckBox::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  return {metrics_.sizeWidth + metrics_.textSeparator + metrics.horizontalAdvance(text()) + 4,
          std::max(metrics_.sizeHeight, metrics.height() + CaptionDrop(metrics_, font())) + 2};
}

void TKxColorCheckBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const TRect item = TRect::FromQRect(rect());
  painter.fillRect(rect(), palette().color(backgroundRole()));
  TRect glyph = item;
  glyph.right = metrics_.sizeWidth;
  TRect caption = item;
  caption.left = metrics_.sizeWidth + metrics_.textSeparator;
  caption.top += CaptionDrop(metrics_, font());
  const bool checked = isChecked();
  const TCheckBoxElement element =
      !isEnabled() ? (checked ? TCheckBoxElement::CheckedDisabled : TCheckBoxElement::UncheckedDisabled)
                   : CheckBoxElementFor(true, checked, FHotTrack, true);
  DrawCheckBoxElement(painter, this, glyph, metrics_.sizeWidth, element);
  painter.setPen(CaptionColor());
  painter.drawText(caption.ToQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
  if (hasFocus()) {
    const int width = fontMetrics().horizontalAdvance(text());
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect =
        TRect{caption.left - 1, caption.top - 1, caption.left + width + 1, caption.bottom - 4}.ToQRect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

bool TKxColorCheckBox::hitButton(const QPoint &pos) const {
  return rect().contains(pos);
}

void TKxColorCheckBox::mouseMoveEvent(QMouseEvent *event) {
  if (isEnabled()) {
    const bool hot = rect().contains(event->position().toPoint());
    if (hot != FHotTrack) {
      FHotTrack = hot;
      update();
    }
  }
  QCheckBox::mouseMoveEvent(event);
}

void TKxColorCheckBox::leaveEvent(QEvent *event) {
  FHotTrack = false;
  update();
  QCheckBox::leaveEvent(event);
}
