// The registry key class of the shell: value writes, key creation and
// removal, and the enumeration of a key's value names and data, under one
// root key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace forge {

class CRegistry {
 public:
  explicit CRegistry(HKEY root) : root_(root) {}

  // Creates or opens the sub-key and sets the value as text.
  bool WriteString(const std::string &subKey, const std::string &valueName, const std::string &text) const;
  bool CreateKey(const std::string &subKey) const;
  // Replaces everything under the sub-key (created when missing) by these
  // text values, in one write of the store: a crash or a reader never meets
  // the key half written.
  bool ReplaceWithStrings(const std::string &subKey,
                          const std::vector<std::pair<std::string, std::string>> &values) const;
  // With a value name deletes that value; with null the sub-key and
  // everything below it. False when the key cannot be opened or a deletion
  // fails.
  bool DeleteValueOrKey(const std::string &subKey, const char *valueName) const;
  // Appends the data (or the names) of every value in enumeration order;
  // false, appending nothing, when the key cannot be opened or holds no value.
  bool ReadValueData(const std::string &subKey, std::vector<std::string> *data) const;
  bool ReadValueNames(const std::string &subKey, std::vector<std::string> *names) const;
  // Both at once: (name, data) pairs in enumeration order.
  bool ReadValues(const std::string &subKey, std::vector<std::pair<std::string, std::string>> *values) const;

 private:
  HKEY root_;
};

}  // namespace forge
