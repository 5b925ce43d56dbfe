// The order of OID columns in lists.
#include "platform/oid_order.h"

#include "platform/ascii_case.h"

namespace kx {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digit run of text starting at i, without its leading zeros; i moves past it.
std::string_view DigitRun(std::string_view text, size_t &i) {
  while (i < text.size() && text[i] == '0' && i + 1 < text.size() && IsDigit(text[i + 1])) ++i;
  const size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return text.substr(start, i - start);
}

}  // namespace

int CompareOidTexts(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Arcs of any length: the longer number (leading zeros aside) is the larger.
      const std::string_view x = DigitRun(a, i), y = DigitRun(b, j);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
      continue;
    }
    const int x = AsciiToLower(static_cast<unsigned char>(a[i])),
              y = AsciiToLower(static_cast<unsigned char>(b[j]));
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace kx
