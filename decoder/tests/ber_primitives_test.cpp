// BER length, integer and object identifier reading.
#include <gtest/gtest.h>

#include <string>

#include "BerPrimitives.h"
#include "testsupport/ber_builder.h"

namespace {

using kxber::Bytes;

// Checks the BER readers against hand-encoded octets, calling each one directly without a decoder
// around it. Length and object identifier cases run from tables whose entries say whether the
// reading must succeed and what it must yield, while the integer readers are checked one value at
// a time. The cases sit mostly at the limits: empty content, values that just fit, and encodings
// one octet or one arc too long.
struct LengthCase {
  const char *name;
  Bytes octets;
  bool ok;
  int32_t length;
  uint32_t fieldSize;
};

// The field size counts the leading octet too: 0x82 0x01 0x00 is 1 * 256 + 0 = 256 in a field of
// 3. With 0x85 the first of the five length octets drops out, which leaves 0x00000010 = 16 while
// the field still measures 6.
TEST(BerLength, ReadsShortLongAndRefusesTruncatedForms) {
  const LengthCase cases[] = {
      {"short", {0x29}, true, 41, 1},
      {"0x80 is an empty length", {0x80}, true, 0, 1},
      {"two octets", {0x82, 0x01, 0x00}, true, 256, 3},
      {"negative as signed 32 bits", {0x84, 0x80, 0x00, 0x00, 0x00}, true, INT32_MIN, 5},
      {"five octets keep the last four", {0x85, 0x01, 0x00, 0x00, 0x00, 0x10}, true, 16, 6},
      {"length octets cut short", {0x82, 0x01}, false, 0, 0},
      {"nothing at all", {}, false, 0, 0},
  };
  for (const LengthCase &c : cases) {
    sieve::BerLength out;
    bool ok = sieve::ReadBerLength(c.octets.data(), 0, c.octets.size(), out);
    EXPECT_EQ(ok, c.ok) << c.name;
    // The outputs are compared only after a success that was expected, so nothing is required of
    // them when the reading fails.
    if (ok && c.ok) {
      EXPECT_EQ(out.length, c.length) << c.name;
      EXPECT_EQ(out.fieldSize, c.fieldSize) << c.name;
    }
  }
}

TEST(BerInteger, ThirtyTwoBitReadingReducesToThirtyTwoBits) {
  const Bytes fiveOctets{0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(sieve::DecodeBerInteger32(fiveOctets.data(), 5), 0xFFFFFFFFu);
  // Six octets are over the limit and give 0, although their value would be 1.
  const Bytes sixOctets{0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
  EXPECT_EQ(sieve::DecodeBerInteger32(sixOctets.data(), 6), 0u);
  const Bytes minusOne{0xFF};
  EXPECT_EQ(sieve::DecodeBerInteger32(minusOne.data(), 1), 0xFFFFFFFFu);
  EXPECT_EQ(sieve::DecodeBerInteger32(nullptr, 0), 0u);
}

// Five octets are accepted so that 4294967295, which needs a leading zero octet to stay positive,
// survives in the wider result. With six octets the answer is 0, not -1.
TEST(BerInteger, SignedReadingKeepsTheSignAndFiveOctetValues) {
  const Bytes minusOne{0xFF};
  EXPECT_EQ(sieve::DecodeBerSignedInteger(minusOne.data(), 1), -1);
  const Bytes minimum{0x80, 0x00, 0x00, 0x00};
  EXPECT_EQ(sieve::DecodeBerSignedInteger(minimum.data(), 4), INT32_MIN);
  const Bytes unsignedMax{0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(sieve::DecodeBerSignedInteger(unsignedMax.data(), 5), 4294967295);
  const Bytes sixOctets{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(sieve::DecodeBerSignedInteger(sixOctets.data(), 6), 0);
}

TEST(BerInteger, SixtyFourBitReading) {
  // Nine octets are the longest form accepted, as the largest unsigned value needs a zero octet in
  // front; ten give 0.
  const Bytes nine{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(sieve::DecodeBerInteger64(nine.data(), 9), UINT64_MAX);
  const Bytes ten(10, 0x01);
  EXPECT_EQ(sieve::DecodeBerInteger64(ten.data(), 10), 0u);
  const Bytes counter{0x01, 0x1F, 0x71, 0xFB, 0x04, 0xCB};
  EXPECT_EQ(sieve::DecodeBerInteger64(counter.data(), 6), 1234567890123u);
}

std::string Dotted(const std::vector<uint32_t> &arcs) {
  std::string s;
  for (uint32_t a : arcs) {
    if (!s.empty()) s.push_back('.');
    s += std::to_string(a);
  }
  return s;
}

// The first sub-identifier holds two arcs: 0x2B is 43 = 1 * 40 + 3, so 1.3, and 0x50 is 80 = 2 *
// 40 + 0, so 2.0. Later ones carry seven bits per octet: 0x86 0x8D 0x20 is 6 * 16384 + 13 * 128 +
// 32 = 100000.
TEST(BerOid, SplitsTheFirstSubIdentifierAndLimitsTheCount) {
  struct Case {
    Bytes content;
    bool ok;
    const char *dotted;
  } cases[] = {
      {{0x2B, 0x06, 0x01}, true, "1.3.6.1"},
      {{0x50}, true, "2.0"},
      {{0x27}, true, "0.39"},
      {{}, true, "0"},
      {{0x2B, 0x86, 0x8D, 0x20}, true, "1.3.100000"},
      {{0x2B, 0x86}, false, ""},  // last sub-identifier cut short
      {{0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, true, "1.3.4294967295"},
      {{0x2B, 0x90, 0x80, 0x80, 0x80, 0x00}, false, ""},            // 2^32 does not fit an arc
      {{0x2B, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, true, "1.3.1"},  // leading zero groups
      {{0x90, 0x80, 0x80, 0x80, 0x50}, false, ""},                  // first sub-identifier too wide
  };
  for (const Case &c : cases) {
    std::vector<uint32_t> arcs;
    EXPECT_EQ(sieve::DecodeBerOid(c.content.data(), c.content.size(), arcs), c.ok) << c.dotted;
    if (c.ok) {
      EXPECT_EQ(Dotted(arcs), c.dotted);
    }
  }
  std::vector<uint32_t> arcs;
  // The first octet yields two arcs and the other 126 one each, which makes exactly 128. One more
  // octet would make 129 and is refused.
  Bytes many(127, 0x01);
  ASSERT_TRUE(sieve::DecodeBerOid(many.data(), many.size(), arcs));
  EXPECT_EQ(arcs.size(), 128u);
  many.push_back(0x01);
  EXPECT_FALSE(sieve::DecodeBerOid(many.data(), many.size(), arcs));
}

}  // namespace
