// The type definitions and the SMIv1 notification of a module:
// TEXTUAL-CONVENTION, type assignment (also an unresolved one of an import)
// and TRAP-TYPE, whose trap number is the component's sub-identifier.
#pragma once

#include <memory>
#include <string>

#include "forgemodel/GroupComponents.h"
#include "forgemodel/Syntax.h"

namespace forge {

class CTextualConventionComponent : public CDescribedComponent {
 public:
  using CDescribedComponent::CDescribedComponent;
  int SetDisplayHint(const char *text);
  const char *GetDisplayHint() const;
  int SetSyntax(std::unique_ptr<CSyntax> syntax);
  CSyntax *GetSyntax() const { return syntax_.get(); }
  int CopyTo(CComponentNode &target) const override;

 private:
  std::string displayHint_;
  std::unique_ptr<CSyntax> syntax_;
};

class CTypeAssignmentComponent : public CComponentNode {
 public:
  using CComponentNode::CComponentNode;
  // Files the type assignment among the broken types (kind 23); a copy of
  // a broken type is a plain type assignment again.
  void MarkBroken() { kind_ = kKindInvalidType; }
  int SetSyntax(std::unique_ptr<CSyntax> syntax);
  CSyntax *GetSyntax() const { return syntax_.get(); }
  // A copy of an unresolved type (kind 23) is an ordinary type assignment.
  int CopyTo(CComponentNode &target) const override;

 private:
  std::unique_ptr<CSyntax> syntax_;
};

// TRAP-TYPE: ENTERPRISE, DESCRIPTION, REFERENCE and the VARIABLES list.
class CTrapComponent : public CComponentNode, public CNameListOwner {
 public:
  using CComponentNode::CComponentNode;
  int SetEnterprise(const char *text);
  const char *GetEnterprise() const;
  int SetDescription(const char *text);
  const char *GetDescription() const;
  int SetReference(const char *text);
  const char *GetReference() const;
  int CopyTo(CComponentNode &target) const override;

 private:
  std::string enterprise_;
  std::string description_;
  std::string reference_;
};

}  // namespace forge
