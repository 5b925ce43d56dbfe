// Prism: conversions between numbers, addresses and octet strings and their
// texts, address tests, registry folder copy, and key, hash, Diffie-Hellman
// and stored-string functions over the crypto library. Narrow texts are
// UTF-8, wide texts UTF-16.
#pragma once

#include "platform/types.h"

// Version record of DllGetVersion.
struct PRISM_DLLVERSIONINFO {
  DWORD cbSize;  // must be 20
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};

// A 64-bit value as two 32-bit words, high word first (the WinSNMP layout).
struct PRISM_UINT64 {
  DWORD hipart;
  DWORD lopart;
};

// Registry roots of CopyRegistryFolder are the platform's predefined keys.
typedef struct HKEY__ *PRISM_HKEY;

// Result flags of CopyRegistryFolder.
#define PRISM_COPY_DONE 0x1
#define PRISM_CLEAR_DONE 0x2
#define PRISM_COPY_ERROR 0x10
#define PRISM_COPY_VALUE_FAILED 0x100
#define PRISM_COPY_KEY_FAILED 0x200
#define PRISM_COPY_OUTSIDE 0x400
// Request flags of CopyRegistryFolder.
#define PRISM_REQUEST_COPY 0x1
#define PRISM_REQUEST_CLEAR 0x2

// Hash types of the key and hash exports.
#define PRISM_HASH_MD5 2
#define PRISM_HASH_SHA1 3
// Out error of the stored-string exports for a wrong access code.
#define PRISM_ERROR_ACCESS 999999
// Where the stored-string exports read their settings: a key below the local
// machine, and the 32-bit value of the access code callers must pass, with
// the code in force while the value is absent.
#define PRISM_STORED_STRING_SETTINGS_KEY "Software\\Korinex\\Prism"
#define PRISM_STORED_STRING_ACCESS_CODE_VALUE "StoredStringAccessCode"
#define PRISM_STORED_STRING_ACCESS_CODE_DEFAULT 90517u

KX_EXPORT int DllGetVersion(PRISM_DLLVERSIONINFO *info);

KX_EXPORT int Uint32ToString(DWORD value, DWORD radix, char *text, int size);
KX_EXPORT int Int64ToString(const PRISM_UINT64 *value, DWORD radix, char *text, int size);
KX_EXPORT int Uint64ToString(const PRISM_UINT64 *value, DWORD radix, char *text, int size);
KX_EXPORT int StringToUint32(const char *text, DWORD *value);
KX_EXPORT int StringToInt64(const char *text, PRISM_UINT64 *value);
KX_EXPORT int StringToUint64(const char *text, PRISM_UINT64 *value);
KX_EXPORT int StringToIpAddr(const char *text, DWORD *address);
KX_EXPORT int StringToOctets(const char *text, BYTE *octets, int capacity, int *count);
KX_EXPORT int StringToOctetsEx(const char *text, BYTE *octets, int capacity, int *count);
KX_EXPORT LONGLONG TruncDouble(double value);
KX_EXPORT int CopyRegistryFolder(PRISM_HKEY destinationRoot, const char *destinationPath,
                                 PRISM_HKEY sourceRoot, const char *sourcePath, int request, int *result);
KX_EXPORT int IsIpAddress(const char *text);
KX_EXPORT int IsIpBroadcastAddress(const char *text);
KX_EXPORT int IsIp6Address(const char *text);
KX_EXPORT int IsIpxAddress(const char *text);

KX_EXPORT int PrismGetDHSharedSecret(const BYTE *peerPublic, DWORD peerLength, const BYTE *privateValue,
                                     DWORD privateLength, const BYTE *prime, DWORD primeLength,
                                     const BYTE *generator, int generatorLength, BYTE *out, DWORD capacity,
                                     DWORD *outLength, int *error);
KX_EXPORT int PrismGetKeyFromSharedSecret(const BYTE *secret, DWORD secretLength, BYTE *out, DWORD capacity,
                                          DWORD *outLength, int hashType, int privacy, int *error);
KX_EXPORT int PrismGenDHKeys(const BYTE *prime, DWORD primeLength, BYTE *privateValue, DWORD privateCapacity,
                             DWORD *privateLength, BYTE *publicValue, DWORD publicCapacity,
                             DWORD *publicLength, int *error);
KX_EXPORT int PrismPassword2LocalKey(int hashType, const BYTE *userKey, DWORD userKeyLength,
                                     const BYTE *engineId, DWORD engineIdLength, BYTE *out, DWORD capacity,
                                     DWORD *outLength, int *error);
KX_EXPORT int PrismGetPseudoRandom(DWORD count, BYTE *out, DWORD capacity, DWORD *outLength, int *error);
KX_EXPORT int PrismGenerateHash(int hashType, const BYTE *data, DWORD dataLength, BYTE *out, DWORD capacity,
                                DWORD *outLength, int *error);
KX_EXPORT int PrismTlsEB64(DWORD accessCode, const char *text, char *out, DWORD capacity, DWORD *outLength,
                           int *error);
KX_EXPORT int PrismTlsDB64(DWORD accessCode, const char *text, char *out, DWORD capacity, DWORD *outLength,
                           int *error);

KX_EXPORT int Uint32ToStringW(DWORD value, DWORD radix, WCHAR *text, int size);
KX_EXPORT int Int64ToStringW(const PRISM_UINT64 *value, DWORD radix, WCHAR *text, int size);
KX_EXPORT int Uint64ToStringW(const PRISM_UINT64 *value, DWORD radix, WCHAR *text, int size);
KX_EXPORT int StringToUint32W(const WCHAR *text, DWORD *value);
KX_EXPORT int StringToInt64W(const WCHAR *text, PRISM_UINT64 *value);
KX_EXPORT int StringToUint64W(const WCHAR *text, PRISM_UINT64 *value);
KX_EXPORT int StringToIpAddrW(const WCHAR *text, DWORD *address);
KX_EXPORT int StringToOctetsW(const WCHAR *text, BYTE *octets, int capacity, int *count);
KX_EXPORT int StringToOctetsExW(const WCHAR *text, BYTE *octets, int capacity, int *count);
KX_EXPORT int CopyRegistryFolderW(PRISM_HKEY destinationRoot, const WCHAR *destinationPath,
                                  PRISM_HKEY sourceRoot, const WCHAR *sourcePath, int request, int *result);
KX_EXPORT int IsIpAddressW(const WCHAR *text);
KX_EXPORT int IsIpBroadcastAddressW(const WCHAR *text);
KX_EXPORT int IsIp6AddressW(const WCHAR *text);
KX_EXPORT int IsIpxAddressW(const WCHAR *text);
KX_EXPORT int PrismTlsEB64W(DWORD accessCode, const WCHAR *text, WCHAR *out, DWORD capacityBytes,
                            DWORD *outLength, int *error);
KX_EXPORT int PrismTlsDB64W(DWORD accessCode, const WCHAR *text, WCHAR *out, DWORD capacityBytes,
                            DWORD *outLength, int *error);

// The ordinal table: ordinal -> export name.
struct PrismOrdinal {
  int ordinal;
  const char *name;
};

inline constexpr PrismOrdinal kPrismOrdinals[] = {
    {1, "DllGetVersion"},
    {10, "Uint32ToString"},
    {11, "Int64ToString"},
    {12, "Uint64ToString"},
    {20, "StringToUint32"},
    {21, "StringToInt64"},
    {22, "StringToUint64"},
    {23, "StringToIpAddr"},
    {24, "StringToOctets"},
    {25, "StringToOctetsEx"},
    {30, "TruncDouble"},
    {40, "CopyRegistryFolder"},
    {50, "IsIpAddress"},
    {51, "IsIpBroadcastAddress"},
    {52, "IsIp6Address"},
    {53, "IsIpxAddress"},
    {60, "PrismGetDHSharedSecret"},
    {61, "PrismGetKeyFromSharedSecret"},
    {62, "PrismGenDHKeys"},
    {63, "PrismPassword2LocalKey"},
    {64, "PrismGetPseudoRandom"},
    {65, "PrismGenerateHash"},
    {70, "Uint32ToStringW"},
    {71, "Int64ToStringW"},
    {72, "Uint64ToStringW"},
    {73, "StringToUint32W"},
    {74, "StringToInt64W"},
    {75, "StringToUint64W"},
    {76, "StringToIpAddrW"},
    {77, "StringToOctetsW"},
    {78, "StringToOctetsExW"},
    {79, "CopyRegistryFolderW"},
    {80, "IsIpAddressW"},
    {81, "IsIpBroadcastAddressW"},
    {82, "IsIp6AddressW"},
    {83, "IsIpxAddressW"},
    {84, "PrismTlsEB64W"},
    {85, "PrismTlsDB64W"},
    {100, "PrismTlsEB64"},
    {101, "PrismTlsDB64"},
};
