// Status-bar drawing shared by the windows' owner-drawn panels (background,
// text and image matching the style in effect), and TSemaphore, the status
// light: red, yellow and green lamps in one such panel, which a window sets
// to a state and which blinks by itself.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>

#include "kxqt/ImageList.h"
#include "vantagecontrols/ControlSupport.h"

class QPainter;
class QWidget;

// ---- drawing routines -----------------------------------------------------

// Text formats.
enum TTextFormatFlag : unsigned {
  tfLeft = 0,
  tfCenter = 0x1,
  tfRight = 0x2,
  tfVerticalCenter = 0x4,
  tfBottom = 0x8,
  tfSingleLine = 0x20,
  tfNoPrefix = 0x800,
  tfEndEllipsis = 0x8000,
  tfModifyString = 0x10000,
};
using TTextFormat = unsigned;

// The style element a text is drawn for.
enum class TThemedElement { StatusBarPane, ListViewRoot };

// The colour that lets the style choose.
inline constexpr COLORREF kDefaultTextColor = kx::qt::kColorNone;

int DrawThemedText(QPainter &painter, const QWidget *widget, TThemedElement element, const QRect &rect,
                   const QString &text, TTextFormat format, COLORREF color);
int DrawStatusBarPanelText(QPainter &painter, const QWidget *widget, const QRect &rect, const QString &text,
                           TTextFormat format, COLORREF color);
int DrawListViewText(QPainter &painter, const QWidget *widget, const QRect &rect, const QString &text,
                     TTextFormat format, COLORREF color);
[[nodiscard]] int MeasureThemedText(const QWidget *widget, TThemedElement element, const QString &text,
                                    TTextFormat format);
[[nodiscard]] int MeasureThemedTextWidth(const QWidget *widget, TThemedElement element, const QString &text);

// A status bar that paints itself through a buffer of its own sets this
// property to true; its panels then get no background from here.
inline constexpr char kDoubleBufferedProperty[] = "DoubleBuffered";
void DrawStatusBarPanelBackground(const QWidget *statusBar, QPainter &painter, const QRect &rect,
                                  bool forceParentBackground);
int DrawStatusBarPanelImage(QPainter &painter, const QRect &rect, int imageIndex,
                            const kx::qt::ImageList &images);

// ---- status light ---------------------------------------------------------

enum TSemaphoreState : uint8_t {
  SEM_STOP,
  SEM_PREPARE_STOP,
  SEM_PREPARE_GO,
  SEM_GO,
  SEM_IDLE,
  SEM_WORKING,
  SEM_ERROR,
  SEM_GO_WORKING,
  SEM_BROKEN,
};

// Lamps lit, as a set.
enum TSemaphoreLight : uint8_t { slRed = 1, slYellow = 2, slGreen = 4 };

// One tick of the light: the lamps, the state (an unknown one becomes
// SEM_ERROR) and the blink period after it.
struct TSemaphoreTick {
  TSemaphoreState state;
  uint8_t lights;
  unsigned interval;
};
[[nodiscard]] TSemaphoreTick SemaphoreTick(TSemaphoreState state, TSemaphoreState previous, uint8_t lights);

// Where the three lamps are drawn in a panel (each passed to
// DrawStatusBarPanelImage), and which image each shows.
struct TSemaphoreLamps {
  QRect red, yellow, green;
  int redImage, yellowImage, greenImage;
};
[[nodiscard]] TSemaphoreLamps SemaphoreLamps(const QRect &panel, uint8_t lights, int lampWidth,
                                             int lampHeight, int dpi);

class TSemaphore : public QObject {
 public:
  static constexpr unsigned kInterval = 1000;
  static constexpr unsigned kBrokenInterval = 100;

  explicit TSemaphore(QObject *owner, const TimerFactory &timers = {});
  ~TSemaphore() override;

  bool ApplyDpiScalingStyle();
  [[nodiscard]] TSemaphoreState SemaphoreState() const { return FSemState; }
  void SetSemaphoreState(TSemaphoreState state);
  [[nodiscard]] unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned interval);
  void SetBackgroundColor(COLORREF color) { FBackgroundColor = color; }
  [[nodiscard]] COLORREF BackgroundColor() const { return FBackgroundColor; }
  [[nodiscard]] int LightHeight() const { return FBHeight; }
  [[nodiscard]] int LightWidth() const { return FBWidth; }
  [[nodiscard]] uint8_t Lights() const { return SemCurLights; }
  [[nodiscard]] TControlTimer &Timer() const { return *NTimer; }

  // From the status bar's panel drawing: background and lamps.
  void Update(QWidget *statusBar, QPainter &painter, const QRect &rect);
  // The lamps alone.
  void Update(QPainter &painter, const QRect &rect);

 private:
  void TimerTick();

  unsigned FInterval = kInterval;
  bool FEnabled = true;
  int FBHeight = 0;
  int FBWidth = 0;
  TSemaphoreState FSemState = SEM_IDLE;
  TSemaphoreState FPrevState = SEM_IDLE;
  COLORREF FBackgroundColor = 0xFF00000F;  // the button face
  std::unique_ptr<TControlTimer> NTimer;
  uint8_t SemCurLights = slYellow;
  kx::qt::ImageList ImageListLights;
  QPointer<QWidget> FOwnerComponent;
};
