// The session table and the handle interface over it. The lock guards only
// the table and the busy flags; it is never held while an algorithm runs.
#include "crypto/crypt_session.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "crypto/ciphers.h"
#include "crypto/dh_key_change.h"
#include "crypto/hashes.h"

namespace korinexcrypt {

namespace {

// The table owns its objects, keyed by the id each took at construction. Hold lock for any access
// to sessions or to an object's busy flag.
struct SessionTable {
  std::mutex lock;
  std::map<int32_t, std::unique_ptr<CCryptObject>> sessions;
};

// Because the table is never destroyed, code that runs during process exit can still use it.
SessionTable &Table() {
  static SessionTable *table = new SessionTable;  // lives until the process ends
  return *table;
}

// Returns null both for an unknown type and for failed memory, since new does not throw here. Only
// the Diffie-Hellman class takes createParameter in its constructor.
std::unique_ptr<CCryptObject> Construct(uint32_t type, uint32_t createParameter) {
  switch (type) {
    case kCryptMd5:
      return std::unique_ptr<CCryptObject>(new (std::nothrow) CMd5);
    case kCryptDes:
      return std::unique_ptr<CCryptObject>(new (std::nothrow) CCbcDes);
    case kCryptSha:
      return std::unique_ptr<CCryptObject>(new (std::nothrow) CSha);
    case kCryptBlowfish:
      return std::unique_ptr<CCryptObject>(new (std::nothrow) CBlowfish);
    case kCryptDiffieHellman:
      return std::unique_ptr<CCryptObject>(new (std::nothrow) CDHKeyChange(createParameter));
    case kCryptPseudoRandom:
      return std::unique_ptr<CCryptObject>(new (std::nothrow) CPseudoRand);
    case kCryptAes:
      return std::unique_ptr<CCryptObject>(new (std::nothrow) CCfbAes);
    default:
      return nullptr;
  }
}

// Tells CryptCreateSession which of Construct's two null cases occurred. The list must match the
// switch there: a type missing here would have an allocation failure reported as an unknown type.
bool KnownType(uint32_t type) {
  return type == kCryptMd5 || type == kCryptDes || type == kCryptSha || type == kCryptBlowfish ||
         type == kCryptDiffieHellman || type == kCryptPseudoRandom || type == kCryptAes;
}

// Marks the session busy, runs op on it and clears the flag again.
template <class Op>
int RunOperation(uint32_t sessionId, CryptParams *block, int32_t *error, Op op) {
  SessionTable &table = Table();
  const auto id = static_cast<int32_t>(sessionId);
  CCryptObject *object = nullptr;
  {
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.sessions.find(id);
    if (it != table.sessions.end()) {
      object = it->second.get();
      // Set under the lock, before the algorithm starts; CryptCloseSession refuses with kCryptBusy
      // while it sees the flag.
      object->busy = 1;
    }
  }
  if (!object) {
    SetCryptError(error, kCryptNoSession);
    return 0;
  }
  // A null block is stopped here, so op is not called and *error stays as it was. The session
  // classes may therefore dereference block when they are reached through this path.
  bool ok = block != nullptr && op(object, block, error);
  {
    std::lock_guard<std::mutex> guard(table.lock);
    // Looks the id up again under the lock rather than reusing the earlier iterator.
    auto it = table.sessions.find(id);
    if (it != table.sessions.end()) it->second->busy = 0;
  }
  return ok ? 1 : 0;
}

}  // namespace

int CryptCreateSession(uint32_t type, uint32_t createParameter, uint32_t, int32_t *sessionId,
                       int32_t *error) {
  SetCryptError(error, kCryptOk);
  // Callers see -1 on every failure path, since the real id is stored only at the end.
  if (sessionId) *sessionId = -1;
  std::unique_ptr<CCryptObject> object;
  {
    std::lock_guard<std::mutex> guard(Table().lock);
    object = Construct(type, createParameter);
  }
  if (!object) {
    SetCryptError(error, KnownType(type) ? kCryptOutOfMemory : kCryptUnknownType);
    return 0;
  }
  // Runs without the lock, while no other caller can find the object. On failure the unique_ptr
  // deletes it.
  if (!object->Init(createParameter, error)) return 0;
  // The id must be read before the move below empties the pointer.
  const int32_t id = object->Id();
  {
    std::lock_guard<std::mutex> guard(Table().lock);
    Table().sessions[id] = std::move(object);
  }
  if (sessionId) *sessionId = id;
  return 1;
}

int CryptCloseSession(uint32_t sessionId, int32_t *error) {
  SetCryptError(error, kCryptOk);
  // Declared outside the locked block so that the object's destructor runs after the lock is
  // released.
  std::unique_ptr<CCryptObject> doomed;
  {
    std::lock_guard<std::mutex> guard(Table().lock);
    auto it = Table().sessions.find(static_cast<int32_t>(sessionId));
    if (it == Table().sessions.end()) {
      SetCryptError(error, kCryptNoSession);
      return 0;
    }
    if (it->second->busy) {
      SetCryptError(error, kCryptBusy);
      return 0;
    }
    doomed = std::move(it->second);
    Table().sessions.erase(it);
  }
  return 1;
}

// Clears *error first, so a code found afterwards comes from this call. CryptReverse does the
// same.
int CryptProcess(uint32_t sessionId, CryptParams *block, int32_t *error) {
  SetCryptError(error, kCryptOk);
  return RunOperation(sessionId, block, error,
                      [](CCryptObject *o, CryptParams *b, int32_t *e) { return o->Process(b, e); });
}

int CryptReverse(uint32_t sessionId, CryptParams *block, int32_t *error) {
  SetCryptError(error, kCryptOk);
  return RunOperation(sessionId, block, error,
                      [](CCryptObject *o, CryptParams *b, int32_t *e) { return o->Reverse(b, e); });
}

// Unlike CryptProcess, this and the four calls below do not reset *error; after success it may
// still hold an older code, so go by the return value.
int CryptPasswordToKey(uint32_t sessionId, CryptParams *block, int32_t *error) {
  return RunOperation(sessionId, block, error,
                      [](CCryptObject *o, CryptParams *b, int32_t *e) { return o->PasswordToKey(b, e); });
}

int CryptKeyFromSharedSecret(uint32_t sessionId, CryptParams *block, int32_t *error) {
  return RunOperation(sessionId, block, error, [](CCryptObject *o, CryptParams *b, int32_t *e) {
    return o->KeyFromSharedSecret(b, e);
  });
}

int CryptGenerateRandom(uint32_t sessionId, CryptParams *block, int32_t *error) {
  return RunOperation(sessionId, block, error,
                      [](CCryptObject *o, CryptParams *b, int32_t *e) { return o->GenerateRandom(b, e); });
}

int CryptComputeSharedSecret(uint32_t sessionId, CryptParams *block, int32_t *error) {
  return RunOperation(sessionId, block, error, [](CCryptObject *o, CryptParams *b, int32_t *e) {
    return o->ComputeSharedSecret(b, e);
  });
}

int CryptComputePublicValue(uint32_t sessionId, CryptParams *block, int32_t *error) {
  return RunOperation(sessionId, block, error, [](CCryptObject *o, CryptParams *b, int32_t *e) {
    return o->ComputePublicValue(b, e);
  });
}

// Frees a buffer made by SetCryptOutput and nulls the field, so a second call on the same field
// frees null, which does nothing. It returns 1 even for a null argument.
int CryptFreeOutput(uint8_t **outputField) {
  if (outputField) {
    std::free(*outputField);
    *outputField = nullptr;
  }
  return 1;
}

size_t CryptSessionCount() {
  std::lock_guard<std::mutex> guard(Table().lock);
  return Table().sessions.size();
}

}  // namespace korinexcrypt
