// A clock that tests move by hand and the control timers that run on it:
// Advance(ms) fires every due tick in time order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "vantagecontrols/ControlSupport.h"

namespace kxtest {

class FakeClock;

class FakeTimer final : public TControlTimer {
 public:
  explicit FakeTimer(FakeClock &clock);
  ~FakeTimer() override;
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  void SetInterval(unsigned milliseconds) override;
  unsigned Interval() const override { return interval_; }
  // When the next tick is due (clock time), while enabled.
  uint64_t Due() const { return due_; }
  void Fire() { Tick(); }

 private:
  friend class FakeClock;
  FakeClock &clock_;
  bool enabled_ = false;
  unsigned interval_ = 1000;
  uint64_t due_ = 0;
};

class FakeClock {
 public:
  TimerFactory Factory() {
    return [this] { return std::make_unique<FakeTimer>(*this); };
  }
  uint64_t Now() const { return now_; }
  // The timers made so far that still exist, oldest first.
  const std::vector<FakeTimer *> &Timers() const { return timers_; }

  void Advance(uint64_t milliseconds) {
    const uint64_t target = now_ + milliseconds;
    for (;;) {
      FakeTimer *next = nullptr;
      for (FakeTimer *timer : timers_)
        if (timer->enabled_ && timer->due_ <= target && (!next || timer->due_ < next->due_)) next = timer;
      if (!next) break;
      now_ = next->due_;
      next->due_ = now_ + next->interval_;
      next->Fire();
    }
    now_ = target;
  }

 private:
  friend class FakeTimer;
  uint64_t now_ = 0;
  std::vector<FakeTimer *> timers_;
};

inline FakeTimer::FakeTimer(FakeClock &clock) : clock_(clock) {
  clock_.timers_.push_back(this);
}

inline FakeTimer::~FakeTimer() {
  auto &timers = clock_.timers_;
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

inline void FakeTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) due_ = clock_.now_ + interval_;
}

inline void FakeTimer::SetInterval(unsigned milliseconds) {
  interval_ = milliseconds;
  if (enabled_) due_ = clock_.now_ + interval_;
}

}  // namespace kxtest
