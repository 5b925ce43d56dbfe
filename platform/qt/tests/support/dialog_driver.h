// Driving modal dialogs in widget tests: the action runs once the dialog is
// the active modal widget, from inside its own event loop.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kxtest {

// Calls act(dialog) as soon as a modal widget other than `except` is shown
// (polling the event loop every 10 ms, for at most timeoutMs).
inline void WhenModalShown(std::function<void(QWidget *)> act, int timeoutMs = 10000,
                           QWidget *except = nullptr) {
  auto *timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, act, clock, timeoutMs, except] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != except && modal->isVisible()) {
      timer->stop();
      timer->deleteLater();
      act(modal);
      return;
    }
    if (clock->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

}  // namespace kxtest
