// Texts of octet strings and protocol versions.
#include "security/OctetTexts.h"

#include <cstdio>

// Turns octet strings and protocol version numbers into display text. Octets that all lie in
// printable ASCII, 32 to 126, are shown as they are, and one tab or line break is enough to send
// the whole string to hex. An empty range counts as printable, so the callers deal with zero
// length first.
bool OctetsArePrintable(const BYTE *bytes, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (bytes[i] < 32 || bytes[i] > 126) return false;
  return true;
}

namespace {

// compact wins over dotted: 01 AB gives "01AB" when compact, "01.AB (hex)" when only dotted and
// "0x01 0xAB" with neither.
std::string HexText(const BYTE *bytes, size_t length, bool dotted, bool compact) {
  std::string text;
  char hex[8];
  for (size_t i = 0; i < length; ++i) {
    if (compact) {
      std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    } else if (dotted) {
      std::snprintf(hex, sizeof hex, i ? ".%02X" : "%02X", bytes[i]);
    } else {
      std::snprintf(hex, sizeof hex, i ? " 0x%02X" : "0x%02X", bytes[i]);
    }
    text += hex;
  }
  if (dotted && !compact && length) text += " (hex)";
  return text;
}

}  // namespace

void OctetsToText(std::string *text, const smiOCTETS &octets, bool forceHex, bool dotted, bool compact) {
  text->clear();
  // A null pointer counts as empty, whatever len says.
  const size_t length = octets.ptr ? octets.len : 0;
  if (!length) return;
  if (!forceHex && OctetsArePrintable(octets.ptr, length))
    text->assign(reinterpret_cast<const char *>(octets.ptr), length);
  else
    *text = HexText(octets.ptr, length, dotted, compact);
}

void BytesToHexText(std::string *text, const std::vector<BYTE> &bytes, bool forceHex, bool dotted,
                    bool compact) {
  // The cast only satisfies the struct's non-const pointer; OctetsToText just reads through it.
  smiOCTETS octets{static_cast<smiUINT32>(bytes.size()), const_cast<BYTE *>(bytes.data())};
  OctetsToText(text, octets, forceHex, dotted, compact);
}

void OctetsToDisplayText(std::string *text, const BYTE *bytes, size_t length, bool emptyMarker) {
  text->clear();
  if (!bytes || !length) {
    if (emptyMarker) *text = "(zero-length)";
    return;
  }
  if (OctetsArePrintable(bytes, length))
    text->assign(reinterpret_cast<const char *>(bytes), length);
  else
    *text = HexText(bytes, length, true, false);
}

// SNMPv3 is 2 here although its messages carry 3, so a version number off the wire does not fit as
// it stands.
std::string ProtocolVersionText(int version) {
  switch (version) {
    case 0:
      return "SNMPv1";
    case 1:
      return "SNMPv2c";
    case 2:
      return "SNMPv3";
    default:
      return "Bad protocol version";
  }
}
