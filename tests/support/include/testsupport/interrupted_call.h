// Interrupting a call that blocks: a signal whose handler is installed
// without SA_RESTART, sent to one thread once that thread waits inside a
// given system call, so the call returns EINTR every time the test runs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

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

// What a write into a pipe whose reader is behind let through when a signal
// cut its wait for room: the pipe is filled first, then write(fd) runs on a
// thread of its own and gets the signal once it waits inside write(2); the
// reader then takes everything (for at most 10 s) until the writer is done.
struct InterruptedPipeWrite {
  bool interrupted = false;  // the writer waited in write(2) and the signal came
  std::string expected;      // the filling, then the text the writer was to write
  std::string got;           // what came out of the pipe
};

// write(fd) must write text to descriptor fd through the code under test.
inline InterruptedPipeWrite WriteIntoAFullPipe(const std::string &text,
                                               const std::function<void(int fd)> &write) {
  InterruptedPipeWrite result;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return result;
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  const std::string chunk(4096, 'f');
  for (ssize_t n; (n = ::write(ends[1], chunk.data(), chunk.size())) > 0;)
    result.expected.append(chunk, 0, static_cast<size_t>(n));
  fcntl(ends[1], F_SETFL, 0);
  result.expected += text;
  std::atomic<pid_t> tid{0};
  std::atomic<bool> done{false};
  {
    InterruptingSignal signal;
    std::thread writer([&] {
      tid = ThreadId();
      write(ends[1]);
      done = true;
    });
    (void)WaitFor([&] { return tid.load() != 0; });
    result.interrupted = signal.InterruptWhenIn(tid.load(), SYS_write);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (result.got.size() < result.expected.size() && std::chrono::steady_clock::now() < bound) {
      const bool finished = done.load();
      pollfd ready{ends[0], POLLIN, 0};
      if (poll(&ready, 1, finished ? 0 : 50) <= 0) {
        if (finished) break;
        continue;
      }
      char buffer[8192];
      const ssize_t n = read(ends[0], buffer, sizeof buffer);
      if (n <= 0) break;
      result.got.append(buffer, static_cast<size_t>(n));
    }
    writer.join();
  }
  close(ends[0]);
  close(ends[1]);
  return result;
}

}  // namespace kxtest
