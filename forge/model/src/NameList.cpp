// Ordered lists of owned names.
#include "forgemodel/NameList.h"

#include <algorithm>

namespace forge {

int NameList::Add(const char *name) {
  if (name == nullptr) return 0;
  names_.emplace_back(name);
  return 1;
}

int NameList::Insert(const char *name, int position) {
  if (name == nullptr) return 0;
  if (position == -1) return Add(name);
  if (position < 0 || position >= Count()) return 0;
  names_.insert(names_.begin() + position, name);
  return 1;
}

void NameList::RemoveFirst(const char *name) {
  if (name == nullptr) return;
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it != names_.end()) names_.erase(it);
}

}  // namespace forge
