// The colour button and its palette.
#include "vantagecontrols/KxColorBtn.h"

#include <QColorDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <algorithm>

using kx::qt::SystemColor;

// Draws a button that shows one colour and drops down a palette to change it. A press or key on
// the button ends in Click, which builds a fresh palette window, places it against the screen
// edges and shows it. The palette hands mouse positions to a state object, which maps them to
// squares through the scaled geometry and answers with a colour when a press and release agree.
// That colour, or one from the colour dialog, goes back through SetColor, which notifies the owner
// and repaints. Colours are COLORREF values, with red in the lowest byte.
const COLORREF kPaletteColors[kPaletteColorCount] = {
    0xFFFFFF,  // white
    0x0000FF,  // red
    0x00FF00,  // lime
    0xFF0000,  // blue
    0xC0DCC0,  // money green
    0x000000,  // black
    0x000080,  // maroon
    0x008000,  // green
    0x800000,  // navy
    0xF0CAA6,  // sky blue
    0xC0C0C0,  // silver
    0x00FFFF,  // yellow
    0xFFFF00,  // aqua
    0xFF00FF,  // fuchsia
    0xF0FBFF,  // cream
    0x808080,  // gray
    0x008080,  // olive
    0x808000,  // teal
    0x800080,  // purple
    0xA4A0A0,  // medium gray
};

namespace {

// The static inside the function is built on the first call, so a runner can be installed before
// or after any button exists. One runner serves all palettes.
ColorDialogRunner &DialogRunner() {
  static ColorDialogRunner runner;
  return runner;
}

// The system colour dialog, with the custom colours "ColorA=BBGGRR" ...
bool RunSystemColorDialog(QWidget *owner, const TColorDialogRequest &request, COLORREF *chosen) {
  // The letter gives the slot, A to P for 0 to 15, and the digits are read as blue, green, red:
  // "ColorB=0000FF" puts red in slot 1. Entries of another shape are skipped without affecting the
  // rest.
  static const QRegularExpression entry("^Color([A-P])=([0-9A-Fa-f]{1,6})$");
  for (const QString &text : request.customColors) {
    const auto match = entry.match(text.trimmed());
    if (!match.hasMatch()) continue;
    const int index = match.captured(1).at(0).unicode() - 'A';
    QColorDialog::setCustomColor(index, kx::qt::ColorFromRef(match.captured(2).toUInt(nullptr, 16)));
  }
  const QColor color = QColorDialog::getColor(kx::qt::ColorFromRef(request.color), owner);
  // Cancelling gives an invalid colour; *chosen then keeps the value the caller put there.
  if (!color.isValid()) return false;
  *chosen = kx::qt::ColorRefFromColor(color);
  return true;
}

void FillRect(QPainter &painter, const TRect &r, const QColor &color) {
  if (!r.IsEmpty()) painter.fillRect(r.ToQRect(), color);
}

// A one-pixel ring: top and left in one colour, bottom and right in the other.
void DrawEdge(QPainter &painter, const TRect &r, const QColor &topLeft, const QColor &bottomRight) {
  // Right and bottom of a TRect are exclusive, hence the - 1 on those sides. The bottom and right
  // strips are painted last, so the top right and bottom left corners take the second colour.
  FillRect(painter, {r.left, r.top, r.right, r.top + 1}, topLeft);
  FillRect(painter, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
  FillRect(painter, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  FillRect(painter, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void DrawFrame(QPainter &painter, const TRect &r, const QColor &color) {
  DrawEdge(painter, r, color, color);
}

}  // namespace

// Compares the whole value exactly, so a near match gives -1, which the palette state takes as a
// custom colour.
int PaletteIndexOf(COLORREF color) {
  for (int i = 0; i < kPaletteColorCount; ++i)
    if (kPaletteColors[i] == color) return i;
  return -1;
}

// Squares run down the columns, five to a column, so the order of kPaletteColors decides the
// picture. Unscaled, index 7 is column 1, row 2, at left 4 + 18 = 22 and top 4 + 36 = 40. The
// custom square stands in line with the fourth column, below the grid.
TRect TColorPaletteGeometry::Square(int index) const {
  const int side = S(16);
  if (index == kCustomSquare) {
    const int left = S(4) + 3 * S(18), top = S(4) + S(100);
    return {left, top, left + side, top + side};
  }
  // Offset and pitch are scaled separately and then multiplied, so rounding is the same for each
  // column and row and the gaps stay even.
  const int left = S(4) + S(18) * (index / 5), top = S(4) + S(18) * (index % 5);
  return {left, top, left + side, top + side};
}

TRect TColorPaletteGeometry::MoreButton() const {
  return {S(3), S(101), S(3) + S(53), S(101) + S(22)};
}

// Both ends are inclusive and the gaps between squares count as inside, so moving across a gap
// does not drop the selection.
bool TColorPaletteGeometry::InGrid(int x, int y) const {
  return x >= S(3) && x <= S(74) && y >= S(3) && y <= S(92);
}

bool TColorPaletteGeometry::InCustomSquare(int x, int y) const {
  return x >= S(57) && x <= S(74) && y >= S(105) && y <= S(122);
}

int TColorPaletteGeometry::GridSquareAt(int x, int y) const {
  // The pitch of the squares, 18, in three bands that round towards them.
  auto cell = [this](int v) { return v <= S(21) ? v / S(21) : v <= S(39) ? v / S(20) : v / S(19); };
  // Unscaled, x = 45 gives 45 / 19 = 2 and y = 60 gives 60 / 19 = 3, so the square is 2 * 5 + 3 =
  // 13. The clamp keeps points beyond the edges on an outer square, so the result is a valid table
  // index.
  const int column = std::clamp(cell(x), 0, 3), row = std::clamp(cell(y), 0, 4);
  return column * 5 + row;
}

// Works in coordinates relative to the screen's own corner; the caller subtracts and adds the
// screen origin. With a palette 120 high, a screen 768 high and an unscaled button from 676 to
// 700, 700 - 2 + 120 = 818 does not fit, so the top becomes 676 - 120 = 556.
QPoint PlaceColorPalette(const TRect &button, int screenWidth, int screenHeight, int dpi) {
  const TColorPaletteGeometry geometry(dpi);
  const int w = geometry.Width(), h = geometry.Height();
  const bool fitsBelow = button.bottom - geometry.S(2) + h <= screenHeight;
  const bool overflowsRight = button.left + geometry.S(1) + w > screenWidth;
  const bool overflowsLeft = button.left + geometry.S(1) < 0;
  const int top = fitsBelow ? button.bottom : button.top - h;
  // The right edge is tested first, so it wins if both sides overflow.
  const int left = overflowsRight ? screenWidth - w : overflowsLeft ? 0 : button.left;
  return {left, top};
}

TColorPaletteState::TColorPaletteState(COLORREF buttonColor, int dpi)
    : CustomColor(buttonColor), geometry_(dpi) {
  // A colour found in the table marks its own square; any other colour turns on the extra square
  // and marks that one. OldSquare therefore names a square that is drawn from the start.
  const int index = PaletteIndexOf(buttonColor);
  UseCustomColor = index < 0;
  OldSquare = UseCustomColor ? kCustomSquare : static_cast<uint8_t>(index);
}

// Returns true when the marked square changed and a repaint is needed. CurrentSquare is what a
// click would pick and OldSquare is what carries the frame; a change sets both, and leaving the
// squares keeps the last mark.
bool TColorPaletteState::MouseMove(int x, int y) {
  if (UseCustomColor && geometry_.InCustomSquare(x, y) && CurrentSquare != kCustomSquare &&
      OldSquare != kCustomSquare) {
    CurrentSquare = OldSquare = kCustomSquare;
    return true;
  }
  if (!geometry_.InGrid(x, y)) return false;
  const auto square = static_cast<uint8_t>(geometry_.GridSquareAt(x, y));
  if (square != CurrentSquare && square != OldSquare) {
    CurrentSquare = OldSquare = square;
    return true;
  }
  // The pointer has come to the square that was marked at opening. It becomes clickable here, but
  // the picture is unchanged, so no repaint is asked for.
  if (CurrentSquare == kNoSquare) CurrentSquare = OldSquare;
  return false;
}

// A colour results when the square noted at the press is still current and the pointer is still
// within its area. Pressing on one square and releasing on another therefore picks nothing.
std::optional<COLORREF> TColorPaletteState::MouseUp(int x, int y) const {
  if (DownSquare != CurrentSquare) return std::nullopt;
  if (CurrentSquare == kCustomSquare && UseCustomColor && geometry_.InCustomSquare(x, y)) return CustomColor;
  // The comparison with kPaletteColorCount keeps the special square numbers from being used as
  // table indexes.
  if (CurrentSquare < kPaletteColorCount && geometry_.InGrid(x, y)) return kPaletteColors[CurrentSquare];
  return std::nullopt;
}

// There is no range check: apart from kCustomSquare, the argument must be a valid index into
// kPaletteColors.
COLORREF TColorPaletteState::SquareColor(int square) const {
  return square == kCustomSquare ? CustomColor : kPaletteColors[square];
}

// For an unscaled, unpressed 46 by 24 button the swatch is {6, 5, 30, 18} and the fill {7, 6, 29,
// 17}, which is just the inside of a one-pixel outline. The arrow is {33, 9, 45, 15}. When
// pressed, the focus rectangle moves by one device pixel and the other parts by the scaled S(1).
TColorButtonLayout ColorButtonLayout(int w, int h, bool pressed, int dpi) {
  auto S = [dpi](int n) { return ScaleDpi(n, dpi); };
  const int shift = pressed ? S(1) : 0;
  TColorButtonLayout layout;
  layout.focus = TRect{S(2), S(2), S(2) + w - S(5), S(2) + h - S(5)}.Offset(pressed ? 1 : 0, pressed ? 1 : 0);
  layout.arrow = TRect{w - S(13), h / 2 - S(3), w - S(1), h / 2 + S(3)}.Offset(shift, shift);
  const TRect swatch = TRect{S(6), S(5), S(6) + w - S(22), S(5) + h - S(12)}.Offset(shift, shift);
  layout.swatch = {swatch.left, swatch.top, swatch.right, swatch.bottom + S(1)};
  const TRect moved = swatch.Offset(S(1), S(1));
  layout.fill = {moved.left, moved.top, moved.right - S(2), moved.bottom - 1};
  layout.shadowX = swatch.right + S(3);
  layout.highlightX = swatch.right + S(4);
  return layout;
}

// Replaces the dialog for all palettes; passing an empty runner brings the system dialog back.
void SetColorDialogRunner(ColorDialogRunner runner) {
  DialogRunner() = std::move(runner);
}

// ---- palette window ---------------------------------------------------------

TKxPopUpColorBox::TKxPopUpColorBox(TKxColorButton *button)
    : QWidget(button, Qt::Popup | Qt::FramelessWindowHint),
      FKxColorButton(button),
      state_(button->Color(), WidgetScreenDpi(button)),
      more_(new QPushButton(button->ButtonCaption(), this)) {
  setObjectName("KxPopUpColorBox");
  // Closing also deletes the window, so each opening needs a new object and nobody may keep a
  // plain pointer to an old one.
  setAttribute(Qt::WA_DeleteOnClose);
  // Without tracking, moves would arrive only while a button is held, and the marked square would
  // not follow the pointer.
  setMouseTracking(true);
  const TColorPaletteGeometry &g = state_.Geometry();
  setFixedSize(g.Width(), g.Height());
  more_->setGeometry(g.MoreButton().ToQRect());
  connect(more_, &QPushButton::clicked, this, [this] { MoreButtonClick(); });
  more_->setFocus();
}

TKxPopUpColorBox::~TKxPopUpColorBox() = default;

void TKxPopUpColorBox::Choose(COLORREF color) {
  if (FKxColorButton) FKxColorButton->SetColor(color);
  close();
}

// Hides the palette, runs the dialog and then closes the palette for good, whether or not a colour
// was confirmed.
void TKxPopUpColorBox::MoreButtonClick() {
  // The dialog takes the activation away from this window; changeEvent must not close and delete
  // the palette while the call below is still running in it.
  CanClose = false;
  hide();
  TColorDialogRequest request;
  if (FKxColorButton) {
    request.color = FKxColorButton->Color();
    request.options = FKxColorButton->ColorDlgOptions();
    request.customColors = FKxColorButton->ColorDlgCustomColors();
  }
  const ColorDialogRunner &runner = DialogRunner();
  COLORREF chosen = 0;
  // The dialog runs its own event loop, during which the button, and this palette with it, may be
  // destroyed. After that no member may be touched, hence the return below.
  QPointer<TKxPopUpColorBox> alive(this);
  const bool confirmed =
      runner ? runner(this, request, &chosen) : RunSystemColorDialog(this, request, &chosen);
  if (!alive) return;
  if (confirmed && FKxColorButton) FKxColorButton->SetColor(chosen);
  CanClose = true;
  close();
}

void TKxPopUpColorBox::PaintSquare(QPainter &painter, int square) const {
  const int s1 = state_.Geometry().S(1);
  const TRect r = state_.Geometry().Square(square);
  // Clears a margin of S(1) around the square as well, where the outer ring of the selection frame
  // lies.
  FillRect(painter, r.Inflated(s1, s1), SystemColor(kx::qt::COLOR_BTNFACE));
  // Rings are one pixel wide, so a scaled edge is built from s1 of them, each one pixel further
  // in. Two such edges leave the colour an area 2 * s1 smaller on each side.
  for (int i = 0; i < s1; ++i)
    DrawEdge(painter, r.Inflated(-i, -i), SystemColor(kx::qt::COLOR_BTNSHADOW),
             SystemColor(kx::qt::COLOR_BTNHIGHLIGHT));
  for (int i = s1; i < 2 * s1; ++i)
    DrawEdge(painter, r.Inflated(-i, -i), SystemColor(kx::qt::COLOR_WINDOWFRAME),
             SystemColor(kx::qt::COLOR_BTNFACE));
  FillRect(painter, r.Inflated(-2 * s1, -2 * s1), kx::qt::ColorFromRef(state_.SquareColor(square)));
}

void TKxPopUpColorBox::PaintSelectionFrame(QPainter &painter, int square) const {
  const TColorPaletteGeometry &g = state_.Geometry();
  // This is the coloured area of the square. Unscaled, square 0 is {4, 4, 20, 20} and inner is {6,
  // 6, 18, 18}; the rings at 3, 2 and 1 pixels out form a black, white, black frame that reaches
  // one pixel beyond the square.
  const TRect inner = g.Square(square).Inflated(-g.S(2), -g.S(2));
  DrawFrame(painter, inner.Inflated(g.S(3), g.S(3)), Qt::black);
  DrawFrame(painter, inner.Inflated(g.S(1), g.S(1)), Qt::black);
  DrawFrame(painter, inner.Inflated(g.S(2), g.S(2)), Qt::white);
}

void TKxPopUpColorBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const TColorPaletteGeometry &g = state_.Geometry();
  const TRect all{0, 0, width(), height()};
  painter.fillRect(rect(), SystemColor(kx::qt::COLOR_BTNFACE));
  DrawEdge(painter, all, SystemColor(kx::qt::COLOR_BTNHIGHLIGHT), SystemColor(kx::qt::COLOR_WINDOWFRAME));
  DrawEdge(painter, all.Inflated(-1, -1), SystemColor(kx::qt::COLOR_BTNHIGHLIGHT),
           SystemColor(kx::qt::COLOR_BTNSHADOW));
  // The squares come before the frame, since PaintSquare would wipe the frame off its own square.
  for (int i = 0; i < kPaletteColorCount; ++i) PaintSquare(painter, i);
  if (state_.UseCustomColor) PaintSquare(painter, kCustomSquare);
  if (state_.OldSquare < kPaletteColorCount || (state_.OldSquare == kCustomSquare && state_.UseCustomColor))
    PaintSelectionFrame(painter, state_.OldSquare);
  FillRect(painter, {g.S(4), g.S(96), g.S(74), g.S(96) + 1}, SystemColor(kx::qt::COLOR_BTNSHADOW));
  FillRect(painter, {g.S(4), g.S(97), g.S(74), g.S(97) + 1}, SystemColor(kx::qt::COLOR_BTNHIGHLIGHT));
}

void TKxPopUpColorBox::mouseMoveEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  if (state_.MouseMove(p.x(), p.y())) update();
}

void TKxPopUpColorBox::mousePressEvent(QMouseEvent *event) {
  // A press outside closes the popup unchanged.
  if (!rect().contains(event->position().toPoint())) return QWidget::mousePressEvent(event);
  state_.MouseDown();
}

void TKxPopUpColorBox::mouseReleaseEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  if (const auto color = state_.MouseUp(p.x(), p.y())) Choose(*color);
}

void TKxPopUpColorBox::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TKxPopUpColorBox::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Losing the activation dismisses the palette. CanClose holds this off during the dialog, and a
  // window already hidden is left alone.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && CanClose && isVisible()) close();
}

// ---- button -----------------------------------------------------------------

TKxColorButton::TKxColorButton(QWidget *parent) : QWidget(parent), dpi_(WidgetScreenDpi(parent)) {
  setFocusPolicy(Qt::StrongFocus);
  // Promises Qt that paintEvent covers the whole widget, so the background is not erased first;
  // the full fill at the start of paintEvent keeps that promise.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  resize(ScaleDpi(46, dpi_), ScaleDpi(24, dpi_));
}

TKxColorButton::~TKxColorButton() {
  // Deletes an open palette while the button's own members still exist, ahead of QWidget's
  // destructor, which deletes remaining children later.
  if (FKxPopUpColorBox) delete FKxPopUpColorBox.data();
}

// Setting the same colour does nothing and sends no notification. Otherwise the field is changed
// before OnColorChange runs, so a handler that reads Color() sees the new value.
void TKxColorButton::SetColor(COLORREF color) {
  if (color == FColor) return;
  FColor = color;
  if (OnColorChange) OnColorChange(this);
  update();
}

void TKxColorButton::SetDefault(bool on) {
  FDefault = on;
  update();
}

void TKxColorButton::SetState(State state) {
  if (state == FState) return;
  FState = state;
  update();
}

// Opens a new palette at each call, after closing one that is still open. OnClick runs last, when
// the palette is already showing.
void TKxColorButton::Click() {
  if (FKxPopUpColorBox) FKxPopUpColorBox->close();
  auto *palette = new TKxPopUpColorBox(this);
  FKxPopUpColorBox = palette;
  const int dpi = palette->State().Geometry().dpi;
  const QScreen *screen = this->screen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
  // Makes the position relative to the screen: on a screen that starts at x = 1920, a button at
  // 2000 becomes 80. The origin is added back in the move below.
  const QPoint topLeft = mapToGlobal(QPoint(0, 0)) - area.topLeft();
  const TRect onScreen{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
  palette->move(PlaceColorPalette(onScreen, area.width(), area.height(), dpi) + area.topLeft());
  palette->show();
  if (OnClick) OnClick(this);
}

void TKxColorButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const bool pressed = FState == State::Down;
  const int w = width(), h = height();
  // The face: the style's push button over the parent's background.
  painter.fillRect(rect(), palette().color(backgroundRole()));
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = rect();
  if (!isEnabled())
    option.state &= ~QStyle::State_Enabled;
  else if (FDefault || hasFocus())
    option.features |= QStyleOptionButton::DefaultButton;
  if (pressed) option.state |= QStyle::State_Sunken;
  if (FHotTrack) option.state |= QStyle::State_MouseOver;
  // Focus is shown by the separate rectangle below, placed by the layout, so the bevel is drawn
  // without it.
  option.state &= ~QStyle::State_HasFocus;
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

  const TColorButtonLayout layout = ColorButtonLayout(w, h, pressed, dpi_);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = layout.focus.ToQRect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
  // A triangle pointing down, embossed when disabled.
  const TRect &a = layout.arrow;
  // With the arrow at {33, 9, 45, 15}, n is 3 and c is 39. The rows are 6, 4 and 2 pixels wide at
  // y = 11, 12 and 13, each centred on c.
  const int n = a.Height() / 2, c = a.left + (a.Width() + 1) / 2;
  auto drawArrow = [&](int dx, int dy, const QColor &color) {
    for (int k = n; k >= 1; --k) {
      const int y = a.bottom - (a.Height() - 1) / 4 - k;
      painter.fillRect(c - k + dx, y + dy, 2 * k, 1, color);
    }
  };
  const int s1 = ScaleDpi(1, dpi_);
  if (isEnabled()) {
    drawArrow(0, 0, Qt::black);
  } else {
    // The light copy goes first, shifted down and right, so the dark one covers it and leaves a
    // bright rim.
    drawArrow(s1, s1, SystemColor(kx::qt::COLOR_BTNHIGHLIGHT));
    drawArrow(0, 0, SystemColor(kx::qt::COLOR_BTNSHADOW));
  }
  const TRect &swatch = layout.swatch;
  if (isEnabled()) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the given size, hence the - 1.
    painter.drawRect(swatch.left, swatch.top, swatch.Width() - 1, swatch.Height() - 1);
  }
  FillRect(painter, {layout.shadowX, swatch.top, layout.shadowX + 1, swatch.bottom},
           SystemColor(kx::qt::COLOR_BTNSHADOW));
  FillRect(painter, {layout.highlightX, swatch.top, layout.highlightX + 1, swatch.bottom},
           SystemColor(kx::qt::COLOR_BTNHIGHLIGHT));
  if (isEnabled()) FillRect(painter, layout.fill, kx::qt::ColorFromRef(FColor));
}

void TKxColorButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  FDragging = true;
  SetState(State::Down);
}

void TKxColorButton::mouseMoveEvent(QMouseEvent *event) {
  const bool inside = rect().contains(event->position().toPoint());
  // While the left button is held, the face pops up when the pointer leaves and goes down again
  // when it returns.
  if (FDragging) SetState(inside ? State::Down : State::Up);
  const bool hot = isEnabled() && inside;
  if (hot != FHotTrack) {
    FHotTrack = hot;
    update();
  }
}

void TKxColorButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !FDragging) return QWidget::mouseReleaseEvent(event);
  // The drag and the pressed look end before Click, so the button is already up when the palette
  // opens. A release outside cancels.
  FDragging = false;
  SetState(State::Up);
  if (rect().contains(event->position().toPoint())) Click();
}

namespace {

bool IsDropKey(const QKeyEvent *event) {
  // Other modifiers, such as the keypad flag, are masked out so that they do not spoil the match.
  // Ctrl stays in the mask and therefore rules a key out.
  const auto modifiers = event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
  if (event->key() == Qt::Key_Space) return modifiers == Qt::NoModifier;
  return event->key() == Qt::Key_Down &&
         (modifiers == Qt::AltModifier || modifiers == (Qt::AltModifier | Qt::ShiftModifier));
}

}  // namespace

void TKxColorButton::keyPressEvent(QKeyEvent *event) {
  if (!isEnabled()) return QWidget::keyPressEvent(event);
  if (IsDropKey(event)) {
    // A drop key presses the button here and opens the palette on release, while Return and Enter
    // open it at once. Repeats are swallowed so that they go no further.
    if (!event->isAutoRepeat()) SetState(State::Down);
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TKxColorButton::keyReleaseEvent(QKeyEvent *event) {
  // Auto-repeat sends releases too; ignoring them means a held key opens the palette once, when it
  // is let go.
  if (!isEnabled() || !IsDropKey(event) || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
  SetState(State::Up);
  Click();
}

void TKxColorButton::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  if (isEnabled() && !FHotTrack) {
    FHotTrack = true;
    update();
  }
}

void TKxColorButton::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (FHotTrack) {
    FHotTrack = false;
    update();
  }
}

void TKxColorButton::focusInEvent(QFocusEvent *event) {
  QWidget::focusInEvent(event);
  // The focus rectangle and the default-button look depend on focus, so both focus events repaint.
  update();
}

void TKxColorButton::focusOutEvent(QFocusEvent *event) {
  QWidget::focusOutEvent(event);
  update();
}

void TKxColorButton::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) update();
}
