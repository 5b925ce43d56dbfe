// Profile values in the registry store.
#include "loomcompiling/SettingsProfile.h"

#include <charconv>
#include <cstring>

namespace loom {
namespace {

// Closes a key on every path out.
class OpenKey {
 public:
  OpenKey() = default;
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  // A copy would close the same key twice.
  OpenKey(const OpenKey &) = delete;
  OpenKey &operator=(const OpenKey &) = delete;
  // For the registry calls that fill in the key. Use it once for each object: a second key would
  // overwrite the first, which would then stay open.
  HKEY *Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  // For "  42" followed by a line break, first is 2 and last is 3, so two characters are taken.
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// An empty section means the profile's own key, without a trailing backslash.
std::string CProfile::SectionPath(std::string_view section) const {
  return section.empty() ? keyPath_ : keyPath_ + "\\" + std::string(section);
}

// Returns the raw bytes of a value, and nothing if the key or the value is missing or has another
// type than kind.
std::optional<std::string> CProfile::ReadValue(std::string_view section, std::string_view entry,
                                               DWORD kind) const {
  OpenKey key;
  if (RegOpenKeyEx(root_, SectionPath(section).c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS)
    return std::nullopt;
  const std::string name(entry);
  DWORD type = 0, size = 0;
  // The first call asks only for type and size; the second one below fills a buffer of that size.
  if (RegQueryValueEx(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != kind)
    return std::nullopt;
  std::string bytes(size, '\0');
  if (RegQueryValueEx(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(bytes.data()),
                      &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The second call sets size to what it really wrote, which can be less than was announced.
  bytes.resize(size);
  return bytes;
}

bool CProfile::WriteValue(std::string_view section, std::string_view entry, DWORD kind,
                          std::string_view bytes) const {
  OpenKey key;
  // Opens the section or creates it if it is missing, so writing needs no preparation.
  if (RegCreateKeyEx(root_, SectionPath(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Out(),
                     nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueEx(key.Get(), std::string(entry).c_str(), 0, kind,
                       reinterpret_cast<const BYTE *>(bytes.data()),
                       static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

// Reads a number stored as REG_DWORD or as text, in that order; anything else gives the fallback.
int CProfile::GetInt(std::string_view section, std::string_view entry, int fallback) const {
  // The size is checked because the copy below reads four bytes.
  if (auto bytes = ReadValue(section, entry, REG_DWORD); bytes && bytes->size() == sizeof(int32_t)) {
    int32_t value = 0;
    std::memcpy(&value, bytes->data(), sizeof value);
    return value;
  }
  if (auto text = GetString(section, entry)) {
    const std::string trimmed = Trimmed(*text);
    int value = 0;
    auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // The whole text must be a number in the range of int: " 12 " gives 12, while "12x", "+12" and
    // an empty text give the fallback.
    if (ec == std::errc() && end == trimmed.data() + trimmed.size() && !trimmed.empty()) return value;
  }
  return fallback;
}

bool CProfile::WriteInt(std::string_view section, std::string_view entry, int value) const {
  int32_t stored = value;
  // The bytes go out in the host's order, just as GetInt copies them back, so negative values
  // survive too.
  return WriteValue(section, entry, REG_DWORD, std::string_view(reinterpret_cast<const char *>(&stored), 4));
}

std::optional<std::string> CProfile::GetString(std::string_view section, std::string_view entry) const {
  // Only REG_SZ is accepted; a number written by WriteInt is not turned into text.
  auto bytes = ReadValue(section, entry, REG_SZ);
  if (!bytes) return std::nullopt;
  // The stored string carries its terminating NUL.
  while (!bytes->empty() && bytes->back() == '\0') bytes->pop_back();
  return bytes;
}

bool CProfile::WriteString(std::string_view section, std::string_view entry, std::string_view value) const {
  std::string bytes(value);
  // The NUL counts as part of the stored size: "ab" is written as three bytes. GetString takes it
  // off again.
  bytes.push_back('\0');
  return WriteValue(section, entry, REG_SZ, bytes);
}

bool CProfile::DeleteEntry(std::string_view section, std::string_view entry) const {
  OpenKey key;
  if (RegOpenKeyEx(root_, SectionPath(section).c_str(), 0, KEY_WRITE, key.Out()) != ERROR_SUCCESS)
    return true;
  LONG rc = RegDeleteValue(key.Get(), std::string(entry).c_str());
  // An entry that does not exist counts as deleted.
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

// Only opens the key for reading, so asking does not create the section.
bool CProfile::SectionExists(std::string_view section) const {
  OpenKey key;
  return RegOpenKeyEx(root_, SectionPath(section).c_str(), 0, KEY_READ, key.Out()) == ERROR_SUCCESS;
}

}  // namespace loom
