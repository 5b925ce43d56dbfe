// Status-bar drawing and the status light.
#include "vantagecontrols/Semaph.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include "vantagecontrols/ControlImages.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"

using kx::qt::SystemColor;

namespace {

// Centre wins over right and vertical centre over bottom; with none of these bits the text goes
// left and top. The ellipsis bits have no counterpart here, because DrawThemedText shortens the
// text itself.
int QtFlags(TTextFormat format) {
  int flags = 0;
  if (format & tfCenter)
    flags |= Qt::AlignHCenter;
  else if (format & tfRight)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  if (format & tfVerticalCenter)
    flags |= Qt::AlignVCenter;
  else if (format & tfBottom)
    flags |= Qt::AlignBottom;
  else
    flags |= Qt::AlignTop;
  if (format & tfSingleLine) flags |= Qt::TextSingleLine;
  return flags;
}

// The caller's colour wins unless it is the default marker or does not convert to a valid colour.
// After that the palette decides: list view text takes the Text role, other elements WindowText.
QColor ElementTextColor(const QWidget *widget, TThemedElement element, COLORREF color) {
  const QColor chosen = kx::qt::ColorFromRef(color);
  if (color != kDefaultTextColor && chosen.isValid()) return chosen;
  const QPalette palette = widget ? widget->palette() : QApplication::palette();
  return palette.color(element == TThemedElement::ListViewRoot ? QPalette::Text : QPalette::WindowText);
}

QFontMetrics MetricsOf(const QWidget *widget) {
  return widget ? widget->fontMetrics() : QFontMetrics(QApplication::font());
}

}  // namespace

int DrawThemedText(QPainter &painter, const QWidget *widget, TThemedElement element, const QRect &rect,
                   const QString &text, TTextFormat format, COLORREF color) {
  const QRect area = rect.adjusted(1, 1, -1, -1);
  // Older systems drew no ellipsis; this one always does.
  if (!IsVistaOrLater()) format &= ~(tfEndEllipsis | tfModifyString);
  const QFontMetrics metrics = MetricsOf(widget);
  // The width is held at 0 or more because a rectangle under 2 pixels wide turns negative after
  // the inset.
  const QString shown =
      format & tfEndEllipsis ? metrics.elidedText(text, Qt::ElideRight, std::max(0, area.width())) : text;
  painter.save();
  if (widget) painter.setFont(widget->font());
  painter.setPen(ElementTextColor(widget, element, color));
  painter.drawText(area, QtFlags(format), shown);
  painter.restore();
  // The result is the width of the text as drawn, so a shortened text reports its shortened width.
  return MeasureThemedText(widget, element, shown, format);
}

int DrawStatusBarPanelText(QPainter &painter, const QWidget *widget, const QRect &rect, const QString &text,
                           TTextFormat format, COLORREF color) {
  return DrawThemedText(painter, widget, TThemedElement::StatusBarPane, rect, text, format, color);
}

int DrawListViewText(QPainter &painter, const QWidget *widget, const QRect &rect, const QString &text,
                     TTextFormat format, COLORREF color) {
  return DrawThemedText(painter, widget, TThemedElement::ListViewRoot, rect, text, format, color);
}

// The element plays no part in the result. The huge rectangle keeps the edges of a real panel from
// limiting the measured width.
int MeasureThemedText(const QWidget *widget, TThemedElement, const QString &text, TTextFormat format) {
  const QFontMetrics metrics = MetricsOf(widget);
  return metrics.boundingRect(QRect(0, 0, 100000, 100000), QtFlags(format), text).width();
}

int MeasureThemedTextWidth(const QWidget *widget, TThemedElement element, const QString &text) {
  return MeasureThemedText(widget, element, text, tfSingleLine | tfLeft | tfVerticalCenter);
}

void DrawStatusBarPanelBackground(const QWidget *statusBar, QPainter &painter, const QRect &rect,
                                  bool forceParentBackground) {
  // A bar with this property set gets no background from here, and the pixels under the panel stay
  // as they are.
  if (statusBar && statusBar->property(kDoubleBufferedProperty).toBool()) return;
  const QRect grown = rect.adjusted(-1, -1, 1, 1);
  const QPalette palette = statusBar ? statusBar->palette() : QApplication::palette();
  const QWidget *parent = statusBar ? statusBar->parentWidget() : nullptr;
  if (forceParentBackground && parent)
    painter.fillRect(grown, parent->palette().color(parent->backgroundRole()));
  // The pane: the bar's face inside its sunken frame.
  painter.fillRect(grown, palette.color(QPalette::Window));
  if (statusBar) {
    QStyleOption option;
    option.initFrom(statusBar);
    // initFrom has just set the rectangle to the whole bar, so the pane's own rectangle must be
    // put in afterwards.
    option.rect = grown;
    statusBar->style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &option, &painter, statusBar);
  }
}

// The image goes one pixel in from the top left corner of the rectangle, whose right and bottom
// edges do not matter. The result is the width of the list's images, whichever index was drawn.
int DrawStatusBarPanelImage(QPainter &painter, const QRect &rect, int imageIndex,
                            const kx::qt::ImageList &images) {
  const QRect area = rect.adjusted(1, 1, -1, -1);
  images.Draw(painter, imageIndex, area.topLeft());
  return images.Width();
}

// ---- status light -----------------------------------------------------------

TSemaphoreTick SemaphoreTick(TSemaphoreState state, TSemaphoreState previous, uint8_t lights) {
  // Each tick starts from the normal interval, so leaving SEM_BROKEN brings the normal pace back
  // without further code.
  TSemaphoreTick tick{state, lights, TSemaphore::kInterval};
  // True on the first tick after a change of state, when the lamps still show the old state.
  const bool first = state != previous;
  switch (state) {
    case SEM_STOP:
      tick.lights = slRed;
      break;
    case SEM_PREPARE_STOP:
      tick.lights = slYellow;
      break;
    case SEM_PREPARE_GO:
      tick.lights = slRed | slYellow;
      break;
    case SEM_GO:
      tick.lights = slGreen;
      break;
    case SEM_IDLE:
      // Only the yellow bit is looked at and flipped, so yellow blinks and a red or green lamp
      // left from the previous state goes out.
      tick.lights = (lights & slYellow) ^ slYellow;
      break;
    case SEM_WORKING:
    case SEM_GO_WORKING: {
      const uint8_t steady = state == SEM_WORKING ? slRed : slGreen;
      // On the first tick yellow is set here and cleared by the flip below, so a working state
      // starts with its steady lamp alone. The next tick adds yellow, the one after removes it,
      // and so on.
      tick.lights = first ? steady | slYellow : steady | (lights & slYellow);
      tick.lights ^= slYellow;
      break;
    }
    case SEM_ERROR:
      // Red blinks alone. Coming from SEM_STOP, where red is lit, the first tick is dark.
      tick.lights = (lights & slRed) ^ slRed;
      break;
    case SEM_BROKEN:
      tick.interval = TSemaphore::kBrokenInterval;
      // Starting from red makes the chain below step to yellow, so the round begins with yellow
      // whatever was lit before.
      if (first) tick.lights = slRed;
      // One lamp runs round: yellow, green, red.
      if (tick.lights & slYellow)
        tick.lights = slGreen;
      else if (tick.lights & slGreen)
        tick.lights = slRed;
      else if (tick.lights & slRed)
        tick.lights = slYellow;
      break;
    default:
      // An unknown state becomes an error. The lamps stay unchanged for this tick; TimerTick
      // stores the new state, and red starts to blink at the next one.
      tick.state = SEM_ERROR;
      break;
  }
  return tick;
}

// Works out the three lamp positions and the image for each: 0, 1 and 2 are the lit red, yellow
// and green, 3 is an unlit lamp. Only the left edge moves from lamp to lamp; the right and bottom
// edges stay those of the panel, so just the top left corner is of use to the drawing.
TSemaphoreLamps SemaphoreLamps(const QRect &panel, uint8_t lights, int lampWidth, int lampHeight, int dpi) {
  QRect r = panel.adjusted(1, 1, -1, -1);
  // Centres the lamp by its top edge. In a panel 20 high from 0 the inset area is 18 high from 1,
  // so a lamp 10 high gets the top 1 + 4 = 5.
  r.setTop(r.top() + (r.height() - lampHeight) / 2);
  const int step = ScaleDpi(3, dpi);
  r.setLeft(r.left() + step - ScaleDpi(1, dpi));
  TSemaphoreLamps lamps;
  lamps.red = r;
  lamps.redImage = lights & slRed ? 0 : 3;
  r.setLeft(r.left() + lampWidth + step);
  lamps.yellow = r;
  lamps.yellowImage = lights & slYellow ? 1 : 3;
  r.setLeft(r.left() + lampWidth + step);
  lamps.green = r;
  lamps.greenImage = lights & slGreen ? 2 : 3;
  return lamps;
}

TSemaphore::TSemaphore(QObject *owner, const TimerFactory &timers) : QObject(owner) {
  ApplyDpiScalingStyle();
  NTimer = MakeControlTimer(timers);
  NTimer->SetEnabled(FEnabled);
  NTimer->SetInterval(FInterval);
  // The handler holds a plain pointer to this object, which is why the destructor switches the
  // timer off.
  NTimer->SetOnTimer([this] { TimerTick(); });
  NTimer->SetEnabled(true);
}

TSemaphore::~TSemaphore() {
  NTimer->SetEnabled(false);
}

bool TSemaphore::ApplyDpiScalingStyle() {
  RegisterControlImages();
  (void)LoadImageListFromResource(
      ImageListLights, kx::qt::FamilyResourceName("STATUS_LIGHTS_IMAGE_LIST_MODERN", DpiClass), clOlive);
  if (DpiClass == 2) RescaleImageListForDpi(ImageListLights);
  // Lamps are taken as square, with the image height used for both sides. It must be read after
  // the loading and rescaling above, which settle the size.
  FBHeight = FBWidth = ImageListLights.Height();
  return true;
}

// Setting the current state again changes nothing, so repeated calls do not disturb the blinking.
// A new state restarts the timer and ticks at once, so the lamps do not wait for the running
// interval to end.
void TSemaphore::SetSemaphoreState(TSemaphoreState state) {
  if (state == FSemState) return;
  FSemState = state;
  NTimer->SetEnabled(false);
  NTimer->SetEnabled(true);
  TimerTick();
}

void TSemaphore::SetInterval(unsigned interval) {
  if (interval == FInterval) return;
  FInterval = interval;
  NTimer->SetInterval(interval);
}

// Moves the lamps one step on. FPrevState takes the state that SemaphoreTick returned, so the next
// tick counts as a first one only if the state is changed in between.
void TSemaphore::TimerTick() {
  const TSemaphoreTick tick = SemaphoreTick(FSemState, FPrevState, SemCurLights);
  SetInterval(tick.interval);
  FSemState = tick.state;
  SemCurLights = tick.lights;
  FPrevState = FSemState;
  // The tick paints nothing: the bar's panel drawing shows the lamps.
  if (FOwnerComponent) FOwnerComponent->update();
}

void TSemaphore::Update(QWidget *statusBar, QPainter &painter, const QRect &rect) {
  FOwnerComponent = statusBar;
  DrawStatusBarPanelBackground(statusBar, painter, rect, false);
  Update(painter, rect);
}

void TSemaphore::Update(QPainter &painter, const QRect &rect) {
  // Drawn by a panel of a window's status bar: that bar is repainted at each
  // tick, so the lamps blink there.
  if (!FOwnerComponent)
    if (auto *widget = dynamic_cast<QWidget *>(painter.device())) FOwnerComponent = widget;
  // Drawing reads the lamps of the last tick and does not advance them, so extra repaints between
  // ticks do not alter the blinking.
  const TSemaphoreLamps lamps = SemaphoreLamps(rect, SemCurLights, FBWidth, FBHeight, ScreenDpi);
  DrawStatusBarPanelImage(painter, lamps.red, lamps.redImage, ImageListLights);
  DrawStatusBarPanelImage(painter, lamps.yellow, lamps.yellowImage, ImageListLights);
  DrawStatusBarPanelImage(painter, lamps.green, lamps.greenImage, ImageListLights);
}
