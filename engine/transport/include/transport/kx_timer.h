// One-shot timers whose callbacks run on a worker thread, ordered by due time.
#pragma once

#include <cstdint>
#include <memory>

#include "transport/kx_wthread.h"

namespace conduit {

class CKxTimer;
using KxTimerCallback = void (*)(CKxTimer *timer, void *userData);

class CKxTimer : public CKxWThread {
 public:
  // Callbacks run in one pass at most, and timers armed at most.
  static constexpr uint32_t kFireLimit = 50;
  static constexpr uint32_t kCapacity = 1000000;

  CKxTimer();
  // Owners call Close() first: the thread must be stopped.
  ~CKxTimer() override;

  // Arms a one-shot timer due delay milliseconds from now under the key
  // (first, second); 0 when the key is armed already or the table is full.
  int SetTimer(KxTimerCallback callback, void *userData, uint64_t first, uint64_t second,
               const uint64_t &delay);
  // Disarms the timer of the key and hands out its user data; 0 when none is armed.
  int KillTimer(uint64_t first, uint64_t second, void **userData);
  // The user data of the timer armed under the key, left armed; null when none is.
  [[nodiscard]] void *ArmedUserData(uint64_t first, uint64_t second) const;

  int Start() override;
  void OnStart() override;
  void GetWaitTimeout(DWORD *timeout) override;
  // Fires the timers due within the next 10 ms, at most kFireLimit of them.
  void OnTimeout() override;

  // The process-wide millisecond clock of the timers (replaceable in tests).
  [[nodiscard]] static uint64_t GetMilliseconds();
  [[nodiscard]] uint32_t Count() const;

 private:
  struct State;
  std::unique_ptr<State> timers_;
};

}  // namespace conduit
