// Waiting in Qt tests: the thread's event loop runs until something is done.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace kxtest {

// Runs the event loop in 10 ms slices until done() holds; false when
// timeoutMs passed first.
inline bool RunLoopUntil(const std::function<bool()> &done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace kxtest
