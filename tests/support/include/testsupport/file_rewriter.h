// A file that another process keeps cutting short and writing again.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kxtest {

// A child process that empties the file at path and writes bytes into it
// again, over and over, until the object ends it (or the test process dies).
class FileRewriter {
 public:
  FileRewriter(const std::string &path, const std::vector<uint8_t> &bytes) {
    pid_ = fork();
    if (pid_ != 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) _exit(1);
    for (;;) {
      if (ftruncate(fd, 0) != 0) _exit(1);
      for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) _exit(1);
        done += static_cast<size_t>(n);
      }
    }
  }
  ~FileRewriter() { Stop(); }
  FileRewriter(const FileRewriter &) = delete;
  FileRewriter &operator=(const FileRewriter &) = delete;

  bool Running() const { return pid_ > 0; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace kxtest
