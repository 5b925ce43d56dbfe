// Character classes of the ASCII letters and digits alone, whatever the C
// locale says. The windowed programs run under the user's locale, where a
// single-byte charset (ISO 8859-1, 8859-9) makes letters of the bytes above
// 0x7F: the words, names and identifiers the writers recognise in module
// texts are ASCII, so an export reads the same from every desktop.
#pragma once

namespace kx {

constexpr bool AsciiIsAlpha(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool AsciiIsDigit(int c) {
  return c >= '0' && c <= '9';
}

constexpr bool AsciiIsAlnum(int c) {
  return AsciiIsAlpha(c) || AsciiIsDigit(c);
}

}  // namespace kx
