// A registry key used like an INI file: a section is a sub-key (it may name
// several levels, "Preferences\Query"), an ident a value. Numbers are
// written as decimal text, as the settings store writes them; readers take
// decimal text and 32-bit values alike.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"

// The manager's per-user settings root below HKEY_CURRENT_USER.
inline constexpr char kVantageRegistryRoot[] = "SOFTWARE\\Korinex\\Vantage\\2.0";

class TRegistryIniFile {
 public:
  TRegistryIniFile(HKEY root, std::string path) : root_(root), path_(std::move(path)) {}
  // The manager's own settings root.
  static TRegistryIniFile VantageSettings() {
    return TRegistryIniFile(HKEY_CURRENT_USER, kVantageRegistryRoot);
  }

  [[nodiscard]] std::string ReadString(const std::string &section, const std::string &ident,
                                       const std::string &def) const;
  // False when the key cannot be opened for writing (the write is lost).
  bool WriteString(const std::string &section, const std::string &ident, const std::string &value) const;
  [[nodiscard]] int32_t ReadInteger(const std::string &section, const std::string &ident, int32_t def) const;
  bool WriteInteger(const std::string &section, const std::string &ident, int32_t value) const;
  [[nodiscard]] bool ValueExists(const std::string &section, const std::string &ident) const;
  // Deletes the section's key with everything below it.
  bool EraseSection(const std::string &section) const;
  // The section's key with exactly these string values, in this order, in
  // place of everything it held, made in one write of the settings store: a
  // reader (in this program or another) sees the section as it was or as
  // written, never part of it, and two programs writing it at once leave
  // the one's values or the other's, never a mix of both.
  bool ReplaceSection(const std::string &section,
                      const std::vector<std::pair<std::string, std::string>> &values) const;
  bool DeleteKey(const std::string &section, const std::string &ident) const;
  // "ident=value" for every value of the section, in the order they were set.
  [[nodiscard]] std::vector<std::string> ReadSectionValues(const std::string &section) const;

  [[nodiscard]] HKEY RootKey() const { return root_; }
  [[nodiscard]] const std::string &Path() const { return path_; }
  // The full key path of a section.
  [[nodiscard]] std::string SectionPath(const std::string &section) const;

 private:
  HKEY root_;
  std::string path_;
};

// Reads a value as a 32-bit integer: a 32-bit value, or decimal text.
bool ReadRegistryInteger(HKEY key, const char *name, int32_t *value);
// Reads a string value (plain or expandable) as text.
bool ReadRegistryString(HKEY key, const char *name, std::string *value);
