// Waiting in tests for something another thread or process brings about.
#pragma once

#include <chrono>
#include <thread>

namespace kxtest {

// Polls done every pollMs until it returns true or timeoutMs have passed;
// done is asked once more at the end. True when it came true.
template <class Predicate>
bool WaitFor(Predicate done, int timeoutMs = 3000, int pollMs = 2) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  return done();
}

}  // namespace kxtest
