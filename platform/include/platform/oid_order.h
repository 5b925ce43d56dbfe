// The order of OID columns in lists: dotted OID texts compared arc by arc.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace kx {

// -1, 0 or 1. Every run of digits compares as a number, so 1.3.6.1.2 comes
// before 1.3.6.1.10 and an OID before the OIDs it is a prefix of; other
// characters compare without regard to ASCII case, and an empty text comes
// first. A strict weak order for any texts, OIDs or not.
KX_PLATFORM_API int CompareOidTexts(std::string_view a, std::string_view b);

}  // namespace kx
