// The module records of the front end and the two lists built of them.
#include "loommodules/MibModules.h"

#include <filesystem>

namespace loom {

// Keeps module records and the ordered list that owns them. The setters and CopyTo pass over empty
// texts, so a merge can fill in or replace values but not blank them. Add and Remove look names up
// through Find, so they act on the record an alias leads to, not on the alias.
void CMibModule::SetName(std::string_view name) {
  if (!name.empty()) name_ = name;
}

void CMibModule::SetSourcePath(std::string_view path) {
  if (path.empty()) return;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), ec);
  // Normalizing works on the text alone, so "/mibs/x/../a.mib" becomes "/mibs/a.mib"; if the full
  // path cannot be formed, the earlier source stays.
  if (!ec) source_ = full.lexically_normal().string();
}

void CMibModule::SetDatabasePath(std::string_view path) {
  if (!path.empty()) database_ = path;
}

void CMibModule::SetRootOid(std::string_view oid) {
  if (!oid.empty()) rootOid_ = oid;
}

void CMibModule::SetAliasTarget(std::string_view target) {
  if (target.empty()) return;
  alias_ = target;
  isAlias_ = true;
}

// The name and the four public marks are not copied.
void CMibModule::CopyTo(CMibModule &target) const {
  if (!database_.empty()) target.database_ = database_;
  if (!source_.empty()) target.source_ = source_;
  if (!rootOid_.empty()) target.rootOid_ = rootOid_;
  if (!alias_.empty()) target.SetAliasTarget(alias_);
}

CMibModule *CListOfMibModules::Find(std::string_view name, int *index) const {
  if (name.empty()) return nullptr;
  std::string wanted(name);
  // Each restart follows one alias; a chain longer than the list has come
  // back on itself.
  for (size_t restarts = 0; restarts <= records_.size(); ++restarts) {
    bool restarted = false;
    for (size_t i = 0; i < records_.size(); ++i) {
      CMibModule *record = records_[i].get();
      if (record->Name() != wanted) continue;
      if (record->IsAlias()) {
        if (record->AliasTarget().empty()) return nullptr;
        // The scan begins again at row 0, because the target may stand before its alias: with B in
        // row 0 and A, an alias of B, in row 1, looking for A gives index 0.
        wanted = record->AliasTarget();
        restarted = true;
        break;
      }
      if (index) *index = static_cast<int>(i);
      return record;
    }
    if (!restarted) break;
  }
  if (index) *index = -1;
  return nullptr;
}

bool CListOfMibModules::Add(std::unique_ptr<CMibModule> record) {
  if (!record || record->Name().empty()) return false;
  if (CMibModule *found = Find(record->Name())) {
    // The merge only adds texts to the record in the list; it never
    // removes that record.
    record->CopyTo(*found);
    return true;
  }
  records_.push_back(std::move(record));
  return true;
}

void CListOfMibModules::Remove(std::string_view name) {
  int index = -1;
  // Erasing destroys the record, so pointers to it dangle, and later records move down one index.
  if (Find(name, &index) && index >= 0) records_.erase(records_.begin() + index);
}

void CListOfMibModules::Insert(size_t position, std::unique_ptr<CMibModule> record) {
  if (!record) return;
  // A position past the end appends.
  records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(std::min(position, records_.size())),
                  std::move(record));
}

CMibModule *CListOfMibModules::GetAt(size_t index) const {
  return index < records_.size() ? records_[index].get() : nullptr;
}

bool CLoadedModule::Set(std::string_view name, std::string_view filePath) {
  if (name.empty()) return false;
  name_ = name;
  file_ = filePath;
  // For file "/mibs/a.mib" this gives "SmiFile:/mibs/a.mib".
  loadName_ = filePath.empty() ? name_ : "SmiFile:" + file_;
  return true;
}

}  // namespace loom
