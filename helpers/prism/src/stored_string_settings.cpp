// Settings of the stored-string encoding.
#include "stored_string_settings.h"

#include <cstring>

#include "platform/registry.h"

namespace prism {

namespace {
const uint8_t kDefaultKey[16] = {0x48, 0x89, 0x7c, 0x13, 0x5f, 0xe7, 0x93, 0x90,
                                 0xac, 0xd4, 0x5f, 0xdd, 0x0f, 0x86, 0xf0, 0x49};
const uint8_t kDefaultIv[16] = {0xdd, 0xab, 0x0b, 0x68, 0x86, 0xaa, 0x5d, 0xfd,
                                0x33, 0xfc, 0xef, 0xf6, 0xd8, 0x94, 0xc5, 0x33};
constexpr uint32_t kDefaultAccessCode = PRISM_STORED_STRING_ACCESS_CODE_DEFAULT;
}  // namespace

StoredStringSettings DefaultStoredStringSettings() {
  StoredStringSettings s{};
  std::memcpy(s.key, kDefaultKey, sizeof s.key);
  std::memcpy(s.iv, kDefaultIv, sizeof s.iv);
  s.accessCode = kDefaultAccessCode;
  return s;
}

namespace {

// Reads a value of the given type and exact size; false leaves out alone.
bool ReadExact(HKEY key, const char *name, DWORD wantedType, void *out, DWORD wantedSize) {
  BYTE data[32];
  DWORD type = 0, size = sizeof data;
  if (RegQueryValueEx(key, name, nullptr, &type, data, &size) != ERROR_SUCCESS || type != wantedType ||
      size != wantedSize)
    return false;
  std::memcpy(out, data, wantedSize);
  return true;
}

}  // namespace

StoredStringSettings LoadStoredStringSettings() {
  StoredStringSettings s = DefaultStoredStringSettings();
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return s;
  (void)ReadExact(key, "StoredStringKey", REG_BINARY, s.key, sizeof s.key);
  (void)ReadExact(key, "StoredStringIV", REG_BINARY, s.iv, sizeof s.iv);
  (void)ReadExact(key, PRISM_STORED_STRING_ACCESS_CODE_VALUE, REG_DWORD, &s.accessCode, sizeof s.accessCode);
  RegCloseKey(key);
  return s;
}

}  // namespace prism
