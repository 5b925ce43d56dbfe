// Writes the element list into the caller's output buffer: a packed array of
// element slots, one spare slot, then the NUL-terminated lines back to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PacketDecoder.h"

namespace sieve {

struct OutputResult {
  int status = 0;             // 0 all written, 1 no room for the slots, 2 some lines left out
  uint64_t bytesWritten = 0;  // 13 per slot plus each written line with its NUL
  uint32_t slotsWritten = 0;
};

// Bytes of one element slot.
inline constexpr size_t kSlotSize = 13;
// Bytes kept free at the end of the buffer at every step.
inline constexpr size_t kOutputMargin = 50;

[[nodiscard]] OutputResult WriteOutput(const std::vector<DecodedElement> &elements, uint8_t *buffer,
                                       uint32_t bufferSize);

// The buffer size a caller needs for every line to fit, with generous slack.
[[nodiscard]] uint64_t NeededOutputSize(const std::vector<DecodedElement> &elements);

}  // namespace sieve
