// The handle interface of the crypto library: sessions by id, one operation
// per call on a CryptParams block, outputs freed with CryptFreeOutput.
// Each deliverable that links the library has a session table of its own.
#pragma once

#include <cstdint>

#include "crypto/crypt_params.h"

namespace korinexcrypt {

// Every function returns 1 on success and 0 on failure with a code in *error.
int CryptCreateSession(uint32_t type, uint32_t createParameter, uint32_t reserved, int32_t *sessionId,
                       int32_t *error);
int CryptCloseSession(uint32_t sessionId, int32_t *error);
int CryptProcess(uint32_t sessionId, CryptParams *block, int32_t *error);
int CryptReverse(uint32_t sessionId, CryptParams *block, int32_t *error);
int CryptPasswordToKey(uint32_t sessionId, CryptParams *block, int32_t *error);
int CryptKeyFromSharedSecret(uint32_t sessionId, CryptParams *block, int32_t *error);
int CryptGenerateRandom(uint32_t sessionId, CryptParams *block, int32_t *error);
int CryptComputeSharedSecret(uint32_t sessionId, CryptParams *block, int32_t *error);
int CryptComputePublicValue(uint32_t sessionId, CryptParams *block, int32_t *error);
// Releases the buffer that *outputField points to and clears the field.
int CryptFreeOutput(uint8_t **outputField);

// Number of sessions currently open (for tests and diagnostics).
size_t CryptSessionCount();

}  // namespace korinexcrypt
