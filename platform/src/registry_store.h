// Private: the registry's key tree, its text file format and the file sync.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders.h"
#include "platform/types.h"

namespace kx::registry {

struct Value {
  std::string name;  // as first set (display case)
  DWORD type = 0;
  std::string data;  // strings as UTF-8 with their NUL terminators
};

struct Key {
  std::string name;
  std::map<std::string, std::unique_ptr<Key>> subkeys;  // by lower-case name
  std::vector<Value> values;                            // in the order first set

  Key *Find(std::string_view child) const;
  Key &Create(std::string_view child, bool &created);
  Value *FindValue(std::string_view valueName);
  bool EraseValue(std::string_view valueName);
};

std::string Lower(std::string_view text);

// Brings string data into its stored form: REG_SZ/REG_EXPAND_SZ end with
// exactly one NUL (cut at the first), REG_MULTI_SZ with an empty string.
std::string NormalizeData(DWORD type, std::string_view data);

// The text format. Parse returns false when some lines could not be read
// (the rest is still loaded).
std::string Serialize(const Key &root);
bool Parse(std::string_view text, Key &root);

// One registry file with its cache.
class Store {
 public:
  // A store's first use in a process removes the temporaries that writers
  // of its file left when they died.
  Store(std::string path, bool machine) : path_(std::move(path)), machine_(machine) {
    RemoveStaleTemporaries(path_);
  }

  // Runs fn on the current tree (read again when the file changed).
  // fn returns a Win32 error number.
  LONG Read(const std::function<LONG(Key &)> &fn);
  // Runs fn under the file lock on a freshly read tree; when fn returns
  // ERROR_SUCCESS and sets changed, the file is replaced.
  LONG Write(const std::function<LONG(Key &, bool &changed)> &fn);

 private:
  struct FileId {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime = 0;
    long long ctime = 0;
    bool operator==(const FileId &) const = default;
  };
  FileId Identify() const;
  LONG Load(bool force);

  std::string path_;
  bool machine_;
  std::mutex mutex_;
  Key root_;
  FileId loaded_;
  std::string text_;  // the file's text that root_ was read from or written as
  bool valid_ = false;
};

// The store for a file path (one per path in the process).
Store &StoreFor(const std::string &path, bool machine);

}  // namespace kx::registry
