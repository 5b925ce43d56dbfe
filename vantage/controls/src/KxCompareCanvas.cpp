// The compare canvas.
#include "vantagecontrols/KxCompareCanvas.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

using kx::qt::SystemColor;

namespace {

// Draws two texts one above the other and marks where they begin to differ. Painting drives the
// work: paintEvent draws the frame, finds the first difference, draws both lines character by
// character from the scroll position and then fits the horizontal scroll bar to the wider text.
// Moving the bar triggers another paint, which closes the loop. The character width measured while
// painting is shared with the scrolling code as its step. Changes to bevels, borders or bars go
// through RealignChildren, which sets the margins and bar positions anew.
const QColor kMarkedGround(0xFF, 0xF0, 0xF0);
const QColor kDifferenceColor(0xFF, 0x00, 0x00);

}  // namespace

// The position counts from 1: "abc" and "abd" give 3. If one text is the start of the other, it is
// the place after the shorter one, so "ab" and "abc" also give 3. Equal texts, or an empty one on
// either side, give -1, meaning nothing is marked.
int FirstDifference(const QString &left, const QString &right) {
  if (left.isEmpty() || right.isEmpty()) return -1;
  const qsizetype shorter = std::min(left.size(), right.size());
  for (qsizetype i = 0; i < shorter; ++i)
    if (left[i] != right[i]) return static_cast<int>(i + 1);
  return left.size() == right.size() ? -1 : static_cast<int>(shorter + 1);
}

int SkippedCharacters(int position, int charWidth) {
  if (position <= 0 || charWidth <= 0) return 0;
  // Rounds up, so a partly scrolled character is dropped whole: with a width of 10, position 20
  // skips 2 and position 21 skips 3. The check above also prevents a division by zero.
  return (position + charWidth - 1) / charWidth;
}

// Here maximum is the end of the whole range, page included, not the slider's largest value.
// Results may lie outside the slider's limits; the callers hand them to the scroll bar, which
// clamps them.
int CompareScrollPosition(int code, int p, int minimum, int maximum, int clientWidth, int charWidth,
                          int thumbPosition) {
  switch (code) {
    case SB_LINELEFT:
      return p - charWidth;
    case SB_LINERIGHT:
      return p + charWidth;
    case SB_PAGELEFT:
      return p - clientWidth < minimum ? minimum : p - clientWidth;
    case SB_PAGERIGHT:
      // With a client width of 100 and a maximum of 250, a page from 0 goes to 100, but from 100
      // it jumps to 250, as 200 is past 250 - 100.
      return p + clientWidth > maximum - clientWidth ? maximum : p + clientWidth;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // Keeps the low 16 bits, so a thumb position is taken as 0 to 65535.
      return thumbPosition & 0xFFFF;
    case SB_LEFT:
      return minimum;
    case SB_RIGHT:
      return maximum;
    default:
      return p;
  }
}

TKxCompareCanvas::TKxCompareCanvas(QWidget *parent)
    : QWidget(parent),
      hscroll_(new QScrollBar(Qt::Horizontal, this)),
      vscroll_(new QScrollBar(Qt::Vertical, this)) {
  setBackgroundRole(QPalette::Button);
  resize(185, 41);
  hscroll_->hide();
  hscroll_->setRange(0, 0);
  vscroll_->hide();
  vscroll_->setRange(0, 0);
  // The vertical bar has an empty range and is disabled; it takes up space but scrolls nothing.
  vscroll_->setEnabled(false);
  connect(hscroll_, &QAbstractSlider::actionTriggered, this, [this](int action) {
    // The slider has moved by its own rule; the canvas's rule replaces it.
    int code = SB_ENDSCROLL;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINERIGHT;
        break;
      case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINELEFT;
        break;
      case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGERIGHT;
        break;
      case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGELEFT;
        break;
      case QAbstractSlider::SliderToMinimum:
        code = SB_LEFT;
        break;
      case QAbstractSlider::SliderToMaximum:
        code = SB_RIGHT;
        break;
      default:
        // Other actions, such as dragging the thumb, keep the position the slider gave them.
        return;
    }
    // During actionTriggered value() is still the old position, as just the slider position has
    // moved. The step is therefore counted from the old value and replaces Qt's own.
    const int p = hscroll_->value();
    hscroll_->setSliderPosition(CompareScrollPosition(code, p, hscroll_->minimum(),
                                                      hscroll_->maximum() + hscroll_->pageStep() - 1,
                                                      ClientArea().width(), FCharWidth, 0));
  });
  connect(hscroll_, &QAbstractSlider::valueChanged, this, [this] { update(); });
}

void TKxCompareCanvas::SetParentBackground(bool on) {
  parentBackground_ = on;
  // With a background of its own the canvas fills its interior, so Qt need not erase first; with
  // the parent's, paintEvent leaves that fill out.
  setAttribute(Qt::WA_OpaquePaintEvent, !on);
  update();
}

void TKxCompareCanvas::SetTextLeft(const QString &text) {
  FTextLeft = text;
  update();
}

void TKxCompareCanvas::SetTextRight(const QString &text) {
  FTextRight = text;
  update();
}

void TKxCompareCanvas::SetAlignment(Qt::Alignment alignment) {
  FAlignment = alignment;
  update();
}

void TKxCompareCanvas::SetBevelInner(TBevelCut cut) {
  FBevelInner = cut;
  RealignChildren();
}

void TKxCompareCanvas::SetBevelOuter(TBevelCut cut) {
  FBevelOuter = cut;
  RealignChildren();
}

void TKxCompareCanvas::SetBevelWidth(int width) {
  FBevelWidth = std::max(0, width);
  RealignChildren();
}

void TKxCompareCanvas::SetBorderWidth(int width) {
  FBorderWidth = std::max(0, width);
  RealignChildren();
}

void TKxCompareCanvas::SetBorderStyle(TBorderStyle style) {
  if (style == FBorderStyle) return;
  FBorderStyle = style;
  RealignChildren();
}

void TKxCompareCanvas::SetScrollBars(TScrollStyle bars) {
  if (bars == FScrollBars) return;
  FScrollBars = bars;
  // Only the vertical bar is switched here; the horizontal one comes and goes with the text width
  // in UpdateScrollBar.
  vscroll_->setVisible(bars == ssVertical || bars == ssBoth);
  RealignChildren();
}

void TKxCompareCanvas::RealignChildren() {
  // Children stand inside the border and the bevels.
  int margin = FBorderWidth + (FBorderStyle == bsSingle ? 2 : 0);
  // A single border counts 2 and each bevel in use adds its width: border width 3, single style
  // and two bevels of width 1 give a margin of 3 + 2 + 1 + 1 = 7.
  if (FBevelOuter != bvNone) margin += FBevelWidth;
  if (FBevelInner != bvNone) margin += FBevelWidth;
  setContentsMargins(margin, margin, margin, margin);
  LayoutScrollBars();
  update();
}

// Relies on the bars' current geometry, so LayoutScrollBars must run after a bar is shown or the
// canvas is resized. isVisibleTo gives the right answer even while the canvas itself is hidden.
QRect TKxCompareCanvas::ClientArea() const {
  QRect area = rect();
  if (FBorderStyle == bsSingle) area.adjust(2, 2, -2, -2);
  if (hscroll_->isVisibleTo(this)) area.setBottom(hscroll_->y() - 1);
  if (vscroll_->isVisibleTo(this)) area.setRight(vscroll_->x() - 1);
  return area;
}

void TKxCompareCanvas::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  LayoutScrollBars();
}

void TKxCompareCanvas::LayoutScrollBars() {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int inset = FBorderStyle == bsSingle ? 2 : 0;
  // Each bar is shortened by the other's thickness when that one is shown, which keeps the corner
  // free.
  const int vwidth = vscroll_->isVisibleTo(this) ? extent : 0;
  hscroll_->setGeometry(inset, height() - inset - extent, width() - 2 * inset - vwidth, extent);
  const int hheight = hscroll_->isVisibleTo(this) ? extent : 0;
  vscroll_->setGeometry(width() - inset - extent, inset, extent, height() - 2 * inset - hheight);
}

void TKxCompareCanvas::UpdateScrollBar(int widestText) {
  const int client = ClientArea().width();
  // One character width is added beyond the widest text. With text 290, character 10 and client
  // 200, the range is 300 and the slider's maximum 101; adding the page less 1 gives back 300, the
  // figure the scrolling rule works with.
  const int range = widestText + FCharWidth;
  if (client < range) {
    // Positions run up to the range less the page, as the system's scroll bars do.
    hscroll_->setPageStep(client);
    hscroll_->setSingleStep(FCharWidth);
    hscroll_->setRange(0, std::max(0, range - client + 1));
    if (!hscroll_->isVisibleTo(this)) {
      hscroll_->show();
      LayoutScrollBars();
    }
  } else if (hscroll_->isVisibleTo(this) || hscroll_->maximum() != 0) {
    // Emptying the range also returns the value to 0, so texts that now fit are drawn from their
    // first character.
    hscroll_->setRange(0, 0);
    hscroll_->hide();
    LayoutScrollBars();
  }
}

// Applies the same rule as the bar's own actions, but also accepts thumb codes with a position.
void TKxCompareCanvas::HScroll(int code, int thumbPosition) {
  const int p = hscroll_->value();
  const int maximum = hscroll_->maximum() + hscroll_->pageStep() - 1;
  hscroll_->setValue(CompareScrollPosition(code, p, hscroll_->minimum(), maximum, ClientArea().width(),
                                           FCharWidth, thumbPosition));
  update();
}

// Draws one character at a time so that each can have its own colour, and returns the x after the
// last one. It stops at the right edge, so painted_ holds just the characters reached. Both
// position and difference count from 1.
int TKxCompareCanvas::DrawLine(QPainter &painter, const QString &text, QRect area, int line, int difference,
                               int skip, const QColor &base) {
  const QFontMetrics metrics = fontMetrics();
  painter.save();
  painter.setClipRect(area);
  int left = area.left();
  for (qsizetype i = skip; i < text.size() && left <= area.right(); ++i) {
    const int position = static_cast<int>(i + 1);
    const QString character(text[i]);
    const int width = metrics.horizontalAdvance(character);
    const QRect cell(left, area.top(), std::max(0, area.right() + 1 - left), area.height());
    const QColor color = difference > 0 && position >= difference ? kDifferenceColor : base;
    // Once the texts differ, the ground is laid under all characters drawn, even those before the
    // difference; the text colour alone shows where it starts.
    if (difference > 0) painter.fillRect(QRect(left, area.top(), width, area.height()) & area, kMarkedGround);
    painter.setPen(color);
    painter.drawText(cell, static_cast<int>(FAlignment | Qt::AlignVCenter | Qt::TextExpandTabs), character);
    painted_.push_back({line, position, QRect(left, area.top(), width, area.height()), color});
    left += width;
  }
  painter.restore();
  return left;
}

void TKxCompareCanvas::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painted_.clear();
  QRect r = ClientArea();
  QColor lastBottom = Qt::black;
  // Draws FBevelWidth rings and shrinks r with each, so the next part of the frame starts inside.
  // It also leaves its bottom colour in lastBottom for the line between the texts.
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    const QColor light = SystemColor(kx::qt::COLOR_BTNHIGHLIGHT), dark = SystemColor(kx::qt::COLOR_BTNSHADOW);
    const QColor topLeft = cut == bvLowered ? dark : light, bottomRight = cut == bvLowered ? light : dark;
    for (int i = 0; i < FBevelWidth; ++i) {
      painter.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
      painter.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
      painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
      painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
      r.adjust(1, 1, -1, -1);
    }
    lastBottom = bottomRight;
  };
  if (FBorderStyle == bsSingle) {
    const QRect outer = rect();
    painter.setPen(SystemColor(kx::qt::COLOR_BTNSHADOW));
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    painter.setPen(SystemColor(kx::qt::COLOR_3DDKSHADOW));
    painter.drawRect(outer.adjusted(1, 1, -2, -2));
  }
  bevel(FBevelOuter);
  if (FBorderWidth > 0) {
    const QColor own = palette().color(backgroundRole());
    for (int i = 0; i < FBorderWidth; ++i) {
      painter.setPen(own);
      painter.drawRect(r.adjusted(0, 0, -1, -1));
      r.adjust(1, 1, -1, -1);
    }
    lastBottom = own;
  }
  bevel(FBevelInner);
  const QColor base = palette().color(QPalette::WindowText);
  if (!parentBackground_) painter.fillRect(r, palette().color(backgroundRole()));
  painter.setFont(font());

  const QFontMetrics metrics = fontMetrics();
  const int h = metrics.height(), w = metrics.horizontalAdvance('W');
  // Stored before the scroll bar is updated at the end, because its range and steps are built from
  // this width.
  FCharWidth = w;
  const int difference = FirstDifference(FTextLeft, FTextRight);
  paintedMarked_ = difference > 0;
  const int skip = SkippedCharacters(hscroll_->value(), w);
  const int right = r.right() + 1 - 4;
  // With a font height of 13, the first text covers y from 2 to 14, the dividing line is at 17 and
  // the second text covers 21 to 33.
  DrawLine(painter, FTextLeft, QRect(QPoint(2, 2), QPoint(right - 1, 2 + h - 1)), 0, difference, skip, base);
  painter.setPen(lastBottom);
  painter.drawLine(2, h + 4, width() - 2 - 1, h + 4);
  DrawLine(painter, FTextRight, QRect(QPoint(2, h + 8), QPoint(right - 4 - 1, 2 * h + 8 - 1)), 1, difference,
           skip, base);
  // Comes last, as a changed range can move the scroll value and so request a further paint. The
  // horizontal bar takes height and not width, so showing it does not alter the width test that
  // made it appear.
  UpdateScrollBar(std::max(metrics.horizontalAdvance(FTextLeft), metrics.horizontalAdvance(FTextRight)));
}
