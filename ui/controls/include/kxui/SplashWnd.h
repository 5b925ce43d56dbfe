// The splash window of a program's start: shown over the main frame, closed
// after three seconds or by the first key press or click, which goes no
// further. The program gives it its picture.
#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "kxui/Export.h"

class QPainter;

namespace kx::ui {

// A program's splash picture: a gradient with a frame, the program's icon,
// its name, what it is and its version.
struct SplashLook {
  QColor top, bottom, frame, text;
  QString icon, title, subtitle, version;
};
KXUI_API void PaintSplashPicture(QPainter &painter, const QRect &area, const SplashLook &look);

class KXUI_API CSplashWnd : public QWidget {
 public:
  using Painter = std::function<void(QPainter &painter, const QRect &area)>;

  static void EnableSplashScreen(bool enable);
  // The picture the splash draws, and its size.
  static void SetPicture(QSize size, Painter paint);
  // Shows the splash over PARENT unless it is off or shown already.
  static void ShowSplashScreen(QWidget *parent);
  // The same once PARENT (a shown window) has had its first paint: the
  // window comes on the screen first, and the splash from the event loop
  // right after, over it.
  static void ShowSplashScreenAfterFirstPaint(QWidget *parent);
  // Closes it; then ONHIDDEN (set by the start: the start-up tip) runs once.
  static void HideSplashScreen();
  // The open splash window, or null.
  static CSplashWnd *Current();
  static void SetOnHidden(std::function<void()> onHidden);
  // The splash's time on screen in milliseconds.
  static constexpr int kShowMs = 3000;

  // A splash window of its own (the start shows the one above); its timer
  // and keys close only the start's.
  explicit CSplashWnd(QWidget *parent);
  ~CSplashWnd() override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QTimer *timer_ = nullptr;
};

}  // namespace kx::ui
