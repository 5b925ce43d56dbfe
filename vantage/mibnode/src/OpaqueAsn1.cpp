// Opaque-wrapped floats and doubles, and the number styles of their texts.
#include "mibnode/OpaqueAsn1.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The Opaque wrapping of a float (0x9F 0x78 0x04 + 4 octets) and a double
// (0x9F 0x79 0x08 + 8 octets), numbers most significant octet first.
constexpr BYTE kOpaqueTag = 0x9F;
constexpr BYTE kOpaqueFloat = 0x78;
constexpr BYTE kOpaqueDouble = 0x79;

// The significant digits of a value rounded to precision digits and the
// decimal exponent of the first one ("12345", 2 for 123.45).
struct TDecimal {
  std::string digits;
  int exponent = 0;
};

TDecimal Decompose(double magnitude, int precision) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
  TDecimal d;
  const char *e = std::strchr(buffer, 'e');
  for (const char *p = buffer; p < e; ++p) {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  }
  d.exponent = std::atoi(e + 1);
  return d;
}

std::string ExponentText(int exponent, int minDigits, bool plusSign) {
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  if (exponent < 0) return "E-" + digits;
  return (plusSign ? "E+" : "E") + digits;
}

// d.ddd with the trailing zeros of the digits removed (general style).
std::string GeneralScientific(TDecimal d, int minExponentDigits) {
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  return text + ExponentText(d.exponent, minExponentDigits, false);
}

std::string GeneralText(double magnitude, int precision, int digits) {
  if (magnitude == 0) return "0";
  TDecimal d = Decompose(magnitude, precision);
  if (d.exponent + 1 > precision || magnitude < 0.00001) return GeneralScientific(d, digits);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.exponent < 0) return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
  const size_t integerDigits = static_cast<size_t>(d.exponent) + 1;
  if (d.digits.size() <= integerDigits) return d.digits + std::string(integerDigits - d.digits.size(), '0');
  return d.digits.substr(0, integerDigits) + "." + d.digits.substr(integerDigits);
}

std::string ExponentStyleText(double magnitude, int precision, int digits) {
  TDecimal d = Decompose(magnitude, precision);
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  return text + ExponentText(magnitude == 0 ? 0 : d.exponent, digits, true);
}

// The digits with decimals places after the point, rounded half up on the
// decimal digits themselves: going back through a binary double would round
// the already rounded digits a second time (112060.5234375 at 7 digits is
// 1120605, which must give 112061 with no decimals, not 112060).
std::string FixedFromDecimal(TDecimal d, int decimals) {
  const long keep = static_cast<long>(d.exponent) + 1 + decimals;
  if (keep < static_cast<long>(d.digits.size())) {
    const bool up = keep >= 0 && d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(std::max(keep, 0L)));
    if (up) {
      size_t i = d.digits.size();
      while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
      if (i > 0) {
        ++d.digits[i - 1];
      } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
      }
    }
  }
  while (!d.digits.empty() && d.exponent > 0 && d.digits.size() < static_cast<size_t>(d.exponent) + 1)
    d.digits.push_back('0');
  std::string integer = "0", fraction;
  if (d.digits.find_first_not_of('0') != std::string::npos) {
    if (d.exponent >= 0) {
      integer = d.digits.substr(0, static_cast<size_t>(d.exponent) + 1);
      fraction = d.digits.substr(integer.size());
    } else {
      fraction = std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
    }
  }
  fraction.resize(static_cast<size_t>(decimals), '0');
  return decimals > 0 ? integer + "." + fraction : integer;
}

// Fixed decimals after rounding to the precision's significant digits;
// general scientific text when the integer part needs more digits.
std::string FixedText(double magnitude, int precision, int digits, bool *scientific) {
  *scientific = false;
  if (magnitude == 0) return FixedFromDecimal({"0", 0}, digits);
  TDecimal d = Decompose(magnitude, precision);
  if (d.exponent + 1 > precision) {
    *scientific = true;
    return GeneralScientific(d, 0);
  }
  return FixedFromDecimal(d, digits);
}

// The text with the user's decimal point and, when asked, the integer
// part's digits grouped by threes.
std::string Localise(const std::string &text, const std::string &decimalPoint, const std::string &thousands,
                     bool group) {
  const size_t point = std::min(text.find('.'), text.size());
  std::string localised;
  for (size_t i = 0; i < point; ++i) {
    if (group && i > 0 && (point - i) % 3 == 0) localised += thousands;
    localised.push_back(text[i]);
  }
  if (point < text.size()) localised += decimalPoint + text.substr(point + 1);
  return localised;
}

// The number of a value's octets, most significant first.
uint64_t BigEndian(const BYTE *bytes, size_t count) {
  uint64_t bits = 0;
  for (size_t i = 0; i < count; ++i) bits = (bits << 8) | bytes[i];
  return bits;
}

}  // namespace

std::string FormatFloat(double value, TFloatStyle style, int precision, int digits,
                        const std::string &decimalPoint, const std::string &thousands) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 1, 17);
  const bool negative = std::signbit(value) && value != 0;
  const double magnitude = std::fabs(value);
  std::string text;
  bool group = false;
  switch (style) {
    case fsExponent:
      text = ExponentStyleText(magnitude, precision, std::clamp(digits, 0, 4));
      break;
    case fsFixed:
    case fsNumber:
    case fsCurrency: {
      bool scientific = false;
      text = FixedText(magnitude, precision, std::clamp(digits, 0, 18), &scientific);
      group = !scientific && style != fsFixed;
      break;
    }
    default:
      text = GeneralText(magnitude, precision, std::clamp(digits, 0, 4));
      break;
  }
  text = Localise(text, decimalPoint, thousands, group);
  if (style == fsCurrency) {
    const TNumberFormat &format = UserNumberFormat();
    text = format.CurrencyPrecedes ? format.CurrencySymbol + text : text + format.CurrencySymbol;
  }
  return negative ? "-" + text : text;
}

bool OpaqueAsn1ToString(const smiOCTETS &octets, std::string *text) {
  text->clear();
  const BYTE *bytes = octets.ptr;
  const size_t length = bytes ? octets.len : 0;
  if (length < 3 || bytes[0] != kOpaqueTag) return false;
  IMibPreferences &preferences = MibPreferences();
  const TNumberFormat &format = UserNumberFormat();
  if (bytes[1] == kOpaqueFloat && bytes[2] == 4 && length - 3 >= 4) {
    const uint32_t bits = static_cast<uint32_t>(BigEndian(bytes + 3, 4));
    float number = 0;
    std::memcpy(&number, &bits, sizeof number);
    *text = FormatFloat(number, preferences.FormatOpaqueSingleStyle(),
                        preferences.FormatOpaqueSinglePrecision(), preferences.FormatOpaqueSingleDigits(),
                        format.DecimalSeparator, format.ThousandSeparator);
    return true;
  }
  if (bytes[1] == kOpaqueDouble && bytes[2] == 8 && length - 3 >= 8) {
    const uint64_t bits = BigEndian(bytes + 3, 8);
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    *text = FormatFloat(number, preferences.FormatOpaqueDoubleStyle(),
                        preferences.FormatOpaqueDoublePrecision(), preferences.FormatOpaqueDoubleDigits(),
                        format.DecimalSeparator, format.ThousandSeparator);
    return true;
  }
  return false;
}
