// Without the system SNMP utility library, sessions for it cannot be opened
// and the RFC 1157 conversions report the library as not bound.
#include <gtest/gtest.h>

#include "conduit/conduit.h"
#include "core/engine_state.h"

using namespace conduit;

namespace {

TEST(SystemLibrary, UnboundUtilityLibraryGives1022) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  ASSERT_TRUE(Engine().systemLibraries && Engine().systemLibraries->snmpUtilityBound);
  Engine().systemLibraries = std::make_unique<SystemLibraries>();

  EXPECT_EQ(SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | SNMPAPI_USE_SYSTEM_SNMPAPI, 1, 0x401), 0u);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SYSTEM_SNMPAPI_NOT_INIT);
  HSNMP_SESSION session = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x401);
  ASSERT_NE(session, 0u);
  int list = 0;
  EXPECT_EQ(KxSnmpConvertMsRfc1157VblToWinSnmpVbl(session, &list), 0u);
  EXPECT_EQ(SnmpGetLastError(session), SNMPAPI_SYSTEM_SNMPAPI_NOT_INIT);
  EXPECT_EQ(KxSnmpConvertWinSnmpVblToMsRfc1157Vbl(session, 0, &list, nullptr, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session), SNMPAPI_SYSTEM_SNMPAPI_NOT_INIT);
  SnmpClose(session);
  SnmpCleanup();
}

}  // namespace
