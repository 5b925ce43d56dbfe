// The few BER pieces that the SNMPv3 message model and the user-based
// security model read and write directly: bounded TLV reading and the
// definite-length encodings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ber_reader.h"
#include "security/usm.h"

namespace conduit::v3ber {

// The engine's bounded reader.
using ber::Reader;
using ber::ReadTlv;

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
