// One-shot timers on a worker thread.
#include "transport/kx_timer.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <utility>

#include "platform/clock.h"
#include "platform/sync.h"

namespace conduit {

namespace {

using TimerKey = std::pair<uint64_t, uint64_t>;

struct TimerEntry {
  uint64_t armedAt;
  uint64_t due;
  KxTimerCallback callback;
  void *userData;
  TimerKey key;
};

}  // namespace

struct CKxTimer::State {
  HANDLE wakeEvent = nullptr;
  uint32_t count = 0;
  std::list<TimerEntry> due;  // earliest first; equal due times keep their order
  std::map<TimerKey, std::list<TimerEntry>::iterator> index;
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
  TimerEntry entry{now, now + delay, callback, userData, key};
  // After every entry with an equal or earlier due time.
  auto position = s.due.end();
  while (position != s.due.begin() && std::prev(position)->due > entry.due) --position;
  bool becomesFirst = position == s.due.begin();
  auto inserted = s.due.insert(position, entry);
  s.index.emplace(key, inserted);
  ++s.count;
  if (becomesFirst) SetEvent(s.wakeEvent);
  return 1;
}

int CKxTimer::KillTimer(uint64_t first, uint64_t second, void **userData) {
  State &s = *timers_;
  std::lock_guard lock(s.lock);
  auto found = s.index.find(TimerKey{first, second});
  if (found == s.index.end()) return 0;
  auto entry = found->second;
  if (userData != nullptr) *userData = entry->userData;
  bool wasFirst = entry == s.due.begin();
  s.due.erase(entry);
  s.index.erase(found);
  --s.count;
  if (wasFirst) SetEvent(s.wakeEvent);
  return 1;
}

void CKxTimer::GetWaitTimeout(DWORD *timeout) {
  State &s = *timers_;
  std::lock_guard lock(s.lock);
  if (s.due.empty()) {
    *timeout = INFINITE;
    return;
  }
  uint64_t now = GetMilliseconds();
  uint64_t due = s.due.front().due;
  *timeout = now >= due ? 0 : static_cast<DWORD>(std::min<uint64_t>(due - now, 0xFFFFFFFEu));
}

void CKxTimer::OnTimeout() {
  State &s = *timers_;
  std::unique_lock lock(s.lock);
  uint64_t limit = GetMilliseconds() + 10;
  uint32_t fired = 0;
  while (!s.due.empty()) {
    TimerEntry &first = s.due.front();
    if (first.due > limit || fired >= kFireLimit) break;
    KxTimerCallback callback = first.callback;
    void *userData = first.userData;
    s.index.erase(first.key);
    s.due.pop_front();
    --s.count;
    ++fired;
    // Callbacks run without the lock, so they may arm and disarm timers.
    lock.unlock();
    if (callback != nullptr) callback(this, userData);
    lock.lock();
  }
}

}  // namespace conduit
