// The worker thread's wait loop over poll().
#include "loomcompiling/WorkerThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

#include "platform/clock.h"

namespace loom {
namespace {
// The thread message that ends Run.
constexpr UINT kQuitMessage = 1024;
}  // namespace

// Runs a thread that sleeps in poll() on a control descriptor, the watched descriptors and an
// optional wake time. Other threads change the watch list or the message queue under mutex_ and
// then write to control_, which makes poll() return so that Run looks again. Quit posts a message
// to end the thread and waits on endChanged_. If eventfd fails, control_ is negative and Start
// refuses.
CWThread::CWThread() {
  control_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CWThread::~CWThread() {
  Quit(3);
  if (control_ >= 0) close(control_);
}

bool CWThread::Start() {
  if (thread_.joinable()) return true;
  if (control_ < 0) return false;
  stopping_ = false;
  {
    std::lock_guard lock(endMutex_);
    ended_ = false;
  }
  wakeTime_ = 0;
  thread_ = std::thread([this] {
    OnInit();
    Run();
    Exit();
    // ended_ turns true only after Exit has returned, so a successful wait in Quit covers Exit
    // too.
    std::lock_guard lock(endMutex_);
    ended_ = true;
    endChanged_.notify_all();
  });
  workerId_ = thread_.get_id();
  return true;
}

void CWThread::Stop() {
  Quit(3);
  std::lock_guard lock(mutex_);
  watches_.clear();
  // Repeated tries in Quit can leave extra quit messages behind; one still queued would end the
  // next Run early.
  messages_.clear();
}

void CWThread::Wake() {
  uint64_t one = 1;
  ssize_t n = write(control_, &one, sizeof one);
  (void)n;
}

bool CWThread::AddHandle(int fd, CHandler *handler) {
  if (fd < 0 || !handler) return false;
  {
    std::lock_guard lock(mutex_);
    if (watches_.size() >= kMaxHandles) return false;
    watches_.push_back({fd, handler});
  }
  // Run may be blocked in poll() on the old list. The worker itself needs no wake, since it copies
  // the list again before each wait.
  if (!OnWorkerThread()) Wake();
  return true;
}

bool CWThread::RemoveHandle(int fd) {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(watches_.begin(), watches_.end(), [fd](const Watch &w) { return w.fd == fd; });
    if (it == watches_.end()) return false;
    watches_.erase(it);
  }
  if (!OnWorkerThread()) Wake();
  return true;
}

bool CWThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back({message, wParam, lParam});
  }
  Wake();
  return true;
}

CHandler *CWThread::HandlerOf(int fd) {
  std::lock_guard lock(mutex_);
  for (const Watch &w : watches_) {
    if (w.fd == fd) return w.handler;
  }
  return nullptr;
}

bool CWThread::ServeMessages() {
  // Drains the queue unless a quit comes first: one read in Run clears control_ however many wakes
  // were written, so messages left here could wait for some later wake.
  for (;;) {
    Message m;
    {
      std::lock_guard lock(mutex_);
      if (messages_.empty()) return true;
      m = messages_.front();
      messages_.pop_front();
    }
    // All three fields must match, so a message numbered 1024 with other parameters is not taken
    // for a quit.
    if (m.message == kQuitMessage && m.wParam == kQuitMessage && m.lParam == kQuitMessage) {
      running_ = false;
      return false;
    }
    if (maxMessagesPerWake != 0) OnThreadMessage(m.message, m.wParam, m.lParam);
  }
}

void CWThread::Run() {
  running_ = true;
  std::vector<pollfd> fds;
  std::vector<Watch> snapshot;
  for (;;) {
    OnIdle();
    {
      std::lock_guard lock(mutex_);
      snapshot = watches_;
    }
    fds.assign(1, pollfd{control_, POLLIN, 0});
    for (const Watch &w : snapshot) fds.push_back(pollfd{w.fd, POLLIN, 0});
    int timeout = -1;
    if (wakeTime_ != 0) {
      const uint64_t now = kx::RealMonotonicMs();
      // With wakeTime_ at 5000 and the clock at 4700 the wait is 300 ms; at 5200 it is 0. A wait
      // cut to INT_MAX just leads to another pass.
      timeout = now >= wakeTime_ ? 0 : static_cast<int>(std::min<uint64_t>(wakeTime_ - now, INT_MAX));
    }
    int ready = poll(fds.data(), fds.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "loom: worker wait failed (errno %d)\n", errno);
      continue;
    }
    if (fds[0].revents) {
      uint64_t count = 0;
      ssize_t n = read(control_, &count, sizeof count);
      (void)n;
      if (!ServeMessages()) return;
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      // A descriptor removed meanwhile (by an earlier handler) is not served.
      if (CHandler *handler = HandlerOf(fds[i].fd)) OnHandleSignalled(fds[i].fd, handler);
    }
    if (wakeTime_ != 0 && kx::RealMonotonicMs() >= wakeTime_) {
      // Cleared first, so that a new wake time set by OnTimeOut is not wiped.
      wakeTime_ = 0;
      OnTimeOut();
    }
  }
}

bool CWThread::Quit(int tries) {
  if (!thread_.joinable()) return true;
  maxMessagesPerWake = -1;
  stopping_ = true;
  for (int i = 0; i < tries; ++i) {
    PostThreadMessage(kQuitMessage, kQuitMessage, kQuitMessage);
    std::unique_lock lock(endMutex_);
    // The predicate also covers a thread that ended before this wait began, whose notify has
    // already passed.
    if (endChanged_.wait_for(lock, std::chrono::milliseconds(1000), [this] { return ended_; })) {
      lock.unlock();
      thread_.join();
      stopping_ = false;
      return true;
    }
  }
  std::fprintf(stderr, "loom: a worker thread did not end when asked; it is left running\n");
  thread_.detach();
  stopping_ = false;
  return false;
}

}  // namespace loom
