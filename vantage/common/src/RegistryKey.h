// An open registry key of the platform's store, closed with the object.
#pragma once

#include <string>

#include "platform/registry.h"

class TRegistryKey {
 public:
  TRegistryKey() = default;
  ~TRegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  TRegistryKey(const TRegistryKey &) = delete;
  TRegistryKey &operator=(const TRegistryKey &) = delete;

  // Opens an existing key for reading (access may add a registry view).
  bool Open(HKEY root, const std::string &path, REGSAM access = 0) {
    return RegOpenKeyEx(root, path.c_str(), 0, access | KEY_READ, &key_) == ERROR_SUCCESS;
  }
  // Opens the key for everything, creating it (and its parents) when missing.
  bool Create(HKEY root, const std::string &path, REGSAM access = 0) {
    return RegCreateKeyEx(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access | KEY_ALL_ACCESS,
                          nullptr, &key_, nullptr) == ERROR_SUCCESS;
  }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};
