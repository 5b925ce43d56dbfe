// Sable: digests, ciphers, password to key, PBKDF2, pseudo-random numbers,
// primes and Diffie-Hellman for programs outside the suite, through objects
// addressed by handle. Every operation takes the 120-byte parameter block
// SABLE_PARAMS and answers 1 or 0; the reason of a failure is the calling
// thread's last error (SableGetLastError).
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#endif

#include "platform/types.h"

typedef void *SABLE_HANDLE;

// The parameter block: 120 bytes, little-endian, 64-bit pointers.
typedef struct SABLE_PARAMS {
  DWORD size;         // 120
  DWORD algorithm;    // not read
  const BYTE *input;  // data, password or Diffie-Hellman private value
  DWORD inputLength;
  DWORD reserved1;
  const BYTE *key;  // cipher key or the peer's public value
  DWORD keyLength;
  DWORD reserved2;
  BYTE *iv;         // AES feedback register (16 bytes) or the prime
  DWORD ivLength;   // length of the prime
  DWORD generator;  // Diffie-Hellman generator
  BYTE reserved3[40];
  int16_t bits;  // bit count
  BYTE reserved4[6];
  BYTE *output;  // allocated by the library; SableFreeDescriptor
  DWORD outputLength;
  DWORD reserved5;
} SABLE_PARAMS;
static_assert(sizeof(SABLE_PARAMS) == 120, "parameter block size");
static_assert(offsetof(SABLE_PARAMS, bits) == 96, "bit count offset");
static_assert(offsetof(SABLE_PARAMS, output) == 104, "output offset");

// Object types of SableCreate.
#define SABLE_TYPE_MD5 1
#define SABLE_TYPE_DES 2
#define SABLE_TYPE_SHA1 3
#define SABLE_TYPE_DH 5
#define SABLE_TYPE_AES 8

// Error codes.
#define SABLE_OK 0
#define SABLE_ERROR_HANDLE 1
#define SABLE_ERROR_TYPE 3
#define SABLE_ERROR_OPERATION 4
#define SABLE_ERROR_SIZE 5
#define SABLE_ERROR_PARAMETER 6
#define SABLE_ERROR_ACTION 7
#define SABLE_ERROR_PASSPHRASE 8
#define SABLE_ERROR_TLS 90
#define SABLE_ERROR_NOT_INITIALIZED 91
#define SABLE_ERROR_MEMORY 92
#define SABLE_ERROR_ACCESS 93
#define SABLE_ERROR_INTERNAL 94
#define SABLE_ERROR_FILE 95
#define SABLE_ERROR_PENDING 99

// The 432-byte vendor record of SableGetVendorInfo.
typedef struct SABLE_VENDOR_INFO {
  DWORD size;  // 432, set by the caller
  DWORD majorVersion;
  DWORD minorVersion;
  DWORD buildNumber;
  char apiName[80];
  DWORD reserved27;
  DWORD enterpriseNumber;
  char vendorName[80];
  char enterpriseOid[80];
  char webAddress[80];
  char contactAddress[80];
  BYTE reserved[8];
} SABLE_VENDOR_INFO;
static_assert(sizeof(SABLE_VENDOR_INFO) == 432, "vendor record size");

KX_EXPORT int DllGetVersion(void *versionRecord);
KX_EXPORT int SableCreate(DWORD type, DWORD mode, DWORD reserved, SABLE_HANDLE *handle);
KX_EXPORT int SableDestroy(SABLE_HANDLE handle);
KX_EXPORT int SableEncrypt(SABLE_HANDLE handle, SABLE_PARAMS *params);
KX_EXPORT int SableDecrypt(SABLE_HANDLE handle, SABLE_PARAMS *params);
KX_EXPORT int SablePassword2Key(SABLE_HANDLE handle, SABLE_PARAMS *params);
KX_EXPORT int SableGetPseudoRandom(SABLE_HANDLE handle, SABLE_PARAMS *params);
KX_EXPORT int SableGetPrime(SABLE_HANDLE handle, SABLE_PARAMS *params);
KX_EXPORT int SableGenDHPublic(SABLE_HANDLE handle, SABLE_PARAMS *params);
KX_EXPORT int SableGenDHSharedSecret(SABLE_HANDLE handle, SABLE_PARAMS *params);
KX_EXPORT int SablePBKDF2(SABLE_HANDLE handle, SABLE_PARAMS *params);
KX_EXPORT int SableGetLastError(void);
KX_EXPORT char *SableGetErrorDescription(int code, char *text, DWORD size);
KX_EXPORT int SableFreeDescriptor(BYTE **output);
KX_EXPORT int SableGetVendorInfo(SABLE_VENDOR_INFO *info);

#ifdef __cplusplus
// The ordinal table: ordinal -> export name.
struct SableOrdinal {
  int ordinal;
  const char *name;
};

inline constexpr SableOrdinal kSableOrdinals[] = {
    {1, "DllGetVersion"},
    {10, "SableCreate"},
    {11, "SableDestroy"},
    {20, "SableEncrypt"},
    {21, "SableDecrypt"},
    {30, "SablePassword2Key"},
    {31, "SableGetPseudoRandom"},
    {32, "SableGetPrime"},
    {33, "SableGenDHPublic"},
    {34, "SableGenDHSharedSecret"},
    {35, "SablePBKDF2"},
    {80, "SableGetLastError"},
    {81, "SableGetErrorDescription"},
    {82, "SableFreeDescriptor"},
    {92, "SableGetVendorInfo"},
};
#endif  // __cplusplus
