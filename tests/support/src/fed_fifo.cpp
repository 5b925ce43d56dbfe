#include "testsupport/fed_fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace kxtest {

FedFifo::FedFifo(const std::string &path, std::string bytes) : path_(path), bytes_(std::move(bytes)) {
  made_ = mkfifo(path_.c_str(), 0600) == 0;
  if (!made_) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &before_);
  writer_ = std::thread([this] {
    const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    // Room for the whole file, so that no write waits on a reader.
    (void)fcntl(fd, F_SETPIPE_SZ, 1 << 20);
    for (size_t done = 0; done < bytes_.size();) {
      const ssize_t n = write(fd, bytes_.data() + done, bytes_.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  });
}

FedFifo::~FedFifo() {
  if (!made_) return;
  const int holder = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer_.join();
  if (holder >= 0) close(holder);
  sigaction(SIGPIPE, &before_, nullptr);
}

}  // namespace kxtest
