// Keys and KeyChange values for an agent's USM users.
#include "security/UsmKeyChange.h"

#include <algorithm>
#include <cstring>

#include "PrismCalls.h"
#include "common/MibNodeHelpers.h"

namespace {

// Prism's hash codes; the engine's password-to-key codes are the same, with 1
// (none) for a user without authentication.
int HashCode(int protocol) {
  // Zero means the protocol has no hash; PasswordToUnlocalizedKey and LocalizeKey both turn it
  // into a failure.
  switch (protocol) {
    case kKeyProtocolMd5:
      return 2;
    case kKeyProtocolSha:
      return 3;
    default:
      return 0;
  }
}

size_t DigestLength(int protocol) {
  return protocol == kKeyProtocolMd5 ? 16 : protocol == kKeyProtocolSha ? 20 : 0;
}

void Wipe(std::vector<BYTE> &octets) {
  std::fill(octets.begin(), octets.end(), BYTE(0));
}

}  // namespace

// Compares the OID with the standard identifiers for no authentication, HMAC-MD5 and HMAC-SHA. The
// table index itself becomes the protocol number, so the order of kOids has to follow the
// kKeyProtocol constants. Without a match *protocol is left alone.
bool AuthProtocolFromOid(const smiOID &oid, int *protocol) {
  static const char *const kOids[] = {"1.3.6.1.6.3.10.1.1.1", "1.3.6.1.6.3.10.1.1.2", "1.3.6.1.6.3.10.1.1.3"};
  for (int i = 0; i < 3; ++i) {
    int result = 1;
    if (CompareOidTextWithOid(kOids[i], oid, 0, &result) && result == 0) {
      *protocol = i;
      return true;
    }
  }
  return false;
}

bool PasswordToUnlocalizedKey(int protocol, const std::vector<BYTE> &password, std::vector<BYTE> *key) {
  if (password.empty()) return false;
  const int code = protocol == kKeyProtocolNone ? 1 : HashCode(protocol);
  if (code == 0) return false;
  smiOCTETS in{smiUINT32(password.size()), const_cast<BYTE *>(password.data())};
  smiOCTETS out{0, nullptr};
  if (SnmpPasswordToKeyEx(&in, smiUINT32(code), &out) != SNMPAPI_SUCCESS) return false;
  const bool ok = out.len == DigestLength(protocol) && out.ptr;
  if (ok) key->assign(out.ptr, out.ptr + out.len);
  // The engine's buffer holds key material, so it is zeroed before it is freed, also when the
  // length check failed.
  if (out.ptr) std::memset(out.ptr, 0, out.len);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &out);
  return ok;
}

bool LocalizeKey(int protocol, const std::vector<BYTE> &key, const std::vector<BYTE> &engineId,
                 std::vector<BYTE> *localized) {
  const int hash = HashCode(protocol);
  // A key whose length is not the digest length of its protocol is refused. The result is checked
  // the same way before it reaches *localized, so a failure leaves the caller's vector as it was.
  if (hash == 0 || key.size() != DigestLength(protocol) || engineId.empty()) return false;
  std::vector<BYTE> result;
  if (!PrismLocalizedKey(hash, key, engineId, &result) || result.size() != key.size()) return false;
  *localized = std::move(result);
  return true;
}

size_t KeyChangeKeyLength(int kind, int protocol) {
  // An SHA user gets 20 for authentication and 16 for privacy, an MD5 user 16 for both, and an
  // unknown protocol 0.
  const size_t length = DigestLength(protocol);
  // A privacy key of an SHA user is the first 16 octets of its localized key.
  return kind == kKeyChangePriv && length == 20 ? 16 : length;
}

// Takes both keys unlocalized and localizes them for the agent. The digest of old key plus random
// is XORed with the new key, and the value is the random followed by that result: 20 + 20 octets
// for an SHA authentication key, 16 + 16 for a privacy key. An agent that holds the old key can
// repeat the digest and recover the new one.
bool KeyChangeValueWithRandom(int kind, int protocol, const std::vector<BYTE> &oldKey,
                              const std::vector<BYTE> &newKey, const std::vector<BYTE> &engineId,
                              const std::vector<BYTE> &random, std::vector<BYTE> *value) {
  if (kind != kKeyChangeAuth && kind != kKeyChangePriv) return false;
  const size_t digest = DigestLength(protocol);
  if (digest == 0 || oldKey.size() != digest || newKey.size() != digest) return false;
  std::vector<BYTE> oldLocal, newLocal;
  if (!LocalizeKey(protocol, oldKey, engineId, &oldLocal) ||
      !LocalizeKey(protocol, newKey, engineId, &newLocal))
    return false;
  const size_t length = KeyChangeKeyLength(kind, protocol);
  // The outcome is carried in ok instead of an early return, so that the wipes at the end run on
  // failure too.
  bool ok = random.size() == length;
  std::vector<BYTE> input(oldLocal.begin(), oldLocal.begin() + std::ptrdiff_t(length));
  input.insert(input.end(), random.begin(), random.end());
  std::vector<BYTE> d;
  ok = ok && PrismDigest(HashCode(protocol), input, &d) && d.size() >= length;
  if (ok) {
    std::vector<BYTE> result(random);
    for (size_t i = 0; i < length; ++i) result.push_back(BYTE(d[i] ^ newLocal[i]));
    *value = std::move(result);
  }
  Wipe(oldLocal);
  Wipe(newLocal);
  Wipe(input);
  Wipe(d);
  return ok;
}

bool ComputeKeyChangeValue(int kind, int protocol, const std::vector<BYTE> &oldKey,
                           const std::vector<BYTE> &newKey, const std::vector<BYTE> &engineId,
                           smiOCTETS *value) {
  const size_t length = KeyChangeKeyLength(kind, protocol);
  std::vector<BYTE> random, result;
  if (length == 0 || !PrismRandomOctets(uint32_t(length), &random)) return false;
  if (!KeyChangeValueWithRandom(kind, protocol, oldKey, newKey, engineId, random, &result)) return false;
  // The descriptor is filled as the last step, so value stays untouched on failure; on success the
  // caller owns the memory.
  auto *memory = static_cast<BYTE *>(KxSnmpAllocateDescriptorMemory(smiUINT32(result.size())));
  if (!memory) return false;
  std::memcpy(memory, result.data(), result.size());
  value->ptr = memory;
  value->len = smiUINT32(result.size());
  return true;
}
