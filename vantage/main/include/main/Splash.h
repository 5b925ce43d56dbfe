// The splash window of the start-up: a borderless, stay-on-top picture with
// a line naming the current start-up step. It stays at least 32 ticks of
// 100 ms and until the program lets it go; every operation is safe to call
// when no splash exists.
#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QTimer;

class TFormSplash : public QWidget {
 public:
  TFormSplash();
  ~TFormSplash() override;
  QLabel *LabelOperation = nullptr;
  QTimer *TimerSplash = nullptr;
  int nSplashMinTime = 30;
  int nSyncCounter = 0;
  bool bCanHide = false;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void TimerSplashTimer();
};

// The splash of the run (null when none).
TFormSplash *Splash();
// Makes and shows the splash.
void CreateSplash();
void SplashSetStatusAndPause(const std::string &text);
void SplashSetStatus(const std::string &text);
[[nodiscard]] bool IsSplashShown();
void SplashAllowHide();
// The pause after a non-empty status text (200 ms; tests shorten it).
void SetSplashPauseForTesting(int milliseconds);

// "Splash on startup" of "Preferences\Vantage" (default 1), read from the
// registry directly: the settings store does not exist yet.
[[nodiscard]] bool ReadRegIniSplashOnStartup();
