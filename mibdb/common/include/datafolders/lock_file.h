// The registration folder's lock file: a readers-writer lock across
// processes. Readers share it, a writer excludes readers and other writers;
// attempts never block, callers retry with a fixed wait.
#pragma once

#include <string>

#include "platform/types.h"

namespace kx {

class CLockFile {
 public:
  CLockFile() = default;
  // Uses FOLDER + "/lock.file".
  explicit CLockFile(const std::string &folder) { SetPath(folder, std::string()); }
  ~CLockFile();
  CLockFile(const CLockFile &) = delete;
  CLockFile &operator=(const CLockFile &) = delete;

  // The given path when not empty, else FOLDER + "/lock.file".
  void SetPath(const std::string &folder, const std::string &path);
  [[nodiscard]] const std::string &Path() const { return path_; }

  // One attempt each; any lock held before is released first.
  BOOL LockForRead();
  BOOL LockForWrite();
  void Release();
  [[nodiscard]] bool Held() const { return fd_ >= 0; }

  // Try, then up to RETRIES more times after sleeping WAIT milliseconds each.
  BOOL WaitForRead(DWORD waitMs, DWORD retries);
  BOOL WaitForWrite(DWORD waitMs, DWORD retries);

 private:
  BOOL Lock(bool exclusive);
  BOOL Wait(bool exclusive, DWORD waitMs, DWORD retries);

  std::string path_;
  int fd_ = -1;
};

// Holds a lock taken by WaitFor... until the end of the scope.
class LockFileHold {
 public:
  explicit LockFileHold(CLockFile &lock) : lock_(lock) {}
  ~LockFileHold() { lock_.Release(); }
  LockFileHold(const LockFileHold &) = delete;
  LockFileHold &operator=(const LockFileHold &) = delete;

 private:
  CLockFile &lock_;
};

}  // namespace kx
