// The numbers that every part of the model shares: component kinds, their
// form views, creation types, SMI versions, ACCESS, STATUS and DEFVAL value
// types.
#pragma once

namespace forge {

enum ComponentKind : int {
  kKindNone = 0,
  kKindRoot = 1,
  kKindTrapFolder = 2,
  kKindTcFolder = 3,
  kKindTaFolder = 4,
  kKindOidNode = 5,
  kKindScalar = 6,
  kKindTable = 7,
  kKindRow = 8,
  kKindColumn = 9,
  kKindTrap = 10,
  kKindTypeAssignment = 11,
  kKindModuleIdentity = 12,
  kKindObjectIdentity = 13,
  kKindObjectGroup = 14,
  kKindAgentCapabilities = 15,
  kKindModuleCompliance = 16,
  kKindNotificationType = 17,
  kKindNotificationGroup = 18,
  kKindTextualConvention = 19,
  kKindInvalidFolder = 22,
  kKindInvalidType = 23,
  kKindInvalidTypeFolder = 24,
  kKindUnlinkedFolder = 25,
  kKindCount = 27,  // kinds are below this number
};

// The form view that edits a kind (0: the empty view).
int FormViewOfKind(int kind);
// Folders the tree view makes itself.
bool IsFolderKind(int kind);
// The four kinds of OBJECT-TYPE.
inline bool IsObjectTypeKind(int kind) {
  return kind >= kKindScalar && kind <= kKindColumn;
}

constexpr int kFormViewFromKind = 255;

enum CreationType : int { kCreationDefined = 0, kCreationImported = 1 };

enum SmiVersion : int { kSmiNotSet = -1, kSmiV1 = 0, kSmiV2 = 1 };

enum Access : int {
  kAccessNone = -1,
  kAccessNotAccessible = 0,
  kAccessReadOnly = 1,
  kAccessReadWrite = 2,
  kAccessWriteOnly = 3,
  kAccessReadCreate = 4,
  kAccessNotImplemented = 5,
  kAccessForNotify = 6,
};

enum Status : int {
  kStatusNone = -1,
  kStatusMandatory = 0,
  kStatusDeprecated = 1,
  kStatusObsolete = 2,
  kStatusOptional = 3,
  kStatusCurrent = 4,
};

enum DefValType : int {
  kDefValNone = -1,
  kDefValBinary = 0,
  kDefValHex = 1,
  kDefValString = 2,
  kDefValOid = 3,
  kDefValInteger = 4,
  kDefValName = 5,
};

}  // namespace forge
