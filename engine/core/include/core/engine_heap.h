// The engine heap: every buffer that the engine hands to a caller in a
// descriptor comes from here, and SnmpFreeDescriptor returns it here.
#pragma once

#include <cstddef>

namespace conduit {

// Allocates size bytes (a valid block also for size 0); null when memory is short.
[[nodiscard]] void *EngineAlloc(size_t size);
// Allocates and zero-fills count * size bytes, refusing products that overflow.
[[nodiscard]] void *EngineAllocArray(size_t count, size_t size);
void EngineFree(void *block);

}  // namespace conduit
