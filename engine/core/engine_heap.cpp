// The engine heap, backed by the C run-time heap so that callers and the
// engine agree on who frees what.
#include "core/engine_heap.h"

#include <cstdlib>

namespace conduit {

void *EngineAlloc(size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

void *EngineAllocArray(size_t count, size_t size) {
  if (count == 0 || size == 0) return std::calloc(1, 1);
  return std::calloc(count, size);
}

void EngineFree(void *block) {
  std::free(block);
}

}  // namespace conduit
