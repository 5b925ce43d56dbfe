// The machine's notification port: 162, or the port that KORINEX_TRAP_PORT
// names (test set-ups and users who run beside a system trap receiver move
// it). The engine's own trap endpoints, the trap service and the checks that
// send to them all use this one setting.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace kx {

[[nodiscard]] KX_PLATFORM_API uint16_t StandardTrapPort();

}  // namespace kx
