// Group-wide registry access of the settings store.
#include "PreferenceRegistry.h"

#include "common/RegistryIniFile.h"
#include "platform/text.h"

// A writing session creates the root, a reading one just opens it. If that fails root_ stays null,
// and the methods then report a missing value or a failed write instead of an error of their own.
TPreferenceRegistry::TPreferenceRegistry(HKEY hive, const std::string &root, bool forWriting, REGSAM access)
    : forWriting_(forWriting), access_(access) {
  LONG rc = forWriting ? RegCreateKeyEx(hive, root.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS | access, nullptr, &root_, nullptr)
                       : RegOpenKeyEx(hive, root.c_str(), 0, KEY_READ | access, &root_);
  if (rc != ERROR_SUCCESS) root_ = nullptr;
}

// Null handles in keys_ are remembered failures and are skipped.
TPreferenceRegistry::~TPreferenceRegistry() {
  for (auto &entry : keys_)
    if (entry.second) RegCloseKey(entry.second);
  if (root_) RegCloseKey(root_);
}

// Returns a handle that this object keeps and closes; callers must not close it. An empty name
// gives the root, which is not entered in keys_ and so is closed once. Names are compared without
// case, as the registry does.
HKEY TPreferenceRegistry::Key(const std::string &subKey) {
  if (!root_) return nullptr;
  if (subKey.empty()) return root_;
  for (auto &entry : keys_)
    if (kx::EqualsNoCase(entry.first, subKey)) return entry.second;
  HKEY key = nullptr;
  LONG rc = forWriting_ ? RegCreateKeyEx(root_, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_ALL_ACCESS | access_, nullptr, &key, nullptr)
                        : RegOpenKeyEx(root_, subKey.c_str(), 0, KEY_READ | access_, &key);
  if (rc != ERROR_SUCCESS) key = nullptr;
  // A failed open is remembered too, so reading many values of a missing subkey tries to open it
  // once.
  keys_.emplace_back(subKey, key);
  return key;
}

bool TPreferenceRegistry::ReadText(const std::string &subKey, const char *name, std::string &text) {
  HKEY key = Key(subKey);
  return key && ReadRegistryString(key, name, &text);
}

// A value that already holds the text is left alone: every group is written
// at exit, and most values have not changed since they were read.
bool TPreferenceRegistry::WriteText(const std::string &subKey, const char *name, const std::string &text) {
  HKEY key = Key(subKey);
  DWORD type = 0;
  std::string current;
  // The type is tested as well, so equal text stored under another type is written again as
  // REG_SZ.
  if (key && RegQueryValueEx(key, name, nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
      type == REG_SZ && ReadRegistryString(key, name, &current) && current == text)
    return true;
  // The size includes the terminating null.
  return key && RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

std::optional<uint32_t> TPreferenceRegistry::ReadDword(const std::string &subKey, const char *name) {
  HKEY key = Key(subKey);
  DWORD type = 0, value = 0, size = sizeof value;
  // The type is asked for before any data is copied, so a value of another kind does not reach the
  // four-byte buffer.
  if (!key || RegQueryValueEx(key, name, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS ||
      type != REG_DWORD ||
      RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) != ERROR_SUCCESS ||
      size != sizeof value)
    return std::nullopt;
  return value;
}

std::optional<std::vector<BYTE>> TPreferenceRegistry::ReadBinary(const std::string &subKey,
                                                                 const char *name) {
  HKEY key = Key(subKey);
  DWORD type = 0, size = 0;
  // The first query gets the type and size, the second the bytes. A value of zero length yields an
  // empty vector, not nullopt.
  if (!key || RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return std::nullopt;
  std::vector<BYTE> data(size);
  if (size && RegQueryValueEx(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The second query may report fewer bytes than the first.
  data.resize(size);
  return data;
}

bool TPreferenceRegistry::WriteDword(const std::string &subKey, const char *name, uint32_t value) {
  HKEY key = Key(subKey);
  return key && RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                              sizeof value) == ERROR_SUCCESS;
}

bool TPreferenceRegistry::EraseSubKey(const std::string &subKey) {
  // The cached handle is closed and forgotten before the delete, so a later Key call opens or
  // creates the subkey anew instead of returning a handle to a deleted key.
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (kx::EqualsNoCase(it->first, subKey)) {
      if (it->second) RegCloseKey(it->second);
      it = keys_.erase(it);
    } else {
      ++it;
    }
  }
  return root_ && RegDeleteTree(root_, subKey.c_str()) == ERROR_SUCCESS;
}
