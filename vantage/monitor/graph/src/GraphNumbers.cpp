// Rounding, syntax names and text comparison of the performance graph.
#include "graph/GraphNumbers.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/ascii_case.h"

// Supplies the stateless number and text helpers of the graph code: a double to int64 conversion
// that gives a defined result for NaN and out-of-range input, the display names of syntax numbers,
// and a case-blind text order.
int64_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // nearbyint rounds in the current mode, which is to nearest, ties to even.
  const double rounded = std::nearbyint(value);
  // 2^63 has no int64 value but -2^63 does, hence >= here and < below; casting an out-of-range
  // double is undefined.
  if (rounded >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (rounded < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(rounded);
}

std::string GraphSyntaxText(uint32_t syntax) {
  switch (syntax) {
    case 2:
      return "int32";
    case 4:
      return "octets";
    case 5:
      return "null";
    case 6:
      return "oid";
    case 64:
      return "ipaddr";
    case 65:
      return "cntr32";
    case 66:
      return "gauge32";
    case 67:
      return "timeticks";
    case 68:
      return "opaque";
    case 69:
      return "nsapaddr";
    case 70:
      return "cntr64";
    default:
      return {};
  }
}

int GraphCompareText(const std::string &a, const std::string &b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = kx::AsciiToUpper(static_cast<unsigned char>(a[i]));
    const int cb = kx::AsciiToUpper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  // With an equal common part the shorter text sorts first: "if" against "ifIndex" gives 2 - 7 =
  // -5.
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}
