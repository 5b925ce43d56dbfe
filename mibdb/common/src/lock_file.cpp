// The registration folder's lock file, built on flock(): a shared lock for
// readers and an exclusive one for writers, tried without blocking.
#include "datafolders/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kx {

CLockFile::~CLockFile() {
  Release();
}

void CLockFile::SetPath(const std::string &folder, const std::string &path) {
  path_ = path.empty() ? folder + "/lock.file" : path;
}

BOOL CLockFile::Lock(bool exclusive) {
  Release();
  if (path_.empty()) return FALSE;
  // The file is only ever a lock: it is created when missing, never written.
  int fd = open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0664);
  if (fd < 0) return FALSE;
  if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    close(fd);
    return FALSE;
  }
  fd_ = fd;
  return TRUE;
}

BOOL CLockFile::LockForRead() {
  return Lock(false);
}
BOOL CLockFile::LockForWrite() {
  return Lock(true);
}

void CLockFile::Release() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

BOOL CLockFile::Wait(bool exclusive, DWORD waitMs, DWORD retries) {
  for (;;) {
    if (Lock(exclusive)) return TRUE;
    // Only another holder is worth waiting for: a lock file that cannot be
    // opened (no folder, no rights, no descriptor left to this process)
    // stays so.
    const int fd = path_.empty() ? -1 : open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0664);
    if (fd < 0) return FALSE;
    close(fd);
    if (retries == 0) return FALSE;
    --retries;
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
  }
}

BOOL CLockFile::WaitForRead(DWORD waitMs, DWORD retries) {
  return Wait(false, waitMs, retries);
}
BOOL CLockFile::WaitForWrite(DWORD waitMs, DWORD retries) {
  return Wait(true, waitMs, retries);
}

}  // namespace kx
