// What the model asks the MIB database of compiled modules: a node by OID
// text, a node's text attribute, the component kind of a database node, and
// the database's codes for STATUS, ACCESS and DEFVAL kinds. The database
// calls go through a table that tests can replace.
#pragma once

#include <string>

#include "vault/vault.h"

namespace forge {

class CBrokenMibInfo;

// The database calls the look-ups use.
struct VaultCalls {
  hVltNode (*mapOidToNode)(const smiOID *oid) = &VltMapOidToNode;
  BOOL (*getNodeString)(hVltNode node, int item, DWORD *length, char *buffer) = &VltGetNodeString;
  BOOL (*getNodeInt)(hVltNode node, int item, LONG *value) = &VltGetNodeInt;
  hVltNode (*findNodeParent)(hVltNode node) = &VltFindNodeParent;
  DWORD (*getLastError)() = &VltGetLastError;
};

// The database's node types as the kind map names them.
enum DatabaseNodeType : int {
  kDbModuleIdentity = 1,
  kDbObjectIdentity = 2,
  kDbObjectType = 3,
  kDbNotificationType = 4,
  kDbObjectGroup = 5,
  kDbModuleCompliance = 6,
  kDbAgentCapabilities = 7,
  kDbOidValue = 8,
  kDbTrapType = 9,
  kDbNotificationGroup = 10,
  kDbTextualConvention = 11,
  kDbTypeAssignment = 12,
};

// The node of dotted OID text among the loaded modules; null for text that
// is no OID (the database is then not asked) or an OID it does not hold.
hVltNode MapOidTextToVaultNode(const char *text, const VaultCalls &calls = VaultCalls());
// The node's text of an item code, read whole however long it is.
std::string GetVaultNodeString(hVltNode node, int item, const VaultCalls &calls = VaultCalls());
// The component kind of a database node, or 0 (see the kinds of
// ComponentKinds.h); an unresolved type assignment is kind 23.
int KindFromDatabaseNode(int nodeType, hVltNode node, const CBrokenMibInfo *broken,
                         const VaultCalls &calls = VaultCalls());
// STATUS and ACCESS numbers of the database's codes; -1 for other codes.
int StatusFromDatabase(int code);
int AccessFromDatabase(int code);
// DEFVAL value types of the database's DEFVAL kinds 1 to 6; -1 otherwise.
int DefvalKindFromDatabase(int code);

}  // namespace forge
