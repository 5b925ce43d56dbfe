// Small value classes the parser fills: default values, named numbers and import descriptors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "options.h"

namespace anvil {

// Value kinds of a DEFVAL as the parser reads them.
enum DefValKindCode : int32_t {
  kDvNone = 0,
  kDvInteger = 1,
  kDvString = 4,
  kDvBinary = 5,
  kDvHex = 6,
  kDvOid = 7,
  kDvName = 8,
};

// Holds a default value as a kind plus a list of texts. The two are set independently: adding a
// value never changes the kind, so the caller must set it as well.
class CDefVal {
 public:
  virtual ~CDefVal() = default;
  void SetKind(int32_t kind) { kind_ = kind; }
  int32_t Kind() const { return kind_; }
  // The source line its checks report at.
  void SetLine(int32_t line) { line_ = line; }
  int32_t Line() const { return line_; }
  bool AddValue(const char *text) {
    if (!text) return false;
    values_.emplace_back(text);
    return true;
  }
  // Numbers are kept as decimal text, so -5 is stored as "-5" and readers see strings whatever the
  // kind.
  bool AddNumber(int64_t n) { return AddValue(std::to_string(n).c_str()); }
  size_t ValueCount() const { return values_.size(); }
  // No bounds check: the index must be below ValueCount(). Adding another value may invalidate the
  // reference.
  const std::string &Value(size_t i) const { return values_[i]; }
  const std::vector<std::string> &Values() const { return values_; }
  // Appends every value text to the target (its kind is not copied).
  bool CopyTo(CDefVal &target) const {
    // The target must be a different object, since appending to the list being walked would
    // invalidate the loop.
    for (const auto &v : values_) target.values_.push_back(v);
    return true;
  }

 private:
  int32_t kind_ = 0;
  int32_t line_ = -1;
  std::vector<std::string> values_;
};

// A label with its number. The label can be absent, which differs from an empty one, so test
// Name() before using it.
class CEnumeratedElement {
 public:
  CEnumeratedElement() = default;
  CEnumeratedElement(std::string name, int32_t value) : name_(std::move(name)), value_(value) {}
  virtual ~CEnumeratedElement() = default;
  bool SetName(const char *text) {
    if (!text) return false;
    name_ = text;
    return true;
  }
  const Text &Name() const { return name_; }
  void SetValue(int32_t n) { value_ = n; }
  int32_t Value() const { return value_; }

 private:
  Text name_;
  int32_t value_ = 0;
};

class CImportItem {
 public:
  virtual ~CImportItem() = default;
  bool SetName(const char *text) {
    if (!text) return false;
    name_ = text;
    return true;
  }
  const std::string &Name() const { return name_; }
  // One-way: nothing here sets the flag back.
  void SetResolved() { resolved_ = true; }
  bool IsResolved() const { return resolved_; }
  void SetLine(int32_t n) { line_ = n; }
  int32_t Line() const { return line_; }

 private:
  std::string name_;
  bool resolved_ = false;
  int32_t line_ = -1;
};

// Owns its items through pointers, so an item's address stays valid while others are added or
// removed. The descriptor can't be copied for the same reason.
class CImportDescriptor {
 public:
  virtual ~CImportDescriptor() = default;
  void SetModuleName(const char *text) {
    if (text) moduleName_ = text;
  }
  const Text &ModuleName() const { return moduleName_; }
  // Duplicate names are accepted and each gets its own item; a null name adds nothing.
  bool AddItem(const char *name, int32_t line = -1) {
    if (!name) return false;
    auto item = std::make_unique<CImportItem>();
    item->SetName(name);
    item->SetLine(line);
    items_.push_back(std::move(item));
    return true;
  }
  size_t ItemCount() const { return items_.size(); }
  CImportItem &Item(size_t i) { return *items_[i]; }
  // Destroys the item and moves later ones down: after removing index 0 of three, the former item
  // 1 is item 0. A loop that removes must therefore not advance its index at that step.
  void RemoveItem(size_t i) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i)); }

 private:
  std::vector<std::unique_ptr<CImportItem>> items_;
  Text moduleName_;
};

}  // namespace anvil
