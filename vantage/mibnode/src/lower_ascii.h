// The ASCII lower case of a text, for the node tools' comparisons of names
// and keywords.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"

inline std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char &c : out) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return out;
}
