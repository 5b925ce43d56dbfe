// Reading registrations under the folder lock and the registered-module cache.
#include "registered_modules.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string_view>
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

// The last component of a file's path (the paths here name files, never
// folders ending in a slash).
std::string_view FileNameOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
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
    std::string name(FileNameOf(path));
    struct stat st {};
    Version version;
    if (stat(path.c_str(), &st) == 0) version = VersionOf(st);
    std::string identity, database;
    auto it = entries_.find(name);
    if (it == entries_.end()) {
      if (ReadRegistrationEntry(lockFolder_, path, true, true, &identity, &database) && !identity.empty()) {
        entries_[name] = Entry{identity, database, version, generation_};
      }
      continue;
    }
    it->second.generation = generation_;
    if (SameTime(it->second.version.written, version.written)) continue;
    if (ReadRegistrationEntry(lockFolder_, path, true, true, &identity, &database) && !identity.empty()) {
      it->second.identity = identity;
      it->second.databasePath = database;
      it->second.version = version;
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

RegisteredModuleCache::Version RegisteredModuleCache::VersionOf(const struct stat &st) {
  Version v;
  v.device = static_cast<uint64_t>(st.st_dev);
  v.inode = static_cast<uint64_t>(st.st_ino);
  v.size = static_cast<int64_t>(st.st_size);
  v.written = st.st_mtim;
  v.changed = st.st_ctim;
  return v;
}

bool RegisteredModuleCache::Same(const Version &a, const Version &b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && SameTime(a.written, b.written) &&
         SameTime(a.changed, b.changed);
}

bool RegisteredModuleCache::Known(const std::string &path, const struct stat &st, std::string *identity,
                                  std::string *databasePath) const {
  auto it = entries_.find(FileNameOf(path));
  if (it == entries_.end() || it->second.version.inode == 0 || !Same(it->second.version, VersionOf(st)))
    return false;
  *identity = it->second.identity;
  *databasePath = it->second.databasePath;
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
