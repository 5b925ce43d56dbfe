// MD5 and SHA-1: the raw hash contexts the library's own code uses, the two
// session classes, HMAC-SHA1 and PBKDF2-HMAC-SHA1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "crypto/crypt_object.h"

namespace korinexcrypt {

inline constexpr size_t kMd5DigestSize = 16;
inline constexpr size_t kSha1DigestSize = 20;
inline constexpr size_t kHashBlockSize = 64;

// MD5 of RFC 1321: initialise, update with any number of bytes, finish.
class Md5Context {
 public:
  Md5Context() { Init(); }
  void Init();
  void Update(const uint8_t *data, size_t n);
  void Final(uint8_t digest[kMd5DigestSize]);

 private:
  uint32_t state_[4];
  uint64_t bytes_;
  uint8_t buffer_[kHashBlockSize];
};

// SHA-1 of FIPS 180-1.
class Sha1Context {
 public:
  Sha1Context() { Init(); }
  void Init();
  void Update(const uint8_t *data, size_t n);
  void Final(uint8_t digest[kSha1DigestSize]);

 private:
  uint32_t state_[5];
  uint64_t bytes_;
  uint8_t buffer_[kHashBlockSize];
};

// The SNMPv3 password-to-key step (one mebibyte of the repeated password
// hashed), before localisation. HashContext is Md5Context or Sha1Context.
template <class HashContext>
void PasswordToKeyDigest(const uint8_t *password, size_t n, uint8_t *digest) {
  // The password repeated past one block's length: the block that starts at
  // byte offset k of the endless repetition is the 64 bytes at k mod n.
  std::vector<uint8_t> repeated(kHashBlockSize + n);
  for (size_t i = 0; i < repeated.size(); ++i) repeated[i] = password[i % n];
  HashContext h;
  size_t k = 0;
  for (size_t count = 0; count < 1048576; count += kHashBlockSize) {
    h.Update(repeated.data() + k, kHashBlockSize);
    k = (k + kHashBlockSize) % n;
  }
  h.Final(digest);
}

// The key localisation of the user-based security model: hash of key,
// engine ID, key. digestSize selects MD5 (16) or SHA-1 (20).
void LocalizeKey(size_t digestSize, const uint8_t *key, const uint8_t *engineId, size_t engineIdLength,
                 uint8_t *out);

class CMd5 : public CCryptObject {
 public:
  bool Process(CryptParams *block, int32_t *error) override;
  bool PasswordToKey(CryptParams *block, int32_t *error) override;
};

class CSha : public CCryptObject {
 public:
  bool Process(CryptParams *block, int32_t *error) override;
  bool PasswordToKey(CryptParams *block, int32_t *error) override;
};

// HMAC-SHA1 of RFC 2104. Fails with 7 for a null or empty message, a null key
// or a null result. A key longer than longKeyLimit bytes is first replaced by
// its digest (64 for the standard construction).
[[nodiscard]] bool HmacSha1(const uint8_t *key, size_t keyLength, const uint8_t *message,
                            size_t messageLength, uint8_t result[kSha1DigestSize], int32_t *error,
                            size_t longKeyLimit = kHashBlockSize);

// PBKDF2 of RFC 2898 with HMAC-SHA1 and a four-byte salt (the big-endian
// bytes of salt). Fills out with derivedLength bytes.
[[nodiscard]] bool Pbkdf2HmacSha1(const uint8_t *password, size_t passwordLength, uint32_t salt,
                                  uint32_t iterations, size_t derivedLength, std::vector<uint8_t> &out,
                                  int32_t *error, size_t longKeyLimit = kHashBlockSize);

// The same with a salt of any length (for the standard's test vectors).
[[nodiscard]] bool Pbkdf2HmacSha1(const uint8_t *password, size_t passwordLength, const uint8_t *salt,
                                  size_t saltLength, uint32_t iterations, size_t derivedLength,
                                  std::vector<uint8_t> &out, int32_t *error,
                                  size_t longKeyLimit = kHashBlockSize);

}  // namespace korinexcrypt
