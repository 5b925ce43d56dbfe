// Case folding of the ASCII letters alone, whatever the C locale says. The
// names, keywords, keys and file extensions the programs compare without
// case are ASCII, and the windowed programs run under the user's locale,
// where the C library folds as that language does (a Turkish locale keeps
// 'I' and 'i' apart, so "Module Identity" no longer matched "module identity").
#pragma once

#include <cstddef>

namespace kx {

constexpr int AsciiToLower(int c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

constexpr int AsciiToUpper(int c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// strncasecmp with ASCII folding: below zero, zero or above zero as the
// first n characters of a sort before, with or after those of b.
inline int AsciiCaseCompareN(const char *a, const char *b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const int ca = AsciiToLower(static_cast<unsigned char>(a[i]));
    const int cb = AsciiToLower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
  return 0;
}

// strcasecmp with ASCII folding.
inline int AsciiCaseCompare(const char *a, const char *b) {
  for (;; ++a, ++b) {
    const int ca = AsciiToLower(static_cast<unsigned char>(*a));
    const int cb = AsciiToLower(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

}  // namespace kx
