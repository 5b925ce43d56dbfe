// Replacing a key's contents in one write of the registry store: a reader
// (in this process or another) sees the key as it was or as it is after,
// never a part of the change, and a failed write leaves it as it was.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"

// Creates the sub-key when missing (null or empty: the key itself), removes
// its values and sub-keys and sets the count string values (REG_SZ) named by
// names (a null name is the default value) to texts, in this order; a later
// name equal to an earlier one replaces its text. All in one store write.
KX_PLATFORM_API LONG KxRegReplaceStringValues(HKEY key, const char *subKey, const char *const *names,
                                              const char *const *texts, DWORD count);

// The same with the names and texts as pairs.
inline LONG KxRegReplaceStringValues(HKEY key, const std::string &subKey,
                                     const std::vector<std::pair<std::string, std::string>> &values) {
  std::vector<const char *> names, texts;
  names.reserve(values.size());
  texts.reserve(values.size());
  for (const auto &[name, text] : values) {
    names.push_back(name.c_str());
    texts.push_back(text.c_str());
  }
  return KxRegReplaceStringValues(key, subKey.c_str(), names.data(), texts.data(),
                                  static_cast<DWORD>(values.size()));
}
