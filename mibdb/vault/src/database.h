// The one owner of everything a process has loaded: the loaded modules by
// load name, the OID tree, the registered-module cache and the cached name
// lists. Every method runs under the interface lock.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loaded_module.h"
#include "oid_tree.h"
#include "platform/types.h"
#include "registered_modules.h"

namespace vault {

// Error codes of the library.
enum VaultError : DWORD {
  kOk = 0,
  kErrNoMemory = 2,
  kErrUnknownNode = 200,
  kErrBadNode = 201,
  kErrNoSuchNode = 202,
  kErrNoInformation = 203,
  kErrTruncated = 204,
  kErrBadElement = 205,
  kErrElementNoInfo = 208,
  kErrNotLoaded = 210,
  kErrAlreadyLoaded = 211,
  kErrEnumeration = 280,
  kErrBadIndex = 281,
  kErrNotEnumerated = 282,
  kErrListNotBuilt = 283,
  kErrNegativeIndex = 284,
  kErrFileNotFound = 290,
  kErrSizeInvalid = 291,
  kErrException = 292,
  kErrAllocation = 293,
  kErrNotRegistered = 294,
  kErrUnlink = 295,
  kErrLink = 296,
  kErrDatabase = 297,
  kErrTls = 298,
  kErrNotInitialized = 299,
};

// The four kinds of named definitions outside the OID tree.
enum class NameKind { kSequence, kTextualConvention, kTrap, kTypeAssignment };

class Database {
 public:
  Database();

  [[nodiscard]] DWORD LoadModule(const std::string &loadName);
  [[nodiscard]] DWORD UnloadModule(const std::string &loadName);
  void UnloadAll();

  [[nodiscard]] LoadedModule *FindLoaded(std::string_view loadName) const;
  [[nodiscard]] const std::map<std::string, std::unique_ptr<LoadedModule>, std::less<>> &Loaded() const {
    return loaded_;
  }
  // The OID tree, with the modules loaded since it was last asked for linked
  // into it first (in load order): loading reads records, the tree and its
  // indexes are built when a lookup needs them.
  [[nodiscard]] OidTree &Tree();

  [[nodiscard]] const std::string &RegistrationsFolder() const { return registrationsFolder_; }
  [[nodiscard]] const std::string &LockFolder() const { return rootFolder_; }

  // Builds a module object for NAME (registered or "SmiFile:") and maps its
  // file; used by loading and by the fetches. CHECK_FILE test-opens a
  // "SmiFile:" path first (290 when it does not open). HEADER_ONLY: only the
  // first record will be read.
  [[nodiscard]] DWORD OpenModule(const std::string &name, bool checkFile, std::unique_ptr<LoadedModule> *out,
                                 bool headerOnly = false);

  std::unique_ptr<RegisteredModuleCache> registered;
  std::map<NameKind, std::vector<std::string>> nameLists;

  // Look-ups of a name of one kind over every loaded module ("SmiTrapType.X"
  // and its siblings), each answer (a miss too) kept until a module is
  // loaded or unloaded: a manager resolves the same few conventions for
  // every binding it shows, over thousands of loaded modules.
  [[nodiscard]] std::unordered_map<std::string, NodeHeader *> &SpecialAnswers(NameKind kind) {
    return specialAnswers_[static_cast<size_t>(kind)];
  }

 private:
  [[nodiscard]] DWORD ReadRegistration(LoadedModule &module, const std::string &name);
  enum class KnownRegistration { kUnknown, kFound, kRefused };
  [[nodiscard]] KnownRegistration ReadKnownRegistration(const std::string &path, std::string *identity,
                                                        std::string *database);

  std::string rootFolder_;
  std::string registrationsFolder_;
  std::map<std::string, std::unique_ptr<LoadedModule>, std::less<>> loaded_;
  std::vector<LoadedModule *> unlinked_;  // loaded, not yet in the tree, in load order
  std::unordered_map<std::string, NodeHeader *> specialAnswers_[4];
  void ForgetSpecialAnswers() {
    for (auto &answers : specialAnswers_) answers.clear();
  }
  OidTree tree_;
};

// The qualified names of one kind over the given modules (all when FILTER is null).
void BuildNameList(const Database &db, NameKind kind, const LoadedModule *filter,
                   std::vector<std::string> *list);

// "SmiFile:" prefix test (any letter case).
[[nodiscard]] bool HasSmiFilePrefix(const std::string &name);

}  // namespace vault
