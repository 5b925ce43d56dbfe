// Registry keys read and written like INI files.
#include "common/RegistryIniFile.h"

#include <cerrno>
#include <cstdlib>

#include "RegistryKey.h"
#include "platform/registry_replace.h"

namespace {

bool ParseDecimal(const std::string &text, int32_t *value) {
  errno = 0;
  char *end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || end == text.c_str() || *end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool ReadRegistryString(HKEY key, const char *name, std::string *value) {
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  std::string data(size, '\0');
  if (size && RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &size) !=
                  ERROR_SUCCESS)
    return false;
  data.resize(size);
  *value = data.c_str();
  return true;
}

bool ReadRegistryInteger(HKEY key, const char *name, int32_t *value) {
  DWORD type = 0, number = 0, size = sizeof number;
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) return false;
  if (type == REG_DWORD) {
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&number), &size) !=
            ERROR_SUCCESS ||
        size != sizeof number)
      return false;
    *value = static_cast<int32_t>(number);
    return true;
  }
  std::string text;
  return ReadRegistryString(key, name, &text) && ParseDecimal(text, value);
}

std::string TRegistryIniFile::SectionPath(const std::string &section) const {
  return section.empty() ? path_ : path_ + "\\" + section;
}

std::string TRegistryIniFile::ReadString(const std::string &section, const std::string &ident,
                                         const std::string &def) const {
  TRegistryKey key;
  std::string value;
  if (!key.Open(root_, SectionPath(section)) || !ReadRegistryString(key.Get(), ident.c_str(), &value))
    return def;
  return value;
}

bool TRegistryIniFile::WriteString(const std::string &section, const std::string &ident,
                                   const std::string &value) const {
  TRegistryKey key;
  return key.Create(root_, SectionPath(section)) &&
         RegSetValueEx(key.Get(), ident.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

int32_t TRegistryIniFile::ReadInteger(const std::string &section, const std::string &ident,
                                      int32_t def) const {
  TRegistryKey key;
  int32_t value = def;
  if (!key.Open(root_, SectionPath(section)) || !ReadRegistryInteger(key.Get(), ident.c_str(), &value))
    return def;
  return value;
}

bool TRegistryIniFile::WriteInteger(const std::string &section, const std::string &ident,
                                    int32_t value) const {
  return WriteString(section, ident, std::to_string(value));
}

bool TRegistryIniFile::ValueExists(const std::string &section, const std::string &ident) const {
  TRegistryKey key;
  return key.Open(root_, SectionPath(section)) &&
         RegQueryValueEx(key.Get(), ident.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistryIniFile::EraseSection(const std::string &section) const {
  TRegistryKey key;
  if (!key.Open(root_, path_, KEY_ALL_ACCESS)) return false;
  return RegDeleteTree(key.Get(), section.c_str()) == ERROR_SUCCESS;
}

bool TRegistryIniFile::ReplaceSection(const std::string &section,
                                      const std::vector<std::pair<std::string, std::string>> &values) const {
  return KxRegReplaceStringValues(root_, SectionPath(section), values) == ERROR_SUCCESS;
}

bool TRegistryIniFile::DeleteKey(const std::string &section, const std::string &ident) const {
  TRegistryKey key;
  return key.Open(root_, SectionPath(section), KEY_ALL_ACCESS) &&
         RegDeleteValue(key.Get(), ident.c_str()) == ERROR_SUCCESS;
}

std::vector<std::string> TRegistryIniFile::ReadSectionValues(const std::string &section) const {
  std::vector<std::string> lines;
  TRegistryKey key;
  if (!key.Open(root_, SectionPath(section))) return lines;
  for (DWORD index = 0;; ++index) {
    char name[KX_REG_MAX_VALUE_NAME + 1];
    DWORD nameLength = sizeof name, type = 0;
    if (RegEnumValue(key.Get(), index, name, &nameLength, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    std::string value;
    int32_t number = 0;
    if (type == REG_DWORD && ReadRegistryInteger(key.Get(), name, &number))
      value = std::to_string(number);
    else
      (void)ReadRegistryString(key.Get(), name, &value);
    lines.push_back(std::string(name, nameLength) + "=" + value);
  }
  return lines;
}
