// The cache of registered modules that the enumeration of registered modules
// answers from: one entry per readable registration whose database exists,
// ordered by registration file name, rescanned on request.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>

#include "platform/types.h"

namespace vault {

// Reads "Module Identity" and "Database Path" of a registration file, under
// the folder's reader lock unless LOCK_HELD. False when the lock cannot be
// taken or the file cannot be read, or (REQUIRE_DATABASE) the database file
// does not exist.
[[nodiscard]] bool ReadRegistrationEntry(const std::string &lockFolder, const std::string &path,
                                         bool requireDatabase, bool lockHeld, std::string *identity,
                                         std::string *databasePath);

class RegisteredModuleCache {
 public:
  RegisteredModuleCache(std::string folder, std::string lockFolder)
      : folder_(std::move(folder)), lockFolder_(std::move(lockFolder)) {}

  // Rescans the folder, re-reading only new and changed files.
  bool Refresh();
  // Copies the identity of the N-th entry (from 1); error code or 0.
  [[nodiscard]] DWORD GetName(int32_t n, char *buffer, DWORD size) const;
  [[nodiscard]] size_t Count() const { return entries_.size(); }

  // The identity and database path read from the registration file PATH
  // when the file is still the one read (ST: its status now, taken under the
  // folder's reader lock); false when it is not or was not read.
  [[nodiscard]] bool Known(const std::string &path, const struct stat &st, std::string *identity,
                           std::string *databasePath) const;

 private:
  // What tells one version of a registration file from another: the
  // registration library replaces a file by renaming a new one over it.
  struct Version {
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    struct timespec written {
    }, changed{};
  };
  struct Entry {
    std::string identity;
    std::string databasePath;
    Version version;
    uint64_t generation = 0;
  };
  [[nodiscard]] static Version VersionOf(const struct stat &st);
  [[nodiscard]] static bool Same(const Version &a, const Version &b);

  std::string folder_;
  std::string lockFolder_;
  uint64_t generation_ = 0;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace vault
