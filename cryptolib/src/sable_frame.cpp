// Sable's exported frame: the object table and its lock, the per-thread last
// error, the error texts, the vendor and version records, and the operation
// exports that look a handle up and run the object's operation outside the
// lock.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "crypto/crypt_session.h"
#include "platform/maker.h"
#include "sable/sable.h"
#include "sable_objects.h"

using KxSnmpCrypt::CSnmpCryptObject;

namespace {

// The maker's details in the vendor record.
constexpr DWORD kEnterpriseNumber = kx::kEnterpriseNumber;
constexpr char kVendorName[] = "Korinex, Germany";
constexpr char kWebAddress[] = "https://www.korinex.example";
constexpr char kContactAddress[] = "support@korinex.example";

thread_local int32_t t_lastError = 0;

// Copies SIZE bytes between the caller's memory and the library's through a
// pipe, for the arguments whose addresses the caller gives for the library
// to read or write: the system reports an address that cannot be read or
// written as a failed copy where touching it would end the caller's
// process. Without a pipe to spare the bytes are copied directly.
bool GuardedCopy(void *to, const void *from, size_t size) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    std::memcpy(to, from, size);
    return true;
  }
  const bool copied = ::write(ends[1], from, size) == static_cast<ssize_t>(size) &&
                      ::read(ends[0], to, size) == static_cast<ssize_t>(size);
  ::close(ends[0]);
  ::close(ends[1]);
  return copied;
}

// The library's one interface object: the table of live objects by handle.
// Handles are numbers that are never given out twice, so the handle of a
// destroyed object stays invalid even when its memory is reused.
class CSnmpCryptI {
 public:
  ~CSnmpCryptI() {
    // Objects that the caller left alive go with the library.
    std::lock_guard<std::mutex> guard(lock_);
    objects_.clear();
  }

  SABLE_HANDLE Insert(std::unique_ptr<CSnmpCryptObject> object) {
    std::lock_guard<std::mutex> guard(lock_);
    const uintptr_t handle = ++lastHandle_ * 16;
    objects_.emplace(handle, std::move(object));
    return reinterpret_cast<SABLE_HANDLE>(handle);
  }

  CSnmpCryptObject *Find(SABLE_HANDLE handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    return it == objects_.end() ? nullptr : it->second.get();
  }

  std::unique_ptr<CSnmpCryptObject> Remove(SABLE_HANDLE handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<CSnmpCryptObject> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  std::mutex lock_;
  std::map<uintptr_t, std::unique_ptr<CSnmpCryptObject>> objects_;
  uintptr_t lastHandle_ = 0;
};

CSnmpCryptI g_interface;

int Finish(int32_t code) {
  t_lastError = code;
  return code == 0 ? 1 : 0;
}

using Operation = bool (CSnmpCryptObject::*)(SABLE_PARAMS *, int32_t *);

// The code of an exception that an operation threw: no exception crosses
// the C interface. Memory running short is the out-of-memory code.
int32_t CaughtCode() {
  try {
    throw;
  } catch (const std::bad_alloc &) {
    return SABLE_ERROR_MEMORY;
  } catch (const std::length_error &) {
    return SABLE_ERROR_MEMORY;
  } catch (...) {
    return SABLE_ERROR_ACTION;
  }
}

int RunOperation(SABLE_HANDLE handle, SABLE_PARAMS *params, Operation op) {
  CSnmpCryptObject *object = g_interface.Find(handle);
  if (!object) return Finish(SABLE_ERROR_HANDLE);
  if (!params) return Finish(SABLE_ERROR_PARAMETER);
  int32_t error = 0;
  try {
    (object->*op)(params, &error);
  } catch (...) {
    return Finish(CaughtCode());
  }
  return Finish(error);
}

struct ErrorText {
  int32_t code;
  const char *text;
};

const ErrorText kErrorTexts[] = {
    {0, "No error"},
    {1, "Invalid session parameter"},
    {3, "Invalid session type"},
    {4, "Invalid/unsupported operation"},
    {5, "Invalid size"},
    {6, "Invalid parameter"},
    {7, "Action failed"},
    {8, "Bad pass phrase"},
    {90, "Windows TLS failure"},
    {91, "Not initialized"},
    {92, "Error allocating memory"},
    {93, "Exception occured while accesing parameters"},
    {94, "Internal error"},
    {95, "Can't open/create file"},
    {99, "Error definition pending"},
};

// At most 79 characters and a terminator; the rest of the field stays zero.
void CopyField(char (&field)[80], const char *text) {
  const size_t n = std::min<size_t>(std::strlen(text), sizeof field - 1);
  std::memcpy(field, text, n);
  field[n] = 0;
}

SABLE_VENDOR_INFO MakeVendorInfo() {
  SABLE_VENDOR_INFO info{};
  info.size = sizeof info;
  info.majorVersion = 5;
  info.minorVersion = 0;
  info.buildNumber = 190;
  CopyField(info.apiName, "Korinex Crypto API Version 1.0");
  info.reserved27 = 27;
  info.enterpriseNumber = kEnterpriseNumber;
  CopyField(info.vendorName, kVendorName);
  char oid[80];
  std::snprintf(oid, sizeof oid, "1.3.6.1.4.1.%u", unsigned(kEnterpriseNumber));
  CopyField(info.enterpriseOid, oid);
  CopyField(info.webAddress, kWebAddress);
  CopyField(info.contactAddress, kContactAddress);
  return info;
}

const SABLE_VENDOR_INFO kVendorInfo = MakeVendorInfo();

}  // namespace

KX_EXPORT int DllGetVersion(void *versionRecord) {
  if (!versionRecord) return 1;
  auto *bytes = static_cast<BYTE *>(versionRecord);
  DWORD size = 0;
  std::memcpy(&size, bytes, 4);
  if (size != 20 && size != 24 && size != 32 && size != 60) return 1;
  const DWORD words[4] = {8, 0, 810, 1};
  std::memcpy(bytes + 4, words, sizeof words);
  if (size >= 24) std::memset(bytes + 20, 0, 4);
  if (size == 32) std::memset(bytes + 24, 0, 6);
  if (size == 60) std::memset(bytes + 24, 0, 36);
  return 0;
}

KX_EXPORT int SableCreate(DWORD type, DWORD mode, DWORD, SABLE_HANDLE *handle) {
  const SABLE_HANDLE none = nullptr;
  if (!handle || !GuardedCopy(handle, &none, sizeof none)) return Finish(SABLE_ERROR_ACCESS);
  try {
    std::unique_ptr<CSnmpCryptObject> object = KxSnmpCrypt::MakeObject(type, mode);
    if (!object) {
      const bool known = type == SABLE_TYPE_MD5 || type == SABLE_TYPE_DES || type == SABLE_TYPE_SHA1 ||
                         type == SABLE_TYPE_DH || type == SABLE_TYPE_AES;
      return Finish(known ? SABLE_ERROR_MEMORY : SABLE_ERROR_TYPE);
    }
    // The object goes with the failed insertion; the handle stays null.
    *handle = g_interface.Insert(std::move(object));
  } catch (...) {
    return Finish(CaughtCode());
  }
  return Finish(SABLE_OK);
}

KX_EXPORT int SableDestroy(SABLE_HANDLE handle) {
  std::unique_ptr<CSnmpCryptObject> object = g_interface.Remove(handle);
  if (!object) return Finish(SABLE_ERROR_HANDLE);
  object.reset();  // destroyed outside the lock
  return Finish(SABLE_OK);
}

KX_EXPORT int SableEncrypt(SABLE_HANDLE handle, SABLE_PARAMS *params) {
  return RunOperation(handle, params, &CSnmpCryptObject::Encrypt);
}
KX_EXPORT int SableDecrypt(SABLE_HANDLE handle, SABLE_PARAMS *params) {
  return RunOperation(handle, params, &CSnmpCryptObject::Decrypt);
}
KX_EXPORT int SablePassword2Key(SABLE_HANDLE handle, SABLE_PARAMS *params) {
  return RunOperation(handle, params, &CSnmpCryptObject::Password2Key);
}
KX_EXPORT int SableGetPseudoRandom(SABLE_HANDLE handle, SABLE_PARAMS *params) {
  return RunOperation(handle, params, &CSnmpCryptObject::GetPseudoRandom);
}
KX_EXPORT int SableGetPrime(SABLE_HANDLE handle, SABLE_PARAMS *params) {
  return RunOperation(handle, params, &CSnmpCryptObject::GetPrime);
}
KX_EXPORT int SableGenDHPublic(SABLE_HANDLE handle, SABLE_PARAMS *params) {
  return RunOperation(handle, params, &CSnmpCryptObject::GenDHPublic);
}
KX_EXPORT int SableGenDHSharedSecret(SABLE_HANDLE handle, SABLE_PARAMS *params) {
  return RunOperation(handle, params, &CSnmpCryptObject::GenDHSharedSecret);
}
KX_EXPORT int SablePBKDF2(SABLE_HANDLE handle, SABLE_PARAMS *params) {
  return RunOperation(handle, params, &CSnmpCryptObject::PBKDF2);
}

KX_EXPORT int SableGetLastError() {
  return t_lastError;
}

KX_EXPORT char *SableGetErrorDescription(int code, char *text, DWORD size) {
  if (!text || size == 0) return text;
  const char *description = "Bad error specified";
  for (const auto &entry : kErrorTexts)
    if (entry.code == code) {
      description = entry.text;
      break;
    }
  char full[128];
  std::snprintf(full, sizeof full, "[%d] %s", code, description);
  std::strncpy(text, full, size);  // zero-filled, unterminated when it fills the buffer
  return text;
}

KX_EXPORT int SableFreeDescriptor(BYTE **output) {
  BYTE *buffer = nullptr;
  BYTE *const none = nullptr;
  if (!output || !GuardedCopy(&buffer, output, sizeof buffer) || !GuardedCopy(output, &none, sizeof none))
    return Finish(SABLE_ERROR_ACCESS);
  korinexcrypt::CryptFreeOutput(&buffer);
  return Finish(SABLE_OK);
}

KX_EXPORT int SableGetVendorInfo(SABLE_VENDOR_INFO *info) {
  if (!info) return Finish(SABLE_ERROR_SIZE);
  DWORD size = 0;
  if (!GuardedCopy(&size, &info->size, sizeof size)) return Finish(SABLE_ERROR_ACCESS);
  if (size != sizeof(SABLE_VENDOR_INFO)) return Finish(SABLE_ERROR_SIZE);
  if (!GuardedCopy(info, &kVendorInfo, sizeof kVendorInfo)) return Finish(SABLE_ERROR_ACCESS);
  return Finish(SABLE_OK);
}
