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

}  // namespace kxtest
