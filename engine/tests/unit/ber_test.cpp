// Values on the wire: the encoded bytes of lengths, integers, counters and
// identifiers, the decoder's limits; and the value descriptors' helpers.
#include "core/ber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/community_message.h"
#include "core/engine_heap.h"

using namespace conduit;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encoded(const WireValue &value) {
  Bytes out;
  EncodeValue(value, &out);
  return out;
}

Bytes Head(const Bytes &bytes, size_t n) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
}

WireValue Number(uint32_t syntax, int64_t number) {
  WireValue v;
  v.syntax = syntax;
  v.number = number;
  return v;
}

WireValue Oid(std::vector<uint32_t> arcs) {
  WireValue v;
  v.syntax = SNMP_SYNTAX_OID;
  v.oid = std::move(arcs);
  return v;
}

// Decodes a value element; ok tells whether it was accepted.
WireValue Decoded(const Bytes &bytes, bool *ok) {
  WireValue v;
  int32_t code = 0;
  *ok = DecodeValue(bytes.data(), bytes.size(), &v, &code);
  if (!*ok) {
    EXPECT_NE(code, 0);
  }
  return v;
}

// An identifier element of the given content.
Bytes OidElement(const Bytes &content) {
  Bytes element{0x06};
  if (content.size() < 0x80) {
    element.push_back(static_cast<uint8_t>(content.size()));
  } else {
    element.push_back(0x82);
    element.push_back(static_cast<uint8_t>(content.size() >> 8));
    element.push_back(static_cast<uint8_t>(content.size()));
  }
  element.insert(element.end(), content.begin(), content.end());
  return element;
}

}  // namespace

TEST(Ber, EncodedBytes) {
  struct Case {
    const char *what;
    Bytes bytes;
    Bytes expected;
  };
  Bytes long128(128, 'x');
  WireValue octets128;
  octets128.syntax = SNMP_SYNTAX_OCTETS;
  octets128.octets = long128;
  Bytes octets128Head{0x04, 0x81, 0x80};
  WireValue octets256 = octets128;
  octets256.octets.resize(256, 'y');
  Bytes octets256Head{0x04, 0x82, 0x01, 0x00};
  const Case cases[] = {
      {"length 128", Head(Encoded(octets128), 3), octets128Head},
      {"length 256", Head(Encoded(octets256), 4), octets256Head},
      {"INTEGER -128", Encoded(Number(SNMP_SYNTAX_INT, -128)), {0x02, 0x01, 0x80}},
      {"INTEGER -129", Encoded(Number(SNMP_SYNTAX_INT, -129)), {0x02, 0x02, 0xFF, 0x7F}},
      {"INTEGER 127", Encoded(Number(SNMP_SYNTAX_INT, 127)), {0x02, 0x01, 0x7F}},
      {"INTEGER 128", Encoded(Number(SNMP_SYNTAX_INT, 128)), {0x02, 0x02, 0x00, 0x80}},
      {"INTEGER -1", Encoded(Number(SNMP_SYNTAX_INT, -1)), {0x02, 0x01, 0xFF}},
      {"INTEGER min", Encoded(Number(SNMP_SYNTAX_INT, INT32_MIN)), {0x02, 0x04, 0x80, 0x00, 0x00, 0x00}},
      {"Counter32 max",
       Encoded(Number(SNMP_SYNTAX_CNTR32, 0xFFFFFFFF)),
       {0x41, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"Gauge32 0x8000", Encoded(Number(SNMP_SYNTAX_GAUGE32, 0x8000)), {0x42, 0x03, 0x00, 0x80, 0x00}},
      {"Counter64 2^63",
       Encoded(Number(SNMP_SYNTAX_CNTR64, INT64_MIN)),
       {0x46, 0x09, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"Counter64 0", Encoded(Number(SNMP_SYNTAX_CNTR64, 0)), {0x46, 0x01, 0x00}},
      {"Counter64 0x7FFF", Encoded(Number(SNMP_SYNTAX_CNTR64, 0x7FFF)), {0x46, 0x02, 0x7F, 0xFF}},
      {"Counter64 0x8000", Encoded(Number(SNMP_SYNTAX_CNTR64, 0x8000)), {0x46, 0x03, 0x00, 0x80, 0x00}},
      {"OID 1.3.6.1", Encoded(Oid({1, 3, 6, 1})), {0x06, 0x03, 0x2B, 0x06, 0x01}},
      {"OID 1.50", Encoded(Oid({1, 50})), {0x06, 0x01, 90}},
      {"OID 3.5", Encoded(Oid({3, 5})), {0x06, 0x01, 85}},
      {"OID 1", Encoded(Oid({1})), {0x06, 0x01, 0x28}},
      {"OID none", Encoded(Oid({})), {0x06, 0x01, 0x00}},
      {"OID 2.999", Encoded(Oid({2, 999})), {0x06, 0x02, 0x88, 0x37}},
      {"OID big arc", Encoded(Oid({1, 3, 0xFFFFFFFF})), {0x06, 0x06, 0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"NULL", Encoded(Number(SNMP_SYNTAX_NULL, 0)), {0x05, 0x00}},
      {"endOfMibView", Encoded(Number(SNMP_SYNTAX_ENDOFMIBVIEW, 0)), {0x82, 0x00}},
  };
  for (const Case &c : cases) EXPECT_EQ(c.bytes, c.expected) << c.what;
}

TEST(Ber, DecodeIntegers) {
  struct Case {
    const char *what;
    Bytes element;
    bool ok;
    int64_t number;
  };
  const Case cases[] = {
      {"-128", {0x02, 0x01, 0x80}, true, -128},
      {"-129", {0x02, 0x02, 0xFF, 0x7F}, true, -129},
      {"128", {0x02, 0x02, 0x00, 0x80}, true, 128},
      {"-1", {0x02, 0x01, 0xFF}, true, -1},
      {"min", {0x02, 0x04, 0x80, 0x00, 0x00, 0x00}, true, INT32_MIN},
      // An unsigned number sent as an INTEGER keeps its last four octets;
      // longer ones read as 0, and the answer around them is kept.
      {"above 32 bits", {0x02, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, true, -1},
      {"five octets, first not 0", {0x02, 0x05, 0x01, 0x00, 0x00, 0x00, 0x07}, true, 7},
      {"six octets that fit", {0x02, 0x06, 0, 0, 0, 0, 0, 0x07}, true, 7},
      {"nine octets", {0x02, 0x09, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}, true, 0},
      {"empty", {0x02, 0x00}, false, 0},
      {"Counter32 with its pad", {0x41, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, true, 0xFFFFFFFF},
      {"Counter32 without its pad", {0x41, 0x01, 0x80}, true, 0x80},
      {"TimeTicks of four octets without its pad", {0x43, 0x04, 0x9A, 0x7E, 0xC8, 0x00}, true, 0x9A7EC800},
      {"Counter64 2^63", {0x46, 0x09, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}, true, INT64_MIN},
      {"Counter64 too long", {0x46, 0x0A, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true, 0},
      {"Counter64 of nine octets, first not 0", {0x46, 0x09, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x05}, true, 5},
      {"content past the element", {0x02, 0x01, 0x05, 0x00}, false, 0},
      {"content missing", {0x02, 0x04, 0x01}, false, 0},
  };
  for (const Case &c : cases) {
    bool ok = false;
    WireValue v = Decoded(c.element, &ok);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(v.number, c.number) << c.what;
    }
  }
}

TEST(Ber, DecodeIdentifiers) {
  bool ok = false;
  EXPECT_EQ(Decoded(OidElement({0x2B}), &ok).oid, (std::vector<uint32_t>{1, 3}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Decoded(OidElement({0x50}), &ok).oid, (std::vector<uint32_t>{2, 0}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Decoded(OidElement({0x88, 0x37}), &ok).oid, (std::vector<uint32_t>{2, 999}));
  EXPECT_TRUE(ok);
  // No content is the identifier of the single arc 0; a sub-identifier whose
  // last octet is missing fails.
  EXPECT_EQ(Decoded(OidElement({}), &ok).oid, (std::vector<uint32_t>{0}));
  EXPECT_TRUE(ok);
  (void)Decoded(OidElement({0x2B, 0x86}), &ok);
  EXPECT_FALSE(ok);
  // 127 encoded sub-identifiers (128 arcs) decode; 128 do not.
  EXPECT_EQ(Decoded(OidElement(Bytes(127, 0x01)), &ok).oid.size(), 128u);
  EXPECT_TRUE(ok);
  (void)Decoded(OidElement(Bytes(128, 0x01)), &ok);
  EXPECT_FALSE(ok);
  // A sub-identifier beyond 32 bits fails; one padded with leading 0x80
  // octets is the value it carries.
  (void)Decoded(OidElement({0x2B, 0x90, 0x80, 0x80, 0x80, 0x00}), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Decoded(OidElement({0x2B, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), &ok).oid,
            (std::vector<uint32_t>{1, 3, 1}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Decoded(OidElement({0x2B, 0x80, 0x80, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}), &ok).oid,
            (std::vector<uint32_t>{1, 3, 0xFFFFFFFF}));
  EXPECT_TRUE(ok);
  // A content of 640 octets is read, one of 641 is not, few arcs as it has.
  Bytes padded(640, 0x80);
  padded.front() = 0x2B;
  padded.back() = 0x01;
  EXPECT_EQ(Decoded(OidElement(padded), &ok).oid, (std::vector<uint32_t>{1, 3, 1}));
  EXPECT_TRUE(ok);
  padded.insert(padded.begin() + 1, 0x80);
  (void)Decoded(OidElement(padded), &ok);
  EXPECT_FALSE(ok);
}

TEST(Ber, ValuesRoundTrip) {
  WireValue octets;
  octets.syntax = SNMP_SYNTAX_OCTETS;
  octets.octets = {0xDE, 0xAD};
  WireValue emptyOpaque;
  emptyOpaque.syntax = SNMP_SYNTAX_OPAQUE;
  const WireValue values[] = {
      Number(SNMP_SYNTAX_INT, -5),
      Number(SNMP_SYNTAX_CNTR32, 0x80000000),
      octets,
      emptyOpaque,
      Oid({1, 3, 6, 1, 4, 1, 99}),
      Number(SNMP_SYNTAX_CNTR64, 0x123456789ABCDEF0),
      Number(SNMP_SYNTAX_NOSUCHINSTANCE, 0),
  };
  for (const WireValue &value : values) {
    bool ok = false;
    EXPECT_EQ(Decoded(Encoded(value), &ok), value) << value.syntax;
    EXPECT_TRUE(ok) << value.syntax;
  }
  // UInteger32 reads as Unsigned32; an unknown tag is refused.
  bool ok = false;
  EXPECT_EQ(Decoded({0x47, 0x01, 0x07}, &ok), Number(SNMP_SYNTAX_GAUGE32, 7));
  EXPECT_TRUE(ok);
  (void)Decoded({0x48, 0x01, 0x07}, &ok);
  EXPECT_FALSE(ok);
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
