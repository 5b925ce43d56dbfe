// Loom's profile in the registry store: integer and string values by section
// and entry under HKEY_CURRENT_USER\Software\Korinex\Anvil\7.0, kept exactly
// as the windowed application's profile keeps them (integers as REG_DWORD,
// texts as REG_SZ), without a window system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace loom {

inline constexpr char kProfileKey[] = "Software\\Korinex\\Anvil\\7.0";

class CProfile {
 public:
  explicit CProfile(HKEY root = HKEY_CURRENT_USER, std::string keyPath = kProfileKey)
      : root_(root), keyPath_(std::move(keyPath)) {}

  // An empty entry name stands for the section key's default value. A
  // number stored as text reads as that number.
  int GetInt(std::string_view section, std::string_view entry, int fallback) const;
  bool WriteInt(std::string_view section, std::string_view entry, int value) const;
  std::optional<std::string> GetString(std::string_view section, std::string_view entry) const;
  std::string GetString(std::string_view section, std::string_view entry, std::string_view fallback) const {
    return GetString(section, entry).value_or(std::string(fallback));
  }
  bool WriteString(std::string_view section, std::string_view entry, std::string_view value) const;
  // True also when there was no such entry.
  bool DeleteEntry(std::string_view section, std::string_view entry) const;
  // Tested without creating the section.
  bool SectionExists(std::string_view section) const;

 private:
  std::string SectionPath(std::string_view section) const;
  // Raw bytes of a value of the given registry kind.
  std::optional<std::string> ReadValue(std::string_view section, std::string_view entry, DWORD kind) const;
  bool WriteValue(std::string_view section, std::string_view entry, DWORD kind, std::string_view bytes) const;

  HKEY root_;
  std::string keyPath_;
};

}  // namespace loom
