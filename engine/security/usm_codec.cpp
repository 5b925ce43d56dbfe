// The wire pieces of the user-based security model: security parameters,
// the whole SNMPv3 message, finding the digest, key localisation, HMAC-96
// and the two privacy protocols.
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "crypto/crypto.h"
#include "security/usm.h"
#include "security/v3_ber.h"

namespace conduit {

namespace {

using korinexcrypt::kMd5DigestSize;
using korinexcrypt::kSha1DigestSize;
using v3ber::PutInt;
using v3ber::PutLength;
using v3ber::PutTlv;
using v3ber::Reader;
using v3ber::ReadInt;
using v3ber::ReadOctets;
using v3ber::ReadTlv;

// Zero marks a protocol without a digest, which the callers turn into an error. The localised flag
// is masked off, so flagged protocol values can be passed directly.
size_t DigestSize(uint32_t authProtocol) {
  switch (authProtocol & ~kKeyLocalised) {
    case kAuthMd5:
      return kMd5DigestSize;
    case kAuthSha:
      return kSha1DigestSize;
    default:
      return 0;
  }
}

// HMAC with a 64-byte block: hash the key XOR 0x36 and the message, then hash the key XOR 0x5C and
// that digest, and keep the first 12 bytes. The key must not exceed 64 bytes, or the copy would
// overrun pad; ComputeHmac96 ensures this by accepting only digest-sized keys.
template <class Hash>
void Hmac96(const Octets &key, const uint8_t *message, size_t length, uint8_t out[12]) {
  uint8_t pad[64] = {};
  std::memcpy(pad, key.data(), key.size());
  uint8_t block[64];
  for (int i = 0; i < 64; ++i) block[i] = pad[i] ^ 0x36;
  uint8_t inner[kSha1DigestSize];
  Hash h;
  h.Update(block, 64);
  h.Update(message, length);
  h.Final(inner);
  for (int i = 0; i < 64; ++i) block[i] = pad[i] ^ 0x5C;
  Hash o;
  o.Update(block, 64);
  // Only the digest's real length is hashed. With MD5 that is 16 bytes, and the last four of the
  // 20-byte buffer were never written.
  o.Update(inner, sizeof(Hash) == sizeof(korinexcrypt::Md5Context) ? kMd5DigestSize : kSha1DigestSize);
  uint8_t outer[kSha1DigestSize];
  o.Final(outer);
  std::memcpy(out, outer, 12);
}

bool ComputeHmac96(uint32_t authProtocol, const Octets &key, const uint8_t *message, size_t length,
                   uint8_t out[12], int32_t *code) {
  size_t size = DigestSize(authProtocol);
  if (size == 0 || key.size() != size) {
    *code = kUsmAuthentication;
    return false;
  }
  if (size == kMd5DigestSize)
    Hmac96<korinexcrypt::Md5Context>(key, message, length, out);
  else
    Hmac96<korinexcrypt::Sha1Context>(key, message, length, out);
  return true;
}

void PutBigEndian32(uint8_t *p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

}  // namespace

// The fields are written in the fixed order that DecodeSecParams and FindAuthParams read them in.
// The size limit applies to the finished SEQUENCE with its header, and out is left empty when it
// is exceeded.
bool EncodeSecParams(const CSecParams &params, Octets *out, int32_t *code) {
  Octets body;
  PutTlv(body, 0x04, params.engineId);
  PutInt(body, params.boots);
  PutInt(body, params.time);
  PutTlv(body, 0x04, params.userName);
  PutTlv(body, 0x04, params.authParams);
  PutTlv(body, 0x04, params.privParams);
  out->clear();
  PutTlv(*out, 0x30, body);
  if (out->size() > kSecParamsBufferSize) {
    out->clear();
    *code = kUsmTooBig;
    return false;
  }
  return true;
}

// This checks the types and order of the fields, not their meaning: the 12-byte digest length, for
// instance, is enforced by FindAuthParams. On failure params may already hold the fields read
// before the bad one.
bool DecodeSecParams(const uint8_t *bytes, size_t length, CSecParams *params, int32_t *code) {
  Reader r{bytes, bytes + length};
  Reader seq{};
  if (bytes == nullptr || !ReadTlv(r, 0x30, &seq) || !ReadOctets(seq, &params->engineId) ||
      !ReadInt(seq, &params->boots) || !ReadInt(seq, &params->time) || !ReadOctets(seq, &params->userName) ||
      !ReadOctets(seq, &params->authParams) || !ReadOctets(seq, &params->privParams)) {
    *code = kUsmMalformed;
    return false;
  }
  return true;
}

bool LocaliseKey(uint32_t authProtocol, const Octets &key, const Octets &engineId, Octets *out,
                 int32_t *code) {
  size_t size = DigestSize(authProtocol);
  if (size == 0 || key.size() != size) {
    *code = kUsmAuthentication;
    return false;
  }
  // This overwrites out before the hash reads key, so the two must not be the same object.
  out->assign(size, 0);
  korinexcrypt::LocalizeKey(size, key.data(), engineId.data(), engineId.size(), out->data());
  return true;
}

// The result is not yet tied to an engine. It has the digest's length, 16 or 20 bytes, which is
// what LocaliseKey requires of its input.
bool PasswordToKey(const uint8_t *password, size_t length, uint32_t algorithm, Octets *key, int32_t *code) {
  uint32_t a = algorithm & ~kKeyLocalised;
  if ((a != kAuthMd5 && a != kAuthSha) || password == nullptr || length == 0) {
    *code = kUsmLevelMismatch;
    return false;
  }
  if (a == kAuthMd5) {
    key->assign(kMd5DigestSize, 0);
    korinexcrypt::PasswordToKeyDigest<korinexcrypt::Md5Context>(password, length, key->data());
  } else {
    key->assign(kSha1DigestSize, 0);
    korinexcrypt::PasswordToKeyDigest<korinexcrypt::Sha1Context>(password, length, key->data());
  }
  return true;
}

// The message is walked in place, so the position of the digest is simply the distance from the
// start of the buffer to the reader's pointer. The code is preset to kUsmMalformed, and the early
// returns rely on that.
bool FindAuthParams(const uint8_t *message, size_t length, size_t *offset, int32_t *code) {
  *code = kUsmMalformed;
  Reader r{message, message + length};
  Reader msg{}, header{}, secOctets{}, sec{}, skip{};
  int32_t version = 0, ignored = 0;
  if (message == nullptr || !ReadTlv(r, 0x30, &msg)) return false;
  // The version must be encoded in a single content byte, as 02 01 03. The test for three
  // remaining bytes comes first so that reading the length byte stays inside the message.
  if (msg.Left() < 3 || msg.p[1] != 1 || !ReadInt(msg, &version) || version != 3) return false;
  // The header holds the message ID, the maximum size, the flags and the security model; they are
  // stepped over, with only their types checked.
  if (!ReadTlv(msg, 0x30, &header) || !ReadInt(header, &ignored) || !ReadInt(header, &ignored) ||
      !ReadTlv(header, 0x04, &skip) || !ReadInt(header, &ignored))
    return false;
  // The security parameters are a SEQUENCE wrapped in an OCTET STRING. Engine ID, boots, time and
  // user name come before the digest.
  if (!ReadTlv(msg, 0x04, &secOctets) || !ReadTlv(secOctets, 0x30, &sec) || !ReadTlv(sec, 0x04, &skip) ||
      !ReadInt(sec, &ignored) || !ReadInt(sec, &ignored) || !ReadTlv(sec, 0x04, &skip))
    return false;
  Reader auth{};
  if (!ReadTlv(sec, 0x04, &auth)) return false;
  // Any other length, including the empty field of an unauthenticated message, counts as an
  // authentication failure rather than a malformed message.
  if (auth.Left() != 12) {
    *code = kUsmAuthentication;
    return false;
  }
  *offset = static_cast<size_t>(auth.p - message);
  *code = 0;
  return true;
}

bool SignMessage(uint32_t authProtocol, const Octets &key, uint8_t *message, size_t length, int32_t *code) {
  size_t offset = 0;
  if (!FindAuthParams(message, length, &offset, code)) return false;
  // The digest is defined over the message with these bytes at zero, so old contents must be
  // cleared before hashing. They stay zero if the HMAC then fails.
  std::memset(message + offset, 0, 12);
  uint8_t mac[12];
  if (!ComputeHmac96(authProtocol, key, message, length, mac, code)) return false;
  std::memcpy(message + offset, mac, 12);
  return true;
}

// The buffer is changed for a moment while the digest is computed, so no other thread may read it
// during the call.
bool VerifyMessage(uint32_t authProtocol, const Octets &key, uint8_t *message, size_t length, int32_t *code) {
  size_t offset = 0;
  if (!FindAuthParams(message, length, &offset, code)) return false;
  uint8_t received[12];
  std::memcpy(received, message + offset, 12);
  std::memset(message + offset, 0, 12);
  uint8_t mac[12];
  bool computed = ComputeHmac96(authProtocol, key, message, length, mac, code);
  // The received digest is put back before the result is tested, so the message is restored on
  // failure too.
  std::memcpy(message + offset, received, 12);
  if (!computed) return false;
  // Constant-time comparison: the time taken tells nothing of the digest.
  uint8_t diff = 0;
  for (int i = 0; i < 12; ++i) diff |= static_cast<uint8_t>(mac[i] ^ received[i]);
  if (diff != 0) {
    *code = kUsmAuthentication;
    return false;
  }
  return true;
}

bool DesEncrypt(const Octets &privKey, uint32_t saltHigh, uint32_t saltLow, const Octets &plaintext,
                Octets *cipher, Octets *privParams, int32_t *code) {
  // Bytes 0 to 7 are the DES key and bytes 8 to 15 the pre-IV. Anything beyond 16, as in a 20-byte
  // key localised with SHA, is unused.
  if (privKey.size() < 16) {
    *code = kUsmMalformed;
    return false;
  }
  privParams->assign(8, 0);
  PutBigEndian32(privParams->data(), saltHigh);
  PutBigEndian32(privParams->data() + 4, saltLow);
  korinexcrypt::DesKeySchedule des;
  des.Set(privKey.data());
  uint8_t chain[8];
  // The IV is the pre-IV XOR the salt. The salt travels in the privacy parameters, so the receiver
  // can rebuild the IV from its own copy of the key.
  for (int i = 0; i < 8; ++i) chain[i] = privKey[8 + i] ^ (*privParams)[i];
  // The size is rounded up to whole 8-byte blocks and filled with zeros: 20 bytes become 24, while
  // 24 stay 24 with no extra block.
  size_t padded = (plaintext.size() + 7) / 8 * 8;
  cipher->assign(padded, 0);
  std::copy(plaintext.begin(), plaintext.end(), cipher->begin());
  for (size_t off = 0; off < padded; off += 8) {
    uint8_t block[8];
    for (int i = 0; i < 8; ++i) block[i] = (*cipher)[off + i] ^ chain[i];
    // The encrypted block is written into chain, so it is both this block's output and the value
    // mixed into the next one.
    des.Encrypt(block, chain);
    std::memcpy(cipher->data() + off, chain, 8);
  }
  return true;
}

bool DesDecrypt(const Octets &privKey, const Octets &privParams, const uint8_t *cipher, size_t length,
                Octets *plaintext, int32_t *code) {
  // CBC output is made of whole blocks, so an empty cipher or one of uneven length is refused
  // before any decryption.
  if (privKey.size() < 16 || privParams.size() != 8 || length % 8 != 0 || length == 0) {
    *code = kUsmMalformed;
    return false;
  }
  korinexcrypt::DesKeySchedule des;
  des.Set(privKey.data());
  uint8_t chain[8];
  for (int i = 0; i < 8; ++i) chain[i] = privKey[8 + i] ^ privParams[i];
  plaintext->assign(length, 0);
  for (size_t off = 0; off < length; off += 8) {
    uint8_t block[8];
    des.Decrypt(cipher + off, block);
    for (int i = 0; i < 8; ++i) (*plaintext)[off + i] = block[i] ^ chain[i];
    // CBC chains on the cipher block, not the plaintext, and chain may be replaced only after the
    // XOR above has used it. The sender's padding stays in the output, where CheckScopedPdu allows
    // for it.
    std::memcpy(chain, cipher + off, 8);
  }
  return true;
}

bool AesEncrypt(const Octets &privKey, uint32_t boots, uint32_t time, uint64_t salt, const Octets &plaintext,
                Octets *cipher, Octets *privParams, int32_t *code) {
  korinexcrypt::AesKeySchedule aes;
  if (privKey.size() < 16 || !aes.Set(privKey.data(), 16)) {
    *code = kUsmMalformed;
    return false;
  }
  privParams->assign(8, 0);
  // The salt is sent high half first, and the same eight bytes form the second half of the IV.
  PutBigEndian32(privParams->data(), static_cast<uint32_t>(salt >> 32));
  PutBigEndian32(privParams->data() + 4, static_cast<uint32_t>(salt));
  uint8_t iv[16];
  // The 16-byte IV is boots, time and salt, four, four and eight bytes. AesDecrypt must build the
  // same one.
  PutBigEndian32(iv, boots);
  PutBigEndian32(iv + 4, time);
  std::memcpy(iv + 8, privParams->data(), 8);
  // CFB works as a stream, so the cipher is exactly as long as the plaintext and needs no padding.
  cipher->assign(plaintext.size(), 0);
  if (!plaintext.empty())
    korinexcrypt::AesCfb128(aes, iv, plaintext.data(), cipher->data(), plaintext.size(), false);
  return true;
}

bool AesDecrypt(const Octets &privKey, const Octets &privParams, uint32_t boots, uint32_t time,
                const uint8_t *cipher, size_t length, Octets *plaintext, int32_t *code) {
  korinexcrypt::AesKeySchedule aes;
  if (privKey.size() < 16 || privParams.size() != 8 || length == 0 || !aes.Set(privKey.data(), 16)) {
    *code = kUsmMalformed;
    return false;
  }
  // Only the salt comes from the privacy parameters. Boots and time must be those the sender used,
  // otherwise the output is garbage without any error from this function.
  uint8_t iv[16];
  PutBigEndian32(iv, boots);
  PutBigEndian32(iv + 4, time);
  std::memcpy(iv + 8, privParams.data(), 8);
  plaintext->assign(length, 0);
  korinexcrypt::AesCfb128(aes, iv, cipher, plaintext->data(), length, true);
  return true;
}

bool CheckScopedPdu(const uint8_t *bytes, size_t length, int32_t *code) {
  *code = kUsmMalformed;
  Reader r{bytes, bytes + length};
  if (bytes == nullptr || length == 0) return false;
  Reader scoped = r;
  // A leading SEQUENCE tag is unwrapped; other input is read as the bare contents. A SEQUENCE that
  // cannot be read gets SNMPAPI_OTHER_ERROR, while later failures keep the preset kUsmMalformed.
  if (r.p[0] == 0x30) {
    Reader inner{};
    if (!ReadTlv(r, 0x30, &inner)) {
      *code = SNMPAPI_OTHER_ERROR;
      return false;
    }
    scoped = inner;
  }
  Reader skip{}, pdu{}, list{};
  // The context engine ID and context name are stepped over; either may be empty.
  if (!ReadTlv(scoped, 0x04, &skip) || !ReadTlv(scoped, 0x04, &skip)) return false;
  // PDU tags are context-specific and constructed, 0xA0 to 0xBF: 0xA2 masks to 0xA0 and passes,
  // while 0x30 masks to 0x20 and fails.
  if (scoped.Left() < 2 || (scoped.p[0] & 0xE0) != 0xA0) return false;
  uint8_t tag = scoped.p[0];
  // The slack is measured to the end of the whole buffer, so it covers the cipher's padding. A PDU
  // ending at byte 97 of 104 leaves 7 and passes; one ending at 95 leaves 9 and fails.
  if (!ReadTlv(scoped, tag, &pdu) || r.end - pdu.end > 8) return false;
  int32_t ignored = 0;
  if (!ReadInt(pdu, &ignored) || !ReadInt(pdu, &ignored) || !ReadInt(pdu, &ignored)) return false;
  if (!ReadTlv(pdu, 0x30, &list) || r.end - list.end > 8) return false;
  // Each entry must be a SEQUENCE of an object identifier and one well-formed value, whose type is
  // not judged. The two-byte test guards the read of the value's tag. An empty list passes.
  while (list.Left() > 0) {
    Reader vb{}, name{};
    if (!ReadTlv(list, 0x30, &vb) || !ReadTlv(vb, 0x06, &name) || vb.Left() < 2) return false;
    Reader value{};
    if (!ReadTlv(vb, vb.p[0], &value)) return false;
  }
  *code = 0;
  return true;
}

bool BuildWholeMessage(int32_t msgId, uint8_t flags, uint32_t securityModel, const Octets &secParams,
                       const Octets &msgData, uint32_t maxSize, Octets *out, int32_t *code) {
  Octets header;
  PutInt(header, msgId);
  // The size announced to the peer is this constant, whatever maxSize limits the message being
  // built to.
  PutInt(header, kMsgMaxSize);
  PutTlv(header, 0x04, &flags, 1);
  PutInt(header, securityModel);
  Octets body;
  PutInt(body, 3);
  PutTlv(body, 0x30, header);
  PutTlv(body, 0x04, secParams);
  // The data is appended without a header because it already carries its own tag and length, in
  // both the plaintext and the enciphered form.
  body.insert(body.end(), msgData.begin(), msgData.end());
  out->clear();
  PutTlv(*out, 0x30, body);
  if (out->size() >= maxSize) {
    out->clear();
    *code = kUsmTooBig;
    return false;
  }
  return true;
}

}  // namespace conduit
