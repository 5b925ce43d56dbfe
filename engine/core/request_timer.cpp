// The pending-request index: entries keyed by (request identifier, session),
// ordered by due time, expired on one thread that calls the session's timer
// handler with no lock held.
#include "core/request_timer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>

#include "core/snmp_session.h"

namespace conduit {

namespace {

using Clock = std::chrono::steady_clock;
using Key = std::pair<int32_t, CSnmpSession *>;

struct Entry {
  PendingRequest *request = nullptr;
  Ref<CSnmpSession> session;
  Clock::time_point due;
};

class RequestTimer {
 public:
  ~RequestTimer() { Stop(); }

  bool Schedule(CSnmpSession *session, PendingRequest *request, int32_t requestId, uint32_t delayMs) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Key key{requestId, session};
    if (entries_.count(key)) return false;
    Entry e{request, Ref<CSnmpSession>::Retain(session), Clock::now() + std::chrono::milliseconds(delayMs)};
    due_.emplace(e.due, key);
    entries_.emplace(key, std::move(e));
    if (!thread_.joinable()) {
      stop_ = false;
      thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
    return true;
  }

  bool Take(const Key &key, PendingRequest **request, Ref<CSnmpSession> *holder) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    *request = it->second.request;
    *holder = std::move(it->second.session);
    auto range = due_.equal_range(it->second.due);
    for (auto d = range.first; d != range.second; ++d)
      if (d->second == key) {
        due_.erase(d);
        break;
      }
    entries_.erase(it);
    return true;
  }

  bool TakeNextOf(CSnmpSession *session, PendingRequest **request, Ref<CSnmpSession> *holder) {
    Key key;
    {
      std::lock_guard<std::recursive_mutex> g(lock_);
      auto it =
          std::find_if(entries_.begin(), entries_.end(), [&](auto &e) { return e.first.second == session; });
      if (it == entries_.end()) return false;
      key = it->first;
    }
    return Take(key, request, holder);
  }

  void Stop() {
    {
      std::lock_guard<std::recursive_mutex> g(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }

  std::recursive_mutex lock_;

 private:
  void Run() {
    std::unique_lock<std::recursive_mutex> g(lock_);
    while (!stop_) {
      if (due_.empty()) {
        wake_.wait(g);
        continue;
      }
      Clock::time_point when = due_.begin()->first;
      if (when > Clock::now()) {
        wake_.wait_until(g, when);
        continue;
      }
      Key key = due_.begin()->second;
      PendingRequest *request = nullptr;
      Ref<CSnmpSession> session;
      if (!Take(key, &request, &session)) continue;
      g.unlock();
      session->OnTimer(request);
      session.Reset();
      g.lock();
    }
  }

  std::condition_variable_any wake_;
  bool stop_ = false;
  std::thread thread_;
  std::map<Key, Entry> entries_;
  std::multimap<Clock::time_point, Key> due_;
};

RequestTimer &Timer() {
  static RequestTimer timer;
  return timer;
}

}  // namespace

bool ScheduleRequest(CSnmpSession *session, PendingRequest *request, int32_t requestId, uint32_t delayMs) {
  return Timer().Schedule(session, request, requestId, delayMs);
}

PendingRequest *CancelRequest(int32_t requestId, CSnmpSession *session) {
  PendingRequest *request = nullptr;
  Ref<CSnmpSession> holder;
  if (!Timer().Take(Key{requestId, session}, &request, &holder)) return nullptr;
  return request;
}

bool TakeNextOfSession(CSnmpSession *session, PendingRequest **request) {
  Ref<CSnmpSession> holder;
  return Timer().TakeNextOf(session, request, &holder);
}

std::recursive_mutex &RequestTimerLock() {
  return Timer().lock_;
}

void StopRequestTimer() {
  Timer().Stop();
}

}  // namespace conduit
