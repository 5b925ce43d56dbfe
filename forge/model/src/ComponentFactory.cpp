// The kind table's classes.
#include "forgemodel/ComponentFactory.h"

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {

// Picks the class for a component kind and constructs it with the caller's kind, creation type and
// form view unchanged. Folders and plain OID nodes share the base class, and scalars, tables, rows
// and columns share one class. A kind without a case gives null, which callers have to expect.
// CComponentNode::CopyToNew depends on this mapping: it creates its target here, and the CopyTo
// overrides then cast that target to their own class, so a kind given a different class here would
// make its copies fail.
std::unique_ptr<CComponentNode> CreateComponent(int kind, int creationType, int formView) {
  switch (kind) {
    case kKindRoot:
      return std::make_unique<CArborComponent>(kind, creationType, formView);
    case kKindTrapFolder:
    case kKindTcFolder:
    case kKindTaFolder:
    case kKindOidNode:
    case kKindInvalidFolder:
    case kKindInvalidTypeFolder:
    case kKindUnlinkedFolder:
      return std::make_unique<CComponentNode>(kind, creationType, formView);
    case kKindScalar:
    case kKindTable:
    case kKindRow:
    case kKindColumn:
      return std::make_unique<CObjectTypeComponent>(kind, creationType, formView);
    case kKindTrap:
      return std::make_unique<CTrapComponent>(kind, creationType, formView);
    case kKindTypeAssignment:
    // Both kinds get the same class; only the kind passed on tells a broken type from an ordinary
    // one.
    case kKindInvalidType:
      return std::make_unique<CTypeAssignmentComponent>(kind, creationType, formView);
    case kKindModuleIdentity:
      return std::make_unique<CModuleIdentityComponent>(kind, creationType, formView);
    case kKindObjectIdentity:
      return std::make_unique<CObjectIdentityComponent>(kind, creationType, formView);
    case kKindObjectGroup:
      return std::make_unique<CObjectGroupComponent>(kind, creationType, formView);
    case kKindAgentCapabilities:
      return std::make_unique<CAgentCapabilitiesComponent>(kind, creationType, formView);
    case kKindModuleCompliance:
      return std::make_unique<CModuleComplianceComponent>(kind, creationType, formView);
    case kKindNotificationType:
      return std::make_unique<CNotificationTypeComponent>(kind, creationType, formView);
    case kKindNotificationGroup:
      return std::make_unique<CNotificationGroupComponent>(kind, creationType, formView);
    case kKindTextualConvention:
      return std::make_unique<CTextualConventionComponent>(kind, creationType, formView);
    default:
      return nullptr;
  }
}

}  // namespace forge
