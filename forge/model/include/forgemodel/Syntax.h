// SYNTAX descriptions: a base type (a position in the type list), a
// refinement kind, the type name as written, and ranges or named numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forgemodel/TypeList.h"

namespace forge {

// A range of a SIZE or value refinement; a single value has equal bounds.
class CRange {
 public:
  CRange() = default;
  CRange(int32_t lower, int32_t upper) : lower_(lower), upper_(upper) {}
  void Set(int32_t lower, int32_t upper) {
    lower_ = lower;
    upper_ = upper;
  }
  int32_t GetLower() const { return lower_; }
  int32_t GetUpper() const { return upper_; }
  // Whether other lies within this range. The bounds of the unsigned types
  // are kept in 32 bits, where values above 2^31-1 read as negative numbers:
  // asUnsigned compares them as the unsigned values they are.
  int Contains(const CRange *other, bool asUnsigned = false) const {
    if (other == nullptr) return 0;
    const auto bound = [asUnsigned](int32_t v) -> int64_t {
      return asUnsigned ? static_cast<int64_t>(static_cast<uint32_t>(v)) : v;
    };
    return bound(other->lower_) >= bound(lower_) && bound(other->upper_) <= bound(upper_) ? 1 : 0;
  }

 private:
  int32_t lower_ = 0;
  int32_t upper_ = 0;
};

// A named number of an enumeration or BITS.
class CEnum {
 public:
  // 0 and no change for a null label.
  int Set(const char *label, int32_t number);
  const std::string &GetLabel() const { return label_; }
  int32_t GetNumber() const { return number_; }

 private:
  std::string label_;
  int32_t number_ = 0;
};

enum SyntaxKind : int { kSyntaxKindUnset = -1, kSyntaxSimple = 0, kSyntaxRange = 1, kSyntaxEnum = 2 };

class CSyntax {
 public:
  void Set(int baseType, int kind, const char *typeName);
  int GetBaseType() const { return baseType_; }
  void SetBaseTypePosition(int position) { baseType_ = position; }
  int GetKind() const { return kind_; }
  void SetKind(int kind) { kind_ = kind; }
  int SetTypeName(const char *name);
  // Null when empty.
  const char *GetTypeName() const;
  const std::string &TypeName() const { return typeName_; }
  // Chooses the first entry of the list with that type number: its position
  // becomes the base type and its name the type name; when there is none the
  // type name becomes "Error" and the base type stays. The kind is set in
  // every case.
  int SetBaseType(int typeNumber, int kind, const TypeList &list);

  int AddRange(const CRange *range);
  int AddRange(int32_t lower, int32_t upper);
  int AddEnum(const CEnum *item);
  // 0 and nothing added for a null label.
  int AddEnum(const char *label, int32_t number);
  const CRange *GetRange(int i) const;
  const CEnum *GetEnum(int i) const;
  CEnum *GetEnum(int i);
  int RangeCount() const { return static_cast<int>(ranges_.size()); }
  int EnumCount() const { return static_cast<int>(enums_.size()); }
  void RemoveEnums() { enums_.clear(); }
  void RemoveRanges() { ranges_.clear(); }
  void RemoveAll() {
    RemoveEnums();
    RemoveRanges();
  }

  // Whether any range has bounds that differ.
  int HasProperRange() const;
  // The smallest and largest of all bounds; INT32_MAX and INT32_MIN without ranges.
  int32_t LowestBound() const;
  int32_t HighestBound() const;
  // 0 when equal, 1 when different (order of labels and ranges counts).
  int Compare(const CSyntax *other) const;
  // Sets base type, kind and type name of target and appends the ranges
  // (kind 1) or the named numbers (kind 2); target keeps its own items.
  int CopyTo(CSyntax &target) const;
  std::unique_ptr<CSyntax> CopyToNew() const;

 private:
  int baseType_ = -1;
  int kind_ = kSyntaxKindUnset;
  std::string typeName_;
  std::vector<CRange> ranges_;
  std::vector<CEnum> enums_;
};

// Two optional syntaxes as the components compare them: a missing one on
// either side counts as a difference.
inline bool SyntaxDiffers(const CSyntax *a, const CSyntax *b) {
  return a == nullptr || a->Compare(b) != 0;
}
// A new copy of an optional syntax into target; false when the copy fails.
bool CopyOptionalSyntax(const std::unique_ptr<CSyntax> &from, std::unique_ptr<CSyntax> &to);

}  // namespace forge
