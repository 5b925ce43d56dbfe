// CCryptObject: id numbering and the default (not provided) operations.
#include "crypto/crypt_object.h"

#include <cstdlib>
#include <cstring>

namespace korinexcrypt {

namespace {
// Shared by all objects in the process. Being atomic, it lets objects be constructed on several
// threads without a lock and still take different ids; the first is 1.
std::atomic<uint32_t> g_idCounter{0};
}

CCryptObject::CCryptObject() : id_(static_cast<int32_t>(g_idCounter.fetch_add(1) + 1)) {}
CCryptObject::~CCryptObject() = default;

// Accepts any parameter. CryptCreateSession calls this before the object enters the session table,
// so a class that returns false here never becomes a session.
bool CCryptObject::Init(uint32_t, int32_t *) {
  return true;
}

bool CCryptObject::Reserved1(int32_t *error) {
  SetCryptError(error, kCryptNotProvided);
  return false;
}

// Classes override only the operations they offer; the rest fail with kCryptNotProvided.
bool CCryptObject::Process(CryptParams *, int32_t *error) {
  SetCryptError(error, kCryptNotProvided);
  return false;
}

bool CCryptObject::Reverse(CryptParams *, int32_t *error) {
  SetCryptError(error, kCryptNotProvided);
  return false;
}

bool CCryptObject::Reserved2(CryptParams *, int32_t *error) {
  SetCryptError(error, kCryptNotProvided);
  return false;
}

bool CCryptObject::Reserved3(CryptParams *, int32_t *error, void *, void *) {
  SetCryptError(error, kCryptNotProvided);
  return false;
}

// This and the five defaults below fail without touching *error, so a caller sees only the false
// result.
bool CCryptObject::PasswordToKey(CryptParams *, int32_t *) {
  return false;
}
bool CCryptObject::KeyFromSharedSecret(CryptParams *, int32_t *) {
  return false;
}
bool CCryptObject::GenerateRandom(CryptParams *, int32_t *) {
  return false;
}
bool CCryptObject::GeneratePrime(CryptParams *, int32_t *) {
  return false;
}
bool CCryptObject::ComputeSharedSecret(CryptParams *, int32_t *) {
  return false;
}
bool CCryptObject::ComputePublicValue(CryptParams *, int32_t *) {
  return false;
}

// Lets callers pass a null error pointer when they do not want the code.
void SetCryptError(int32_t *error, int32_t code) {
  if (error) *error = code;
}

// Gives the block a new buffer of n bytes, which the caller owns and releases with
// CryptFreeOutput. With null data the buffer is left uninitialised for the caller to fill, as
// CCfbAes::Run does. On failure the block is unchanged.
bool SetCryptOutput(CryptParams *block, const uint8_t *data, size_t n, int32_t *error) {
  if (n > UINT32_MAX) {
    SetCryptError(error, kCryptInvalidParameter);
    return false;
  }
  // It has to be malloc, because CryptFreeOutput uses free. Asking for at least one byte makes an
  // empty result a non-null pointer too.
  auto *buffer = static_cast<uint8_t *>(std::malloc(n ? n : 1));
  if (!buffer) {
    SetCryptError(error, kCryptOutOfMemory);
    return false;
  }
  if (data && n) std::memcpy(buffer, data, n);
  block->output = buffer;
  block->outputLength = static_cast<uint32_t>(n);
  return true;
}

bool CheckCryptBlock(const CryptParams *block, int32_t *error) {
  if (!block || block->size != kCryptParamsSize) {
    SetCryptError(error, kCryptInvalidParameter);
    return false;
  }
  return true;
}

}  // namespace korinexcrypt
