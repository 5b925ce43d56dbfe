// Prism's key, hash, Diffie-Hellman and pseudo-random exports: each opens one
// crypto session, runs one or two operations, copies the output into the
// caller's buffer when it fits, and closes the session.
#include <cstring>
#include <new>
#include <vector>

#include "crypt_session_guard.h"
#include "crypto/crypt_params.h"
#include "prism/prism.h"

using namespace korinexcrypt;
using prism::CryptBlock;
using prism::CryptSessionGuard;

namespace {

template <class T>
void Store(T *target, T value) {
  if (target) *target = value;
}

// Copies the block's output when it is not empty and fits.
bool CopyOut(const CryptParams &block, BYTE *out, DWORD capacity, DWORD *outLength) {
  if (!block.output || block.outputLength == 0 || block.outputLength > capacity || !out) return false;
  std::memcpy(out, block.output, block.outputLength);
  Store(outLength, DWORD(block.outputLength));
  return true;
}

int HashSessionType(int hashType) {
  if (hashType == PRISM_HASH_MD5) return kCryptMd5;
  if (hashType == PRISM_HASH_SHA1) return kCryptSha;
  return 0;
}

}  // namespace

KX_EXPORT int PrismGetDHSharedSecret(const BYTE *peerPublic, DWORD peerLength, const BYTE *privateValue,
                                     DWORD privateLength, const BYTE *prime, DWORD primeLength,
                                     const BYTE *generator, int generatorLength, BYTE *out, DWORD capacity,
                                     DWORD *outLength, int *error) {
  Store(outLength, DWORD(0));
  Store(error, 0);
  uint32_t g = 0;
  for (int i = 0; generator && i < generatorLength; ++i) g = (g << 8) | generator[i];
  CryptSessionGuard session(kCryptDiffieHellman, 0, error);
  if (!session.Ok()) return 0;
  CryptBlock block;
  block.algorithm = kCryptDiffieHellman;
  block.key = peerPublic;
  block.keyLength = peerLength;
  block.input = privateValue;
  block.inputLength = privateLength;
  block.iv = const_cast<BYTE *>(prime);  // read only by this operation
  block.ivLength = primeLength;
  block.generator = g;
  block.bits = int16_t(uint16_t(primeLength * 8));
  if (!CryptComputeSharedSecret(session.Id(), &block, error)) return 0;
  return CopyOut(block, out, capacity, outLength) ? 1 : 0;
}

KX_EXPORT int PrismGetKeyFromSharedSecret(const BYTE *secret, DWORD secretLength, BYTE *out, DWORD capacity,
                                          DWORD *outLength, int hashType, int privacy, int *error) {
  if (secretLength > 200000 || (!secret && secretLength)) return 0;
  std::vector<BYTE> copy;
  try {
    copy.assign(secret, secret + secretLength);
  } catch (const std::bad_alloc &) {
    return 0;
  }
  Store(outLength, DWORD(0));
  Store(error, 0);
  int16_t bits = 0;
  if (hashType == PRISM_HASH_MD5)
    bits = 128;
  else if (hashType == PRISM_HASH_SHA1)
    bits = 160;
  else
    return 0;
  CryptSessionGuard session(kCryptDiffieHellman, privacy == 0 ? 1 : 2, error);
  if (!session.Ok()) return 0;
  CryptBlock block;
  block.algorithm = kCryptDiffieHellman;
  block.input = copy.data();
  block.inputLength = secretLength;
  block.bits = bits;
  if (!CryptKeyFromSharedSecret(session.Id(), &block, error)) return 0;
  if (block.outputLength != uint32_t(bits / 8)) return 0;
  return CopyOut(block, out, capacity, outLength) ? 1 : 0;
}

KX_EXPORT int PrismGenDHKeys(const BYTE *prime, DWORD primeLength, BYTE *privateValue, DWORD privateCapacity,
                             DWORD *privateLength, BYTE *publicValue, DWORD publicCapacity,
                             DWORD *publicLength, int *error) {
  Store(privateLength, DWORD(0));
  Store(publicLength, DWORD(0));
  Store(error, 0);
  CryptSessionGuard session(kCryptDiffieHellman, 0, error);
  if (!session.Ok()) return 0;
  CryptBlock random;
  random.algorithm = kCryptDiffieHellman;
  random.bits = 1024;
  if (!CryptGenerateRandom(session.Id(), &random, error)) return 0;
  if (!CopyOut(random, privateValue, privateCapacity, privateLength)) return 0;
  CryptBlock power;
  power.algorithm = kCryptDiffieHellman;
  power.bits = 1024;
  power.generator = 2;
  power.iv = const_cast<BYTE *>(prime);  // read only by this operation
  power.ivLength = primeLength;
  power.input = random.output;
  power.inputLength = random.outputLength;
  if (!CryptComputePublicValue(session.Id(), &power, error)) return 0;
  return CopyOut(power, publicValue, publicCapacity, publicLength) ? 1 : 0;
}

KX_EXPORT int PrismPassword2LocalKey(int hashType, const BYTE *userKey, DWORD userKeyLength,
                                     const BYTE *engineId, DWORD engineIdLength, BYTE *out, DWORD capacity,
                                     DWORD *outLength, int *error) {
  Store(outLength, DWORD(0));
  Store(error, 0);
  const int type = HashSessionType(hashType);
  const DWORD keyLength = type == kCryptMd5 ? 16 : 20;
  if (!type || userKeyLength != keyLength || !userKey || (!engineId && engineIdLength) ||
      engineIdLength > 0x7fffffff - 2 * keyLength)
    return 0;
  std::vector<BYTE> joined;
  try {
    joined.reserve(2 * keyLength + engineIdLength);
  } catch (const std::bad_alloc &) {
    Store(error, int(kCryptOutOfMemory));
    return 0;
  }
  joined.insert(joined.end(), userKey, userKey + keyLength);
  if (engineIdLength) joined.insert(joined.end(), engineId, engineId + engineIdLength);
  joined.insert(joined.end(), userKey, userKey + keyLength);
  CryptSessionGuard session(uint32_t(type), 0, error);
  if (!session.Ok()) return 0;
  CryptBlock block;
  block.algorithm = uint32_t(type);
  block.input = joined.data();
  block.inputLength = uint32_t(joined.size());
  if (!CryptProcess(session.Id(), &block, error)) return 0;
  if (block.outputLength != keyLength) return 0;
  return CopyOut(block, out, capacity, outLength) ? 1 : 0;
}

KX_EXPORT int PrismGetPseudoRandom(DWORD count, BYTE *out, DWORD capacity, DWORD *outLength, int *error) {
  Store(outLength, DWORD(0));
  Store(error, 0);
  // The bit count travels as 16 bits; a count whose bits do not fit is
  // refused instead of wrapping to a smaller request.
  if (count == 0 || count > 0xFFFF / 8) {
    Store(error, int(kCryptInvalidParameter));
    return 0;
  }
  CryptSessionGuard session(kCryptDiffieHellman, 0, error);
  if (!session.Ok()) return 0;
  CryptBlock block;
  block.algorithm = kCryptDiffieHellman;
  block.bits = int16_t(uint16_t(count * 8));
  if (!CryptGenerateRandom(session.Id(), &block, error)) return 0;
  return CopyOut(block, out, capacity, outLength) ? 1 : 0;
}

KX_EXPORT int PrismGenerateHash(int hashType, const BYTE *data, DWORD dataLength, BYTE *out, DWORD capacity,
                                DWORD *outLength, int *error) {
  Store(outLength, DWORD(0));
  Store(error, 0);
  const int type = HashSessionType(hashType);
  if (!type) return 0;
  CryptSessionGuard session(uint32_t(type), 0, error);
  if (!session.Ok()) return 0;
  CryptBlock block;
  block.algorithm = uint32_t(type);
  block.input = data;
  block.inputLength = dataLength;
  if (!CryptProcess(session.Id(), &block, error)) return 0;
  return CopyOut(block, out, capacity, outLength) ? 1 : 0;
}
