// The Diffie-Hellman session class: random numbers and primes as
// little-endian words, public values and shared secrets big-endian, and the
// RFC 2786 key derivation from a shared secret.
#include "crypto/dh_key_change.h"

#include <cstdio>
#include <new>

#include "crypto/hashes.h"

namespace korinexcrypt {

namespace {

bool CheckBits(const CryptParams *block, int32_t *error) {
  if (!CheckCryptBlock(block, error)) return false;
  if (block->bits == 0) {
    SetCryptError(error, kCryptInvalidParameter);
    return false;
  }
  return true;
}

// Reads a big-endian number of at most kMaxNumberBytes from the block.
bool ReadNumber(const uint8_t *bytes, uint32_t n, CBigInt &out) {
  if (n > kMaxNumberBytes || (!bytes && n)) return false;
  out = CBigInt::FromBytesBE(bytes, n);
  return true;
}

// The bit count is read as an unsigned 16-bit number, so sizes up to 65,535
// bits are served rather than turned negative.
size_t WordsForBits(int16_t bits) {
  return (size_t(uint16_t(bits)) + 31) / 32;
}

}  // namespace

bool CDHKeyChange::GenerateRandom(CryptParams *block, int32_t *error) {
  if (!CheckBits(block, error)) return false;
  const CBigInt r = CBigInt::Random(WordsForBits(block->bits));
  const std::vector<uint8_t> bytes = r.ToBytesLE();
  return SetCryptOutput(block, bytes.data(), bytes.size(), error);
}

bool CDHKeyChange::GeneratePrime(CryptParams *block, int32_t *error) {
  if (!CheckBits(block, error)) return false;
  const size_t words = WordsForBits(block->bits);
  CBigInt search, prime;
  for (;;) {
    CBigInt start = CBigInt::Random(words);
    start.SetLowestBit();
    if (search.FindPrime(int(uint16_t(block->bits)), prime, &start)) break;
    std::fputc('@', stdout);
  }
  std::fputc('!', stdout);
  std::fflush(stdout);
  const std::vector<uint8_t> bytes = prime.ToBytesLE();
  return SetCryptOutput(block, bytes.data(), bytes.size(), error);
}

bool CDHKeyChange::Power(CryptParams *block, int32_t *error, bool shared) {
  if (!CheckBits(block, error)) return false;
  CBigInt exponent, base;
  if (block->generator < 2 || !ReadNumber(block->iv, block->ivLength, prime_) || prime_.IsZero() ||
      !ReadNumber(block->input, block->inputLength, exponent) ||
      (shared && !ReadNumber(block->key, block->keyLength, base))) {
    SetCryptError(error, kCryptInvalidParameter);
    return false;
  }
  // A private value of 0, or a peer's public value of 0, 1, p - 1 or above,
  // gives a secret anyone can name (0, 1 or p - 1): refused, as a peer that
  // sends such a value would otherwise choose the keys made from it.
  if (exponent.IsZero() ||
      (shared && (base.IsZero() || base.IsOne() ||
                  CBigInt::CompareMagnitude(base, CBigInt::Subtract(prime_, CBigInt(1))) >= 0))) {
    SetCryptError(error, kCryptInvalidParameter);
    return false;
  }
  generator_ = CBigInt::FromWords({block->generator});
  if (!shared) base = generator_;
  const std::vector<uint8_t> bytes = CBigInt::PowMod(base, exponent, prime_).ToBytesBE();
  return SetCryptOutput(block, bytes.data(), bytes.size(), error);
}

bool CDHKeyChange::ComputePublicValue(CryptParams *block, int32_t *error) {
  try {
    return Power(block, error, false);
  } catch (const std::bad_alloc &) {
    SetCryptError(error, kCryptOutOfMemory);
    return false;
  }
}

bool CDHKeyChange::ComputeSharedSecret(CryptParams *block, int32_t *error) {
  try {
    return Power(block, error, true);
  } catch (const std::bad_alloc &) {
    SetCryptError(error, kCryptOutOfMemory);
    return false;
  }
}

bool CDHKeyChange::KeyFromSharedSecret(CryptParams *block, int32_t *error) {
  if (!CheckCryptBlock(block, error)) return false;
  const int keyLength = block->bits / 8;
  if (!block->input || block->inputLength == 0 || (keyLength != 16 && keyLength != 20)) {
    SetCryptError(error, kCryptInvalidParameter);
    return false;
  }
  std::vector<uint8_t> key;
  try {
    if (!Pbkdf2HmacSha1(block->input, block->inputLength, selector_ == 1 ? kAuthKeySalt : kPrivKeySalt,
                        kKeyDerivationIterations, size_t(keyLength), key, error))
      return false;
  } catch (const std::bad_alloc &) {
    SetCryptError(error, kCryptOutOfMemory);
    return false;
  }
  return SetCryptOutput(block, key.data(), key.size(), error);
}

}  // namespace korinexcrypt
