// Opaque-wrapped floats and doubles, and the number styles of their text.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "mib_test_support.h"
#include "mibnode/OpaqueAsn1.h"
#include "testsupport/compiled_locale.h"

namespace {

class Opaque : public mibtest::MibTest {
 protected:
  // Starts from a non-empty text so that a failed decode which leaves its output alone shows up as
  // "<dirty>". "<false>" therefore means two things: the call returned false and it emptied the
  // string.
  std::string Decode(std::vector<uint8_t> bytes, bool *ok = nullptr) {
    // An empty vector is passed as a null pointer with length 0.
    smiOCTETS octets{static_cast<smiUINT32>(bytes.size()), bytes.empty() ? nullptr : bytes.data()};
    std::string text = "old";
    const bool decoded = OpaqueAsn1ToString(octets, &text);
    if (ok) *ok = decoded;
    return decoded ? text : (text.empty() ? "<false>" : "<dirty>");
  }
};

TEST_F(Opaque, FloatsAndDoubles) {
  using B = std::vector<uint8_t>;
  // Accepted input is 0x9F, then 0x78 with length 4 or 0x79 with length 8, then a big-endian IEEE
  // float or double: 3F 80 00 00 gives 1. The refused rows each break one part of this, such as a
  // length of 3, or a double with seven of its eight octets.
  const std::pair<B, std::string> cases[] = {
      {{0x9F, 0x78, 0x04, 0x3F, 0x80, 0x00, 0x00}, "1"},
      {{0x9F, 0x78, 0x04, 0xBF, 0xC0, 0x00, 0x00}, "-1.5"},
      {{0x9F, 0x78, 0x04, 0x3F, 0x80, 0x00, 0x00, 0xEE, 0xEE}, "1"},  // octets after the number
      {{0x9F, 0x79, 0x08, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}, "3.14159265358979"},
      {{0x9F, 0x78, 0x04, 0x7F, 0x80, 0x00, 0x00}, "INF"},
      {{0x9F, 0x78, 0x04, 0x7F, 0xC0, 0x00, 0x00}, "NAN"},
      {{0x9F, 0x78, 0x03, 0x3F, 0x80, 0x00}, "<false>"},
      {{0x9F, 0x78, 0x04, 0x3F, 0x80, 0x00}, "<false>"},
      {{0x9F, 0x79, 0x08, 0x3F, 0xF0, 0, 0, 0, 0, 0}, "<false>"},
      {{0x9F, 0x78}, "<false>"},
      {{0x9F}, "<false>"},
      {{}, "<false>"},
      {{0x04, 0x78, 0x04, 0x3F, 0x80, 0x00, 0x00}, "<false>"},
      {{0x9F, 0x7A, 0x04, 0x3F, 0x80, 0x00, 0x00}, "<false>"},
  };
  for (const auto &[bytes, text] : cases) EXPECT_EQ(Decode(bytes), text);
}

TEST_F(Opaque, NoiseIsRefusedWithoutReadingPastTheOctets) {
  std::vector<uint8_t> noise(1024);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7);
  for (size_t length = 0; length <= 16; ++length) {
    // Copies exactly length octets, so a read past the end leaves this vector instead of landing
    // on more noise.
    std::vector<uint8_t> head(noise.begin(), noise.begin() + static_cast<long>(length));
    if (!head.empty()) head[0] = 0x9F;
    // Odd lengths get a float header and even ones a double header, so both kinds are cut at many
    // places.
    if (head.size() > 1) head[1] = length % 2 ? 0x78 : 0x79;
    if (head.size() > 2) head[2] = length % 2 ? 4 : 8;
    bool ok = false;
    (void)Decode(head, &ok);
    // Three header octets plus the number need 7 or 11 in all. Length 7 is the first float to
    // pass; for doubles it is 12, since 11 is odd.
    EXPECT_EQ(ok, (length % 2 && length >= 7) || (!(length % 2) && length >= 11)) << length;
  }
  // Here the header is not patched; the first octet is 0 * 131 + 7 = 7, not 0x9F.
  EXPECT_EQ(Decode(noise), "<false>");
}

TEST(FloatStyles, AsTheStylesAsk) {
  struct Case {
    double value;
    TFloatStyle style;
    // The meaning of digits depends on the style: the least number of exponent digits for
    // fsGeneral and fsExponent, decimals for fsFixed and fsNumber. Precision counts significant
    // digits, so 1234.5678 in fsFixed with precision 3 has too many integer digits and turns into
    // "1.23E3".
    int precision, digits;
    std::string text;
  } cases[] = {
      {0.12f, fsGeneral, 7, 2, "0.12"},
      {123456789.0, fsGeneral, 7, 0, "1.234568E8"},
      {123456789.0, fsGeneral, 7, 2, "1.234568E08"},
      {123456789.0, fsGeneral, 7, 3, "1.234568E008"},
      {0.000001234, fsGeneral, 7, 2, "1.234E-06"},
      {0.00001, fsGeneral, 7, 0, "0.00001"},
      {1234567.0, fsGeneral, 7, 2, "1234567"},
      {100.0, fsGeneral, 7, 2, "100"},
      {0.0, fsGeneral, 7, 2, "0"},
      {-2.5, fsGeneral, 7, 2, "-2.5"},
      {1.5, fsExponent, 4, 2, "1.500E+00"},
      {-1234.5, fsExponent, 3, 3, "-1.23E+003"},
      {0.0, fsExponent, 3, 2, "0.00E+00"},
      {1234.5678, fsFixed, 7, 2, "1234.57"},
      {1234.5678, fsFixed, 3, 2, "1.23E3"},
      {0.6, fsFixed, 7, 0, "1"},
      {1234567.891, fsNumber, 15, 2, "1,234,567.89"},
      {-999.5, fsNumber, 15, 1, "-999.5"},
      // The decimals round the significant digits once, half up.
      {112060.5234375, fsFixed, 7, 0, "112061"},
      {2.5, fsFixed, 7, 0, "3"},
      {0.125, fsFixed, 7, 2, "0.13"},
      {999.96, fsFixed, 7, 1, "1000.0"},
      {0.004, fsFixed, 7, 2, "0.00"},
      {0.005, fsFixed, 7, 2, "0.01"},
      {0.0004, fsFixed, 7, 0, "0"},
      {0.0, fsFixed, 7, 3, "0.000"},
      {12.0, fsFixed, 2, 3, "12.000"},
      {0.000123456, fsFixed, 3, 8, "0.00012300"},
      {9.5, fsNumber, 7, 0, "10"},
      {2500.5, fsNumber, 7, 0, "2,501"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FormatFloat(c.value, c.style, c.precision, c.digits, ".", ","), c.text)
        << c.value << " style " << c.style;
  }
  EXPECT_EQ(FormatFloat(1234.5, fsNumber, 15, 1, ",", "."), "1.234,5");
  EXPECT_EQ(FormatFloat(-std::numeric_limits<double>::infinity(), fsFixed, 7, 2), "-INF");
}

// The windowed program runs under the user's C locale; with a decimal comma
// there the fixed styles kept one significant digit ("5,0000" for 0.54492).
TEST(FloatStyles, TheSameUnderADecimalCommaLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer it returns.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  {
    kxtest::CompiledLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok());
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    EXPECT_EQ(FormatFloat(0.54492, fsFixed, 7, 4, ".", ","), "0.5449");
    EXPECT_EQ(FormatFloat(0.54492, fsFixed, 7, 4, ",", "."), "0,5449");
    EXPECT_EQ(FormatFloat(1234567.891, fsNumber, 15, 2, ",", "."), "1.234.567,89");
    // Only the start of the text is checked, so whatever the currency style appends does not
    // matter.
    EXPECT_EQ(FormatFloat(-999.5, fsCurrency, 15, 1, ".", ",").find("-999.5"), 0u);
    EXPECT_EQ(FormatFloat(0.6, fsFixed, 7, 0, ".", ","), "1");
    EXPECT_EQ(FormatFloat(0.000001234, fsGeneral, 7, 2, ".", ","), "1.234E-06");
    // The locale is process-wide, so it is put back for later tests; a failed EXPECT does not
    // return early and still gets here.
    std::setlocale(LC_ALL, before.c_str());
  }
}

// Changed preferences take effect on the next decode of the same octets, about 0.33333334.
TEST_F(Opaque, PreferencesChooseTheStyle) {
  const std::vector<uint8_t> third = {0x9F, 0x78, 0x04, 0x3E, 0xAA, 0xAA, 0xAB};
  EXPECT_EQ(Decode(third), "0.3333333");
  prefs.singlePrecision = 3;
  EXPECT_EQ(Decode(third), "0.333");
  prefs.singleStyle = fsExponent;
  prefs.singleDigits = 1;
  EXPECT_EQ(Decode(third), "3.33E-1");
}

}  // namespace
