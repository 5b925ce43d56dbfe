// File-system steps shared by the data-folder helpers.
#include "folder_access.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kx::detail {

bool ReplaceFileContents(const std::string &path, const std::string &contents) {
  // The temporary lies in the target's own folder because rename() replaces a file in one step
  // only within a file system.
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // mkstemp() makes the file private to its owner, hence the new mode. The data is flushed before
  // the rename, so a crash cannot leave the final name on unwritten contents.
  ok = ok && fchmod(fd, 0664) == 0 && fsync(fd) == 0;
  // close() stands first so that it runs even after an earlier failure.
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace kx::detail

namespace kx::detail {

std::string SharedDataDir() {
  if (const char *dir = getenv("KORINEX_SHARED_DIR"); dir && *dir) return dir;
  // Taken only when this process may write there; otherwise the user's own data folder serves.
  if (access("/var/lib/korinex", W_OK) == 0) return "/var/lib/korinex";
  if (const char *data = getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/Korinex/Shared";
  if (const char *home = getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/Korinex/Shared";
  return std::string();
}

}  // namespace kx::detail
