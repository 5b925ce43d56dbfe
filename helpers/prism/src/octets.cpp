// Octet-string texts: numbers (decimal, 0x hexadecimal or leading-zero octal,
// with an optional sign) separated by any of ! , . / : ; _ | or blanks.
// The caller's text is never changed, and a text that is not wholly such a
// list fails rather than giving the octets in front of the fault.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "prism/prism.h"
#include "wide.h"

namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '!' || c == ',' || c == '.' || c == '/' || c == ':' || c == ';' || c == '_' ||
         c == '|' || c == '\t';
}

// Reads the numbers of text; strict refuses values above 255 (and negative
// ones, taken as unsigned 32-bit). A run of separators counts as one. More
// numbers than the caller's capacity fail as soon as one too many is read.
bool ParseOctets(const char *text, bool strict, size_t capacity, std::vector<uint8_t> &out) {
  const char *p = text;
  for (;;) {
    while (*p && IsSeparator(*p)) ++p;
    if (!*p) break;
    const char *end = p;
    while (*end && !IsSeparator(*end)) ++end;
    const std::string field(p, end);
    char *stop = nullptr;
    errno = 0;
    const long long v = std::strtoll(field.c_str(), &stop, 0);
    if (stop == field.c_str() || *stop != 0 || errno == ERANGE) return false;
    // The octet is the value's lowest 8 bits; the strict form takes only
    // 0 to 255, judged on the whole number (a value past 32 bits whose low
    // bits are small, 0x100000041, is no octet either).
    if (strict && (v < 0 || v > 255)) return false;
    const uint32_t u = uint32_t(v);
    if (out.size() == capacity) return false;
    out.push_back(uint8_t(u));
    p = end;
  }
  return true;
}

int ToOctets(const char *text, BYTE *octets, int capacity, int *count, bool strict) {
  if (count) *count = 0;
  if (!text || !octets || !count || capacity < 1) return 0;
  std::vector<uint8_t> parsed;
  if (!ParseOctets(text, strict, size_t(capacity), parsed)) return 0;
  if (parsed.empty() || parsed.size() > size_t(capacity)) return 0;
  std::memcpy(octets, parsed.data(), parsed.size());
  *count = int(parsed.size());
  return 1;
}

}  // namespace

KX_EXPORT int StringToOctets(const char *text, BYTE *octets, int capacity, int *count) {
  return ToOctets(text, octets, capacity, count, false);
}

KX_EXPORT int StringToOctetsEx(const char *text, BYTE *octets, int capacity, int *count) {
  return ToOctets(text, octets, capacity, count, true);
}

KX_EXPORT int StringToOctetsW(const WCHAR *text, BYTE *octets, int capacity, int *count) {
  return StringToOctets(prism::Narrow(text).c_str(), octets, capacity, count);
}

KX_EXPORT int StringToOctetsExW(const WCHAR *text, BYTE *octets, int capacity, int *count) {
  return StringToOctetsEx(prism::Narrow(text).c_str(), octets, capacity, count);
}
