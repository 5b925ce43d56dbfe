// An ordered list of owned names (INDEX, OBJECTS, VARIABLES, INCLUDES and the
// like): private copies, duplicates kept, removal of the first match only.
#pragma once

#include <string>
#include <vector>

namespace forge {

class NameList {
 public:
  int Count() const { return static_cast<int>(names_.size()); }
  // The i-th name; null out of range.
  const char *Get(int i) const {
    return i < 0 || i >= Count() ? nullptr : names_[static_cast<size_t>(i)].c_str();
  }
  // Appends a copy; 0 for a null name.
  int Add(const char *name);
  // Position -1 appends; 0 to count-1 inserts before that name; any other
  // position or a null name answers 0 and changes nothing.
  int Insert(const char *name, int position);
  // Removes the first entry equal to name (exact); nothing when none.
  void RemoveFirst(const char *name);
  void Clear() { names_.clear(); }
  // Appends every name of other after this list's own.
  void Append(const NameList &other) {
    names_.insert(names_.end(), other.names_.begin(), other.names_.end());
  }
  bool operator==(const NameList &other) const { return names_ == other.names_; }
  const std::vector<std::string> &Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace forge
