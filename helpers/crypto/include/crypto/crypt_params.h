// The parameter block of every crypto operation, the session types and the
// error codes of the crypto library's handle interface.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korinexcrypt {

// One fixed 120-byte layout shared by every caller of the library; the caller
// clears it, sets size to kCryptParamsSize and fills what the operation reads.
struct CryptParams {
  uint32_t size;
  uint32_t algorithm;
  const uint8_t *input;
  uint32_t inputLength;
  uint32_t reserved1;
  const uint8_t *key;
  uint32_t keyLength;
  uint32_t reserved2;
  uint8_t *iv;
  uint32_t ivLength;
  uint32_t generator;
  uint8_t reserved3[40];
  int16_t bits;
  uint8_t reserved4[6];
  uint8_t *output;
  uint32_t outputLength;
  uint32_t reserved5;
};

inline constexpr uint32_t kCryptParamsSize = 120;
static_assert(sizeof(CryptParams) == kCryptParamsSize);
static_assert(offsetof(CryptParams, input) == 8);
static_assert(offsetof(CryptParams, key) == 24);
static_assert(offsetof(CryptParams, iv) == 40);
static_assert(offsetof(CryptParams, generator) == 52);
static_assert(offsetof(CryptParams, bits) == 96);
static_assert(offsetof(CryptParams, output) == 104);
static_assert(offsetof(CryptParams, outputLength) == 112);

// Session types.
enum CryptType : uint32_t {
  kCryptMd5 = 1,
  kCryptDes = 2,
  kCryptSha = 3,
  kCryptBlowfish = 4,
  kCryptDiffieHellman = 5,
  kCryptPseudoRandom = 7,
  kCryptAes = 8,
};

// Blowfish modes (the create parameter of a type-4 session).
enum BlowfishMode : uint32_t {
  kBlowfishEcb = 1,
  kBlowfishCbc = 2,
  kBlowfishCfb = 3,
  kBlowfishOfb = 4,
};

// Error codes written through the error pointer.
enum CryptError : int32_t {
  kCryptOk = 0,
  kCryptNoSession = 1,
  kCryptBusy = 2,
  kCryptUnknownType = 3,
  kCryptInvalidParameter = 6,
  kCryptActionFailed = 7,
  kCryptOutOfMemory = 92,
  kCryptNotProvided = 94,
};

}  // namespace korinexcrypt
