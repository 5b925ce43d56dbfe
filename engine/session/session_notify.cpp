// Telling the application: a posted window message, a posted thread message
// or a call of its callback. A post that fails (a full or missing queue) is
// retried every 10 ms, at most 1001 times, on a thread of its own, so that
// the I/O and timer threads that find the events never wait for the
// application; later posts to the same target queue behind it in order. At
// most kReceiveQueueLimit posts wait; one more is dropped and counted.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <thread>
#include <vector>

#include "core/snmp_statistics.h"
#include "platform/messages.h"
#include "session/snmp_session.h"

namespace conduit {

namespace {

constexpr int kMaxRetries = 1001;

struct Post {
  bool window = true;
  DWORD_PTR target = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  int retries = 0;
};

bool TryPost(const Post &p) {
  return p.window ? PostMessage(reinterpret_cast<HWND>(p.target), p.message, p.wParam, p.lParam) != 0
                  : PostThreadMessage(static_cast<DWORD>(p.target), p.message, p.wParam, p.lParam) != 0;
}

class PostRetrier {
 public:
  ~PostRetrier() { Stop(); }

  // Posts at once when nothing for the same target waits for a retry, else
  // queues behind it, so that each target sees its messages in order and a
  // target that cannot take them holds up no other.
  void Submit(const Post &p) {
    Target key{p.window, p.target};
    std::unique_lock<std::mutex> g(lock_);
    auto it = waiting_.find(key);
    if (it == waiting_.end()) {
      g.unlock();
      if (TryPost(p)) return;
      g.lock();
    }
    if (waitingCount_ >= kReceiveQueueLimit) {
      EngineStatistics().Add(kStatNotificationDrops);
      return;
    }
    waiting_[key].push_back(p);
    ++waitingCount_;
    if (!thread_.joinable()) {
      stop_ = false;
      thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> g(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  using Target = std::pair<bool, DWORD_PTR>;

  void Run() {
    std::unique_lock<std::mutex> g(lock_);
    while (!stop_) {
      if (waiting_.empty()) {
        wake_.wait(g);
        continue;
      }
      std::vector<std::pair<Target, Post>> fronts;
      for (auto &w : waiting_) fronts.emplace_back(w.first, w.second.front());
      g.unlock();
      std::vector<std::pair<Target, bool>> results;
      for (auto &f : fronts) results.emplace_back(f.first, TryPost(f.second));
      g.lock();
      bool posted = false;
      for (auto &r : results) {
        auto it = waiting_.find(r.first);
        if (it == waiting_.end() || it->second.empty()) continue;
        posted = posted || r.second;
        if (r.second || ++it->second.front().retries > kMaxRetries) {
          it->second.pop_front();
          --waitingCount_;
        }
        if (it->second.empty()) waiting_.erase(it);
      }
      // A target that took its message gets the next one at once.
      if (!posted) wake_.wait_for(g, std::chrono::milliseconds(10), [&] { return stop_; });
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::map<Target, std::deque<Post>> waiting_;
  size_t waitingCount_ = 0;  // posts in waiting_
  bool stop_ = false;
  std::thread thread_;
};

// Never destroyed by the exit handlers: sessions that the library's unload
// closes afterwards may still notify; the unload stops its thread.
PostRetrier &Retrier() {
  static auto *retrier = new PostRetrier();
  return *retrier;
}

}  // namespace

void StopNotificationRetries() {
  Retrier().Stop();
}

void PostNotification(bool window, DWORD_PTR target, UINT message, WPARAM wParam, LPARAM lParam) {
  Retrier().Submit(Post{window, target, message, wParam, lParam, 0});
}

bool CSnmpSession::Notify(WPARAM wParam, LPARAM lParam) {
  if (flags_ & SNMPAPI_NOTIFY_WINDOW) {
    Retrier().Submit(Post{true, target_, message_, wParam, lParam, 0});
    return true;
  }
  if (flags_ & SNMPAPI_NOTIFY_THREAD) {
    Retrier().Submit(Post{false, target_, message_, wParam, lParam, 0});
    return true;
  }
  // Opened with the callback as the target, the target is what is called.
  SNMPAPI_CALLBACK callback = callback_ ? callback_ : reinterpret_cast<SNMPAPI_CALLBACK>(target_);
  if ((flags_ & SNMPAPI_NOTIFY_CALLBACK) && callback) {
    try {
      callback(Number(), reinterpret_cast<HWND>(target_), message_, wParam, lParam, userData_);
    } catch (...) {
    }
  }
  return true;
}

}  // namespace conduit
