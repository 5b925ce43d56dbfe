// CCryptObject: the base of every algorithm object of the crypto library,
// with the virtual operations that the handle interface dispatches to.
#pragma once

#include <atomic>
#include <cstdint>

#include "crypto/crypt_params.h"

namespace korinexcrypt {

class CCryptObject {
 public:
  CCryptObject();
  virtual ~CCryptObject();
  CCryptObject(const CCryptObject &) = delete;
  CCryptObject &operator=(const CCryptObject &) = delete;

  // Operations in their slot order. The first five report 94 when the class
  // does not provide them; the later ones fail and leave the code alone.
  [[nodiscard]] virtual bool Init(uint32_t createParameter, int32_t *error);
  [[nodiscard]] virtual bool Reserved1(int32_t *error);
  [[nodiscard]] virtual bool Process(CryptParams *block, int32_t *error);
  [[nodiscard]] virtual bool Reverse(CryptParams *block, int32_t *error);
  [[nodiscard]] virtual bool Reserved2(CryptParams *block, int32_t *error);
  [[nodiscard]] virtual bool Reserved3(CryptParams *block, int32_t *error, void *first, void *second);
  [[nodiscard]] virtual bool PasswordToKey(CryptParams *block, int32_t *error);
  [[nodiscard]] virtual bool KeyFromSharedSecret(CryptParams *block, int32_t *error);
  [[nodiscard]] virtual bool GenerateRandom(CryptParams *block, int32_t *error);
  [[nodiscard]] virtual bool GeneratePrime(CryptParams *block, int32_t *error);
  [[nodiscard]] virtual bool ComputeSharedSecret(CryptParams *block, int32_t *error);
  [[nodiscard]] virtual bool ComputePublicValue(CryptParams *block, int32_t *error);

  [[nodiscard]] int32_t Id() const { return id_; }
  std::atomic<int32_t> busy{0};

 private:
  int32_t id_;
};

// Writes code through error when error is not null.
void SetCryptError(int32_t *error, int32_t code);

// Allocates the block's output buffer with a copy of n bytes of data (data may
// be null to leave the buffer for the caller to fill). Sets output and
// outputLength; on failure reports 92 and leaves the block unchanged.
[[nodiscard]] bool SetCryptOutput(CryptParams *block, const uint8_t *data, size_t n, int32_t *error);

// True when block is not null and its size field is 120; else reports 6.
[[nodiscard]] bool CheckCryptBlock(const CryptParams *block, int32_t *error);

}  // namespace korinexcrypt
