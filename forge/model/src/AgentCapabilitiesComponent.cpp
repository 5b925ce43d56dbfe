// AGENT-CAPABILITIES with its SUPPORTS and VARIATION items.
#include "forgemodel/AgentCapabilitiesComponent.h"

#include "SyntaxWalk.h"
#include "forgemodel/Text.h"

namespace forge {

// Copies an AGENT-CAPABILITIES component with its items and walks the syntaxes of those items.
// Both CopyToNew methods fill a fresh item through CopyTo and give null when that returns 0, so a
// caller gets a whole copy or none.
int CACVariationItem::CopyTo(CACVariationItem &target) const {
  target.access_ = access_;
  target.defVal_ = defVal_;
  if (!CopyClauseTo(target)) return 0;
  target.creationRequires_.Append(creationRequires_);
  return 1;
}

std::unique_ptr<CACVariationItem> CACVariationItem::CopyToNew() const {
  auto copy = std::make_unique<CACVariationItem>();
  return CopyTo(*copy) ? std::move(copy) : nullptr;
}

std::unique_ptr<CACModuleItem> CACModuleItem::CopyToNew() const {
  auto copy = std::make_unique<CACModuleItem>();
  return CopyTo(*copy) ? std::move(copy) : nullptr;
}

int CAgentCapabilitiesComponent::SetProductRelease(const char *text) {
  return SetText(productRelease_, text);
}
const char *CAgentCapabilitiesComponent::GetProductRelease() const {
  return TextOrNull(productRelease_);
}

const CSyntax *CAgentCapabilitiesComponent::GetNextSyntax(SyntaxPosition &position) const {
  // The predicate accepts each variation it is shown, so it leaves none out; the tag marks the
  // position as belonging to this class.
  return WalkNextSyntax(position, kSyntaxWalkTag, Modules(), [](const CACVariationItem &) { return true; });
}

int CAgentCapabilitiesComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CAgentCapabilitiesComponent *>(&target);
  // The cast is tested first, so a target of another class is refused before its fields change.
  if (that == nullptr || !CDescribedComponent::CopyTo(target)) return 0;
  that->productRelease_ = productRelease_;
  return CopyModulesTo(*that);
}

}  // namespace forge
