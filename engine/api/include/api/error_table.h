// The engine's error codes and their descriptions.
#pragma once

#include <cstdint>

namespace conduit {

// The description of a code, or "Bad error specified" for a code without one.
[[nodiscard]] const char16_t *ErrorText(int32_t code);

}  // namespace conduit
