// Prism's octet and number conversions under names of their own: Prism's
// header and the engine's both declare DllGetVersion, so no file includes
// the two together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// Numbers separated by blanks or punctuation as octets, at most capacity of
// them; false when none is read or there are too many.
[[nodiscard]] bool PrismOctetsFromText(const std::string &text, int capacity, std::vector<BYTE> *octets);
// A decimal number after leading blanks that fits 32 bits.
[[nodiscard]] bool PrismUint32FromText(const std::string &text, uint32_t *value);
// The same with every number at most 255.
[[nodiscard]] bool PrismOctetsFromTextStrict(const std::string &text, int capacity,
                                             std::vector<BYTE> *octets);

// Prism's crypto session calls; each opens and closes its own session.
// The localized key H(key || engineId || key) for hash 2 (MD5) or 3 (SHA-1).
[[nodiscard]] bool PrismLocalizedKey(int hash, const std::vector<BYTE> &key,
                                     const std::vector<BYTE> &engineId, std::vector<BYTE> *localized);
// count octets of the library's random source (drawn from the operating system's).
[[nodiscard]] bool PrismRandomOctets(uint32_t count, std::vector<BYTE> *octets);
// The digest of data with hash 2 (MD5) or 3 (SHA-1).
[[nodiscard]] bool PrismDigest(int hash, const std::vector<BYTE> &data, std::vector<BYTE> *digest);
// A Diffie-Hellman pair for the prime and base 2: a 1024-bit random value and
// 2^random mod prime.
[[nodiscard]] bool PrismDiffieHellmanPair(const std::vector<BYTE> &prime, std::vector<BYTE> *random,
                                          std::vector<BYTE> *publicValue);
