// Interrupting a call that blocks: a signal whose handler is installed
// without SA_RESTART, sent to one thread once that thread waits inside a
// given system call, so the call returns EINTR every time the test runs.
#pragma once

#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>

#include "testsupport/wait.h"

namespace kxtest {

// The calling thread's kernel thread number.
inline pid_t ThreadId() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

// True while thread tid of this process waits inside system call number
// (SYS_flock, SYS_connect, ...).
inline bool ThreadWaitsIn(pid_t tid, long number) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long current = -1;
  return static_cast<bool>(file >> current) && current == number;
}

// Holds a handler without SA_RESTART for SIGUSR2 for its life.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = [](int) { Delivered().fetch_add(1); };
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGUSR2, &action, &previous_);
  }
  ~InterruptingSignal() { sigaction(SIGUSR2, &previous_, nullptr); }
  InterruptingSignal(const InterruptingSignal &) = delete;
  InterruptingSignal &operator=(const InterruptingSignal &) = delete;

  // Waits (up to timeoutMs) until thread tid waits inside system call
  // number, sends it the signal and waits until the handler ran. False when
  // the thread never reached the call or the signal never arrived.
  bool InterruptWhenIn(pid_t tid, long number, int timeoutMs = 10000) {
    if (!WaitFor([&] { return ThreadWaitsIn(tid, number); }, timeoutMs)) return false;
    const int before = Delivered().load();
    if (syscall(SYS_tgkill, getpid(), tid, SIGUSR2) != 0) return false;
    return WaitFor([&] { return Delivered().load() > before; }, timeoutMs);
  }

 private:
  static std::atomic<int> &Delivered() {
    static std::atomic<int> delivered{0};
    return delivered;
  }
  struct sigaction previous_ {};
};

}  // namespace kxtest
