// MODULE-COMPLIANCE with its MODULE and GROUP/OBJECT items.
#include "forgemodel/ModuleComplianceComponent.h"

#include "SyntaxWalk.h"
#include "forgemodel/Text.h"

namespace forge {

int CMCGroupItem::SetName(const char *name) {
  return SetText(name_, name);
}
const char *CMCGroupItem::GetName() const {
  return TextOrNull(name_);
}
int CMCGroupItem::SetDescription(const char *text) {
  return SetText(description_, text);
}
const char *CMCGroupItem::GetDescription() const {
  return TextOrNull(description_);
}

int CMCGroupItem::SetSyntax(std::unique_ptr<CSyntax> syntax) {
  if (!syntax) return 0;
  syntax_ = std::move(syntax);
  return 1;
}

int CMCGroupItem::SetWriteSyntax(std::unique_ptr<CSyntax> syntax) {
  if (!syntax) return 0;
  writeSyntax_ = std::move(syntax);
  return 1;
}

int CMCGroupItem::CopyTo(CMCGroupItem &target) const {
  target.name_ = name_;
  target.type_ = type_;
  target.minAccess_ = minAccess_;
  target.description_ = description_;
  return CopyOptionalSyntax(syntax_, target.syntax_) && CopyOptionalSyntax(writeSyntax_, target.writeSyntax_)
             ? 1
             : 0;
}

std::unique_ptr<CMCGroupItem> CMCGroupItem::CopyToNew() const {
  auto copy = std::make_unique<CMCGroupItem>();
  return CopyTo(*copy) ? std::move(copy) : nullptr;
}

int CMCModuleItem::SetModuleName(const char *name) {
  return SetText(moduleName_, name);
}
const char *CMCModuleItem::GetModuleName() const {
  return TextOrNull(moduleName_);
}

int CMCModuleItem::AddGroupItem(std::unique_ptr<CMCGroupItem> item) {
  if (!item) return 0;
  groupItems_.push_back(std::move(item));
  return 1;
}

CMCGroupItem *CMCModuleItem::GetGroupItem(int i) const {
  return i < 0 || i >= GetGroupItemCount() ? nullptr : groupItems_[static_cast<size_t>(i)].get();
}

int CMCModuleItem::CopyTo(CMCModuleItem &target) const {
  target.moduleName_ = moduleName_;
  target.mandatoryGroups_.Append(mandatoryGroups_);
  for (const auto &item : groupItems_) {
    std::unique_ptr<CMCGroupItem> copy = item->CopyToNew();
    if (!copy) return 0;
    target.groupItems_.push_back(std::move(copy));
  }
  return 1;
}

std::unique_ptr<CMCModuleItem> CMCModuleItem::CopyToNew() const {
  auto copy = std::make_unique<CMCModuleItem>();
  return CopyTo(*copy) ? std::move(copy) : nullptr;
}

int CModuleComplianceComponent::AddModule(std::unique_ptr<CMCModuleItem> item) {
  if (!item) return 0;
  modules_.push_back(std::move(item));
  return 1;
}

CMCModuleItem *CModuleComplianceComponent::GetModule(int i) const {
  return i < 0 || i >= GetModuleCount() ? nullptr : modules_[static_cast<size_t>(i)].get();
}

void CModuleComplianceComponent::GetFirstSyntaxPosition(SyntaxPosition *position) const {
  if (position != nullptr) *position = SyntaxPosition{kSyntaxWalkTag, 0, 0, 0};
}

const CSyntax *CModuleComplianceComponent::GetNextSyntax(SyntaxPosition &position) const {
  return WalkNextSyntax(position, kSyntaxWalkTag, modules_,
                        [](const CMCGroupItem &item) { return item.GetItemType() == CMCGroupItem::kObject; });
}

int CModuleComplianceComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CModuleComplianceComponent *>(&target);
  if (that == nullptr || !CDescribedComponent::CopyTo(target)) return 0;
  for (const auto &module : modules_) {
    std::unique_ptr<CMCModuleItem> copy = module->CopyToNew();
    if (!copy) return 0;
    that->modules_.push_back(std::move(copy));
  }
  return 1;
}

}  // namespace forge
