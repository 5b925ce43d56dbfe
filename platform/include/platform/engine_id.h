// The SNMPv3 engine identifier a process of the suite uses unless it is
// configured with another: the maker's enterprise number in the RFC 3411
// form, format 1 (IPv4 address), and the first IPv4 address of the host's
// name (zeros when the name does not resolve).
#pragma once

#include <string>

#include "platform/types.h"

namespace kx {

// Nine bytes; empty when the host has no name.
[[nodiscard]] KX_PLATFORM_API std::string DefaultEngineId();

}  // namespace kx
