// The order of address columns in lists.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace kx {

// -1, 0 or 1: IPv4 addresses octet by octet (9.0.0.1 before 10.0.0.1), then
// IPv6 addresses by their bytes, then every other text (a host name, say)
// without regard to ASCII case.
KX_PLATFORM_API int CompareAddressTexts(std::string_view a, std::string_view b);

}  // namespace kx
