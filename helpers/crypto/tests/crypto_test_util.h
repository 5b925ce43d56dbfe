// Helpers of the crypto tests: hex texts, a block filled for one operation,
// and running one operation through a fresh session.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "crypto/crypto.h"

namespace cryptotest {

using Bytes = std::vector<uint8_t>;

inline Bytes Hex(const std::string &text) {
  Bytes out;
  int high = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(uint8_t(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

inline Bytes Text(const std::string &s) {
  return Bytes(s.begin(), s.end());
}

inline std::string ToHex(const Bytes &b) {
  static const char *digits = "0123456789abcdef";
  std::string s;
  for (uint8_t x : b) {
    s += digits[x >> 4];
    s += digits[x & 15];
  }
  return s;
}

inline korinexcrypt::CryptParams Block() {
  korinexcrypt::CryptParams p{};
  p.size = korinexcrypt::kCryptParamsSize;
  return p;
}

// Takes the output of a block and frees it.
inline Bytes TakeOutput(korinexcrypt::CryptParams &p) {
  Bytes out(p.output, p.output + p.outputLength);
  korinexcrypt::CryptFreeOutput(&p.output);
  return out;
}

inline Bytes RandomBytes(std::mt19937 &rng, size_t n) {
  Bytes b(n);
  for (auto &x : b) x = uint8_t(rng());
  return b;
}

}  // namespace cryptotest
