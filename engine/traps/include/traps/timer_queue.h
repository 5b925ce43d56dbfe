// A queue that receive threads fill and the timer thread drains, with the
// thread message that wakes the timer thread for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>

#include "session/snmp_timer.h"

namespace conduit {

// One wake is on its way while the queue holds items: the producer that
// finds none on its way posts one, and only the consumer that finds the
// queue empty ends it. A post that fails ends it at once, so that the next
// item posts again instead of waiting behind a wake that never comes. A
// wake that reaches the timer thread while no hook is in place is made up
// for by the message the timer posts when a hook is put in place.
template <class T>
class CTimerQueue {
 public:
  explicit CTimerQueue(UINT message, size_t limit = std::numeric_limits<size_t>::max(),
                       size_t byteLimit = std::numeric_limits<size_t>::max())
      : message_(message), limit_(limit), byteLimit_(byteLimit) {}

  // Adds an item that takes `bytes` of the byte bound and wakes the timer
  // thread when no wake is on its way; false (the item dropped) when the
  // queue is full. An item fits an empty queue whatever its size.
  bool Add(T item, size_t bytes = 0) {
    {
      std::lock_guard lock(lock_);
      if (items_.size() >= limit_) return false;
      if (!items_.empty() && bytes > byteLimit_ - std::min(bytes_, byteLimit_)) return false;
      items_.push_back({std::move(item), bytes});
      bytes_ += bytes;
      if (wakePending_) return true;
      wakePending_ = true;
    }
    std::shared_ptr<CSnmpTimer> timer = EngineTimer();
    if (timer && timer->PostToThread(message_, 0, 0, 10) != 0) return true;
    std::lock_guard lock(lock_);
    wakePending_ = false;
    return true;
  }

  // Takes the oldest item; false, ending the wake, when none is left.
  bool Take(T *item) {
    std::lock_guard lock(lock_);
    if (items_.empty()) {
      wakePending_ = false;
      return false;
    }
    *item = std::move(items_.front().first);
    bytes_ -= items_.front().second;
    items_.pop_front();
    return true;
  }

 private:
  const UINT message_;
  const size_t limit_;
  const size_t byteLimit_;
  std::mutex lock_;
  std::deque<std::pair<T, size_t>> items_;  // each with the bytes it counts
  size_t bytes_ = 0;                        // of the items queued
  bool wakePending_ = false;
};

}  // namespace conduit
