// Every test program's last exit step: wait until no other thread of the
// process is running or dying.
//
// The leak checker of the sanitizer build runs after every other exit step.
// It stops each thread of the process to read its stack and registers; a
// thread that is half way through its own exit at that moment (one a static
// destructor has just joined, or a detached one finishing) makes the
// checker fail with "LeakSanitizer has encountered a fatal error", and the
// program exits 1 after every test passed. On a loaded machine such a thread
// can wait long for a core. This step is registered before any library's
// constructors run, so it runs after their destructors too, and it waits
// (at most a few seconds) until every other thread sleeps or is gone.
#include <dirent.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Whether a thread other than the caller is runnable, in an uninterruptible
// wait or dying, as the kernel reports its state; with report, names them.
bool OtherThreadsBusy(bool report = false) {
  const long self = syscall(SYS_gettid);
  DIR *tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return false;
  bool busy = false;
  while (const dirent *entry = readdir(tasks)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    if (std::atol(entry->d_name) == self) continue;
    char path[300];
    std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", entry->d_name);
    FILE *file = std::fopen(path, "r");
    if (file == nullptr) {
      busy = true;  // gone between the listing and the read: look again
      continue;
    }
    char stat[512];
    const size_t size = std::fread(stat, 1, sizeof stat - 1, file);
    std::fclose(file);
    stat[size] = '\0';
    // "tid (name) S ...": the name may hold spaces and parentheses.
    const char *close = std::strrchr(stat, ')');
    if (close == nullptr || close[1] != ' ' || close[2] == '\0') continue;
    const char state = close[2];
    if (state != 'S' && state != 'T' && state != 't' && state != 'I') {
      busy = true;
      if (report) std::fprintf(stderr, "thread still busy at exit: %.*s\n", static_cast<int>(close + 3 - stat), stat);
    }
  }
  closedir(tasks);
  return busy;
}

void SettleThreads() {
  const timespec pause{0, 2 * 1000 * 1000};
  int quiet = 0;
  // Two quiet looks in a row, 2 ms apart; at most 1,500 looks (about 3 s
  // beside a thread that never sleeps).
  for (int look = 0; look < 1500 && quiet < 2; ++look) {
    quiet = OtherThreadsBusy() ? 0 : quiet + 1;
    if (quiet < 2) nanosleep(&pause, nullptr);
  }
  if (quiet < 2) (void)OtherThreadsBusy(true);
}

void RegisterSettleThreads(int, char **, char **) { std::atexit(SettleThreads); }

}  // namespace

// Run before any shared library's constructors: exit steps run in the reverse
// order of their registration, so this one comes after all of theirs.
__attribute__((section(".preinit_array"), used)) void (*const kxRegisterSettleThreads)(int, char **,
                                                                                        char **) =
    RegisterSettleThreads;
