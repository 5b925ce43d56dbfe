// The form view of each component kind and the folder kinds.
#include "forgemodel/ComponentKinds.h"

namespace forge {

// Maps component kinds to form view numbers and tells which kinds are folders. The component base
// asks for the number when it is constructed with kFormViewFromKind. Folder kinds and unknown
// kinds have no case and share the number 0.
int FormViewOfKind(int kind) {
  switch (kind) {
    case kKindRoot:
      return 1;
    case kKindOidNode:
      return 2;
    case kKindScalar:
    case kKindTable:
    case kKindRow:
    case kKindColumn:
      return 3;
    case kKindTrap:
      return 4;
    case kKindTypeAssignment:
    case kKindInvalidType:
      return 5;
    case kKindModuleIdentity:
      return 6;
    case kKindObjectIdentity:
      return 7;
    case kKindObjectGroup:
      return 8;
    case kKindAgentCapabilities:
      return 9;
    case kKindModuleCompliance:
      return 10;
    case kKindNotificationType:
      return 11;
    case kKindNotificationGroup:
      return 12;
    case kKindTextualConvention:
      return 13;
    default:
      return 0;
  }
}

// The root does not count as a folder here, so ReleaseSubtree tests for kKindRoot separately.
bool IsFolderKind(int kind) {
  switch (kind) {
    case kKindTrapFolder:
    case kKindTcFolder:
    case kKindTaFolder:
    case kKindInvalidFolder:
    case kKindInvalidTypeFolder:
    case kKindUnlinkedFolder:
      return true;
    default:
      return false;
  }
}

}  // namespace forge
