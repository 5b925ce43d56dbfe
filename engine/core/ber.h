// BER (X.690) primitives for SNMP: lengths, integers, 64-bit counters,
// object identifiers and typed values; and the engine's value descriptors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conduit/conduit.h"
#include "kx_frame_archive.h"

namespace conduit {

// Largest content of an object identifier that the decoder reads, and the
// most sub-identifiers a decoded identifier may have.
constexpr uint32_t kMaxOidContent = 640;
constexpr uint32_t kMaxDecodedOidArcs = 128;
// The engine's largest object identifier (copy and text conversion).
constexpr uint32_t kMaxOidArcs = 1408;

// The encoders write forward at out and return the octets written; the
// caller provides room (at most 3 length octets, 6 for an integer, 10 for a
// counter, 3 + 5 x arcs for an identifier).
size_t EncodeBerLength(uint8_t *out, uint32_t length);
[[nodiscard]] int32_t DecodeBerInt32(const uint8_t *content, uint32_t length);
size_t EncodeBerInt32(int32_t value, uint8_t *out, uint32_t syntax);
[[nodiscard]] uint64_t DecodeBerUInt64(const uint8_t *content, uint32_t length);
size_t EncodeBerUInt64(uint64_t value, uint8_t *out);
// On success the descriptor owns a new engine-heap array.
[[nodiscard]] bool DecodeBerOid(const uint8_t *content, uint32_t length, smiOID *oid);
size_t EncodeBerOid(uint8_t *out, const smiOID &oid);
// Decodes the content of one value of the given syntax (the tag read).
[[nodiscard]] bool DecodeBerValue(smiVALUE *value, uint32_t syntax, uint32_t length, const uint8_t *content);
size_t EncodeBerValue(const smiVALUE &value, uint8_t *out);
// Length octets and the bytes, without a tag.
size_t EncodeBerOctetValue(const smiOCTETS &octets, uint8_t *out);

// Replaces the descriptor's buffer with a copy of length bytes; on failure
// the descriptor is left empty.
[[nodiscard]] bool AssignOctets(smiOCTETS *octets, uint32_t length, const uint8_t *bytes);
// True when the descriptor is given, holds at most 128 sub-identifiers and
// has an array; otherwise code 9.
[[nodiscard]] bool CheckOidDescriptor(const smiOID *oid, int32_t *code);
// Bounded formatting that always terminates at position limit (the buffer
// holds limit + 1 bytes).
int FormatString(char *buffer, size_t limit, const char *format, ...) __attribute__((format(printf, 3, 4)));

// Value kinds of the engine; they live with the frame primitives that share
// them.
using kxframes::IsEmptySyntax;
using kxframes::IsNumberSyntax;
using kxframes::IsOctetSyntax;

// Frees the buffer that a value owns (octets or identifier) and empties it.
void FreeValue(smiVALUE *value);
// Frees an identifier's array and empties it.
void FreeOid(smiOID *oid);

}  // namespace conduit
