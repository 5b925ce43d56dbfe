// Driving the controls' popups in widget tests: the action runs once a popup
// is shown, from inside the loop that waits for it.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace kxtest {

// Calls act(popup) as soon as a popup window is shown (polling the event
// loop every 5 ms, for at most timeoutMs).
inline void WhenPopupShown(std::function<void(QWidget *)> act, int timeoutMs = 10000) {
  auto *timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, act, clock, timeoutMs] {
    QWidget *popup = QApplication::activePopupWidget();
    if (popup && popup->isVisible()) {
      timer->stop();
      timer->deleteLater();
      act(popup);
      return;
    }
    if (clock->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(5);
}

}  // namespace kxtest
