// MODULE-COMPLIANCE with its MODULE and GROUP/OBJECT items.
#include "forgemodel/ModuleComplianceComponent.h"

#include "SyntaxWalk.h"

namespace forge {

int CMCGroupItem::CopyTo(CMCGroupItem &target) const {
  target.type_ = type_;
  target.minAccess_ = minAccess_;
  return CopyClauseTo(target);
}

std::unique_ptr<CMCGroupItem> CMCGroupItem::CopyToNew() const {
  auto copy = std::make_unique<CMCGroupItem>();
  return CopyTo(*copy) ? std::move(copy) : nullptr;
}

std::unique_ptr<CMCModuleItem> CMCModuleItem::CopyToNew() const {
  auto copy = std::make_unique<CMCModuleItem>();
  return CopyTo(*copy) ? std::move(copy) : nullptr;
}

const CSyntax *CModuleComplianceComponent::GetNextSyntax(SyntaxPosition &position) const {
  return WalkNextSyntax(position, kSyntaxWalkTag, Modules(),
                        [](const CMCGroupItem &item) { return item.GetItemType() == CMCGroupItem::kObject; });
}

int CModuleComplianceComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CModuleComplianceComponent *>(&target);
  if (that == nullptr || !CDescribedComponent::CopyTo(target)) return 0;
  return CopyModulesTo(*that);
}

}  // namespace forge
