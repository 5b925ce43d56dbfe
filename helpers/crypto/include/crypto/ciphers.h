// Block ciphers: DES (one block per call), AES in CFB-128 mode and Blowfish
// in four modes, as raw block functions and as session classes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/crypt_object.h"

namespace korinexcrypt {

// DES key schedule of FIPS 46-3: sixteen 48-bit round keys, kept as eight
// 6-bit groups per round.
class DesKeySchedule {
 public:
  void Set(const uint8_t key[8]);
  void Encrypt(const uint8_t in[8], uint8_t out[8]) const { Crypt(in, out, false); }
  void Decrypt(const uint8_t in[8], uint8_t out[8]) const { Crypt(in, out, true); }

 private:
  void Crypt(const uint8_t in[8], uint8_t out[8], bool decrypt) const;
  uint8_t subkeys_[16][8];
};

// AES of FIPS 197 with 16-, 24- or 32-byte keys.
class AesKeySchedule {
 public:
  [[nodiscard]] bool Set(const uint8_t *key, size_t keyLength);
  void Encrypt(const uint8_t in[16], uint8_t out[16]) const;

 private:
  uint32_t roundKeys_[60];
  // The same round keys as the bytes the processor's AES instructions take.
  uint8_t roundKeyBytes_[240];
  int rounds_ = 0;
};

// AES-CFB128 over a caller's register; the position starts at 0 on each call.
void AesCfb128(const AesKeySchedule &schedule, uint8_t reg[16], const uint8_t *in, uint8_t *out, size_t n,
               bool decrypt);

// Blowfish: the P-array and S-boxes made from a key.
class BlowfishKeySchedule {
 public:
  void Set(const uint8_t *key, size_t keyLength);
  void Encrypt(uint32_t &left, uint32_t &right) const;
  void Decrypt(uint32_t &left, uint32_t &right) const;
  void EncryptBlock(const uint8_t in[8], uint8_t out[8]) const;
  void DecryptBlock(const uint8_t in[8], uint8_t out[8]) const;

 private:
  uint32_t F(uint32_t x) const;
  uint32_t p_[18];
  uint32_t s_[4][256];
};

class CCbcDes : public CCryptObject {
 public:
  bool Process(CryptParams *block, int32_t *error) override;
  bool Reverse(CryptParams *block, int32_t *error) override;

 private:
  [[nodiscard]] bool Run(CryptParams *block, int32_t *error, bool decrypt);
  DesKeySchedule schedule_;
};

class CCfbAes : public CCryptObject {
 public:
  bool Process(CryptParams *block, int32_t *error) override;
  bool Reverse(CryptParams *block, int32_t *error) override;

 private:
  [[nodiscard]] bool Run(CryptParams *block, int32_t *error, bool decrypt);
};

class CBlowfish : public CCryptObject {
 public:
  bool Init(uint32_t createParameter, int32_t *error) override;
  bool Process(CryptParams *block, int32_t *error) override;
  bool Reverse(CryptParams *block, int32_t *error) override;
  [[nodiscard]] int32_t Mode() const { return mode_; }

 private:
  [[nodiscard]] bool Run(CryptParams *block, int32_t *error, bool decrypt);
  [[nodiscard]] bool RunEcb(CryptParams *block, int32_t *error, bool decrypt);
  [[nodiscard]] bool RunCbc(CryptParams *block, int32_t *error, bool decrypt);
  [[nodiscard]] bool RunStream(CryptParams *block, int32_t *error, bool decrypt);
  int32_t mode_ = 0;
  BlowfishKeySchedule schedule_;
  uint8_t register_[8] = {};
  int32_t position_ = 0;
};

}  // namespace korinexcrypt
