// Reading registrations under the folder lock and the registered-module cache.
#include "registered_modules.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "database.h"
#include "datafolders/data_file.h"
#include "datafolders/lock_file.h"
#include "datafolders/registration_folder.h"
#include "platform/text.h"

namespace vault {
namespace {

bool FileExists(const std::string &path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool WrittenAt(const std::string &path, struct timespec *time) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  *time = st.st_mtim;
  return true;
}

bool SameTime(const struct timespec &a, const struct timespec &b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool ReadRegistrationEntry(const std::string &lockFolder, const std::string &path, bool requireDatabase,
                           bool lockHeld, std::string *identity, std::string *databasePath) {
  identity->clear();
  databasePath->clear();
  kx::CLockFile lock(lockFolder);
  if (!lockHeld && !lock.WaitForRead(kx::kReaderLockWaitMs, kx::kReaderLockRetries)) return false;
  std::vector<std::string> pairs;
  DWORD result = 0;
  bool read = kx::ReadIniKeyValues(path, &result, &pairs);
  lock.Release();
  if (!read) return false;
  bool haveIdentity = false, haveDatabase = false;
  for (size_t i = 0; i + 1 < pairs.size() && !(haveIdentity && haveDatabase); i += 2) {
    if (kx::EqualsNoCase(pairs[i], kx::kDatabasePathKey)) {
      *databasePath = pairs[i + 1];
      haveDatabase = true;
    } else if (kx::EqualsNoCase(pairs[i], kx::kModuleIdentityKey)) {
      *identity = pairs[i + 1];
      haveIdentity = true;
    }
  }
  return !requireDatabase || FileExists(*databasePath);
}

bool RegisteredModuleCache::Refresh() {
  if (folder_.empty()) return false;
  kx::CLockFile lock(lockFolder_);
  if (!lock.WaitForRead(kx::kReaderLockWaitMs, kx::kReaderLockRetries)) return false;
  ++generation_;
  std::vector<std::string> files = kx::ListIniFiles(folder_);
  if (files.empty()) {
    entries_.clear();
    return false;
  }
  for (const std::string &path : files) {
    std::string name = std::filesystem::path(path).filename().string();
    struct timespec written {};
    (void)WrittenAt(path, &written);
    std::string identity, database;
    auto it = entries_.find(name);
    if (it == entries_.end()) {
      if (ReadRegistrationEntry(lockFolder_, path, true, true, &identity, &database) && !identity.empty()) {
        entries_[name] = Entry{identity, written, generation_};
      }
      continue;
    }
    it->second.generation = generation_;
    if (SameTime(it->second.written, written)) continue;
    if (ReadRegistrationEntry(lockFolder_, path, true, true, &identity, &database) && !identity.empty()) {
      it->second.identity = identity;
      it->second.written = written;
    } else {
      it->second.generation = 0;
    }
  }
  // Registrations that went away (or became unreadable) leave the cache,
  // whatever the number of files found.
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = it->second.generation != generation_ ? entries_.erase(it) : std::next(it);
  }
  return true;
}

DWORD RegisteredModuleCache::GetName(int32_t n, char *buffer, DWORD size) const {
  if (n <= 0 || static_cast<size_t>(n) > entries_.size()) return kErrNotEnumerated;
  auto it = std::next(entries_.begin(), n - 1);
  const std::string &identity = it->second.identity;
  if (!buffer || identity.size() >= size) return kErrTruncated;
  std::memcpy(buffer, identity.data(), identity.size());
  std::memset(buffer + identity.size(), 0, size - identity.size());
  return kOk;
}

}  // namespace vault
