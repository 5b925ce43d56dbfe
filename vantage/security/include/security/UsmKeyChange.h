// Key changes of an agent's USM users: keys from passwords, their
// localization with the agent's engine identifier and the KeyChange value
// (RFC 3414) written into usmUserAuthKeyChange or usmUserPrivKeyChange.
#pragma once

#include <string>
#include <vector>

#include "conduit/conduit.h"

// Authentication protocol numbers of the key change.
enum : int { kKeyProtocolNone = 0, kKeyProtocolMd5 = 1, kKeyProtocolSha = 2 };
// What a KeyChange value changes.
enum : int { kKeyChangeAuth = 1, kKeyChangePriv = 2 };

// The protocol number of usmNoAuthProtocol, usmHMACMD5AuthProtocol or
// usmHMACSHAAuthProtocol; false for any other OID.
[[nodiscard]] bool AuthProtocolFromOid(const smiOID &oid, int *protocol);

// The unlocalized key Ku of the password octets (RFC 3414 password to key);
// protocol none gives no key.
[[nodiscard]] bool PasswordToUnlocalizedKey(int protocol, const std::vector<BYTE> &password,
                                            std::vector<BYTE> *key);

// H(key || engineId || key), the key localized for the engine.
[[nodiscard]] bool LocalizeKey(int protocol, const std::vector<BYTE> &key, const std::vector<BYTE> &engineId,
                               std::vector<BYTE> *localized);

// The KeyChange value r || (H(old localized key || r) XOR new localized key)
// with the random part given: r must have the key length (16 for MD5 and for
// privacy keys, 20 for an SHA authentication key).
[[nodiscard]] bool KeyChangeValueWithRandom(int kind, int protocol, const std::vector<BYTE> &oldKey,
                                            const std::vector<BYTE> &newKey,
                                            const std::vector<BYTE> &engineId,
                                            const std::vector<BYTE> &random, std::vector<BYTE> *value);

// The KeyChange value of two unlocalized keys with r from the random source;
// value is engine memory that the caller frees with SnmpFreeDescriptor.
[[nodiscard]] bool ComputeKeyChangeValue(int kind, int protocol, const std::vector<BYTE> &oldKey,
                                         const std::vector<BYTE> &newKey, const std::vector<BYTE> &engineId,
                                         smiOCTETS *value);

// The length of the keys that a KeyChange value of this kind and protocol
// changes (half the value), 0 for a protocol without keys.
[[nodiscard]] size_t KeyChangeKeyLength(int kind, int protocol);
