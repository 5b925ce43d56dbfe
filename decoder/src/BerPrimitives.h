// Reading BER length octets, integers and object identifiers from message octets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sieve {

struct BerLength {
  int32_t length = 0;      // the decoded length; negative ones are refused by callers
  uint32_t fieldSize = 0;  // octets of the length field itself
};

// Reads the length octets at position (the octet after a tag). Every length
// octet must lie before end; false otherwise. The long form reads its octets
// big-endian into 32 bits, so with more than four only the last four count.
[[nodiscard]] bool ReadBerLength(const uint8_t *message, size_t position, size_t end, BerLength &out);

// Content of at most 5 octets as big-endian two's complement reduced to 32
// bits; 0 for longer content and for empty content.
[[nodiscard]] uint32_t DecodeBerInteger32(const uint8_t *content, size_t n);
// Content of at most 9 octets as big-endian two's complement reduced to 64
// bits; 0 for longer content and for empty content.
[[nodiscard]] uint64_t DecodeBerInteger64(const uint8_t *content, size_t n);
// The signed value of an INTEGER of at most 5 octets (0 for longer content):
// negative numbers stay negative, and a 5-octet positive number keeps its value.
[[nodiscard]] int64_t DecodeBerSignedInteger(const uint8_t *content, size_t n);

// Up to 128 arcs (127 encoded sub-identifiers, the first split in two).
// False when there are more sub-identifiers, one is wider than 32 bits or the
// last one is cut short.
[[nodiscard]] bool DecodeBerOid(const uint8_t *content, size_t n, std::vector<uint32_t> &arcs);

// A position in the packet as the decoder's records give it.
inline uint32_t Pos(size_t position) {
  return static_cast<uint32_t>(position);
}

}  // namespace sieve
