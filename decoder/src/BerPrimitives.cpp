// BER primitives of the decoder.
#include "BerPrimitives.h"

namespace sieve {
namespace {

constexpr size_t kMaxSubIdentifiers = 127;

// Big-endian two's complement of n octets (1..8) sign-extended to 64 bits.
uint64_t ReadTwosComplement(const uint8_t *content, size_t n) {
  uint64_t v = (content[0] & 0x80) ? ~uint64_t{0} : 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | content[i];
  return v;
}

}  // namespace

bool ReadBerLength(const uint8_t *message, size_t position, size_t end, BerLength &out) {
  if (position >= end) return false;
  uint8_t first = message[position];
  if (first < 0x80) {
    out.length = first;
    out.fieldSize = 1;
    return true;
  }
  size_t k = first & 0x7F;
  if (k > end - position - 1) return false;
  uint32_t v = 0;
  for (size_t i = 1; i <= k; ++i) v = (v << 8) | message[position + i];
  out.length = static_cast<int32_t>(v);
  out.fieldSize = static_cast<uint32_t>(k + 1);
  return true;
}

uint32_t DecodeBerInteger32(const uint8_t *content, size_t n) {
  if (n == 0 || n > 5) return 0;
  return static_cast<uint32_t>(ReadTwosComplement(content, n));
}

uint64_t DecodeBerInteger64(const uint8_t *content, size_t n) {
  if (n == 0 || n > 9) return 0;
  if (n == 9) return ReadTwosComplement(content + 1, 8);  // the leading octet falls off the top
  return ReadTwosComplement(content, n);
}

int64_t DecodeBerSignedInteger(const uint8_t *content, size_t n) {
  if (n == 0 || n > 5) return 0;
  return static_cast<int64_t>(ReadTwosComplement(content, n));
}

bool DecodeBerOid(const uint8_t *content, size_t n, std::vector<uint32_t> &arcs) {
  arcs.assign(1, 0);  // slot 0 keeps the first arc
  size_t read = 0;
  size_t i = 0;
  while (i < n) {
    if (read == kMaxSubIdentifiers) return false;
    uint32_t v = 0;
    bool more = true;
    while (more) {
      if (i >= n) return false;  // the last sub-identifier is cut short
      uint8_t c = content[i++];
      // A sub-identifier is at most 32 bits; more would come out as a wrong arc.
      if (v > (UINT32_MAX >> 7)) return false;
      v = (v << 7) | (c & 0x7F);
      more = (c & 0x80) != 0;
    }
    if (read == 0) {
      arcs[0] = v < 40 ? 0 : (v < 80 ? 1 : 2);
      arcs.push_back(v - arcs[0] * 40);
    } else {
      arcs.push_back(v);
    }
    ++read;
  }
  return true;
}

}  // namespace sieve
