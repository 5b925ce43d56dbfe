// printf-style texts of the check messages.
#pragma once

#include <cstdio>
#include <string>

namespace forge {

template <class... Args>
std::string Fmt(const char *format, Args... args) {
  // The first pass writes nothing and only measures; a failed or empty format gives an empty
  // string.
  int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  // The extra byte is the string's own terminator, which snprintf overwrites with zero.
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

inline const char *Safe(const char *text) {
  return text != nullptr ? text : "";
}

inline bool Empty(const char *text) {
  return text == nullptr || text[0] == '\0';
}

}  // namespace forge
