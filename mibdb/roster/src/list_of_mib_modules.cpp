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
  aliasChanges_.clear();
  complete_ = true;
}

int CListOfMibModules::Count() {
  ReadAllRegistrations();
  return static_cast<int>(records_.size());
}

// The modules of the list that have a database (a module registered again
// counts once).
int CListOfMibModules::CompiledCount() {
  ReadAllRegistrations();
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [](const auto &record) {
    return !record->IsAlias() && record->DatabasePath();
  }));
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
// that a writer left when it died: it is removed. Readers wait for the lock
// as the database's readers do: a compiler registering a few hundred modules
// holds it for longer than a writer's wait, and a reader that gave up would
// present the registry as empty.
void CListOfMibModules::ReadAllRegistrations() {
  if (complete_ || registrationsFolder_.empty()) return;
  kx::LockFileHold hold(lock_);
  if (!lock_.WaitForRead(kx::kReaderLockWaitMs, kx::kReaderLockRetries)) return;
  complete_ = true;
  std::vector<std::string> files, temporaries;
  kx::ListIniFilesAndTemporaries(registrationsFolder_, &files, &temporaries);
  for (const std::string &temporary : temporaries) (void)unlink(temporary.c_str());
  // Of several files holding one module, the one named after it counts (as
  // it does for the database library, which opens a module by its file
  // name), then one named so in another letter case, then the first by name:
  // the folder's own order would pick a stray copy by chance.
  std::sort(files.begin(), files.end());
  const auto rank = [](const CMibModule &record) {
    const std::string &file = record.File();
    const std::string_view base = std::string_view(file).substr(file.rfind('/') + 1);
    const std::string own = *record.Name() + ".ini";
    return base == own ? 0 : kx::EqualsNoCase(base, own) ? 1 : 2;
  };
  std::vector<bool> readHere(records_.size(), false);
  for (const std::string &file : files) {
    auto record = std::make_unique<CMibModule>();
    if (!record->LoadFromFile(file)) continue;
    const int known = FindRead(record->Name()->c_str());
    if (known < 0) {
      Append(std::move(record));
      readHere.push_back(true);
    } else if (readHere[known] && rank(*record) < rank(*records_[known])) {
      records_[known] = std::move(record);
    }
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
    if (lock_.WaitForRead(kx::kReaderLockWaitMs, kx::kReaderLockRetries)) loaded = record->LoadFromFile(path);
  }
  // Module names count with their letter case: a file that holds a module
  // whose name differs from NAME in case only is that other module's.
  if (!loaded || *record->Name() != name) return -1;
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

// Under the read lock no writer is at work on the aliases file either, so a
// replacement temporary beside it is one that a writer left when it died: it
// is removed, as those of the registration files are.
void CListOfMibModules::ReadAliases() {
  if (aliasesFolder_.empty()) return;
  if (!lock_.WaitForRead(kx::kReaderLockWaitMs, kx::kReaderLockRetries)) return;
  kx::CDataFile file;
  DWORD result = 0;
  bool loaded = file.Load(aliasesFolder_ + "/" + kx::kAliasesFile, &result, 0);
  std::vector<std::string> files, temporaries;
  kx::ListIniFilesAndTemporaries(aliasesFolder_, &files, &temporaries);
  for (const std::string &temporary : temporaries) (void)unlink(temporary.c_str());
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
  // The name is read back from a value (the module's identity), blanks
  // around it dropped; an alias's name is a key of the aliases file, which
  // must read as that key: a name with "=", or one that reads as a comment
  // or a section line, would lose the alias and every alias after it.
  const auto oneLine = [](const char *value) { return !value || !std::strpbrk(value, "\r\n"); };
  const auto readsBack = [aliasOf](const char *text) {
    if (kx::TrimDataText(text) != text) return false;
    std::string key, value;
    return !aliasOf ||
           (kx::ClassifyDataFileLine(std::string(text) + "=x", &key, &value) == kx::DataFileLine::Key &&
            key == text);
  };
  if (!kx::IsSafeModuleName(name) || !oneLine(name) || !readsBack(name) || !oneLine(source) ||
      !oneLine(database) || !oneLine(rootOid) || !oneLine(aliasOf)) {
    lastError_ = kErrCannotStore;
    return FALSE;
  }
  // The aliases file finds its names letter case aside: an alias named as
  // another alias in other letter case would take that one's line, and the
  // next start would hold one of the two.
  if (aliasOf && std::any_of(records_.begin(), records_.end(), [name](const auto &record) {
        return record->IsAlias() && *record->Name() != name && kx::EqualsNoCase(*record->Name(), name);
      })) {
    lastError_ = kErrCannotStore;
    return FALSE;
  }
  const int known = FindRead(name);
  const bool wasAlias = known >= 0 && records_[known]->IsAlias();
  // An alias registered again as this list already knows it changes nothing
  // here (Loom registers its whole list at each apply): another program's
  // removal of it since stays.
  const bool sameAlias = wasAlias && aliasOf && *records_[known]->AliasOf() == aliasOf;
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
  if (aliasOf) {
    if (!sameAlias) NoteAliasChange(name, std::string(aliasOf));
  } else if (wasAlias)
    NoteAliasChange(name, std::nullopt);
  return TRUE;
}

// Removes every file that registers exactly this module: those named after
// it in any letter case, the one the record was read from and any copy of
// it under another name (which the next read would take in its place). The
// file of a module whose name differs in case only stays.
bool CListOfMibModules::RemoveRegistrationFile(const CMibModule &record) {
  if (!lock_.WaitForWrite(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) {
    lock_.Release();
    return false;
  }
  const std::string &name = *record.Name();
  std::vector<std::string> files = kx::ListIniFiles(registrationsFolder_);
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
      // The record goes only once the aliases file no longer holds it. An
      // alias has no registration file: one named so is a module's (the
      // alias was registered over it), which stays registered.
      if (!WriteAliasesExcept(&record)) return FALSE;
      records_.erase(records_.begin() + index);
      Reindex();
      return TRUE;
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

// Called with the write lock held. The file is read again first: what
// another program registered for the module since this list read it (a
// compiler's new database, say) stays, unless this record changed it too.
bool CListOfMibModules::WriteRegistration(CMibModule &record) {
  std::string path = FileOf(record);
  if (path.empty()) return false;
  CMibModule onDisk;
  if (access(path.c_str(), F_OK) == 0 && onDisk.LoadFromFile(path) && onDisk.Name() == record.Name())
    record.TakeUnchangedFrom(onDisk);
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
  // The aliases file is written only when an alias changed here, or when
  // there is no file yet (the compiler's settings need one).
  BOOL aliases = TRUE;
  struct stat existing {};
  if (!aliasChanges_.empty() ||
      (!aliasesFolder_.empty() && stat((aliasesFolder_ + "/" + kx::kAliasesFile).c_str(), &existing) != 0)) {
    aliases = WriteAliases();
  }
  return allWritten && aliases ? TRUE : FALSE;
}

void CListOfMibModules::NoteAliasChange(const std::string &name, std::optional<std::string> target) {
  auto it = std::find_if(aliasChanges_.begin(), aliasChanges_.end(),
                         [&](const auto &change) { return change.first == name; });
  if (it != aliasChanges_.end())
    it->second = std::move(target);
  else
    aliasChanges_.emplace_back(name, std::move(target));
}

// The aliases file as it is now, read under the write lock, with this list's
// changes since its last write made to it (SKIPPED taken away too). The list
// holds the aliases as they were read at the start, and other programs may
// have changed the file since: rewriting it from the list would undo their
// changes, and a list whose reading failed would empty it.
BOOL CListOfMibModules::WriteAliasesExcept(const CMibModule *skipped) {
  if (aliasesFolder_.empty()) return FALSE;
  if (!lock_.WaitForWrite(kx::kWriterLockWaitMs, kx::kWriterLockRetries)) {
    lock_.Release();
    return FALSE;
  }
  std::string path = aliasesFolder_ + "/" + kx::kAliasesFile;
  kx::CDataFile current;
  DWORD result = 0;
  if (!current.Load(path, &result, 0) && access(path.c_str(), F_OK) == 0) {
    lock_.Release();  // a file that cannot be read is not written over
    return FALSE;
  }
  auto changeOf = [this](const std::string &name) -> const std::optional<std::string> * {
    for (const auto &change : aliasChanges_)
      if (change.first == name) return &change.second;
    return nullptr;
  };
  const std::string *skippedName = skipped ? &*skipped->Name() : nullptr;
  kx::CDataFile file;
  std::vector<std::string> written;
  for (const kx::CDataFile::Key *key = current.GetFirstKey(kx::kAliasesSection); key;
       key = current.GetNextKey(kx::kAliasesSection)) {
    if (skippedName && key->name == *skippedName) continue;
    const std::optional<std::string> *change = changeOf(key->name);
    if (change && !*change) continue;
    file.SetValue(kx::kAliasesSection, key->name, change ? **change : key->value, "");
    written.push_back(key->name);
  }
  // Another program may have stored an alias named so in another letter case
  // since this list read the file. The file finds its names letter case
  // aside, so this alias would take that one's line and the other program's
  // alias, reported stored, would be gone. It is refused, as Register refuses
  // it when this list knows the other alias: the file keeps the other one.
  const auto clashes = [&written](const std::string &name) {
    return std::any_of(written.begin(), written.end(), [&name](const std::string &key) {
      return key != name && kx::EqualsNoCase(key, name);
    });
  };
  bool refused = false;
  if (!skipped) {
    for (auto change = aliasChanges_.begin(); change != aliasChanges_.end();) {
      if (!change->second || !clashes(change->first)) {
        ++change;
        continue;
      }
      const int index = FindRead(change->first.c_str());
      if (index >= 0 && records_[index]->IsAlias()) {
        records_.erase(records_.begin() + index);
        Reindex();
      }
      change = aliasChanges_.erase(change);
      refused = true;
    }
  }
  for (const auto &[name, target] : aliasChanges_) {
    if (!target || (skippedName && name == *skippedName) || clashes(name)) continue;
    if (std::find(written.begin(), written.end(), name) == written.end())
      file.SetValue(kx::kAliasesSection, name, *target, "");
  }
  // A file that already holds these aliases, byte for byte, is left as it
  // is: Loom writes the list at every start, and the atomic rewrite's flush
  // to disk (some milliseconds) would change nothing.
  std::string existing;
  BOOL saved = kx::ReadFileBytes(path, existing) && existing == file.ToText() ? TRUE : file.Save(path, &result);
  kx::GrantEveryoneAccess(path.c_str());
  lock_.Release();
  if (saved) aliasChanges_.clear();
  if (refused) lastError_ = kErrCannotStore;
  // A removal went through all the same; only a write of aliases fails.
  return saved && (skipped || !refused) ? TRUE : FALSE;
}

}  // namespace Roster_DLL
