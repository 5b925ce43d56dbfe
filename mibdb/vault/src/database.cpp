// Loading and unloading modules by registered name or by "SmiFile:" path.
#include "database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "datafolders/common_data_path.h"
#include "datafolders/lock_file.h"
#include "datafolders/registration_folder.h"
#include "datafolders/save_journal.h"
#include "platform/text.h"

namespace vault {
namespace {

constexpr std::string_view kSmiFilePrefix = "SmiFile:";
// The longest path the system opens: registrations and "SmiFile:" names
// of databases in deep folders load like any other.
constexpr size_t kMaxDatabasePath = PATH_MAX - 1;

}  // namespace

bool HasSmiFilePrefix(const std::string &name) {
  return name.size() >= kSmiFilePrefix.size() &&
         kx::EqualsNoCase(std::string_view(name).substr(0, kSmiFilePrefix.size()), kSmiFilePrefix);
}

Database::Database() {
  // Failures are not reported: an empty folder finds no registration.
  (void)kx::CreateCommonDataPath(kx::kSmiModulesFolder, nullptr, &rootFolder_);
  (void)kx::CreateCommonDataPath(kx::kRegistrationsFolder, nullptr, &registrationsFolder_);
  for (const std::string *folder : {&rootFolder_, &registrationsFolder_}) {
    if (!folder->empty()) kx::GrantEveryoneAccess(folder->c_str());
  }
}

LoadedModule *Database::FindLoaded(std::string_view loadName) const {
  auto it = loaded_.find(loadName);
  return it == loaded_.end() ? nullptr : it->second.get();
}

// Finds the registration of NAME and reads its identity and database path:
// one read of the file, under the folder's reader lock. The identity must
// equal the name (letter case aside) and the database file must exist.
DWORD Database::ReadRegistration(LoadedModule &module, const std::string &name) {
  if (registrationsFolder_.empty()) return kErrNotRegistered;
  std::string path = kx::RegistrationFilePath(registrationsFolder_, name);
  // No registration file: refused at once, without waiting for the folder's lock.
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kErrNotRegistered;
  std::string identity, database;
  const KnownRegistration known = ReadKnownRegistration(path, &identity, &database);
  if (known == KnownRegistration::kRefused) return kErrNotRegistered;
  if (known == KnownRegistration::kUnknown &&
      !ReadRegistrationEntry(rootFolder_, path, true, false, &identity, &database)) {
    return kErrNotRegistered;
  }
  if (!kx::EqualsNoCase(identity, name)) return kErrNotRegistered;
  // A longer path cannot name the database the registration means.
  if (database.size() > kMaxDatabasePath) return kErrNotRegistered;
  module.registrationPath = path;
  module.moduleName = identity;
  module.databasePath = database;
  return kOk;
}

// A registration the enumeration read is not read again while its file is
// the same one (looked at under the folder's reader lock, as a read would
// be); its database must still exist. Refused as a read would refuse it when
// the lock is not had or the database is gone.
Database::KnownRegistration Database::ReadKnownRegistration(const std::string &path, std::string *identity,
                                                            std::string *database) {
  if (!registered || registered->Count() == 0) return KnownRegistration::kUnknown;
  kx::CLockFile lock(rootFolder_);
  if (!lock.WaitForRead(kx::kReaderLockWaitMs, kx::kReaderLockRetries)) return KnownRegistration::kRefused;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !registered->Known(path, st, identity, database))
    return KnownRegistration::kUnknown;
  lock.Release();
  struct stat file;
  if (stat(database->c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return KnownRegistration::kRefused;
  return KnownRegistration::kFound;
}

DWORD Database::OpenModule(const std::string &name, bool checkFile, std::unique_ptr<LoadedModule> *out,
                           bool headerOnly) {
  auto module = std::make_unique<LoadedModule>();
  module->loadName = name;
  if (HasSmiFilePrefix(name)) {
    // A longer path is refused rather than cut short: a cut path names another file.
    if (name.size() - kSmiFilePrefix.size() > kMaxDatabasePath) return kErrFileNotFound;
    module->databasePath = name.substr(kSmiFilePrefix.size());
    // Asked without opening it: an open of a named pipe would wait for a writer.
    if (checkFile && ::access(module->databasePath.c_str(), R_OK) != 0) return kErrFileNotFound;
    module->moduleName = name;
  } else if (DWORD error = ReadRegistration(*module, name)) {
    return error;
  } else if (kx::UnfinishedSaveTouches(rootFolder_, module->databasePath, module->moduleName)) {
    // A compiler run died between replacing the database and registering it:
    // the pair may disagree until a program that opens the registrations
    // finishes that save, so the module counts as locked.
    return kErrFileNotFound;
  }
  if (!module->view.Open(module->databasePath, !headerOnly)) return kErrDatabase;
  *out = std::move(module);
  return kOk;
}

DWORD Database::LoadModule(const std::string &loadName) {
  if (FindLoaded(loadName)) return kErrAlreadyLoaded;
  std::unique_ptr<LoadedModule> module;
  if (DWORD error = OpenModule(loadName, true, &module)) return error;
  if (!ParseModuleRecords(*module)) return kErrDatabase;  // the module frees what was built
  unlinked_.push_back(module.get());
  loaded_.emplace(loadName, std::move(module));
  ForgetSpecialAnswers();
  return kOk;
}

OidTree &Database::Tree() {
  size_t nodes = 0;
  for (const LoadedModule *module : unlinked_) nodes += module->nodeCount;
  if (nodes > 0) tree_.Reserve(nodes);
  for (LoadedModule *module : unlinked_) tree_.LinkModuleNodes(*module);
  unlinked_.clear();
  return tree_;
}

DWORD Database::UnloadModule(const std::string &loadName) {
  auto it = loaded_.find(loadName);
  if (it == loaded_.end()) return kErrNotLoaded;
  std::unique_ptr<LoadedModule> module = std::move(it->second);
  loaded_.erase(it);
  ForgetSpecialAnswers();
  if (module->linked) {
    tree_.UnlinkModuleNodes(*module);
  } else {
    unlinked_.erase(std::remove(unlinked_.begin(), unlinked_.end(), module.get()), unlinked_.end());
  }
  module->FreeNodes();
  return kOk;
}

void Database::UnloadAll() {
  while (!loaded_.empty()) (void)UnloadModule(loaded_.begin()->first);
  MappedFile::SweepKept();
}

void BuildNameList(const Database &db, NameKind kind, const LoadedModule *filter,
                   std::vector<std::string> *list) {
  list->clear();
  static const char *const kMarkers[] = {".SmiSequence.", ".SmiTextualConvention.", ".SmiTrapType.",
                                         ".SmiTypeAssignment."};
  for (const auto &entry : db.Loaded()) {
    const LoadedModule &module = *entry.second;
    if (filter && &module != filter) continue;
    if (module.moduleName.empty()) continue;
    std::string prefix = module.moduleName + kMarkers[static_cast<int>(kind)];
    if (kind == NameKind::kSequence) {
      for (const auto &sequence : module.sequences.Items()) {
        if (!sequence.first.empty()) list->push_back(prefix + std::string(sequence.first));
      }
      continue;
    }
    const NameTable<MibNode> &table = kind == NameKind::kTextualConvention ? module.textualConventions
                                      : kind == NameKind::kTrap            ? module.traps
                                                                           : module.typeAssignments;
    for (const auto &item : table.Items()) list->push_back(prefix + std::string(item.first));
  }
}

}  // namespace vault
