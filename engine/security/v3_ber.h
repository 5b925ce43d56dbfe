// The few BER pieces that the SNMPv3 message model and the user-based
// security model read and write directly: bounded TLV reading and the
// definite-length encodings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "security/usm.h"

namespace conduit::v3ber {

// A bounded reader over BER input.
struct Reader {
  const uint8_t *p;
  const uint8_t *end;
  [[nodiscard]] size_t Left() const { return static_cast<size_t>(end - p); }
};

// Reads a tag and a definite length whose content lies inside the reader;
// headerLength, when given, receives the size of tag and length.
[[nodiscard]] bool ReadTlv(Reader &r, uint8_t tag, Reader *content, size_t *headerLength = nullptr);
// An INTEGER of at most five content octets that fits in 32 bits.
[[nodiscard]] bool ReadInt(Reader &r, int32_t *value);
// An OCTET STRING.
[[nodiscard]] bool ReadOctets(Reader &r, Octets *out);

void PutLength(Octets &out, size_t len);
void PutTlv(Octets &out, uint8_t tag, const uint8_t *p, size_t n);
void PutTlv(Octets &out, uint8_t tag, const Octets &content);
// An INTEGER in its shortest two's-complement form.
void PutInt(Octets &out, int64_t v);

}  // namespace conduit::v3ber
