// The SYNTAX clauses a component names types with.
#include "forgemodel/ComponentSyntaxes.h"

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {

namespace {

// Collects the SYNTAX clauses of a component, whatever its class. SyntaxesOf chooses by kind:
// object types and type definitions yield at most one clause, while agent capabilities and module
// compliances are walked until the walk returns null. The pointers still belong to the component,
// so they are good only as long as it keeps those clauses.
template <class T>
void AddWalkedSyntaxes(const T *component, std::vector<CSyntax *> &out) {
  SyntaxPosition position;
  // Prepares the position for this class and has to come before the first GetNextSyntax.
  component->GetFirstSyntaxPosition(&position);
  // The walk hands out the component's own syntaxes, which callers retype.
  while (const CSyntax *syntax = component->GetNextSyntax(position))
    out.push_back(const_cast<CSyntax *>(syntax));
}

}  // namespace

std::vector<CSyntax *> SyntaxesOf(const CComponentNode *component) {
  std::vector<CSyntax *> syntaxes;
  if (!IsValidComponent(component)) return syntaxes;
  CSyntax *syntax = nullptr;
  switch (component->GetKind()) {
    case kKindScalar:
    case kKindColumn:
      syntax = ComponentAs<CObjectTypeComponent>(component)->GetSyntax();
      break;
    case kKindTypeAssignment:
    case kKindInvalidType:
      syntax = ComponentAs<CTypeAssignmentComponent>(component)->GetSyntax();
      break;
    case kKindTextualConvention:
      syntax = ComponentAs<CTextualConventionComponent>(component)->GetSyntax();
      break;
    case kKindAgentCapabilities:
      AddWalkedSyntaxes(ComponentAs<CAgentCapabilitiesComponent>(component), syntaxes);
      break;
    case kKindModuleCompliance:
      AddWalkedSyntaxes(ComponentAs<CModuleComplianceComponent>(component), syntaxes);
      break;
    // Other kinds, tables and rows among them, give an empty list.
    default:
      break;
  }
  if (syntax != nullptr) syntaxes.push_back(syntax);
  return syntaxes;
}

}  // namespace forge
