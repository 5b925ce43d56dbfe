// The process's list of registered modules and aliases.
#include "list_of_mib_modules.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "datafolders/common_data_path.h"
#include "datafolders/data_file.h"
#include "datafolders/registration_folder.h"
#include "platform/text.h"

namespace Roster_DLL {
namespace {

const char *Given(const char *text) {
  return text && *text ? text : nullptr;
}

}  // namespace

BOOL CListOfMibModules::Init() {
  BuildFolders();
  ReadRegistrations();
  ReadAliases();
  return TRUE;
}

void CListOfMibModules::RemoveAll() {
  records_.clear();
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

void CListOfMibModules::ReadRegistrations() {
  if (registrationsFolder_.empty()) return;
  for (const std::string &file : kx::ListIniFiles(registrationsFolder_)) {
    auto record = std::make_unique<CMibModule>();
    if (lock_.WaitForRead(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) {
      bool loaded = record->LoadFromFile(file);
      lock_.Release();
      if (loaded) Add(std::move(record), true, true);
    }
    lock_.Release();
  }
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

int CListOfMibModules::Find(const char *name) const {
  if (!name) return -1;
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i]->Name() && kx::EqualsNoCase(*records_[i]->Name(), name)) return static_cast<int>(i);
  }
  return -1;
}

bool CListOfMibModules::Add(std::unique_ptr<CMibModule> record, bool replaceSource, bool replaceDatabase) {
  if (!record || !record->Name()) return false;
  if (record->DatabasePath()) ++compiledCount_;
  int index = Find(record->Name()->c_str());
  if (index < 0) {
    records_.push_back(std::move(record));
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
  if (index < 0 || index >= Count()) {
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
  // The name becomes a file name in the registrations folder.
  if (!kx::IsSafeModuleName(name)) {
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
  return TRUE;
}

bool CListOfMibModules::RemoveRegistrationFile(const std::string &name) {
  if (!lock_.WaitForWrite(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) {
    lock_.Release();
    return false;
  }
  bool ok = true;
  for (const std::string &file : kx::RegistrationFilesOf(registrationsFolder_, name)) {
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
  if (!RemoveRegistrationFile(*record.Name())) return FALSE;
  records_.erase(records_.begin() + index);
  return TRUE;
}

bool CListOfMibModules::WriteRegistration(CMibModule &record) {
  std::string path = registrationsFolder_.empty()
                         ? std::string()
                         : kx::RegistrationFilePath(registrationsFolder_, *record.Name());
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
  BOOL aliases = WriteAliases();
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
  BOOL saved = file.Save(path, &result);
  kx::GrantEveryoneAccess(path.c_str());
  lock_.Release();
  return saved;
}

}  // namespace Roster_DLL
