// Sable's object types over the crypto library: the block is handed to the
// library's classes and their output is passed back to the caller.
#include "sable_objects.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "crypto/crypto.h"
#include "prime_search.h"

namespace KxSnmpCrypt {

using korinexcrypt::CryptParams;

// RunOnBlock copies the caller's block into a CryptParams byte by byte, so the two structures must
// stay equal in size and also keep each field at the same offset, which a size check alone does
// not show.
static_assert(sizeof(CryptParams) == sizeof(SABLE_PARAMS));

namespace {

// Runs a crypto-library operation on a copy of the block and writes the
// output fields back on success, so a refused block stays unchanged.
template <class Op>
bool RunOnBlock(SABLE_PARAMS *params, int32_t *error, Op op) {
  CryptParams block;
  std::memcpy(&block, params, sizeof block);
  // The operation starts with no output buffer, so whatever pointer the caller left in the block
  // never reaches the library.
  block.output = nullptr;
  block.outputLength = 0;
  *error = 0;
  if (!op(&block, error)) {
    // RunOperation ignores the bool and judges by the code alone, so a refusal that left the code
    // at 0 would reach the caller as success.
    if (*error == 0) *error = SABLE_ERROR_ACTION;
    return false;
  }
  // Only these two fields travel back, yet the copy shares the caller's pointers, so bytes written
  // through iv do reach the caller. The previous output pointer is overwritten, not freed; the new
  // buffer belongs to the caller until SableFreeDescriptor.
  params->output = block.output;
  params->outputLength = block.outputLength;
  return true;
}

// For the operations that read the caller's block directly instead of going through RunOnBlock.
// params must not be null, which RunOperation has checked by then.
bool CheckSize(const SABLE_PARAMS *params, int32_t *error) {
  if (params->size != korinexcrypt::kCryptParamsSize) {
    *error = SABLE_ERROR_PARAMETER;
    return false;
  }
  return true;
}

class CSnmpMd5 : public CSnmpCryptObject {
 public:
  bool Encrypt(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return md5_.Process(b, err); });
  }
  // Succeeds without touching the block, so output and outputLength keep the caller's values.
  bool Decrypt(SABLE_PARAMS *, int32_t *e) override {
    *e = 0;
    return true;
  }
  bool Password2Key(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return md5_.PasswordToKey(b, err); });
  }

 private:
  korinexcrypt::CMd5 md5_;
};

// Decrypt is not overridden here, so unlike the MD5 object this one answers it with
// SABLE_ERROR_INTERNAL.
class CSha : public CSnmpCryptObject {
 public:
  bool Encrypt(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return sha_.Process(b, err); });
  }
  bool Password2Key(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return sha_.PasswordToKey(b, err); });
  }

 private:
  // The namespace is needed: inside this class the bare name CSha means the class itself.
  korinexcrypt::CSha sha_;
};

class CCbcDes : public CSnmpCryptObject {
 public:
  bool Encrypt(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return des_.Process(b, err); });
  }
  bool Decrypt(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return des_.Reverse(b, err); });
  }

 private:
  korinexcrypt::CCbcDes des_;
};

class CCfbAes : public CSnmpCryptObject {
 public:
  bool Encrypt(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return aes_.Process(b, err); });
  }
  bool Decrypt(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return aes_.Reverse(b, err); });
  }

 private:
  korinexcrypt::CCfbAes aes_;
};

class CDHKeyChange : public CSnmpCryptObject {
 public:
  // The mode is used twice: dh_ is built with it, and mode_ keeps it for the choice of salt in
  // PBKDF2.
  explicit CDHKeyChange(uint32_t mode) : mode_(mode), dh_(mode) {}

  bool GetPseudoRandom(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return dh_.GenerateRandom(b, err); });
  }
  bool GenDHPublic(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return dh_.ComputePublicValue(b, err); });
  }
  bool GenDHSharedSecret(SABLE_PARAMS *p, int32_t *e) override {
    return RunOnBlock(p, e, [this](CryptParams *b, int32_t *err) { return dh_.ComputeSharedSecret(b, err); });
  }
  bool GetPrime(SABLE_PARAMS *p, int32_t *e) override;
  bool PBKDF2(SABLE_PARAMS *p, int32_t *e) override;

 private:
  uint32_t mode_;
  korinexcrypt::CDHKeyChange dh_;
};

// Draws random odd start values until FindPrime finds a probable prime above one of them. The
// number of rounds has no limit, and progress goes to stdout: one '@' for each start given up, '!'
// at the end.
bool CDHKeyChange::GetPrime(SABLE_PARAMS *p, int32_t *e) {
  *e = 0;
  if (!CheckSize(p, e)) return false;
  if (p->bits == 0) {
    *e = SABLE_ERROR_PARAMETER;
    return false;
  }
  // Rounds up to whole 32-bit words: 100 bits give 131 / 32 = 4 words. The cast to uint16_t reads
  // a negative count as 32768 to 65535; sign extension would turn it into an enormous size.
  const size_t words = (size_t(uint16_t(p->bits)) + 31) / 32;
  CBigInt search, prime;
  for (;;) {
    CBigInt start = CBigInt::Random(words);
    start.SetLowestBit();
    // The 0 for bits is not looked at because a start value is given. search can serve every
    // round, since FindPrime sets its residues and step anew.
    if (FindPrime(search, 0, prime, &start)) break;
    std::fputc('@', stdout);
  }
  std::fputc('!', stdout);
  std::fflush(stdout);
  const std::vector<uint8_t> bytes = prime.ToBytesLE();
  CryptParams block{};
  if (!korinexcrypt::SetCryptOutput(&block, bytes.data(), bytes.size(), e)) {
    // Unlike in RunOnBlock, a failure here does change the caller's block: output becomes null
    // while outputLength stays.
    p->output = nullptr;
    return false;
  }
  p->output = block.output;
  p->outputLength = block.outputLength;
  return true;
}

// The key derivation of the Diffie-Hellman key change: PBKDF2 with
// HMAC-SHA1, 500 iterations and the salt chosen by the object's mode. Keys
// (passwords) longer than 20 bytes enter the HMAC as their SHA-1 digest,
// which keeps the keys of earlier releases of the library.
bool CDHKeyChange::PBKDF2(SABLE_PARAMS *p, int32_t *e) {
  *e = 0;
  if (!CheckSize(p, e)) return false;
  // The division drops odd bits, so 128 to 135 all give 16 bytes and 160 to 167 give 20. Others,
  // such as 192 (24 bytes) or a negative count, are refused below.
  const int keyLength = p->bits / 8;
  if (!p->input || p->inputLength == 0 || (keyLength != 16 && keyLength != 20)) {
    *e = SABLE_ERROR_PARAMETER;
    return false;
  }
  std::vector<uint8_t> key;
  try {
    // Mode 1 selects the first salt and every other mode the second. A full SHA-1 block is derived
    // whichever key length was asked for.
    if (!korinexcrypt::Pbkdf2HmacSha1(p->input, p->inputLength,
                                      mode_ == 1 ? korinexcrypt::kAuthKeySalt : korinexcrypt::kPrivKeySalt,
                                      korinexcrypt::kKeyDerivationIterations, korinexcrypt::kSha1DigestSize,
                                      key, e, korinexcrypt::kSha1DigestSize))
      return false;
  } catch (const std::bad_alloc &) {
    *e = SABLE_ERROR_MEMORY;
    return false;
  }
  // One 20-byte block and 20 bytes more of room, as callers of the library
  // have always received.
  key.resize(2 * korinexcrypt::kSha1DigestSize, 0);
  CryptParams block{};
  if (!korinexcrypt::SetCryptOutput(&block, key.data(), key.size(), e)) return false;
  p->output = block.output;
  // The length reported is the key's, not the buffer's: for 128 bits it is 16, although the
  // 40-byte buffer goes on with the last 4 derived bytes and 20 zeros.
  p->outputLength = uint32_t(keyLength);
  return true;
}

}  // namespace

// The base versions refuse every operation, so an object type overrides just those it supports,
// and a call on the wrong type ends with code 94 and an unchanged block.
bool CSnmpCryptObject::Encrypt(SABLE_PARAMS *, int32_t *error) {
  *error = SABLE_ERROR_INTERNAL;
  return false;
}
bool CSnmpCryptObject::Decrypt(SABLE_PARAMS *, int32_t *error) {
  *error = SABLE_ERROR_INTERNAL;
  return false;
}
bool CSnmpCryptObject::Password2Key(SABLE_PARAMS *, int32_t *error) {
  *error = SABLE_ERROR_INTERNAL;
  return false;
}
bool CSnmpCryptObject::GetPseudoRandom(SABLE_PARAMS *, int32_t *error) {
  *error = SABLE_ERROR_INTERNAL;
  return false;
}
bool CSnmpCryptObject::GetPrime(SABLE_PARAMS *, int32_t *error) {
  *error = SABLE_ERROR_INTERNAL;
  return false;
}
bool CSnmpCryptObject::GenDHSharedSecret(SABLE_PARAMS *, int32_t *error) {
  *error = SABLE_ERROR_INTERNAL;
  return false;
}
bool CSnmpCryptObject::GenDHPublic(SABLE_PARAMS *, int32_t *error) {
  *error = SABLE_ERROR_INTERNAL;
  return false;
}
bool CSnmpCryptObject::PBKDF2(SABLE_PARAMS *, int32_t *error) {
  *error = SABLE_ERROR_INTERNAL;
  return false;
}

// Null means either an unknown type or a failed allocation. SableCreate tells them apart with its
// own list of types, so a type added here must be added there too, or running out of memory would
// be reported as SABLE_ERROR_TYPE.
std::unique_ptr<CSnmpCryptObject> MakeObject(uint32_t type, uint32_t mode) {
  switch (type) {
    case SABLE_TYPE_MD5:
      return std::unique_ptr<CSnmpCryptObject>(new (std::nothrow) CSnmpMd5);
    case SABLE_TYPE_DES:
      return std::unique_ptr<CSnmpCryptObject>(new (std::nothrow) CCbcDes);
    case SABLE_TYPE_SHA1:
      return std::unique_ptr<CSnmpCryptObject>(new (std::nothrow) CSha);
    case SABLE_TYPE_DH:
      // The only type that takes the mode; for the others it is ignored.
      return std::unique_ptr<CSnmpCryptObject>(new (std::nothrow) CDHKeyChange(mode));
    case SABLE_TYPE_AES:
      return std::unique_ptr<CSnmpCryptObject>(new (std::nothrow) CCfbAes);
    default:
      return nullptr;
  }
}

}  // namespace KxSnmpCrypt
