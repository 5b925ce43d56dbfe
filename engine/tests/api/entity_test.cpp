// Entities through the exported interface: address texts, ports, policies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api_fixture.h"

using EntityExports = StartedEngine;

namespace {

struct Address {
  smiUINT32 kind;
  smiUINT32 port;
  std::string text;
};

Address Describe(HSNMP_ENTITY entity) {
  Address address{};
  smiUINT32 domain = 0;
  EXPECT_EQ(SnmpGetTransportEx(entity, &address.kind, &domain), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpGetPort(entity, &address.port), SNMPAPI_SUCCESS);
  char buffer[128];
  EXPECT_EQ(SnmpEntityToStr(entity, sizeof buffer, buffer), SNMPAPI_SUCCESS);
  address.text = buffer;
  return address;
}

}  // namespace

TEST_F(EntityExports, AddressTextsAreClassified) {
  struct Case {
    const char *text;
    smiUINT32 kind, port;
    const char *kept;
  };
  const Case cases[] = {
      {"  10.0.0.1", 1, 161, "10.0.0.1"},
      {"255.255.255.255", 1, 161, "255.255.255.255"},
      {"::1", 3, 161, "::1"},
      {"fe80::1", 3, 161, "fe80::1"},
      {"0000000a:00a0c9112233", 2, 36879, "0000000a:00a0c9112233"},
      {"0000000a-00A0C9112233", 2, 36879, "0000000a-00A0C9112233"},
      {"localhost", 1, 161, "localhost"},
      {"0.0.0.0", 1, 0, "127.0.0.1"},
      {"::", 3, 0, "::1"},
      {"00000000:000000000000", 2, 0, "00000000:0000000000"},
  };
  for (const Case &c : cases) {
    HSNMP_ENTITY entity = SnmpStrToEntity(session_, c.text);
    ASSERT_NE(entity, 0u) << c.text;
    EXPECT_EQ(entity & 0xFFFF, session_);
    Address address = Describe(entity);
    EXPECT_EQ(address.kind, c.kind) << c.text;
    EXPECT_EQ(address.port, c.port) << c.text;
    EXPECT_EQ(address.text, c.kept) << c.text;
    EXPECT_EQ(SnmpFreeEntity(entity), SNMPAPI_SUCCESS);
    EXPECT_EQ(SnmpFreeEntity(entity), SNMPAPI_FAILURE);
    EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_ENTITY_INVALID);
  }
}

TEST_F(EntityExports, TextLengthLimit) {
  // 127 characters are kept; 128 are refused.
  std::string numeric = "10.0.0.1" + std::string(119, ' ');
  HSNMP_ENTITY entity = SnmpStrToEntity(session_, numeric.c_str());
  EXPECT_NE(entity, 0u);
  std::string tooLong = numeric + " ";
  EXPECT_EQ(SnmpStrToEntity(session_, tooLong.c_str()), 0u);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_ENTITY_UNKNOWN);
  EXPECT_EQ(SnmpStrToEntity(session_, nullptr), 0u);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_ENTITY_UNKNOWN);
  EXPECT_EQ(SnmpStrToEntity(0x7FFF, "10.0.0.1"), 0u);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SESSION_INVALID);
}

TEST_F(EntityExports, EntityToStrBuffers) {
  HSNMP_ENTITY entity = SnmpStrToEntity(session_, "10.0.0.1");
  ASSERT_NE(entity, 0u);
  char buffer[16];
  EXPECT_EQ(SnmpEntityToStr(entity, 9, buffer), SNMPAPI_SUCCESS);
  EXPECT_STREQ(buffer, "10.0.0.1");
  EXPECT_EQ(SnmpEntityToStr(entity, 5, buffer), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_OUTPUT_TRUNCATED);
  EXPECT_STREQ(buffer, "10.0");
  EXPECT_EQ(SnmpEntityToStr(entity, 1, buffer), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_SIZE_INVALID);
  EXPECT_EQ(SnmpEntityToStr(entity, 16, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_OTHER_ERROR);
  WCHAR wide[16];
  EXPECT_EQ(SnmpEntityToStrW(entity, 16, wide), SNMPAPI_SUCCESS);
  EXPECT_EQ(std::u16string(wide), u"10.0.0.1");
  HSNMP_ENTITY fromWide = SnmpStrToEntityW(session_, u"::1");
  ASSERT_NE(fromWide, 0u);
  EXPECT_EQ(Describe(fromWide).kind, 3u);
}

TEST_F(EntityExports, TimeoutRetryAndDefaults) {
  HSNMP_ENTITY entity = SnmpStrToEntity(session_, "10.0.0.1");
  ASSERT_NE(entity, 0u);
  smiTIMETICKS policy = 0, actual = 0;
  ASSERT_EQ(SnmpGetTimeout(entity, &policy, &actual), SNMPAPI_SUCCESS);
  EXPECT_EQ(policy, 500u);
  EXPECT_EQ(actual, 500u);
  struct Case {
    smiTIMETICKS set, read;
  };
  // A time-out too long for 32-bit milliseconds is held at the longest one
  // rather than wrapped to a few milliseconds.
  for (Case c : {Case{0, 10}, Case{5, 10}, Case{10, 10}, Case{11, 11}, Case{300, 300},
                 Case{429496729, 429496729}, Case{429496730, 429496729}, Case{0xFFFFFFFF, 429496729}}) {
    ASSERT_EQ(SnmpSetTimeout(entity, c.set), SNMPAPI_SUCCESS);
    ASSERT_EQ(SnmpGetTimeout(entity, &policy, nullptr), SNMPAPI_SUCCESS);
    EXPECT_EQ(policy, c.read) << c.set;
  }
  smiUINT32 retry = 0, actualRetry = 0;
  ASSERT_EQ(SnmpGetRetry(entity, &retry, &actualRetry), SNMPAPI_SUCCESS);
  EXPECT_EQ(retry, 4u);
  EXPECT_EQ(actualRetry, 4u);
  ASSERT_EQ(SnmpSetRetry(entity, 9), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpGetRetry(entity, &retry, &actualRetry), SNMPAPI_SUCCESS);
  EXPECT_EQ(retry, 9u);
  EXPECT_EQ(actualRetry, 4u);
  ASSERT_EQ(SnmpSetPort(entity, 1161), SNMPAPI_SUCCESS);
  EXPECT_EQ(Describe(entity).port, 1161u);
  smiUINT16 transport = 0;
  ASSERT_EQ(SnmpGetTransport(entity, &transport), SNMPAPI_SUCCESS);
  EXPECT_EQ(transport, 1u);
  smiUINT32 kind = 0, domain = 0, version = 0;
  ASSERT_EQ(SnmpGetTransportEx(entity, &kind, &domain), SNMPAPI_SUCCESS);
  EXPECT_EQ(domain, 1u);
  ASSERT_EQ(SnmpGetProtocolVersion(entity, &version), SNMPAPI_SUCCESS);
  EXPECT_EQ(version, 1u);
  ASSERT_EQ(SnmpSetTransportDomain(entity, 2), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpGetTransportEx(entity, nullptr, &domain), SNMPAPI_SUCCESS);
  EXPECT_EQ(domain, 2u);
}

TEST_F(EntityExports, TranslateModeSetsTheVersionOfNewEntities) {
  ASSERT_EQ(SnmpSetTranslateMode(3), SNMPAPI_SUCCESS);
  HSNMP_ENTITY entity = SnmpStrToEntity(session_, "10.0.0.2");
  ASSERT_EQ(SnmpSetTranslateMode(1), SNMPAPI_SUCCESS);
  smiUINT32 version = 0;
  ASSERT_EQ(SnmpGetProtocolVersion(entity, &version), SNMPAPI_SUCCESS);
  EXPECT_EQ(version, 3u);
}

TEST_F(EntityExports, TlsSettings) {
  HSNMP_ENTITY entity = SnmpStrToEntity(session_, "10.0.0.1");
  EXPECT_EQ(KxSnmpSetTlsData(entity, 1, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr),
            SNMPAPI_SUCCESS);
  EXPECT_EQ(KxSnmpSetTlsData(entity, 3, "cert", nullptr, 0, nullptr, 0, nullptr, 0, nullptr),
            SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_OTHER_ERROR);
  EXPECT_EQ(KxSnmpSetTlsDataW(entity, 3, u"cert", nullptr, 0, nullptr, 0, nullptr, 0, nullptr),
            SNMPAPI_SUCCESS);
  smiUINT32 domain = 0;
  ASSERT_EQ(SnmpGetTransportEx(entity, nullptr, &domain), SNMPAPI_SUCCESS);
  EXPECT_EQ(domain, 3u);
  EXPECT_EQ(KxSnmpSetTlsPeerW(entity, u"AB:CD", 2), SNMPAPI_SUCCESS);
}

TEST_F(EntityExports, ClosingTheSessionFreesItsObjects) {
  HSNMP_ENTITY entity = SnmpStrToEntity(session_, "10.0.0.1");
  ASSERT_NE(entity, 0u);
  ASSERT_EQ(SnmpClose(session_), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpClose(session_), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_BAD_SESSION_SIGNATURE);
  smiUINT32 port = 0;
  EXPECT_EQ(SnmpGetPort(entity, &port), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SESSION_INVALID);
  session_ = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x400);
  ASSERT_NE(session_, 0u);
}
