// The registry key class over the platform's registry.
#include "forgetree/Registry.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/registry_replace.h"

namespace forge {

namespace {

// Names and data are read with buffers of at least 1023 characters.
constexpr DWORD kBufferChars = 1023;

class OpenKey {
 public:
  OpenKey(HKEY root, const std::string &subKey, REGSAM access, bool create) {
    ok_ = create ? RegCreateKeyEx(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                  &key_, nullptr) == ERROR_SUCCESS
                 : RegOpenKeyEx(root, subKey.c_str(), 0, access, &key_) == ERROR_SUCCESS;
  }
  ~OpenKey() {
    if (ok_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey &) = delete;
  OpenKey &operator=(const OpenKey &) = delete;
  bool ok() const { return ok_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  bool ok_ = false;
};

}  // namespace

bool CRegistry::WriteString(const std::string &subKey, const std::string &valueName,
                            const std::string &text) const {
  OpenKey key(root_, subKey, KEY_WRITE, true);
  return key.ok() &&
         RegSetValueEx(key.get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

bool CRegistry::CreateKey(const std::string &subKey) const {
  return OpenKey(root_, subKey, KEY_WRITE, true).ok();
}

bool CRegistry::ReplaceWithStrings(const std::string &subKey,
                                   const std::vector<std::pair<std::string, std::string>> &values) const {
  return KxRegReplaceStringValues(root_, subKey, values) == ERROR_SUCCESS;
}

bool CRegistry::DeleteValueOrKey(const std::string &subKey, const char *valueName) const {
  if (valueName != nullptr) {
    OpenKey key(root_, subKey, KEY_WRITE, false);
    return key.ok() && RegDeleteValue(key.get(), valueName) == ERROR_SUCCESS;
  }
  if (!OpenKey(root_, subKey, KEY_READ, false).ok()) return false;
  return RegDeleteTree(root_, subKey.c_str()) == ERROR_SUCCESS;
}

bool CRegistry::ReadValues(const std::string &subKey,
                           std::vector<std::pair<std::string, std::string>> *values) const {
  OpenKey key(root_, subKey, KEY_READ, false);
  if (!key.ok()) return false;
  DWORD count = 0, longestName = 0, largestData = 0;
  if (RegQueryInfoKey(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                      &largestData, nullptr, nullptr) != ERROR_SUCCESS ||
      count == 0)
    return false;
  // Buffers of the largest name and data the key holds, so that a long
  // value neither ends the walk nor is cut; grown again should a value
  // become larger while the key is read.
  std::vector<char> name(std::max(longestName, kBufferChars) + 1);
  std::vector<BYTE> data(std::max(largestData, kBufferChars) + 1);
  std::vector<std::pair<std::string, std::string>> read;
  for (DWORD i = 0; i < count; ++i) {
    LONG status = ERROR_MORE_DATA;
    DWORD nameLength = 0, size = 0, type = 0;
    for (int attempt = 0; attempt < 8 && status == ERROR_MORE_DATA; ++attempt) {
      nameLength = static_cast<DWORD>(name.size());
      size = static_cast<DWORD>(data.size() - 1);
      status = RegEnumValue(key.get(), i, name.data(), &nameLength, nullptr, &type, data.data(), &size);
      if (status == ERROR_MORE_DATA) {
        name.resize(name.size() * 2);
        data.resize(std::max<size_t>(data.size() * 2, size_t{size} + 1));
      }
    }
    if (status != ERROR_SUCCESS) {
      if (i == 0) return false;
      break;
    }
    size = std::min<DWORD>(size, static_cast<DWORD>(data.size() - 1));
    // String data ends at its terminating zero.
    const auto *text = reinterpret_cast<const char *>(data.data());
    read.emplace_back(std::string(name.data(), nameLength), std::string(text, strnlen(text, size)));
  }
  values->insert(values->end(), read.begin(), read.end());
  return true;
}

bool CRegistry::ReadValueData(const std::string &subKey, std::vector<std::string> *data) const {
  std::vector<std::pair<std::string, std::string>> values;
  if (!ReadValues(subKey, &values)) return false;
  for (auto &[name, text] : values) data->push_back(text);
  return true;
}

bool CRegistry::ReadValueNames(const std::string &subKey, std::vector<std::string> *names) const {
  std::vector<std::pair<std::string, std::string>> values;
  if (!ReadValues(subKey, &values)) return false;
  for (auto &[name, text] : values) names->push_back(name);
  return true;
}

}  // namespace forge
