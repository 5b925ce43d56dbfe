// Number <-> text conversions: unsigned and signed 32- and 64-bit values in
// radix 2 to 32, decimal texts to numbers, and double truncation.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "prism/prism.h"
#include "wide.h"

namespace {

uint64_t Join(const PRISM_UINT64 *v) {
  return uint64_t(v->hipart) << 32 | v->lopart;
}

std::string Digits(uint64_t value, unsigned radix) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[value % radix]);
    value /= radix;
  } while (value);
  return out;
}

// Writes the empty text first, refuses a radix outside 2..32, then copies at
// most size - 1 characters and terminates.
int Print(uint64_t magnitude, bool negative, DWORD radix, char *text, int size) {
  if (!text || size < 1) return 0;
  text[0] = 0;
  if (radix < 2 || radix > 32) return 0;
  std::string s = Digits(magnitude, radix);
  if (negative) s.insert(s.begin(), '-');
  const size_t n = s.size() < size_t(size) - 1 ? s.size() : size_t(size) - 1;
  std::memcpy(text, s.data(), n);
  text[n] = 0;
  return 1;
}

// Any number of leading blanks, then only digits, then at most one blank.
bool ValidDecimal(const char *text) {
  const char *p = text;
  while (*p == ' ') ++p;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == ' ') ++p;
  return *p == 0;
}

// Wide printers convert through a narrow scratch buffer of size + 1 bytes.
template <class Fn>
int PrintWide(WCHAR *text, int size, Fn narrow) {
  if (!text || size < 1) return 0;
  std::vector<char> scratch(size_t(size) + 1, 0);
  const int ok = narrow(scratch.data(), size);
  prism::WriteWide(scratch.data(), text, size_t(size));
  return ok;
}

}  // namespace

KX_EXPORT int Uint32ToString(DWORD value, DWORD radix, char *text, int size) {
  return Print(value, false, radix, text, size);
}

KX_EXPORT int Int64ToString(const PRISM_UINT64 *value, DWORD radix, char *text, int size) {
  if (!value) return Print(0, false, 0, text, size);
  const uint64_t v = Join(value);
  const bool negative = radix == 10 && int64_t(v) < 0;
  return Print(negative ? uint64_t(0) - v : v, negative, radix, text, size);
}

KX_EXPORT int Uint64ToString(const PRISM_UINT64 *value, DWORD radix, char *text, int size) {
  if (!value) return Print(0, false, 0, text, size);
  return Print(Join(value), false, radix, text, size);
}

KX_EXPORT int StringToUint32(const char *text, DWORD *value) {
  if (!text || !value || !ValidDecimal(text)) return 0;
  *value = 0;
  const long long v = std::strtoll(text, nullptr, 10);
  if (v < 0 || v > 0xFFFFFFFFLL) return 0;
  *value = DWORD(v);
  return 1;
}

KX_EXPORT int StringToInt64(const char *text, PRISM_UINT64 *value) {
  if (!text || !value || !ValidDecimal(text)) return 0;
  value->hipart = value->lopart = 0;
  const unsigned long long v = std::strtoull(text, nullptr, 10);  // saturates at 2^64 - 1
  if (v == 0 && text[0] != '0') return 0;
  value->hipart = DWORD(v >> 32);
  value->lopart = DWORD(v);
  return 1;
}

KX_EXPORT int StringToUint64(const char *text, PRISM_UINT64 *value) {
  return StringToInt64(text, value);
}

KX_EXPORT LONGLONG TruncDouble(double value) {
  if (std::isnan(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0) return INT64_MIN;
  return LONGLONG(value);
}

KX_EXPORT int Uint32ToStringW(DWORD value, DWORD radix, WCHAR *text, int size) {
  return PrintWide(text, size, [&](char *t, int s) { return Uint32ToString(value, radix, t, s); });
}

KX_EXPORT int Int64ToStringW(const PRISM_UINT64 *value, DWORD radix, WCHAR *text, int size) {
  return PrintWide(text, size, [&](char *t, int s) { return Int64ToString(value, radix, t, s); });
}

KX_EXPORT int Uint64ToStringW(const PRISM_UINT64 *value, DWORD radix, WCHAR *text, int size) {
  return PrintWide(text, size, [&](char *t, int s) { return Uint64ToString(value, radix, t, s); });
}

KX_EXPORT int StringToUint32W(const WCHAR *text, DWORD *value) {
  return StringToUint32(prism::Narrow(text).c_str(), value);
}

KX_EXPORT int StringToInt64W(const WCHAR *text, PRISM_UINT64 *value) {
  return StringToInt64(prism::Narrow(text).c_str(), value);
}

KX_EXPORT int StringToUint64W(const WCHAR *text, PRISM_UINT64 *value) {
  return StringToUint64(prism::Narrow(text).c_str(), value);
}
