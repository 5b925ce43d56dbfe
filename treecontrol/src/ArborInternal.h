// What the library's sources share and the hosts never see.
#pragma once

#include <QtGlobal>
#include <string>

#include "platform/types.h"
#include "vault/vault.h"

class CModule;

namespace arbor {

// The value kept with every item that shows a node: the construct type in
// bits 0-4, the last sub-identifier of its OID in bits 5-31.
quint32 ItemValue(LONG type, UINT lastSubId);

// The name of the module a definition belongs to (string item 50).
std::string ModuleNameOf(hVltNode definition);

// The module's own definition of the node, not one it imports; null when
// the module does not define the node itself.
hVltNode OwnDefinition(hVltNode node, const CModule &module);

// The overlay numbers the image list registers.
inline constexpr int kOverlayLargeCross = 1;
inline constexpr int kOverlaySmallCross = 2;
inline constexpr int kOverlayExclamation = 4;

}  // namespace arbor
