// REVISION clauses and revision-list records.
#include "forgemodel/RevisionItems.h"

#include "forgemodel/Text.h"

namespace forge {

int CRevisionItem::SetDescription(const char *text) {
  return SetText(description_, text);
}

int CRevisionItem::CopyTo(CRevisionItem &target) const {
  if (!date_.IsValid()) return 0;
  target.date_ = date_;
  target.description_ = description_;
  return 1;
}

std::unique_ptr<CRevisionItem> CRevisionItem::CopyToNew() const {
  auto copy = std::make_unique<CRevisionItem>();
  if (!CopyTo(*copy)) return nullptr;
  return copy;
}

int CRevisionControlItem::SetName(const char *name) {
  return SetText(name_, name);
}

int CRevisionControlItem::CopyTo(CRevisionItem &target) const {
  if (!CRevisionItem::CopyTo(target)) return 0;
  if (auto *record = dynamic_cast<CRevisionControlItem *>(&target)) {
    record->name_ = name_;
    record->number_ = number_;
  }
  return 1;
}

}  // namespace forge
