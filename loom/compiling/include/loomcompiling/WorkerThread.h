// CWThread: a worker thread that waits on a list of descriptors, its own
// thread messages and a time-out, and hands each signalled descriptor to the
// handler registered for it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/types.h"

namespace loom {

// Called on the worker thread with a descriptor that became readable (or
// reported an end or an error); true when it was handled.
class CHandler {
 public:
  virtual ~CHandler() = default;
  virtual bool OnHandleSignalled(int fd) = 0;
};

class CWThread {
 public:
  // Descriptors one thread watches at most.
  static constexpr size_t kMaxHandles = 63;

  CWThread();
  virtual ~CWThread();
  CWThread(const CWThread &) = delete;
  CWThread &operator=(const CWThread &) = delete;

  // Starts the thread with an empty list; true when it runs.
  virtual bool Start();
  // Quit(3), then forgets the lists.
  virtual void Stop();
  // Watches fd for the handler; refused when the list is full. Callable from
  // any thread: the worker takes the change before its next wait.
  bool AddHandle(int fd, CHandler *handler);
  bool RemoveHandle(int fd);
  // Queues a message for OnThreadMessage.
  bool PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Asks the thread to end, up to tries times waiting a second each; a
  // thread that does not end is reported and left running detached (there
  // is no forced end of a thread). True when it ended.
  bool Quit(int tries);
  bool IsRunning() const { return running_ && !stopping_; }
  bool OnWorkerThread() const { return std::this_thread::get_id() == workerId_; }

 protected:
  virtual void OnInit() {}
  virtual void Run();
  // Before each wait.
  virtual void OnIdle() {}
  virtual bool OnThreadMessage(UINT, WPARAM, LPARAM) { return false; }
  virtual void OnHandleSignalled(int fd, CHandler *handler) { handler->OnHandleSignalled(fd); }
  virtual void OnTimeOut() {}
  virtual void Exit() {}
  // The monotonic time (milliseconds) at which OnTimeOut is due, 0 for
  // none. Worker thread only.
  void SetWakeTime(uint64_t when) { wakeTime_ = when; }
  // Messages served per wake: -1 all, 0 removed without being served.
  std::atomic<int> maxMessagesPerWake{-1};

 private:
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  struct Watch {
    int fd;
    CHandler *handler;
  };
  void Wake();
  // Serves queued messages; false once the quit message came.
  bool ServeMessages();
  CHandler *HandlerOf(int fd);

  std::thread thread_;
  std::thread::id workerId_;
  int control_ = -1;  // eventfd: the list changed or a message is queued
  std::mutex mutex_;  // guards watches_ and messages_
  std::vector<Watch> watches_;
  std::deque<Message> messages_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  uint64_t wakeTime_ = 0;
  std::mutex endMutex_;
  std::condition_variable endChanged_;
  bool ended_ = false;  // guarded by endMutex_
};

}  // namespace loom
