// The registry key class over the platform's registry.
#include "forgetree/Registry.h"

#include "platform/errors.h"
#include "platform/registry_replace.h"

namespace forge {

namespace {

// Names and data are read with buffers of 1023 characters.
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
  std::vector<const char *> names, texts;
  names.reserve(values.size());
  texts.reserve(values.size());
  for (const auto &[name, text] : values) {
    names.push_back(name.c_str());
    texts.push_back(text.c_str());
  }
  return KxRegReplaceStringValues(root_, subKey.c_str(), names.data(), texts.data(),
                                  static_cast<DWORD>(values.size())) == ERROR_SUCCESS;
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
  DWORD count = 0;
  if (RegQueryInfoKey(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                      nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
      count == 0)
    return false;
  std::vector<std::pair<std::string, std::string>> read;
  for (DWORD i = 0; i < count; ++i) {
    char name[kBufferChars + 1];
    BYTE data[kBufferChars + 1];
    DWORD nameLength = kBufferChars + 1, size = kBufferChars, type = 0;
    if (RegEnumValue(key.get(), i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) {
      if (i == 0) return false;
      break;
    }
    data[size < kBufferChars ? size : kBufferChars] = 0;
    read.emplace_back(std::string(name, nameLength), std::string(reinterpret_cast<const char *>(data)));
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
