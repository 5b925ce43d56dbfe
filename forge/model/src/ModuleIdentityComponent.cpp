// MODULE-IDENTITY components: LAST-UPDATED and the REVISION items in date order.
#include "forgemodel/ModuleIdentityComponent.h"

#include <cstring>

#include "forgemodel/SmiUtcTime.h"
#include "forgemodel/Text.h"

namespace forge {

int CModuleIdentityComponent::SetLastUpdated(const COleDateTime &date) {
  if (!date.IsValid()) return 0;
  lastUpdated_ = date;
  return 1;
}

int CModuleIdentityComponent::SetLastUpdatedText(const char *text) {
  return ParseSmiUtcTime(text, &lastUpdated_);
}

int CModuleIdentityComponent::SetOrganization(const char *text) {
  return SetText(organization_, text);
}
const char *CModuleIdentityComponent::GetOrganization() const {
  return TextOrNull(organization_);
}
int CModuleIdentityComponent::SetContactInfo(const char *text) {
  return SetText(contactInfo_, text);
}
const char *CModuleIdentityComponent::GetContactInfo() const {
  return TextOrNull(contactInfo_);
}
int CModuleIdentityComponent::SetDescription(const char *text) {
  return SetText(description_, text);
}
const char *CModuleIdentityComponent::GetDescription() const {
  return TextOrNull(description_);
}

int CModuleIdentityComponent::AddRevisionItem(std::unique_ptr<CRevisionItem> item) {
  if (!item) return 0;
  const COleDateTime &date = item->GetDate();
  if (!date.IsValid()) {
    revisions_.push_back(std::move(item));
    return 1;
  }
  // Valid dates stand first, ascending; an equal date replaces its item.
  auto it = revisions_.begin();
  while (it != revisions_.end() && (*it)->GetDate() < date) ++it;
  if (it != revisions_.end() && (*it)->GetDate() == date) {
    *it = std::move(item);
  } else {
    revisions_.insert(it, std::move(item));
  }
  return 1;
}

CRevisionItem *CModuleIdentityComponent::GetRevisionItem(int i) const {
  return i < 0 || i >= GetRevisionItemCount() ? nullptr : revisions_[static_cast<size_t>(i)].get();
}

int CModuleIdentityComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CModuleIdentityComponent *>(&target);
  if (that == nullptr || !CComponentNode::CopyTo(target)) return 0;
  that->contactInfo_ = contactInfo_;
  that->description_ = description_;
  that->organization_ = organization_;
  that->SetLastUpdated(lastUpdated_);
  for (const auto &item : revisions_) {
    std::unique_ptr<CRevisionItem> copy = item->CopyToNew();
    if (!copy) return 0;
    that->AddRevisionItem(std::move(copy));
  }
  return 1;
}

}  // namespace forge
