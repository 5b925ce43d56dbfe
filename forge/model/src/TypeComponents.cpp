// TEXTUAL-CONVENTION, type assignment and TRAP-TYPE components.
#include "forgemodel/TypeComponents.h"

#include "forgemodel/Text.h"

namespace forge {

// Keeps the texts and syntaxes of textual conventions, type assignments and traps, and copies them
// between components. Texts go in through SetText and come out through TextOrNull, while a syntax
// is taken over by unique_ptr. Each CopyTo checks the target's class before writing, lets its base
// class copy next and adds its own fields last, so a 0 from the syntax copy comes after the base
// fields were written.
int CTextualConventionComponent::SetDisplayHint(const char *text) {
  return SetText(displayHint_, text);
}
const char *CTextualConventionComponent::GetDisplayHint() const {
  return TextOrNull(displayHint_);
}

// A null syntax is refused and the held one stays, so this call cannot clear a syntax. Otherwise
// the component becomes the owner and the old syntax is destroyed.
int CTextualConventionComponent::SetSyntax(std::unique_ptr<CSyntax> syntax) {
  if (!syntax) return 0;
  syntax_ = std::move(syntax);
  return 1;
}

int CTextualConventionComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CTextualConventionComponent *>(&target);
  if (that == nullptr || !CDescribedComponent::CopyTo(target)) return 0;
  that->displayHint_ = displayHint_;
  return CopyOptionalSyntax(syntax_, that->syntax_) ? 1 : 0;
}

int CTypeAssignmentComponent::SetSyntax(std::unique_ptr<CSyntax> syntax) {
  if (!syntax) return 0;
  syntax_ = std::move(syntax);
  return 1;
}

int CTypeAssignmentComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CTypeAssignmentComponent *>(&target);
  if (that == nullptr || !CComponentNode::CopyTo(target)) return 0;
  if (!CopyOptionalSyntax(syntax_, that->syntax_)) return 0;
  // Runs after the syntax has been copied: a target of the invalid kind becomes an ordinary type
  // assignment, and another kind stays as it is.
  if (that->kind_ == kKindInvalidType) that->kind_ = kKindTypeAssignment;
  return 1;
}

int CTrapComponent::SetEnterprise(const char *text) {
  return SetText(enterprise_, text);
}
const char *CTrapComponent::GetEnterprise() const {
  return TextOrNull(enterprise_);
}
int CTrapComponent::SetDescription(const char *text) {
  return SetText(description_, text);
}
const char *CTrapComponent::GetDescription() const {
  return TextOrNull(description_);
}
int CTrapComponent::SetReference(const char *text) {
  return SetText(reference_, text);
}
const char *CTrapComponent::GetReference() const {
  return TextOrNull(reference_);
}

int CTrapComponent::CopyTo(CComponentNode &target) const {
  auto *that = dynamic_cast<CTrapComponent *>(&target);
  if (that == nullptr || !CComponentNode::CopyTo(target)) return 0;
  that->enterprise_ = enterprise_;
  that->description_ = description_;
  that->reference_ = reference_;
  that->objects_.Append(objects_);
  return 1;
}

}  // namespace forge
