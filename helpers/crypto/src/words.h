// The 32-bit word loads, stores and rotation the block ciphers and hashes share.
#pragma once

#include <cstdint>

namespace korinexcrypt {

inline uint32_t LoadBe32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline void StoreBe32(uint8_t *p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
inline uint32_t LoadLe32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Left rotation by n bits, 0 <= n < 32.
inline uint32_t Rotl(uint32_t x, int n) {
  return (x << n) | (x >> ((32 - n) & 31));
}

}  // namespace korinexcrypt
