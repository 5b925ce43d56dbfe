// Sable's object classes: CSnmpCryptObject and its MD5, SHA-1, DES, AES and
// Diffie-Hellman types, doing their work with the crypto library's classes.
#pragma once

#include <cstdint>
#include <memory>

#include "sable/sable.h"

namespace KxSnmpCrypt {

class CSnmpCryptObject {
 public:
  virtual ~CSnmpCryptObject() = default;
  // Each operation leaves 0 in *error on success; the base versions report
  // that the type does not provide the operation (94).
  virtual bool Encrypt(SABLE_PARAMS *params, int32_t *error);
  virtual bool Decrypt(SABLE_PARAMS *params, int32_t *error);
  virtual bool Password2Key(SABLE_PARAMS *params, int32_t *error);
  virtual bool GetPseudoRandom(SABLE_PARAMS *params, int32_t *error);
  virtual bool GetPrime(SABLE_PARAMS *params, int32_t *error);
  virtual bool GenDHSharedSecret(SABLE_PARAMS *params, int32_t *error);
  virtual bool GenDHPublic(SABLE_PARAMS *params, int32_t *error);
  virtual bool PBKDF2(SABLE_PARAMS *params, int32_t *error);
};

// Makes the object of a type (null for a type without a class).
std::unique_ptr<CSnmpCryptObject> MakeObject(uint32_t type, uint32_t mode);

}  // namespace KxSnmpCrypt
