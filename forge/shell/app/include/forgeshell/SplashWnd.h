// Forge's splash window: shown over the main window at start-up, closed
// after three seconds or by the first key press or mouse click, which goes
// no further. Once it is gone the main window is updated and the step that
// waited for it runs (the tip of the day and the new-module wizard).
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QEvent;

namespace forge::shell {

class CSplashWnd : public QWidget {
 public:
  // The process-wide switch; the main frame sets it from "Splash On Startup".
  static void EnableSplashScreen(bool enable);
  static bool IsSplashScreenEnabled();
  // Shows the splash over MAINWINDOW when the switch is on and none shows;
  // AFTERSPLASH runs once, after the splash has closed. False when none was
  // shown (AFTERSPLASH is then dropped).
  static bool ShowSplashScreen(QWidget *mainWindow, std::function<void()> afterSplash = {});
  // Offers an application event to the splash: true when it was a key press
  // or mouse click that closed the splash, and so must go no further.
  static bool PreTranslateAppMessage(const QEvent *event);
  // The splash that shows, or null.
  static CSplashWnd *Current();
  // Draws the start's splash picture on a thread of its own while the main
  // window is set up; the next splash shown paints it. It draws itself
  // instead when its size, pixel ratio or font turn out to be others.
  static void PrepareStartPicture();
  // The splash's time on screen in milliseconds.
  static constexpr int kShowMs = 3000;

  // A splash window of its own, not the start's (the gallery shows one):
  // it takes no input and its timer closes nothing.
  explicit CSplashWnd(QWidget *mainWindow = nullptr);
  ~CSplashWnd() override;

  // The timer that closes the start's splash.
  QTimer *Timer() const { return timer_; }
  // Closes the start's splash: it is destroyed, the main window is updated
  // and the waiting step runs.
  void HideSplashWindow();

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Start(std::function<void()> afterSplash);
  // Runs step at once, or once the modal dialog that waits for the user
  // has been answered.
  static void RunWhenNothingWaits(QObject *context, std::function<void()> step);

  QTimer *timer_ = nullptr;
  QPointer<QWidget> mainWindow_;
  std::function<void()> afterSplash_;
  QImage picture_;
};

}  // namespace forge::shell
