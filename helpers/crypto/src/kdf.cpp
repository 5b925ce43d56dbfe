// HMAC-SHA1 (RFC 2104) and PBKDF2-HMAC-SHA1 (RFC 2898).
#include <cstring>

#include "crypto/hashes.h"

namespace korinexcrypt {

namespace {

// The two padded keys of one HMAC key, prepared once so that the many HMAC
// computations of a key derivation hash them only once.
struct HmacKey {
  Sha1Context inner;
  Sha1Context outer;
};

void PrepareHmacKey(const uint8_t *key, size_t keyLength, size_t longKeyLimit, HmacKey &out) {
  uint8_t digest[kSha1DigestSize];
  if (keyLength > longKeyLimit) {
    Sha1Context h;
    h.Update(key, keyLength);
    h.Final(digest);
    key = digest;
    keyLength = kSha1DigestSize;
  }
  uint8_t ipad[kHashBlockSize], opad[kHashBlockSize];
  for (size_t i = 0; i < kHashBlockSize; ++i) {
    const uint8_t k = i < keyLength ? key[i] : 0;
    ipad[i] = k ^ 0x36;
    opad[i] = k ^ 0x5c;
  }
  out.inner.Init();
  out.inner.Update(ipad, kHashBlockSize);
  out.outer.Init();
  out.outer.Update(opad, kHashBlockSize);
}

void HmacWithKey(const HmacKey &key, const uint8_t *message, size_t n, uint8_t result[kSha1DigestSize]) {
  Sha1Context h = key.inner;
  h.Update(message, n);
  uint8_t innerDigest[kSha1DigestSize];
  h.Final(innerDigest);
  h = key.outer;
  h.Update(innerDigest, kSha1DigestSize);
  h.Final(result);
}

}  // namespace

bool HmacSha1(const uint8_t *key, size_t keyLength, const uint8_t *message, size_t messageLength,
              uint8_t result[kSha1DigestSize], int32_t *error, size_t longKeyLimit) {
  if (!message || messageLength == 0 || !key || !result) {
    SetCryptError(error, kCryptActionFailed);
    return false;
  }
  HmacKey prepared;
  PrepareHmacKey(key, keyLength, longKeyLimit, prepared);
  HmacWithKey(prepared, message, messageLength, result);
  return true;
}

bool Pbkdf2HmacSha1(const uint8_t *password, size_t passwordLength, const uint8_t *salt, size_t saltLength,
                    uint32_t iterations, size_t derivedLength, std::vector<uint8_t> &out, int32_t *error,
                    size_t longKeyLimit) {
  if (!password || !salt || iterations == 0) {
    SetCryptError(error, kCryptActionFailed);
    return false;
  }
  HmacKey prepared;
  PrepareHmacKey(password, passwordLength, longKeyLimit, prepared);
  std::vector<uint8_t> message(salt, salt + saltLength);
  message.resize(saltLength + 4);
  out.clear();
  out.reserve(derivedLength + kSha1DigestSize);
  for (uint32_t blockIndex = 1; out.size() < derivedLength; ++blockIndex) {
    for (int i = 0; i < 4; ++i) message[saltLength + i] = uint8_t(blockIndex >> (24 - 8 * i));
    uint8_t u[kSha1DigestSize], t[kSha1DigestSize];
    HmacWithKey(prepared, message.data(), message.size(), u);
    std::memcpy(t, u, sizeof t);
    for (uint32_t j = 1; j < iterations; ++j) {
      HmacWithKey(prepared, u, sizeof u, u);
      for (size_t k = 0; k < kSha1DigestSize; ++k) t[k] ^= u[k];
    }
    out.insert(out.end(), t, t + kSha1DigestSize);
  }
  out.resize(derivedLength);
  return true;
}

bool Pbkdf2HmacSha1(const uint8_t *password, size_t passwordLength, uint32_t salt, uint32_t iterations,
                    size_t derivedLength, std::vector<uint8_t> &out, int32_t *error, size_t longKeyLimit) {
  const uint8_t saltBytes[4] = {uint8_t(salt >> 24), uint8_t(salt >> 16), uint8_t(salt >> 8), uint8_t(salt)};
  return Pbkdf2HmacSha1(password, passwordLength, saltBytes, sizeof saltBytes, iterations, derivedLength, out,
                        error, longKeyLimit);
}

}  // namespace korinexcrypt
