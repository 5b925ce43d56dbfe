// Writes that fail part way, as on a full disk: a child process whose
// file-size limit stops every write beyond a few bytes.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kxtest {

// Runs body in a child process that may write files of at most bytes bytes
// (a longer write fails with EFBIG instead of raising SIGXFSZ). Returns what
// body returned (0 to 255), or -1 when the child could not be made or did
// not end by itself.
inline int InChildWithFileSizeLimit(rlim_t bytes, const std::function<int()> &body) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(body());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs body in a child process that the system kills at its first write
// beyond bytes bytes (SIGXFSZ, as any kill part way through a save would end
// it; no core file). True when the child ended so; false when it could not
// be made or ended otherwise (body returned, another signal).
inline bool KilledAtFileSizeLimit(rlim_t bytes, const std::function<void()> &body) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore{0, 0}, limit{bytes, bytes};
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_FSIZE, &limit);
    body();
    _exit(0);
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// The same limit in this process for the life of the object: a write past
// limit bytes fails with EFBIG (SIGXFSZ ignored meanwhile). For windows and
// dialogs that a child process cannot drive.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous_);
    getrlimit(RLIMIT_FSIZE, &was_);
    rlimit small = was_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &was_);
    sigaction(SIGXFSZ, &previous_, nullptr);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
  ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

 private:
  struct sigaction previous_ {};
  rlimit was_{};
};

}  // namespace kxtest
