// The engine's one bounded BER reader: every tag and definite length read
// from outside input is checked against what its enclosing element holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace conduit::ber {

// The unread part of an element's content.
struct Reader {
  const uint8_t *p;
  const uint8_t *end;
  [[nodiscard]] size_t Left() const { return static_cast<size_t>(end - p); }
};

// Reads a tag and a definite length (one to four length octets, at most
// 2^31 - 1) whose content lies inside the reader; the reader then stands at
// the content. code: 8 when the input ends early, 99 for a length form the
// engine does not read.
[[nodiscard]] bool ReadHeader(Reader &r, uint8_t *tag, size_t *length, int32_t *code);

// Reads a whole element of the given tag: content receives it and the reader
// moves past it; headerLength, when given, receives the size of tag and
// length.
[[nodiscard]] bool ReadTlv(Reader &r, uint8_t tag, Reader *content, size_t *headerLength = nullptr);

}  // namespace conduit::ber
