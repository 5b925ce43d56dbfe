// The pseudo-random generator (type 7) and the Diffie-Hellman session class
// (type 5): random numbers, primes, public values, shared secrets and keys
// derived from a shared secret.
#pragma once

#include <cstdint>

#include "crypto/bigint.h"
#include "crypto/crypt_object.h"

namespace korinexcrypt {

// Numbers read from a block may have at most this many bytes.
inline constexpr uint32_t kMaxNumberBytes = 2048;

// RFC 2786 salts of the key derivation.
inline constexpr uint32_t kAuthKeySalt = 0x98DFB5ACu;
inline constexpr uint32_t kPrivKeySalt = 0xD1310BA6u;
inline constexpr uint32_t kKeyDerivationIterations = 500;

// A 1,024-byte pool filled from the operating system's random source and
// refilled every 51 outputs; each 32-bit output folds the pool's MD5 digest
// back into the pool.
class CPseudoRand : public CCryptObject {
 public:
  CPseudoRand();
  [[nodiscard]] uint32_t Next();

 private:
  void Refill();
  uint8_t pool_[1024];
  int32_t counter_ = 50;
};

// Fills n bytes from the operating system's random source.
void SystemRandomBytes(uint8_t *out, size_t n);

class CDHKeyChange : public CCryptObject {
 public:
  explicit CDHKeyChange(uint32_t derivationSelector) : selector_(int32_t(derivationSelector)) {}
  bool KeyFromSharedSecret(CryptParams *block, int32_t *error) override;
  bool GenerateRandom(CryptParams *block, int32_t *error) override;
  bool GeneratePrime(CryptParams *block, int32_t *error) override;
  bool ComputeSharedSecret(CryptParams *block, int32_t *error) override;
  bool ComputePublicValue(CryptParams *block, int32_t *error) override;
  [[nodiscard]] int32_t Selector() const { return selector_; }

 private:
  [[nodiscard]] bool Power(CryptParams *block, int32_t *error, bool shared);
  CBigInt prime_;
  CBigInt generator_;
  int32_t selector_;
};

}  // namespace korinexcrypt
