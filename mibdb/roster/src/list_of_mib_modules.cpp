// The process's list of registered modules and aliases.
#include "list_of_mib_modules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "datafolders/common_data_path.h"
#include "datafolders/data_file.h"
#include "datafolders/registration_folder.h"
#include "datafolders/save_journal.h"
#include "platform/folders.h"
#include "platform/text.h"

namespace Roster_DLL {
namespace {

const char *Given(const char *text) {
  return text && *text ? text : nullptr;
}

// The module identity a registration file holds; empty when it holds none.
std::string RosterIdentityOfFile(const std::string &path) {
  kx::CDataFile file;
  DWORD result = 0;
  if (!file.Load(path, &result, 1)) return std::string();
  return file.GetValue(kx::kModuleSection, kx::kModuleIdentityKey);
}

}  // namespace

BOOL CListOfMibModules::Init() {
  BuildFolders();
  complete_ = false;
  ReadAliases();
  FinishInterruptedSaves();
  return TRUE;
}

// A compiler run that died while it saved left its journal: its databases and
// registrations are brought to agree (see save_journal.h), and the temporary
// files that its registration writes may have left are removed.
void CListOfMibModules::FinishInterruptedSaves() {
  auto registerModule = [this](const kx::JournalRegistration &r) {
    auto given = [](const std::string &text) { return text.empty() ? nullptr : text.c_str(); };
    (void)Register(r.name.c_str(), given(r.sourcePath), given(r.databasePath), given(r.rootOid), nullptr,
                   r.replaceSource ? 1 : 0, r.replaceDatabase ? 1 : 0);
  };
  auto write = [this] { (void)WriteToRegistry(); };
  if (kx::RecoverSaveJournals(rootFolder_, registerModule, write) == 0) return;
  kx::LockFileHold hold(lock_);
  if (!lock_.WaitForWrite(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) return;
  for (const std::string *folder : {&registrationsFolder_, &aliasesFolder_}) {
    std::vector<std::string> files, temporaries;
    if (!folder->empty()) kx::ListIniFilesAndTemporaries(*folder, &files, &temporaries);
    for (const std::string &temporary : temporaries) (void)unlink(temporary.c_str());
  }
}

BOOL CListOfMibModules::InitComplete() {
  BOOL ok = Init();
  ReadAllRegistrations();
  return ok;
}

void CListOfMibModules::RemoveAll() {
  records_.clear();
  positions_.clear();
  complete_ = true;
}

int CListOfMibModules::Count() {
  ReadAllRegistrations();
  return static_cast<int>(records_.size());
}

int CListOfMibModules::CompiledCount() {
  ReadAllRegistrations();
  return compiledCount_;
}

void CListOfMibModules::BuildFolders() {
  // Failures are not reported: an empty folder simply finds nothing and the
  // lock, without a path, cannot be taken, so nothing is written anywhere else.
  (void)kx::CreateCommonDataPath(kx::kSmiModulesFolder, nullptr, &rootFolder_);
  (void)kx::CreateCommonDataPath(kx::kRegistrationsFolder, nullptr, &registrationsFolder_);
  (void)kx::CreateCommonDataPath(kx::kAliasesFolder, nullptr, &aliasesFolder_);
  for (const std::string *folder : {&rootFolder_, &registrationsFolder_, &aliasesFolder_}) {
    if (!folder->empty()) kx::GrantEveryoneAccess(folder->c_str());
  }
  if (!rootFolder_.empty()) {
    lock_.SetPath(rootFolder_, std::string());
    kx::GrantEveryoneAccess(lock_.Path().c_str());
  }
}

// Every registration file not read yet, under one read lock. A record read
// before (or registered since) stays as it is in memory. While the lock is
// held no writer is at work, so a replacement temporary in the folder is one
// that a writer left when it died: it is removed.
void CListOfMibModules::ReadAllRegistrations() {
  if (complete_) return;
  complete_ = true;
  if (registrationsFolder_.empty()) return;
  kx::LockFileHold hold(lock_);
  if (!lock_.WaitForRead(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) return;
  std::vector<std::string> files, temporaries;
  kx::ListIniFilesAndTemporaries(registrationsFolder_, &files, &temporaries);
  for (const std::string &temporary : temporaries) (void)unlink(temporary.c_str());
  for (const std::string &file : files) {
    auto record = std::make_unique<CMibModule>();
    if (!record->LoadFromFile(file) || FindRead(record->Name()->c_str()) >= 0) continue;
    if (record->DatabasePath()) ++compiledCount_;
    Append(std::move(record));
  }
}

// Reads the registration file named after NAME; the index of its record, or -1.
int CListOfMibModules::ReadRegistration(const char *name) {
  if (registrationsFolder_.empty() || !kx::IsSafeModuleName(name)) return -1;
  std::string path = registrationsFolder_ + "/" + name + ".ini";
  if (access(path.c_str(), F_OK) != 0) return -1;
  auto record = std::make_unique<CMibModule>();
  bool loaded = false;
  {
    kx::LockFileHold hold(lock_);
    if (lock_.WaitForRead(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) loaded = record->LoadFromFile(path);
  }
  // Module names count with their letter case: a file that holds a module
  // whose name differs from NAME in case only is that other module's.
  if (!loaded || *record->Name() != name) return -1;
  if (record->DatabasePath()) ++compiledCount_;
  Append(std::move(record));
  return static_cast<int>(records_.size()) - 1;
}

void CListOfMibModules::Append(std::unique_ptr<CMibModule> record) {
  positions_.emplace(*record->Name(), static_cast<int>(records_.size()));
  records_.push_back(std::move(record));
}

void CListOfMibModules::Reindex() {
  positions_.clear();
  for (size_t i = 0; i < records_.size(); ++i)
    positions_.emplace(*records_[i]->Name(), static_cast<int>(i));
}

void CListOfMibModules::ReadAliases() {
  if (aliasesFolder_.empty()) return;
  if (!lock_.WaitForRead(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) return;
  kx::CDataFile file;
  DWORD result = 0;
  bool loaded = file.Load(aliasesFolder_ + "/" + kx::kAliasesFile, &result, 0);
  lock_.Release();
  if (!loaded) return;
  for (const kx::CDataFile::Key *key = file.GetFirstKey(kx::kAliasesSection); key;
       key = file.GetNextKey(kx::kAliasesSection)) {
    if (!kx::IsSafeModuleName(key->name)) continue;
    auto record = std::make_unique<CMibModule>();
    if (record->SetName(key->name.c_str()) && record->SetAliasOf(key->value.c_str())) {
      Add(std::move(record), true, true);
    }
  }
}

int CListOfMibModules::FindRead(const char *name) const {
  if (!name) return -1;
  auto it = positions_.find(name);
  return it == positions_.end() ? -1 : it->second;
}

int CListOfMibModules::Find(const char *name) {
  int index = FindRead(name);
  if (index >= 0 || complete_ || !name) return index;
  return ReadRegistration(name);
}

bool CListOfMibModules::Add(std::unique_ptr<CMibModule> record, bool replaceSource, bool replaceDatabase) {
  if (!record || !record->Name()) return false;
  int index = Find(record->Name()->c_str());
  if (record->DatabasePath()) ++compiledCount_;
  if (index < 0) {
    Append(std::move(record));
    return true;
  }
  return Merge(*records_[index], *record, replaceSource, replaceDatabase);
}

bool CListOfMibModules::Merge(CMibModule &existing, const CMibModule &added, bool replaceSource,
                              bool replaceDatabase) {
  if (added.IsAlias()) return existing.SetAliasOf(added.AliasOf()->c_str());
  bool ok = true;
  if (!added.DatabasePath()) {
    if (replaceDatabase) existing.ClearDatabasePath();
  } else if (replaceDatabase || !existing.DatabasePath()) {
    ok = existing.SetDatabasePath(added.DatabasePath()->c_str()) && ok;
  }
  if (!added.SourcePath()) {
    if (replaceSource) existing.ClearSourcePath();
  } else if (replaceSource || !existing.SourcePath()) {
    ok = existing.SetSourcePath(added.SourcePath()->c_str()) && ok;
  }
  if (!added.RootOid()) {
    if (replaceDatabase) existing.ClearRootOid();
  } else {
    ok = existing.SetRootOid(added.RootOid()->c_str()) && ok;
  }
  return ok;
}

BOOL CListOfMibModules::Enumerate(int index, DWORD itemType, char *buffer, DWORD size, int *flags) {
  if (index >= static_cast<int>(records_.size())) ReadAllRegistrations();
  if (index < 0 || index >= static_cast<int>(records_.size())) {
    lastError_ = kErrBadIndex;
    return FALSE;
  }
  const CMibModule &record = *records_[index];
  const std::optional<std::string> *value = nullptr;
  switch (itemType) {
    case kItemName:
      value = &record.Name();
      if (record.IsAlias() && flags) *flags = kItemAlias;
      break;
    case kItemSource:
      value = &record.SourcePath();
      break;
    case kItemDatabase:
      value = &record.DatabasePath();
      break;
    case kItemRootOid:
      value = &record.RootOid();
      break;
    case kItemAlias:
      value = &record.AliasOf();
      break;
    default:
      break;
  }
  if (!value || !*value) {
    lastError_ = kErrNoSuchValue;
    return FALSE;
  }
  const std::string &text = **value;
  if (!buffer) {
    lastError_ = kErrTruncated;
    return FALSE;
  }
  // Copied like strncpy: zero-padded when shorter, unterminated when exactly SIZE bytes long.
  size_t copied = std::min<size_t>(text.size(), size);
  std::memcpy(buffer, text.data(), copied);
  if (copied < size) std::memset(buffer + copied, 0, size - copied);
  if (text.size() > size) {
    lastError_ = kErrTruncated;
    return FALSE;
  }
  return TRUE;
}

BOOL CListOfMibModules::Register(const char *name, const char *source, const char *database,
                                 const char *rootOid, const char *aliasOf, int replaceSource,
                                 int replaceDatabase) {
  if (!name) {
    lastError_ = kErrNoName;
    return FALSE;
  }
  source = Given(source);
  database = Given(database);
  rootOid = Given(rootOid);
  aliasOf = Given(aliasOf);
  if (aliasOf && (source || database || rootOid)) {
    lastError_ = kErrAliasWithValues;
    return FALSE;
  }
  // The name becomes a file name in the registrations folder, and every
  // value a line of its file: a line break in a value (a folder named so)
  // would write keys of its own into the registration.
  const auto oneLine = [](const char *value) { return !value || !std::strpbrk(value, "\r\n"); };
  if (!kx::IsSafeModuleName(name) || !oneLine(source) || !oneLine(database) || !oneLine(rootOid) ||
      !oneLine(aliasOf)) {
    lastError_ = kErrCannotStore;
    return FALSE;
  }
  auto record = std::make_unique<CMibModule>();
  bool ok = record->SetName(name);
  if (ok && source) ok = record->SetSourcePath(source);
  if (ok && database) ok = record->SetDatabasePath(database);
  if (ok && rootOid) ok = record->SetRootOid(rootOid);
  if (ok && aliasOf) ok = record->SetAliasOf(aliasOf);
  if (ok) ok = Add(std::move(record), replaceSource == 1, replaceDatabase == 1);
  if (!ok) {
    lastError_ = kErrCannotStore;
    return FALSE;
  }
  if (aliasOf) aliasesChanged_ = true;
  return TRUE;
}

// Removes every file that registers exactly this module: those named after
// it in any letter case and the one the record was read from. The file of a
// module whose name differs in case only stays.
bool CListOfMibModules::RemoveRegistrationFile(const CMibModule &record) {
  if (!lock_.WaitForWrite(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) {
    lock_.Release();
    return false;
  }
  const std::string &name = *record.Name();
  std::vector<std::string> files = kx::RegistrationFilesOf(registrationsFolder_, name);
  if (!record.File().empty() && std::find(files.begin(), files.end(), record.File()) == files.end())
    files.push_back(record.File());
  bool ok = true;
  for (const std::string &file : files) {
    if (RosterIdentityOfFile(file) != name) continue;
    if (unlink(file.c_str()) != 0 && errno != ENOENT) ok = false;
  }
  lock_.Release();
  return ok;
}

BOOL CListOfMibModules::Unregister(const char *name, DWORD kind) {
  if (!name) {
    lastError_ = kErrNoName;
    return FALSE;
  }
  int index = Find(name);
  if (index < 0) return FALSE;
  CMibModule &record = *records_[index];
  switch (kind) {
    case kForgetDatabase:
      if (record.IsAlias()) return FALSE;
      record.ClearDatabasePath();
      return TRUE;
    case kForgetSource:
      if (record.IsAlias()) return FALSE;
      record.ClearSourcePath();
      return TRUE;
    case kRemoveAlias:
      if (!record.IsAlias()) return FALSE;
      // The record goes only once the aliases file no longer holds it.
      if (!WriteAliasesExcept(&record)) return FALSE;
      break;
    case kRemoveModule:
      if (record.IsAlias()) return FALSE;
      break;
    default:
      return TRUE;
  }
  // A registration file that stays on disk would bring the module back.
  if (!RemoveRegistrationFile(record)) return FALSE;
  records_.erase(records_.begin() + index);
  Reindex();
  return TRUE;
}

// The file a record is written to: the module's name and ".ini", or the file
// the record was read from when that is named after the module in another
// letter case. Two modules whose names differ in case only so keep a file
// each, and neither is written over the other's.
std::string CListOfMibModules::FileOf(const CMibModule &record) const {
  if (registrationsFolder_.empty() || !kx::IsSafeModuleName(*record.Name())) return std::string();
  const std::string own = *record.Name() + ".ini";
  const std::string &read = record.File();
  const std::string_view readName = std::string_view(read).substr(read.rfind('/') + 1);
  if (!read.empty() && kx::EqualsNoCase(readName, own)) {
    // A file named after a module that is known itself is that module's.
    const std::string stem(readName.substr(0, readName.size() - 4));
    if (readName == own || FindRead(stem.c_str()) < 0) return read;
  }
  return registrationsFolder_ + "/" + own;
}

bool CListOfMibModules::WriteRegistration(CMibModule &record) {
  std::string path = FileOf(record);
  if (path.empty()) return false;
  kx::CDataFile file;
  file.SetValue(kx::kModuleSection, kx::kModuleIdentityKey, *record.Name(), "");
  if (record.RootOid()) file.SetValue(kx::kModuleSection, kx::kRootOidKey, *record.RootOid(), "");
  if (record.DatabasePath())
    file.SetValue(kx::kModuleSection, kx::kDatabasePathKey, *record.DatabasePath(), "");
  if (record.SourcePath()) file.SetValue(kx::kModuleSection, kx::kSourcePathKey, *record.SourcePath(), "");
  DWORD result = 0;
  if (!file.Save(path, &result)) return false;
  kx::GrantEveryoneAccess(path.c_str());
  record.SetFile(path);
  record.MarkUnchanged();
  return true;
}

BOOL CListOfMibModules::WriteToRegistry() {
  if (!lock_.WaitForWrite(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) {
    lock_.Release();
    return FALSE;
  }
  bool allWritten = true;
  for (auto &record : records_) {
    if (record->IsAlias() || !record->Changed()) continue;
    if (!WriteRegistration(*record)) allWritten = false;
  }
  lock_.Release();
  // The aliases file is rewritten from this list only when an alias was
  // registered here, or when there is no file yet (the compiler's settings
  // need one): the list holds the aliases as they were read at the start,
  // and another program (Loom's alias editor) may have changed the file
  // since; a compile that registers modules would undo its change.
  BOOL aliases = TRUE;
  struct stat existing {};
  if (aliasesChanged_ ||
      (!aliasesFolder_.empty() && stat((aliasesFolder_ + "/" + kx::kAliasesFile).c_str(), &existing) != 0)) {
    aliases = WriteAliases();
    if (aliases) aliasesChanged_ = false;
  }
  return allWritten && aliases ? TRUE : FALSE;
}

BOOL CListOfMibModules::WriteAliasesExcept(const CMibModule *skipped) {
  if (aliasesFolder_.empty()) return FALSE;
  kx::CDataFile file;
  for (const auto &record : records_) {
    if (!record->IsAlias() || record.get() == skipped) continue;
    file.SetValue(kx::kAliasesSection, *record->Name(), *record->AliasOf(), "");
  }
  if (!lock_.WaitForWrite(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) {
    lock_.Release();
    return FALSE;
  }
  std::string path = aliasesFolder_ + "/" + kx::kAliasesFile;
  DWORD result = 0;
  // A file that already holds these aliases, byte for byte, is left as it
  // is: Loom writes the list at every start, and the atomic rewrite's flush
  // to disk (some milliseconds) would change nothing.
  std::string existing;
  BOOL saved = kx::ReadFileBytes(path, existing) && existing == file.ToText() ? TRUE : file.Save(path, &result);
  kx::GrantEveryoneAccess(path.c_str());
  lock_.Release();
  return saved;
}

}  // namespace Roster_DLL
