// AGENT-CAPABILITIES with its SUPPORTS and VARIATION items.
#include "forgemodel/AgentCapabilitiesComponent.h"

#include "SyntaxWalk.h"
#include "forgemodel/Text.h"

namespace forge {

int CACVariationItem::SetName(const char *name) {
  return SetText(name_, name);
}
const char *CACVariationItem::GetName() const {
  return TextOrNull(name_);
}
int CACVariationItem::SetDescription(const char *text) {
  return SetText(description_, text);
}
const char *CACVariationItem::GetDescription() const {
  return TextOrNull(description_);
}

int CACVariationItem::SetSyntax(std::unique_ptr<CSyntax> syntax) {
  if (!syntax) return 0;
  syntax_ = std::move(syntax);
  return 1;
}

int CACVariationItem::SetWriteSyntax(std::unique_ptr<CSyntax> syntax) {
  if (!syntax) return 0;
  writeSyntax_ = std::move(syntax);
  return 1;
}

int CACVariationItem::CopyTo(CACVariationItem &target) const {
  target.access_ = access_;
  target.defVal_ = defVal_;
  target.description_ = description_;
  target.name_ = name_;
  if (!CopyOptionalSyntax(syntax_, target.syntax_) || !CopyOptionalSyntax(writeSyntax_, target.writeSyntax_))
    return 0;
  target.creationRequires_.Append(creationRequires_);
  return 1;
}

std::unique_ptr<CACVariationItem> CACVariationItem::CopyToNew() const {
  auto copy = std::make_unique<CACVariationItem>();
  return CopyTo(*copy) ? std::move(copy) : nullptr;
}

int CACModuleItem::SetModuleName(const char *name) {
  return SetText(moduleName_, name);
}
const char *CACModuleItem::GetModuleName() const {
  return TextOrNull(moduleName_);
}

int CACModuleItem::AddVariation(std::unique_ptr<CACVariationItem> item) {
  if (!item) return 0;
  variations_.push_back(std::move(item));
  return 1;
}

CACVariationItem *CACModuleItem::GetVariation(int i) const {
  return i < 0 || i >= GetVariationCount() ? nullptr : variations_[static_cast<size_t>(i)].get();
}

int CACModuleItem::CopyTo(CACModuleItem &target) const {
  target.moduleName_ = moduleName_;
  target.includes_.Append(includes_);
  for (const auto &variation : variations_) {
    std::unique_ptr<CACVariationItem> copy = variation->CopyToNew();
    if (!copy) return 0;
    target.variations_.push_back(std::move(copy));
  }
  return 1;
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

int CAgentCapabilitiesComponent::AddModule(std::unique_ptr<CACModuleItem> item) {
  if (!item) return 0;
  modules_.push_back(std::move(item));
  return 1;
}

CACModuleItem *CAgentCapabilitiesComponent::GetModule(int i) const {
  return i < 0 || i >= GetModuleCount() ? nullptr : modules_[static_cast<size_t>(i)].get();
}

void CAgentCapabilitiesComponent::GetFirstSyntaxPosition(SyntaxPosition *position) const {
  if (position != nullptr) *position = SyntaxPosition{kSyntaxWalkTag, 0, 0, 0};
}

const CSyntax *CAgentCapabilitiesComponent::GetNextSyntax(SyntaxPosition &position) const {
  return WalkNextSyntax(position, kSyntaxWalkTag, modules_, [](const CACVariationItem &) { return true; });
}

int CAgentCapabilitiesComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CAgentCapabilitiesComponent *>(&target);
  if (that == nullptr || !CDescribedComponent::CopyTo(target)) return 0;
  that->productRelease_ = productRelease_;
  for (const auto &module : modules_) {
    std::unique_ptr<CACModuleItem> copy = module->CopyToNew();
    if (!copy) return 0;
    that->modules_.push_back(std::move(copy));
  }
  return 1;
}

}  // namespace forge
