// OBJECT-TYPE components: clauses, comparison and copy.
#include "forgemodel/ObjectTypeComponent.h"

#include "forgemodel/Text.h"

namespace forge {

int CObjectTypeComponent::SetSyntax(std::unique_ptr<CSyntax> syntax) {
  if (!syntax) return 0;
  syntax_ = std::move(syntax);
  return 1;
}

int CObjectTypeComponent::SetDescription(const char *text) {
  return SetText(description_, text);
}
const char *CObjectTypeComponent::GetDescription() const {
  return TextOrNull(description_);
}
int CObjectTypeComponent::SetReference(const char *text) {
  return SetText(reference_, text);
}
const char *CObjectTypeComponent::GetReference() const {
  return TextOrNull(reference_);
}
int CObjectTypeComponent::SetUnits(const char *text) {
  return SetText(units_, text);
}
const char *CObjectTypeComponent::GetUnits() const {
  return TextOrNull(units_);
}

int CObjectTypeComponent::AddReferencingGroup(CComponentNode *group) {
  if (group == nullptr) return 0;
  groups_.push_back(group);
  return 1;
}

int CObjectTypeComponent::AddReferencingNotification(CComponentNode *notification) {
  if (notification == nullptr) return 0;
  notifications_.push_back(notification);
  return 1;
}

CComponentNode *CObjectTypeComponent::GetReferencingGroup(int i) const {
  return i < 0 || i >= GetReferencingGroupCount() ? nullptr : groups_[static_cast<size_t>(i)];
}

int CObjectTypeComponent::IsDifferent(const CComponentNode *other) const {
  if (int base = CComponentNode::IsDifferent(other); base != 0 || other == nullptr) return base;
  const auto *that = dynamic_cast<const CObjectTypeComponent *>(other);
  if (that == nullptr) return 1;
  if (SyntaxDiffers(syntax_.get(), that->syntax_.get())) return 1;
  if (access_ != that->access_ || status_ != that->status_) return 1;
  if (units_ != that->units_ || description_ != that->description_ || reference_ != that->reference_)
    return 1;
  if (defVal_.IsDifferent(that->defVal_)) return 1;
  if (implied_ != that->implied_ || augments_ != that->augments_) return 1;
  return index_ == that->index_ ? 0 : 1;
}

int CObjectTypeComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CObjectTypeComponent *>(&target);
  if (that == nullptr || !CComponentNode::CopyTo(target)) return 0;
  if (!CopyOptionalSyntax(syntax_, that->syntax_)) return 0;
  that->access_ = access_;
  that->status_ = status_;
  that->description_ = description_;
  that->reference_ = reference_;
  that->defVal_ = defVal_;
  that->implied_ = implied_;
  that->augments_ = augments_;
  that->index_.Append(index_);
  that->units_ = units_;
  return 1;
}

}  // namespace forge
