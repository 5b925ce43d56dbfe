// Reading node, list-element and module values from the MIB database library
// into work buffers of a given size, under the library's copy rule.
#pragma once

#include <string>
#include <string_view>

#include "vault/vault.h"

namespace sluice {

// Work buffer sizes of the reports.
inline constexpr size_t kFieldSize = 10240;   // every rendered report field
inline constexpr size_t kNameWork = 2048;     // names, OIDs and syntax texts
inline constexpr size_t kTextWork = 10240;    // descriptive texts
inline constexpr size_t kElementText = 1024;  // texts of list elements
inline constexpr size_t kNestedField = 1024;  // fields nested in list entries
inline constexpr size_t kListWork = 10240;    // the text a list renderer builds

inline constexpr char kNotAvailable[] = "<Not available>";

// A node, or a list element read in its place when it is given.
struct Target {
  hVltNode node = nullptr;
  hVltList element = nullptr;
  [[nodiscard]] bool Empty() const { return !node && !element; }
};

// Reads a text item, in a buffer of SIZE bytes or, for a longer text, of the
// size it needs; false when the library fails.
[[nodiscard]] bool ReadString(Target target, int item, size_t size, std::string *text);
// The same read, the text left in the one work buffer of every read: valid
// until the next read.
[[nodiscard]] bool ReadStringInPlace(Target target, int item, size_t size, std::string_view *text);
// Reads a text item into a cleared buffer of SIZE bytes whatever the result:
// a text too long for it comes back cut, an absent one empty.
[[nodiscard]] std::string ReadStringAsLeft(Target target, int item, size_t size);
[[nodiscard]] bool ReadInt(Target target, int item, LONG *value);

[[nodiscard]] inline bool ReadNodeString(hVltNode node, int item, size_t size, std::string *text) {
  return ReadString(Target{node, nullptr}, item, size, text);
}
[[nodiscard]] inline bool ReadNodeInt(hVltNode node, int item, LONG *value) {
  return ReadInt(Target{node, nullptr}, item, value);
}
[[nodiscard]] inline bool ReadElementString(hVltList element, int item, size_t size, std::string *text) {
  return ReadString(Target{nullptr, element}, item, size, text);
}
[[nodiscard]] inline bool ReadElementInt(hVltList element, int item, LONG *value) {
  return ReadInt(Target{nullptr, element}, item, value);
}

// A module's text item (1024-byte buffer).
[[nodiscard]] bool ReadModuleString(const char *module, int item, std::string *text);

}  // namespace sluice
