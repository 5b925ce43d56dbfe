// Diffie-Hellman key pairs for the USM Diffie-Hellman key change (RFC 2786)
// and their text forms.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// The 1024-bit prime of the Second Oakley Group (RFC 2409, 6.2), 128 octets.
[[nodiscard]] const std::vector<BYTE> &OakleyGroup2Prime();

// A 1024-bit random value from the random source and 2^random mod the prime,
// both 128 octets; false (both emptied) when either cannot be had.
[[nodiscard]] bool GenerateDiffieHellmanPair(std::vector<BYTE> *random, std::vector<BYTE> *publicValue);

// How an output format writes an octet and what separates two octets.
struct TDhByteFormat {
  const char *prefix = "";  // before each octet: "", "0x" or "$"
  bool decimal = false;     // decimal without leading zeros, else two upper-case hex digits
  bool comma = false;       // a comma between octets
  bool blank = false;       // a blank between octets (after the comma)
  bool leadingHex = false;  // the whole text begins with "0x"
};

inline constexpr int kDhFormatCount = 10;
// The list entry text of format 1 .. 10 (empty outside).
[[nodiscard]] std::string DhFormatEntryText(int format);
// false for a number outside 1 .. 10.
[[nodiscard]] bool ByteFormatForChoice(int format, TDhByteFormat *out);
// The octets as one line in the format; empty for an unknown format.
[[nodiscard]] std::string DhOctetsText(int format, const std::vector<BYTE> &octets);
// The clipboard text of the two memo texts.
[[nodiscard]] std::string DhClipboardText(const std::string &randomText, const std::string &publicText);
