// Streams whose writes outlast signals.
#include "platform/whole_write.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace kx {

namespace {

// Backs a stdio stream with a descriptor carried in the cookie pointer itself, going on after
// interrupted and short writes until the buffer is out.
ssize_t WriteWhole(void *cookie, const char *data, size_t size) {
  const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done != 0 ? static_cast<ssize_t>(done) : -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(size);
}

}  // namespace

FILE *OpenWholeWriteStream(int fd) {
  // With no close hook, fclose leaves fd open, so closing it stays with the caller.
  cookie_io_functions_t functions{nullptr, WriteWhole, nullptr, nullptr};
  return fopencookie(reinterpret_cast<void *>(static_cast<intptr_t>(fd)), "w", functions);
}

}  // namespace kx
