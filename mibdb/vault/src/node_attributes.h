// Node and list-element attributes by item code.
#pragma once

#include <string>

#include "node_model.h"
#include "platform/types.h"

namespace vault {

// Construct type code of a node (node item 1).
[[nodiscard]] LONG TypeCodeOf(const MibNode &node);

// Dotted text of an OID into a buffer of SIZE bytes, by the engine: 0, or
// the engine's error code (11 when it does not fit).
[[nodiscard]] DWORD OidToText(const OidRef &oid, char *buffer, DWORD size);

[[nodiscard]] DWORD GetNodeInt(const MibNode &node, int item, LONG *value);
[[nodiscard]] DWORD GetNodeString(const MibNode &node, int item, DWORD *length, char *buffer);
[[nodiscard]] DWORD GetElementInt(const ListElement &element, int item, LONG *value);
[[nodiscard]] DWORD GetElementString(const ListElement &element, int item, DWORD *length, char *buffer);

}  // namespace vault
