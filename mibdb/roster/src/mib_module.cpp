// One registered module or global alias, as the registration library holds it.
#include "mib_module.h"

#include <filesystem>
#include <system_error>

#include "datafolders/data_file.h"
#include "datafolders/registration_folder.h"

namespace Roster_DLL {

// Keeps a record's optional texts together with marks of what was edited. The setters go through
// Store and Clear, which set the changed flag, and for a path or root OID its own bit, when a
// value really changes. Setting a path or OID makes the record a module; setting a target makes it
// an alias. LoadFromFile uses the same setters and then wipes the marks, so that TakeUnchangedFrom
// can later tell own edits from values to refresh.
std::string FullPath(const char *path) {
  if (!path || !*path) return std::string();
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (ec) return std::string();
  return full.lexically_normal().string();
}

// An equal text succeeds without a mark, so registering the same values again does not make the
// record count as changed.
bool CMibModule::Store(std::optional<std::string> &field, const char *text, Field which) {
  if (!text) return false;
  if (field && *field == text) return true;
  changed_ = true;
  changedFields_ |= which;
  field = std::string(text);
  return true;
}

void CMibModule::Clear(std::optional<std::string> &field, Field which) {
  if (field) {
    changed_ = true;
    changedFields_ |= which;
  }
  field.reset();
}

// With marks 5 (root OID 1 + source 4) only the database path is taken. A value absent in onDisk
// becomes absent here too.
void CMibModule::TakeUnchangedFrom(const CMibModule &onDisk) {
  if (!(changedFields_ & kRootOidField)) rootOid_ = onDisk.rootOid_;
  if (!(changedFields_ & kDatabaseField)) databasePath_ = onDisk.databasePath_;
  if (!(changedFields_ & kSourceField)) sourcePath_ = onDisk.sourcePath_;
}

void CMibModule::LeaveAlias() {
  Clear(aliasOf_);
  isAlias_ = false;
}

bool CMibModule::SetName(const char *name) {
  return Store(name_, name);
}

bool CMibModule::SetAliasOf(const char *target) {
  // Checked before the clears, so a null target leaves the paths and OID in place.
  if (!target) return false;
  bool ok = Store(aliasOf_, target);
  Clear(sourcePath_, kSourceField);
  Clear(databasePath_, kDatabaseField);
  Clear(rootOid_, kRootOidField);
  isAlias_ = true;
  return ok;
}

bool CMibModule::SetSourcePath(const char *path) {
  if (!path) return false;
  std::string full = FullPath(path);
  if (full.empty()) return false;
  bool ok = Store(sourcePath_, full.c_str(), kSourceField);
  LeaveAlias();
  return ok;
}

bool CMibModule::SetDatabasePath(const char *path) {
  if (!Store(databasePath_, path, kDatabaseField)) return false;
  LeaveAlias();
  return true;
}

bool CMibModule::SetRootOid(const char *oid) {
  if (!Store(rootOid_, oid, kRootOidField)) return false;
  LeaveAlias();
  return true;
}

void CMibModule::ClearAliasOf() {
  LeaveAlias();
}

bool CMibModule::LoadFromFile(const std::string &path) {
  kx::CDataFile file;
  DWORD result = 0;
  if (!file.Load(path, &result, 1)) return false;
  std::string identity = file.GetValue(kx::kModuleSection, kx::kModuleIdentityKey);
  if (identity.empty() || !kx::IsSafeModuleName(identity)) return false;
  if (!SetName(identity.c_str())) return false;
  std::string root = file.GetValue(kx::kModuleSection, kx::kRootOidKey);
  std::string database = file.GetValue(kx::kModuleSection, kx::kDatabasePathKey);
  std::string source = file.GetValue(kx::kModuleSection, kx::kSourcePathKey);
  if (!root.empty() && !SetRootOid(root.c_str())) return false;
  if (!database.empty() && !SetDatabasePath(database.c_str())) return false;
  if (!source.empty() && !SetSourcePath(source.c_str())) return false;
  // The setters above marked the fields just read; left so, they would pass for own edits.
  MarkUnchanged();
  file_ = path;
  return true;
}

}  // namespace Roster_DLL
