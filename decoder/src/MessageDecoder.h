// The SNMP knowledge of the decoder: walks an SNMPv1, SNMPv2c or SNMPv3
// message item by item with the field readers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FieldReader.h"
#include "PacketDecoder.h"

namespace sieve {

// Walks the whole message, appending elements to the decoder; stops at the
// first error. Returns the walk status (kDecodeOk when all went well).
[[nodiscard]] int DecodeMessage(PacketDecoder &decoder, const uint8_t *message, size_t length);

}  // namespace sieve
