// Helpers of the crypto tests: a block filled for one operation,
// and running one operation through a fresh session.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "crypto/crypto.h"
#include "crypto/processor.h"
#include "testsupport/hex.h"

namespace cryptotest {

using Bytes = std::vector<uint8_t>;

using kxtest::HexBytes;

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

// Runs the checks once with the plain code for every block, then again with
// the processor's SHA and AES instructions where it has them.
inline void WithEachBlockCode(const std::function<void()> &checks) {
  for (bool processor : {false, true}) {
    SCOPED_TRACE(processor ? "processor instructions where present" : "plain code");
    korinexcrypt::AllowProcessorInstructions(processor);
    checks();
  }
  korinexcrypt::AllowProcessorInstructions(true);
}

inline Bytes RandomBytes(std::mt19937 &rng, size_t n) {
  Bytes b(n);
  for (auto &x : b) x = uint8_t(rng());
  return b;
}

}  // namespace cryptotest
