// The SNMPv3 security exports: keys from passwords, engine data and the
// reset of remote engines' boots and time.
#include <string>
#include <vector>

#include "api_fixture.h"
#include "testsupport/peers.h"

namespace {

// Writes two lower-case digits per byte, high half first, so a byte 0x9f gives "9f" and a 16-byte
// key gives 32 characters. A length of 0 gives an empty string without reading the pointer.
std::string HexOf(const smiOCTETS &o) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (smiUINT32 i = 0; i < o.len; ++i) {
    s += digits[o.ptr[i] >> 4];
    s += digits[o.ptr[i] & 15];
  }
  return s;
}

}  // namespace

// A plain TEST instead of the StartedEngine fixture, because the call has to meet an engine that
// is not running. The error is read with 0, as no session exists.
TEST(SecurityExports, PasswordToKeyNeedsStartup) {
  smiOCTETS key{};
  EXPECT_EQ(SnmpPasswordToKey("maplesyrup", 2, &key), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_NOT_INITIALIZED);
}

TEST_F(StartedEngine, PasswordToKeyInAllThreeForms) {
  struct Case {
    smiUINT32 algorithm;
    const char *key;
  } cases[] = {
      {2, "9faf3283884e92834ebc9847d8edd963"},
      {0x80000003u, "9fb5cc0381497b3793528939ff788d5d79145211"},
  };
  // Both rows use one password, so the algorithm alone decides the key: 32 hex digits (16 bytes)
  // for the first, 40 (20 bytes) for the second.
  for (const Case &c : cases) {
    smiOCTETS key{};
    ASSERT_EQ(SnmpPasswordToKey("maplesyrup", c.algorithm, &key), SNMPAPI_SUCCESS);
    EXPECT_EQ(HexOf(key), c.key);
    // Freed before the wide call fills the same descriptor, which would otherwise lose the only
    // pointer to the first key.
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&key));
    // A u16string because the wide form reads 16-bit units; wchar_t has 32 bits on Linux.
    std::u16string wide = u"maplesyrup";
    ASSERT_EQ(SnmpPasswordToKeyW(reinterpret_cast<LPCWSTR>(wide.c_str()), c.algorithm, &key),
              SNMPAPI_SUCCESS);
    EXPECT_EQ(HexOf(key), c.key);
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&key));
  }
  std::string password = "maplesyrup";
  smiOCTETS octets = OctetsOf(password), key{};
  // The password is the one that worked above, so the refusal is down to algorithm 4.
  EXPECT_EQ(SnmpPasswordToKeyEx(&octets, 4, &key), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OPERATION_INVALID);
  // Here the algorithm is a working one and the empty password is what fails.
  EXPECT_EQ(SnmpPasswordToKey("", 2, &key), SNMPAPI_FAILURE);
}

TEST_F(StartedEngine, EngineDataAndBoots) {
  HSNMP_ENTITY entity = SnmpStrToEntity(session_, "127.0.0.1");
  ASSERT_NE(entity, 0u);
  ASSERT_EQ(SnmpSetEngineBoots(entity, 9), SNMPAPI_SUCCESS);
  smiOCTETS id{};
  smiUINT32 boots = 1, time = 1, size = 0;
  ASSERT_EQ(SnmpGetEngineData(entity, &id, &boots, &time, &size), SNMPAPI_SUCCESS);
  // An entity that has not been set listening has an empty engine identifier, although its boots
  // could be set.
  EXPECT_EQ(id.len, 0u);
  EXPECT_EQ(size, 2048u);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&id));
  EXPECT_EQ(SnmpGetEngineData(0x12345678u, nullptr, nullptr, nullptr, nullptr), SNMPAPI_FAILURE);
  SnmpFreeEntity(entity);
}

TEST_F(StartedEngine, EngineDataOfAListeningEntity) {
  HSNMP_ENTITY entity = SnmpStrToEntity(session_, "127.0.0.1");
  ASSERT_NE(entity, 0u);
  // The port is set before listening starts, and a free one is asked for so that the listener does
  // not collide with another program.
  ASSERT_EQ(SnmpSetPort(entity, static_cast<UINT>(kxtest::FreeLoopbackPort())), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpListen(entity, SNMPAPI_ON), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpSetEngineBoots(entity, 9), SNMPAPI_SUCCESS);
  // The start values would fail the checks below if the call left them untouched: 1000 is not
  // under 5, and 0 is neither 9 nor 2048.
  smiUINT32 boots = 0, time = 1000, size = 0;
  ASSERT_EQ(SnmpGetEngineData(entity, nullptr, &boots, &time, &size), SNMPAPI_SUCCESS);
  EXPECT_EQ(boots, 9u);
  EXPECT_LT(time, 5u);  // seconds since it started listening
  EXPECT_EQ(size, 2048u);
  // Past the largest count an engine announces, the boots stay at it.
  ASSERT_EQ(SnmpSetEngineBoots(entity, 4294967290u), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpGetEngineData(entity, nullptr, &boots, &time, &size), SNMPAPI_SUCCESS);
  // 2147483647 is 2^31 - 1; the 4294967290 passed in is cut down to it, not refused.
  EXPECT_EQ(boots, 2147483647u);
  SnmpListen(entity, SNMPAPI_OFF);
  SnmpFreeEntity(entity);
}

TEST(SecurityExports, ResetEngineBootsTimeNeedsNoStartup) {
  std::string id = "\x80\x00\x00\x01";
  smiOCTETS octets = OctetsOf(id);
  EXPECT_EQ(KxSnmpResetEngineBootsTime(&octets), SNMPAPI_SUCCESS);
  EXPECT_EQ(KxSnmpResetEngineBootsTime(nullptr), SNMPAPI_SUCCESS);
  // A null descriptor is accepted above, but one that claims 4 bytes and has no pointer is
  // refused.
  smiOCTETS broken{4, nullptr};
  EXPECT_EQ(KxSnmpResetEngineBootsTime(&broken), SNMPAPI_FAILURE);
}
