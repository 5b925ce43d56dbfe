// The engine's value descriptors: their buffers, checks and kinds. The wire
// forms of values live with the community codec (core/community_message.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "conduit/conduit.h"
#include "kx_frame_archive.h"

namespace conduit {

// The most sub-identifiers an identifier from outside may have.
constexpr uint32_t kMaxDecodedOidArcs = 128;
// The engine's largest object identifier (copy and text conversion).
constexpr uint32_t kMaxOidArcs = 1408;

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
