// BER primitives: the encoded bytes of lengths, integers, counters and
// identifiers, and the decoders' limits.
#include "core/ber.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/engine_heap.h"

using namespace conduit;

namespace {

using Bytes = std::vector<uint8_t>;

template <class F>
Bytes Encode(F &&encoder) {
  uint8_t buffer[64 * 1024];
  size_t length = encoder(buffer);
  return Bytes(buffer, buffer + length);
}

Bytes OidBytes(std::vector<smiUINT32> arcs) {
  smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  return Encode([&](uint8_t *out) { return EncodeBerOid(out, oid); });
}

std::vector<smiUINT32> DecodeOid(const Bytes &content, bool *ok) {
  smiOID oid{};
  *ok = DecodeBerOid(content.data(), static_cast<uint32_t>(content.size()), &oid);
  std::vector<smiUINT32> arcs(oid.ptr, oid.ptr + oid.len);
  FreeOid(&oid);
  return arcs;
}

}  // namespace

TEST(Ber, EncodedBytes) {
  struct Case {
    const char *what;
    Bytes bytes;
    Bytes expected;
  };
  auto length = [](uint32_t n) { return Encode([&](uint8_t *out) { return EncodeBerLength(out, n); }); };
  auto integer = [](int32_t v, uint32_t syntax) {
    return Encode([&](uint8_t *out) { return EncodeBerInt32(v, out, syntax); });
  };
  auto counter64 = [](uint64_t v) { return Encode([&](uint8_t *out) { return EncodeBerUInt64(v, out); }); };
  const Case cases[] = {
      {"length 127", length(127), {0x7F}},
      {"length 128", length(128), {0x81, 0x80}},
      {"length 255", length(255), {0x81, 0xFF}},
      {"length 256", length(256), {0x82, 0x01, 0x00}},
      {"length 65535", length(65535), {0x82, 0xFF, 0xFF}},
      {"INTEGER -128", integer(-128, 2), {0x01, 0x80}},
      {"INTEGER -129", integer(-129, 2), {0x02, 0xFF, 0x7F}},
      {"INTEGER 127", integer(127, 2), {0x01, 0x7F}},
      {"INTEGER 128", integer(128, 2), {0x02, 0x00, 0x80}},
      {"INTEGER -1", integer(-1, 2), {0x01, 0xFF}},
      {"INTEGER min", integer(INT32_MIN, 2), {0x04, 0x80, 0x00, 0x00, 0x00}},
      {"Counter32 max", integer(-1, 65), {0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"Gauge32 0x8000", integer(0x8000, 66), {0x03, 0x00, 0x80, 0x00}},
      {"Counter64 2^63", counter64(uint64_t{1} << 63), {0x09, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"Counter64 0", counter64(0), {0x01, 0x00}},
      {"Counter64 0x7FFF", counter64(0x7FFF), {0x02, 0x7F, 0xFF}},
      {"Counter64 0x8000", counter64(0x8000), {0x03, 0x00, 0x80, 0x00}},
      {"OID 1.3.6.1", OidBytes({1, 3, 6, 1}), {0x03, 0x2B, 0x06, 0x01}},
      {"OID 1.50", OidBytes({1, 50}), {0x01, 79}},
      {"OID 3.5", OidBytes({3, 5}), {0x01, 85}},
      {"OID 1", OidBytes({1}), {0x01, 0x28}},
      {"OID none", OidBytes({}), {0x00}},
      {"OID 2.999", OidBytes({2, 999}), {0x02, 0x88, 0x37}},
      {"OID big arc", OidBytes({1, 3, 0xFFFFFFFF}), {0x06, 0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Case &c : cases) EXPECT_EQ(c.bytes, c.expected) << c.what;
}

TEST(Ber, DecodeIntegers) {
  struct Case {
    Bytes content;
    int32_t value;
  };
  const Case cases[] = {
      {{0x80}, -128},
      {{0xFF, 0x7F}, -129},
      {{0x00, 0x80}, 128},
      {{0xFF}, -1},
      {{0x00, 0xFF, 0xFF, 0xFF, 0xFF}, -1},  // unsigned 4294967295 with its pad
      {{0x80, 0x00, 0x00, 0x00}, INT32_MIN},
      {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 0},  // too long
      {{}, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DecodeBerInt32(c.content.data(), static_cast<uint32_t>(c.content.size())), c.value);
  Bytes pad64{0x00, 0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(DecodeBerUInt64(pad64.data(), 9), uint64_t{1} << 63);
  Bytes tooLong(10, 0x01);
  EXPECT_EQ(DecodeBerUInt64(tooLong.data(), 10), 0u);
}

TEST(Ber, DecodeIdentifiers) {
  bool ok = false;
  EXPECT_EQ(DecodeOid({0x2B}, &ok), (std::vector<smiUINT32>{1, 3}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(DecodeOid({0x50}, &ok), (std::vector<smiUINT32>{2, 0}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(DecodeOid({}, &ok), (std::vector<smiUINT32>{0}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(DecodeOid({0x88, 0x37}, &ok), (std::vector<smiUINT32>{2, 999}));
  EXPECT_TRUE(ok);
  // A sub-identifier whose last octet is missing.
  DecodeOid({0x2B, 0x86}, &ok);
  EXPECT_FALSE(ok);
  // 127 encoded sub-identifiers (128 arcs) decode; 128 do not.
  Bytes arcs127(127, 0x01);
  EXPECT_EQ(DecodeOid(arcs127, &ok).size(), 128u);
  EXPECT_TRUE(ok);
  Bytes arcs128(128, 0x01);
  DecodeOid(arcs128, &ok);
  EXPECT_FALSE(ok);
  // 641 content octets fail even when they hold few sub-identifiers.
  Bytes longContent(641, 0x81);
  longContent.back() = 0x01;
  DecodeOid(longContent, &ok);
  EXPECT_FALSE(ok);
}

TEST(Ber, ValuesRoundTrip) {
  std::vector<smiUINT32> arcs{1, 3, 6, 1, 4, 1, 99};
  uint8_t bytes[] = {0xDE, 0xAD};
  smiVALUE values[6]{};
  values[0].syntax = SNMP_SYNTAX_INT;
  values[0].value.sNumber = -5;
  values[1].syntax = SNMP_SYNTAX_CNTR32;
  values[1].value.uNumber = 0x80000000u;
  values[2].syntax = SNMP_SYNTAX_OCTETS;
  values[2].value.string = smiOCTETS{2, bytes};
  values[3].syntax = SNMP_SYNTAX_OID;
  values[3].value.oid = smiOID{7, arcs.data()};
  values[4].syntax = SNMP_SYNTAX_CNTR64;
  values[4].value.hNumber = smiCNTR64{0x12345678, 0x9ABCDEF0};
  values[5].syntax = SNMP_SYNTAX_NOSUCHINSTANCE;
  for (const smiVALUE &value : values) {
    uint8_t buffer[64];
    size_t length = EncodeBerValue(value, buffer);
    ASSERT_GE(length, 2u);
    EXPECT_EQ(buffer[0], value.syntax);
    smiVALUE decoded{};
    ASSERT_TRUE(DecodeBerValue(&decoded, buffer[0], buffer[1], buffer + 2)) << value.syntax;
    EXPECT_EQ(decoded.syntax, value.syntax);
    if (value.syntax == SNMP_SYNTAX_OCTETS) {
      ASSERT_EQ(decoded.value.string.len, 2u);
      EXPECT_EQ(std::memcmp(decoded.value.string.ptr, bytes, 2), 0);
    } else if (value.syntax == SNMP_SYNTAX_OID) {
      EXPECT_EQ(std::vector<smiUINT32>(decoded.value.oid.ptr, decoded.value.oid.ptr + decoded.value.oid.len),
                arcs);
    } else if (value.syntax == SNMP_SYNTAX_CNTR64) {
      EXPECT_EQ(decoded.value.hNumber.hipart, 0x12345678u);
      EXPECT_EQ(decoded.value.hNumber.lopart, 0x9ABCDEF0u);
    } else if (value.syntax != SNMP_SYNTAX_NOSUCHINSTANCE) {
      EXPECT_EQ(decoded.value.uNumber, value.value.uNumber);
    }
    FreeValue(&decoded);
  }
  smiVALUE refused{};
  uint8_t content[] = {1};
  EXPECT_FALSE(DecodeBerValue(&refused, 71, 1, content));
  EXPECT_EQ(refused.syntax, 0u);
  // An empty octet string still gets a buffer.
  smiVALUE empty{};
  ASSERT_TRUE(DecodeBerValue(&empty, SNMP_SYNTAX_OPAQUE, 0, content));
  EXPECT_NE(empty.value.string.ptr, nullptr);
  FreeValue(&empty);
}

TEST(Ber, HelperChecks) {
  int32_t code = 0;
  std::vector<smiUINT32> arcs(129, 1);
  smiOID oid{128, arcs.data()};
  EXPECT_TRUE(CheckOidDescriptor(&oid, &code));
  oid.len = 129;
  EXPECT_FALSE(CheckOidDescriptor(&oid, &code));
  EXPECT_EQ(code, SNMPAPI_OID_INVALID);
  EXPECT_FALSE(CheckOidDescriptor(nullptr, &code));
  char buffer[6];
  std::memset(buffer, 'x', sizeof buffer);
  FormatString(buffer, 4, "%s", "abcdefgh");
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(buffer[5], 'x');
  smiOCTETS octets{0, nullptr};
  uint8_t bytes[] = {9, 8};
  ASSERT_TRUE(AssignOctets(&octets, 2, bytes));
  EXPECT_EQ(octets.ptr[1], 8);
  EngineFree(octets.ptr);
}
