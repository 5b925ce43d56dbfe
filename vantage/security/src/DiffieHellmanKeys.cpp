// Diffie-Hellman key pairs and their ten text forms.
#include "security/DiffieHellmanKeys.h"

#include <cstdio>

#include "PrismCalls.h"

namespace {

// The prime's length: 1024 bits are 128 octets.
constexpr size_t kDhOctets = 128;

// A number shorter than the prime gets its leading zero octets back, so that
// both values always have the prime's length.
bool PadToPrimeLength(std::vector<BYTE> *number) {
  // A longer number must be refused first, since the unsigned subtraction below would wrap. One of
  // 127 octets gets a single zero in front.
  if (number->empty() || number->size() > kDhOctets) return false;
  number->insert(number->begin(), kDhOctets - number->size(), BYTE(0));
  return true;
}

}  // namespace

const std::vector<BYTE> &OakleyGroup2Prime() {
  // Parsed on the first call and kept, so the returned reference stays valid.
  static const std::vector<BYTE> prime = [] {
    static const char kHex[] =
        "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
        "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
        "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381FFFFFFFFFFFFFFFF";
    std::vector<BYTE> octets;
    // sizeof counts the terminating null, and the test ends the loop right after the last pair of
    // digits.
    for (size_t i = 0; i + 1 < sizeof kHex; i += 2) {
      unsigned value = 0;
      std::sscanf(kHex + i, "%2x", &value);
      octets.push_back(BYTE(value));
    }
    return octets;
  }();
  return prime;
}

// Both outputs are emptied first and filled only when both numbers are ready, so a failure never
// leaves half a pair.
bool GenerateDiffieHellmanPair(std::vector<BYTE> *random, std::vector<BYTE> *publicValue) {
  random->clear();
  publicValue->clear();
  std::vector<BYTE> r, p;
  if (!PrismDiffieHellmanPair(OakleyGroup2Prime(), &r, &p) || !PadToPrimeLength(&r) || !PadToPrimeLength(&p))
    return false;
  *random = std::move(r);
  *publicValue = std::move(p);
  return true;
}

// Choices count from 1 and must match the cases of ByteFormatForChoice; any other number gives an
// empty text.
std::string DhFormatEntryText(int format) {
  static const char *const kEntries[kDhFormatCount] = {
      "(hex) 12 13 14 ...",        "(hex) 12, 13, 14, ...",
      "(hex) 0x12 0x13 0x14 ... ", "(hex) 0x12, 0x13, 0x14, ...",
      "(hex) $12 $13 $14 ...",     "(hex) $12, $13, $14, ...",
      "(hex) 121314 ...",          "(hex) 0x121314 ...",
      "(dec) 12 13 14 ...",        "(dec) 12, 13, 14, ..."};
  return format >= 1 && format <= kDhFormatCount ? kEntries[format - 1] : std::string();
}

// *out is left untouched when the choice is unknown.
bool ByteFormatForChoice(int format, TDhByteFormat *out) {
  TDhByteFormat f;
  switch (format) {
    case 1:
      f.blank = true;
      break;
    case 2:
      f.comma = f.blank = true;
      break;
    case 3:
      f.prefix = "0x";
      f.blank = true;
      break;
    case 4:
      f.prefix = "0x";
      f.comma = f.blank = true;
      break;
    case 5:
      f.prefix = "$";
      f.blank = true;
      break;
    case 6:
      f.prefix = "$";
      f.comma = f.blank = true;
      break;
    case 7:
      break;
    case 8:
      // Puts one 0x before the whole text, whereas prefix is repeated before each octet.
      f.leadingHex = true;
      break;
    case 9:
      f.decimal = f.blank = true;
      break;
    case 10:
      f.decimal = f.comma = f.blank = true;
      break;
    default:
      return false;
  }
  *out = f;
  return true;
}

// For the octets 0x12 and 0x13, format 4 gives "0x12, 0x13", format 8 "0x1213" and format 10 "18,
// 19".
std::string DhOctetsText(int format, const std::vector<BYTE> &octets) {
  TDhByteFormat f;
  if (!ByteFormatForChoice(format, &f)) return {};
  std::string text = f.leadingHex ? "0x" : "";
  char octet[8];
  for (size_t i = 0; i < octets.size(); ++i) {
    // Two digits per hex octet keep the unseparated formats unambiguous; decimals need no padding
    // as they always have a blank between them.
    std::snprintf(octet, sizeof octet, f.decimal ? "%u" : "%02X", unsigned(octets[i]));
    text += f.prefix;
    text += octet;
    // Leaves before the separators, so none trails the last octet.
    if (i + 1 == octets.size()) break;
    if (f.comma) text += ',';
    if (f.blank) text += ' ';
  }
  return text;
}

// Uses CR LF line ends, with a blank line between the two blocks and after the last.
std::string DhClipboardText(const std::string &randomText, const std::string &publicText) {
  return "Manager random\r\n" + randomText + "\r\n\r\nPublic\r\n" + publicText + "\r\n\r\n";
}
