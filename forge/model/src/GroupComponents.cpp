// OBJECT-IDENTITY, group and NOTIFICATION-TYPE components.
#include "forgemodel/GroupComponents.h"

#include "forgemodel/Text.h"

namespace forge {

int CDescribedComponent::SetDescription(const char *text) {
  return SetText(description_, text);
}
const char *CDescribedComponent::GetDescription() const {
  return TextOrNull(description_);
}
int CDescribedComponent::SetReference(const char *text) {
  return SetText(reference_, text);
}
const char *CDescribedComponent::GetReference() const {
  return TextOrNull(reference_);
}

int CDescribedComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CDescribedComponent *>(&target);
  if (that == nullptr || !CComponentNode::CopyTo(target)) return 0;
  that->status_ = status_;
  that->description_ = description_;
  that->reference_ = reference_;
  return 1;
}

int CGroupComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CGroupComponent *>(&target);
  if (that == nullptr || !CDescribedComponent::CopyTo(target)) return 0;
  that->objects_.Append(objects_);
  return 1;
}

int CNotificationTypeComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CNotificationTypeComponent *>(&target);
  if (that == nullptr || !CDescribedComponent::CopyTo(target)) return 0;
  that->objects_.Append(objects_);
  return 1;
}

int CNotificationTypeComponent::AddReferencingGroup(CComponentNode *group) {
  if (group == nullptr) return 0;
  groups_.push_back(group);
  return 1;
}

}  // namespace forge
