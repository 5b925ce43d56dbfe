// DPI measures, the Qt timer behind TControlTimer, and the preferences the
// controls read.
#include "vantagecontrols/ControlSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "vantagegui/DpiScaling.h"

int ScaleDpi(int n, int dpi) {
  return dpi == 96 ? n : MulDiv(n, dpi, 96);
}

int WidgetScreenDpi(const QWidget *widget) {
  const QScreen *screen = widget ? widget->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

namespace {

class QtControlTimer final : public TControlTimer {
 public:
  QtControlTimer() {
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  void SetEnabled(bool enabled) override {
    if (enabled)
      timer_.start();
    else
      timer_.stop();
  }
  bool Enabled() const override { return timer_.isActive(); }
  // QTimer restarts an active timer with the new interval.
  void SetInterval(unsigned milliseconds) override { timer_.setInterval(static_cast<int>(milliseconds)); }
  unsigned Interval() const override { return static_cast<unsigned>(timer_.interval()); }

 private:
  QTimer timer_;
};

TControlPreferences &Preferences() {
  static TControlPreferences preferences;
  return preferences;
}

}  // namespace

std::unique_ptr<TControlTimer> MakeControlTimer(const TimerFactory &factory) {
  if (factory) return factory();
  return std::make_unique<QtControlTimer>();
}

const TControlPreferences &ControlPreferences() {
  return Preferences();
}

void SetControlPreferences(const TControlPreferences &preferences) {
  Preferences() = preferences;
}
