// Small text helpers of the model: the "null when empty" form of getters and
// the "0 for a null text" form of setters.
#pragma once

#include <string>

namespace forge {

// The text, or null when it is empty.
inline const char *TextOrNull(const std::string &text) {
  return text.empty() ? nullptr : text.c_str();
}

// Stores text into field; 0 and no change for a null text, else 1.
inline int SetText(std::string &field, const char *text) {
  if (text == nullptr) return 0;
  field = text;
  return 1;
}

// Two optional texts are equal when both are empty or they match exactly.
inline bool SameText(const std::string &a, const char *b) {
  return a == (b ? b : "");
}

}  // namespace forge
