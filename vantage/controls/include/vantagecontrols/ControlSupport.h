// What every control of this library shares: pixel measures scaled by the
// screen's logical DPI, a rectangle with the windowing system's exclusive
// right and bottom edges, a timer that tests can replace, and the
// preferences the controls read.
#pragma once

#include <QRect>
#include <functional>
#include <memory>

#include "common/StaticEnums.h"
#include "kxqt/Colors.h"

class QWidget;

// ---- DPI ------------------------------------------------------------------
// n at 96 DPI scaled to dpi, rounded to the nearest whole number as the
// windowing system's multiply-divide does; n itself at 96 DPI.
[[nodiscard]] int ScaleDpi(int n, int dpi);
// The logical DPI of the screen a widget is on (of the primary screen when
// the widget is null or not on a screen).
[[nodiscard]] int WidgetScreenDpi(const QWidget *widget);

// ---- rectangles -----------------------------------------------------------
// left and top inside, right and bottom just outside.
struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  [[nodiscard]] int Width() const { return right - left; }
  [[nodiscard]] int Height() const { return bottom - top; }
  [[nodiscard]] bool IsEmpty() const { return right <= left || bottom <= top; }
  [[nodiscard]] bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  [[nodiscard]] TRect Inflated(int dx, int dy) const {
    return {left - dx, top - dy, right + dx, bottom + dy};
  }
  [[nodiscard]] TRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  [[nodiscard]] QRect ToQRect() const { return {left, top, right - left, bottom - top}; }
  static TRect FromQRect(const QRect &r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  bool operator==(const TRect &) const = default;
};

// ---- timers ---------------------------------------------------------------
// A repeating timer with the component timer's rules: it ticks every
// Interval ms while Enabled; enabling it, or changing the interval while it
// is enabled, starts a new full period.
class TControlTimer {
 public:
  virtual ~TControlTimer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  [[nodiscard]] virtual bool Enabled() const = 0;
  virtual void SetInterval(unsigned milliseconds) = 0;
  [[nodiscard]] virtual unsigned Interval() const = 0;
  void SetOnTimer(std::function<void()> handler) { onTimer_ = std::move(handler); }

 protected:
  void Tick() {
    if (onTimer_) onTimer_();
  }

 private:
  std::function<void()> onTimer_;
};

// Makes the timers of a control; an empty factory makes timers on the event
// loop of the calling thread.
using TimerFactory = std::function<std::unique_ptr<TControlTimer>()>;
[[nodiscard]] std::unique_ptr<TControlTimer> MakeControlTimer(const TimerFactory &factory);

// ---- preferences ----------------------------------------------------------
// The user's preferences that the controls and the windows' set-up of them
// read, with the settings store's defaults until the store hands its values
// over (SetControlPreferences).
struct TControlPreferences {
  bool bIsWindowsVista = true;
  bool bGeneralVistaDefaultUiFont = false;
  TVantageVistaTreeViewStyle nGeneralVistaTreeViewStyle = vttvsModernVista;
  bool bUseAlternateLineColorInLists = true;
  COLORREF nAlternateLineColorInLists = 0xF0F0F0;
  bool bDisplayWatermarkInLists = false;
};

[[nodiscard]] const TControlPreferences &ControlPreferences();
void SetControlPreferences(const TControlPreferences &preferences);
