// The broken-module record of a document.
#include "forgemodel/BrokenMibInfo.h"

namespace forge {

// Keeps the records of broken types in a map keyed by type name. The map owns the records, and
// GetRecord only lends a pointer, which dies with the record.
int CBrokenMibInfo::IsBrokenType(const char *name) const {
  return name != nullptr && records_.count(name) != 0 ? 1 : 0;
}

int CBrokenMibInfo::AddTypeAssignment(std::unique_ptr<CSmiTypePdu> record) {
  if (!record) return 0;
  std::string key = record->name.Text();
  records_[key] = std::move(record);
  return 1;
}

int CBrokenMibInfo::RemoveBrokenType(const char *name) {
  // The flag swallows one removal: that call clears it and returns 0 with the record kept.
  if (skipOnce_ != 0) {
    skipOnce_ = 0;
    return 0;
  }
  return name != nullptr && records_.erase(name) != 0 ? 1 : 0;
}

int CBrokenMibInfo::RenameType(const char *oldName, const char *newName) {
  if (oldName == nullptr || newName == nullptr) return 0;
  auto it = records_.find(oldName);
  if (it == records_.end()) return 0;
  // Key and name inside the record change together; a record already held under newName is
  // replaced.
  std::unique_ptr<CSmiTypePdu> record = std::move(it->second);
  records_.erase(it);
  record->name = newName;
  records_[newName] = std::move(record);
  return 1;
}

const CSmiTypePdu *CBrokenMibInfo::GetRecord(const char *name) const {
  if (name == nullptr) return nullptr;
  auto it = records_.find(name);
  return it == records_.end() ? nullptr : it->second.get();
}

}  // namespace forge
