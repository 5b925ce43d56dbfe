// Object identifiers: text conversion, copy, comparison and descriptors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api_fixture.h"

using OidExports = StartedEngine;

TEST_F(OidExports, TextToOid) {
  struct Case {
    const char *text;
    std::vector<smiUINT32> arcs;  // empty: refused with 9
  };
  const Case cases[] = {
      {"1.3.6.1", {1, 3, 6, 1}},
      {"1.3.6.1.", {1, 3, 6, 1}},
      {"1.3.6x.1", {1, 3, 6, 1}},
      {" 1. 3", {1, 3}},
      {"2.4294967214", {2, 4294967214u}},
      {"0.39.-1", {0, 39, 4294967295u}},
      {"1", {1}},
      {"", {}},
      {".1", {}},
      {"3.1", {}},
      {"1.40", {}},
      {"1..3", {}},
      {"2.4294967215", {}},
      {"1.3.4294967295", {1, 3, 4294967295u}},
      {"1.3.4294967296", {}},
      {"1.3.99999999999999999999.0", {}},
      {"x", {}},
  };
  for (const Case &c : cases) {
    smiOID oid{99, nullptr};
    SNMPAPI_STATUS status = SnmpStrToOid(c.text, &oid);
    if (c.arcs.empty()) {
      EXPECT_EQ(status, SNMPAPI_FAILURE) << c.text;
      EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OID_INVALID) << c.text;
      EXPECT_EQ(oid.len, 0u) << c.text;
    } else {
      ASSERT_EQ(status, SNMPAPI_SUCCESS) << c.text;
      EXPECT_EQ(ArcsOf(oid), c.arcs) << c.text;
      EXPECT_EQ(SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid), SNMPAPI_SUCCESS);
      EXPECT_EQ(oid.ptr, nullptr);
    }
  }
}

TEST_F(OidExports, OverlongTextIsRefusedWithoutOverrun) {
  std::string text = "1.3";
  for (int i = 0; i < 1406; ++i) text += ".7";
  smiOID oid{};
  ASSERT_EQ(SnmpStrToOid(text.c_str(), &oid), SNMPAPI_SUCCESS);
  EXPECT_EQ(oid.len, 1408u);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
  text += ".9";
  EXPECT_EQ(SnmpStrToOid(text.c_str(), &oid), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OID_INVALID);
}

TEST_F(OidExports, WideTextToOid) {
  smiOID oid{};
  ASSERT_EQ(SnmpStrToOidW(u"1.3.6.1.2", &oid), SNMPAPI_SUCCESS);
  EXPECT_EQ(oid.len, 5u);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
  const WCHAR unpaired[] = {u'1', 0xD800, u'.', u'3', 0};
  EXPECT_EQ(SnmpStrToOidW(unpaired, &oid), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OID_INVALID);
  EXPECT_EQ(SnmpStrToOidW(nullptr, &oid), SNMPAPI_FAILURE);
}

TEST_F(OidExports, OidToText) {
  std::vector<smiUINT32> arcs{1, 3, 6, 1};
  smiOID oid = OidOf(arcs);
  char buffer[16];
  EXPECT_EQ(SnmpOidToStr(&oid, 8, buffer), SNMPAPI_SUCCESS);
  EXPECT_STREQ(buffer, "1.3.6.1");
  EXPECT_EQ(SnmpOidToStr(&oid, 7, buffer), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OUTPUT_TRUNCATED);
  EXPECT_STREQ(buffer, "1.3.6");
  buffer[0] = 'z';
  EXPECT_EQ(SnmpOidToStr(&oid, 0, buffer), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OUTPUT_TRUNCATED);
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_EQ(SnmpOidToStr(&oid, 8, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OTHER_ERROR);
  smiOID empty{0, nullptr};
  EXPECT_EQ(SnmpOidToStr(&empty, 8, buffer), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OID_INVALID);
  std::vector<smiUINT32> big{4294967295u, 0};
  smiOID bigOid = OidOf(big);
  EXPECT_EQ(SnmpOidToStr(&bigOid, 16, buffer), SNMPAPI_SUCCESS);
  EXPECT_STREQ(buffer, "4294967295.0");
  WCHAR wide[16];
  EXPECT_EQ(SnmpOidToStrW(&oid, 16, wide), SNMPAPI_SUCCESS);
  EXPECT_EQ(std::u16string(wide), u"1.3.6.1");
}

TEST_F(OidExports, Compare) {
  std::vector<smiUINT32> a{1, 3, 6, 1, 2}, b{1, 3, 6, 1}, c{1, 3}, d{1, 3, 6}, e{1, 4};
  smiOID x = OidOf(a), y = OidOf(b), short1 = OidOf(c), short2 = OidOf(d), other = OidOf(e);
  struct Case {
    smiOID *x, *y;
    smiUINT32 max;
    int result;
  };
  const Case cases[] = {
      {&x, &y, 0, 1},      {&x, &y, 4, 0}, {&short1, &short2, 10, -1}, {&y, &y, 0, 0}, {&other, &x, 0, 1},
      {&x, &other, 3, -1}, {&x, &y, 5, 1},
  };
  for (const Case &k : cases) {
    int result = 99;
    ASSERT_EQ(SnmpOidCompare(k.x, k.y, k.max, &result), SNMPAPI_SUCCESS);
    EXPECT_EQ(result, k.result) << k.max;
  }
  int result = 0;
  EXPECT_EQ(SnmpOidCompare(&x, &y, 128, &result), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SIZE_INVALID);
  EXPECT_EQ(SnmpOidCompare(&x, nullptr, 0, &result), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OID_INVALID);
  EXPECT_EQ(SnmpOidCompare(&x, &y, 0, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OTHER_ERROR);
}

TEST_F(OidExports, CopyLimits) {
  std::vector<smiUINT32> arcs(1409, 7);
  smiOID source{1409, arcs.data()};
  smiOID copy{};
  EXPECT_EQ(SnmpOidCopy(&source, &copy), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SIZE_INVALID);
  source.len = 1408;
  ASSERT_EQ(SnmpOidCopy(&source, &copy), SNMPAPI_SUCCESS);
  EXPECT_EQ(copy.len, 1408u);
  EXPECT_NE(copy.ptr, arcs.data());
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &copy);
  source.len = 0;
  EXPECT_EQ(SnmpOidCopy(&source, &copy), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SIZE_INVALID);
  EXPECT_EQ(SnmpOidCopy(nullptr, &copy), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OID_INVALID);
}

TEST_F(OidExports, FreeDescriptor) {
  smiUINT32 number = 5;
  EXPECT_EQ(SnmpFreeDescriptor(SNMP_SYNTAX_INT, &number), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SYNTAX_INVALID);
  smiOCTETS empty{0, nullptr};
  EXPECT_EQ(SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &empty), SNMPAPI_SUCCESS);
  EXPECT_EQ(empty.len, 0u);
  smiOCTETS owned{3, static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(3))};
  ASSERT_NE(owned.ptr, nullptr);
  EXPECT_EQ(SnmpFreeDescriptor(SNMP_SYNTAX_OPAQUE, &owned), SNMPAPI_SUCCESS);
  EXPECT_EQ(owned.ptr, nullptr);
  void *zero = KxSnmpAllocateDescriptorMemory(0);
  EXPECT_NE(zero, nullptr);
  smiOCTETS zeroOctets{0, static_cast<smiLPBYTE>(zero)};
  EXPECT_EQ(SnmpFreeDescriptor(SNMP_SYNTAX_IPADDR, &zeroOctets), SNMPAPI_SUCCESS);
}
