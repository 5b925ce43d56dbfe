// Look-ups in the MIB database of compiled modules.
#include "forgemodel/VaultLookups.h"

#include <cstring>
#include <vector>

#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentKinds.h"

namespace forge {

// Translates between the database of compiled modules and the model: OID text to a node handle, a
// node's string properties, and numeric codes to the model's constants. The database is reached
// through the VaultCalls passed in. A code without a counterpart gives 0 for a kind and -1 for
// status, access and default value kind, so callers must test for a different value in each case.
hVltNode MapOidTextToVaultNode(const char *text, const VaultCalls &calls) {
  smiOID oid{0, nullptr};
  if (text == nullptr || SnmpStrToOid(text, &oid) != SNMPAPI_SUCCESS) return nullptr;
  hVltNode node = calls.mapOidToNode(&oid);
  // The conversion allocated the arcs, so they are released here whether or not a node was found.
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  return node;
}

std::string GetVaultNodeString(hVltNode node, int item, const VaultCalls &calls) {
  std::vector<char> buffer(128, '\0');
  // If 128 bytes are too few and the database asks for 300, the second round has 300. A truncation
  // that asks for no more than the buffer already holds ends the loop, which would otherwise
  // repeat forever.
  for (;;) {
    auto length = static_cast<DWORD>(buffer.size());
    if (calls.getNodeString(node, item, &length, buffer.data())) break;
    // Grow while the database says the buffer was too small; any other
    // failure keeps whatever text the call left.
    if (calls.getLastError() != VLT_ERR_TRUNCATED || length <= buffer.size()) break;
    buffer.assign(length, '\0');
  }
  // The length is bounded by the buffer, so a text that fills it without a terminator is not read
  // past the end.
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

namespace {

// A node's integer property; false when it cannot be read.
bool NodeFlag(const VaultCalls &calls, hVltNode node, int item) {
  // Just the value 1 counts as set.
  LONG value = 0;
  return node != nullptr && calls.getNodeInt(node, item, &value) && value == 1;
}

// A column has no mark of its own here: it is known by a parent that is a row. What matches none
// of the tests, a null node included, is a scalar.
int ObjectTypeKind(hVltNode node, const VaultCalls &calls) {
  if (NodeFlag(calls, node, VLT_ITEM_TABLE)) return kKindTable;
  if (NodeFlag(calls, node, VLT_ITEM_ROW)) return kKindRow;
  if (node != nullptr && NodeFlag(calls, calls.findNodeParent(node), VLT_ITEM_ROW)) return kKindColumn;
  return kKindScalar;
}

}  // namespace

int KindFromDatabaseNode(int nodeType, hVltNode node, const CBrokenMibInfo *broken, const VaultCalls &calls) {
  switch (nodeType) {
    case kDbModuleIdentity:
      return kKindModuleIdentity;
    case kDbObjectIdentity:
      return kKindObjectIdentity;
    case kDbObjectType:
      return ObjectTypeKind(node, calls);
    case kDbNotificationType:
      return kKindNotificationType;
    case kDbObjectGroup:
      return kKindObjectGroup;
    case kDbModuleCompliance:
      return kKindModuleCompliance;
    case kDbAgentCapabilities:
      return kKindAgentCapabilities;
    case kDbOidValue:
      return kKindOidNode;
    case kDbTrapType:
      return kKindTrap;
    case kDbNotificationGroup:
      return kKindNotificationGroup;
    case kDbTextualConvention:
      return kKindTextualConvention;
    case kDbTypeAssignment: {
      // This buffer does not grow: a name that cannot be read into it gives 0, like an unknown
      // node type.
      std::vector<char> name(5120, '\0');
      auto length = static_cast<DWORD>(name.size());
      if (node == nullptr || !calls.getNodeString(node, VLT_ITEM_NAME, &length, name.data())) return 0;
      return broken != nullptr && broken->IsBrokenType(name.data()) ? kKindInvalidType : kKindTypeAssignment;
    }
    default:
      return 0;
  }
}

int StatusFromDatabase(int code) {
  switch (code) {
    case 1:
      return kStatusMandatory;
    case 2:
      return kStatusOptional;
    case 3:
      return kStatusObsolete;
    case 4:
      return kStatusDeprecated;
    case 5:
      return kStatusCurrent;
    default:
      return -1;
  }
}

int AccessFromDatabase(int code) {
  switch (code) {
    case 1:
      return kAccessReadOnly;
    case 2:
      return kAccessReadWrite;
    case 3:
      return kAccessWriteOnly;
    case 4:
      return kAccessNotAccessible;
    case 5:
      return kAccessReadCreate;
    case 6:
      return kAccessNotImplemented;
    case 7:
      return kAccessForNotify;
    default:
      return -1;
  }
}

// Codes 1 to 6 become 0 to 5; 0 and 7 give -1.
int DefvalKindFromDatabase(int code) {
  return code >= 1 && code <= 6 ? code - 1 : -1;
}

}  // namespace forge
