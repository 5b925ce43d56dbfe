// Prism's Base64 codec.
#include "base64.h"

namespace prism {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint32_t Value(char c) {
  if (c >= 'A' && c <= 'Z') return uint32_t(c - 'A');
  if (c >= 'a' && c <= 'z') return uint32_t(c - 'a' + 26);
  if (c >= '0' && c <= '9') return uint32_t(c - '0' + 52);
  if (c == '+') return 62;
  return 63;
}

}  // namespace

size_t Base64Encode(char *destination, const uint8_t *source, size_t count) {
  if (!destination || !source || count == 0) return 0;
  size_t out = 0;
  for (size_t i = 0; i < count; i += 3) {
    const size_t n = count - i < 3 ? count - i : 3;
    uint32_t v = uint32_t(source[i]) << 16;
    if (n > 1) v |= uint32_t(source[i + 1]) << 8;
    if (n > 2) v |= source[i + 2];
    destination[out++] = kAlphabet[(v >> 18) & 63];
    destination[out++] = kAlphabet[(v >> 12) & 63];
    destination[out++] = n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    destination[out++] = n > 2 ? kAlphabet[v & 63] : '=';
  }
  return out;
}

size_t Base64Decode(uint8_t *destination, const char *source, size_t count) {
  if (!destination || !source || count == 0 || count % 4) return 0;
  size_t length = 0, out = 0;
  for (size_t i = 0; i < count; i += 4) {
    const uint32_t v = Value(source[i]) << 18 | Value(source[i + 1]) << 12 | Value(source[i + 2]) << 6 |
                       Value(source[i + 3]);
    destination[out++] = uint8_t(v >> 16);
    destination[out++] = uint8_t(v >> 8);
    destination[out++] = uint8_t(v);
    length += 3;
    if (source[i + 3] == '=') {
      --length;
      if (source[i + 2] == '=') --length;
    }
  }
  return length;
}

}  // namespace prism
