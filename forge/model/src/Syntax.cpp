// SYNTAX descriptions: items, bounds, comparison and copy.
#include "forgemodel/Syntax.h"

#include <algorithm>
#include <climits>

#include "forgemodel/Text.h"

namespace forge {

int CEnum::Set(const char *label, int32_t number) {
  if (label == nullptr) return 0;
  label_ = label;
  number_ = number;
  return 1;
}

void CSyntax::Set(int baseType, int kind, const char *typeName) {
  baseType_ = baseType;
  kind_ = kind;
  typeName_ = typeName ? typeName : "";
}

int CSyntax::SetTypeName(const char *name) {
  return SetText(typeName_, name);
}
const char *CSyntax::GetTypeName() const {
  return TextOrNull(typeName_);
}

int CSyntax::SetBaseType(int typeNumber, int kind, const TypeList &list) {
  kind_ = kind;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].number != typeNumber) continue;
    if (list[i].name.empty()) break;
    baseType_ = static_cast<int>(i);
    typeName_ = list[i].name;
    return 1;
  }
  typeName_ = "Error";
  return 1;
}

int CSyntax::AddRange(const CRange *range) {
  if (range == nullptr) return 0;
  ranges_.push_back(*range);
  return 1;
}

int CSyntax::AddRange(int32_t lower, int32_t upper) {
  ranges_.emplace_back(lower, upper);
  return 1;
}

int CSyntax::AddEnum(const CEnum *item) {
  if (item == nullptr) return 0;
  enums_.push_back(*item);
  return 1;
}

int CSyntax::AddEnum(const char *label, int32_t number) {
  CEnum item;
  if (!item.Set(label, number)) return 0;
  enums_.push_back(std::move(item));
  return 1;
}

const CRange *CSyntax::GetRange(int i) const {
  return i < 0 || i >= RangeCount() ? nullptr : &ranges_[static_cast<size_t>(i)];
}
const CEnum *CSyntax::GetEnum(int i) const {
  return i < 0 || i >= EnumCount() ? nullptr : &enums_[static_cast<size_t>(i)];
}
CEnum *CSyntax::GetEnum(int i) {
  return i < 0 || i >= EnumCount() ? nullptr : &enums_[static_cast<size_t>(i)];
}

int CSyntax::HasProperRange() const {
  return std::any_of(ranges_.begin(), ranges_.end(),
                     [](const CRange &r) { return r.GetLower() != r.GetUpper(); })
             ? 1
             : 0;
}

int32_t CSyntax::LowestBound() const {
  int32_t lowest = INT32_MAX;
  for (const CRange &r : ranges_) lowest = std::min({lowest, r.GetLower(), r.GetUpper()});
  return lowest;
}

int32_t CSyntax::HighestBound() const {
  int32_t highest = INT32_MIN;
  for (const CRange &r : ranges_) highest = std::max({highest, r.GetLower(), r.GetUpper()});
  return highest;
}

int CSyntax::Compare(const CSyntax *other) const {
  if (other == nullptr) return 1;
  if (baseType_ != other->baseType_ || kind_ != other->kind_ || typeName_ != other->typeName_) return 1;
  if (enums_.size() != other->enums_.size()) return 1;
  for (size_t i = 0; i < enums_.size(); ++i) {
    if (enums_[i].GetNumber() != other->enums_[i].GetNumber() ||
        enums_[i].GetLabel() != other->enums_[i].GetLabel())
      return 1;
  }
  if (ranges_.size() != other->ranges_.size()) return 1;
  for (size_t i = 0; i < ranges_.size(); ++i) {
    if (ranges_[i].GetLower() != other->ranges_[i].GetLower() ||
        ranges_[i].GetUpper() != other->ranges_[i].GetUpper())
      return 1;
  }
  return 0;
}

int CSyntax::CopyTo(CSyntax &target) const {
  target.baseType_ = baseType_;
  target.kind_ = kind_;
  target.typeName_ = typeName_;
  if (kind_ == kSyntaxRange) target.ranges_.insert(target.ranges_.end(), ranges_.begin(), ranges_.end());
  if (kind_ == kSyntaxEnum) target.enums_.insert(target.enums_.end(), enums_.begin(), enums_.end());
  return 1;
}

std::unique_ptr<CSyntax> CSyntax::CopyToNew() const {
  auto target = std::make_unique<CSyntax>();
  CopyTo(*target);
  return target;
}

bool CopyOptionalSyntax(const std::unique_ptr<CSyntax> &from, std::unique_ptr<CSyntax> &to) {
  if (!from) return true;
  std::unique_ptr<CSyntax> copy = from->CopyToNew();
  if (!copy) return false;
  to = std::move(copy);
  return true;
}

}  // namespace forge
