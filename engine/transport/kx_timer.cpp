// One-shot timers on a worker thread.
#include "transport/kx_timer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "core/node_reserve.h"
#include "platform/clock.h"
#include "platform/sync.h"

namespace conduit {

namespace {

using TimerKey = std::pair<uint64_t, uint64_t>;

struct TimerEntry {
  uint64_t armedAt;
  KxTimerCallback callback;
  void *userData;
  TimerKey key;
};

// Armed timers by due time, earliest first. A multimap puts a new entry
// after those with an equal due time, so they fire in arming order; arming
// and disarming cost O(log n), not a walk of the table.
using DueTable = std::multimap<uint64_t, TimerEntry>;

}  // namespace

struct CKxTimer::State {
  HANDLE wakeEvent = nullptr;
  uint32_t count = 0;
  DueTable due;
  using IndexTable = std::map<TimerKey, DueTable::iterator>;
  IndexTable index;
  // Nodes of disarmed and fired timers, for the next ones armed.
  NodeReserve<DueTable> dueNodes;
  NodeReserve<IndexTable> indexNodes;
  // When the thread wakes by itself next (the due time it last waited for):
  // only a timer due earlier needs to wake it.
  uint64_t wakesAt = UINT64_MAX;
  mutable std::mutex lock;
};

CKxTimer::CKxTimer() : timers_(std::make_unique<State>()) {
  timers_->wakeEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CKxTimer::~CKxTimer() {
  Close();
  CloseHandle(timers_->wakeEvent);
}

uint64_t CKxTimer::GetMilliseconds() {
  return kx::MonotonicMs();
}

uint32_t CKxTimer::Count() const {
  std::lock_guard lock(timers_->lock);
  return timers_->count;
}

int CKxTimer::Start() {
  // The wake event enters the thread's wait list: a timer thread without
  // one would fail every wait (an event not made when descriptors ran out).
  if (timers_->wakeEvent == nullptr) timers_->wakeEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (timers_->wakeEvent == nullptr) return 0;
  return CKxWThread::Start();
}

void CKxTimer::OnStart() {
  (void)AddWaitHandle(timers_->wakeEvent);
}

int CKxTimer::SetTimer(KxTimerCallback callback, void *userData, uint64_t first, uint64_t second,
                       const uint64_t &delay) {
  State &s = *timers_;
  std::lock_guard lock(s.lock);
  if (s.count >= kCapacity) return 0;
  TimerKey key{first, second};
  if (s.index.count(key) != 0) return 0;
  uint64_t now = GetMilliseconds();
  uint64_t due = now + delay;
  DueTable::iterator inserted;
  if (auto node = s.dueNodes.Take()) {
    node.key() = due;
    node.mapped() = TimerEntry{now, callback, userData, key};
    inserted = s.due.insert(std::move(node));
  } else {
    inserted = s.due.emplace(due, TimerEntry{now, callback, userData, key});
  }
  if (auto node = s.indexNodes.Take()) {
    node.key() = key;
    node.mapped() = inserted;
    (void)s.index.insert(std::move(node));
  } else {
    s.index.emplace(key, inserted);
  }
  ++s.count;
  // A request answered and the next one armed, again and again, leave the
  // thread asleep: it is woken only when it would otherwise wake too late.
  if (due < s.wakesAt) {
    s.wakesAt = due;
    SetEvent(s.wakeEvent);
  }
  return 1;
}

int CKxTimer::KillTimer(uint64_t first, uint64_t second, void **userData) {
  State &s = *timers_;
  std::lock_guard lock(s.lock);
  auto found = s.index.find(TimerKey{first, second});
  if (found == s.index.end()) return 0;
  auto entry = found->second;
  if (userData != nullptr) *userData = entry->second.userData;
  // The thread is not woken: at the disarmed timer's due time it finds
  // nothing to fire and waits for the next one.
  s.dueNodes.Erase(s.due, entry);
  s.indexNodes.Erase(s.index, found);
  --s.count;
  return 1;
}

void *CKxTimer::ArmedUserData(uint64_t first, uint64_t second) const {
  const State &s = *timers_;
  std::lock_guard lock(s.lock);
  auto found = s.index.find(TimerKey{first, second});
  return found == s.index.end() ? nullptr : found->second->second.userData;
}

void CKxTimer::GetWaitTimeout(DWORD *timeout) {
  State &s = *timers_;
  std::lock_guard lock(s.lock);
  if (s.due.empty()) {
    s.wakesAt = UINT64_MAX;
    *timeout = INFINITE;
    return;
  }
  uint64_t now = GetMilliseconds();
  uint64_t due = s.due.begin()->first;
  *timeout = now >= due ? 0 : static_cast<DWORD>(std::min<uint64_t>(due - now, 0xFFFFFFFEu));
  s.wakesAt = now + *timeout;
}

void CKxTimer::OnTimeout() {
  State &s = *timers_;
  std::unique_lock lock(s.lock);
  uint64_t limit = GetMilliseconds() + 10;
  uint32_t fired = 0;
  while (!s.due.empty()) {
    auto first = s.due.begin();
    if (first->first > limit || fired >= kFireLimit) break;
    KxTimerCallback callback = first->second.callback;
    void *userData = first->second.userData;
    if (auto indexed = s.index.find(first->second.key); indexed != s.index.end())
      s.indexNodes.Erase(s.index, indexed);
    s.dueNodes.Erase(s.due, first);
    --s.count;
    ++fired;
    // Callbacks run without the lock, so they may arm and disarm timers.
    lock.unlock();
    if (callback != nullptr) callback(this, userData);
    lock.lock();
  }
}

}  // namespace conduit
