// A session's endpoints through the exported interface: the open flags that
// choose them, their socket options and the choice of local interfaces.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "conduit/conduit.h"
#include "platform/messages.h"

namespace {

class SessionTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override {
    // Session 0 addresses the process default, which the interface selection test changes. gtest
    // runs TearDown after a failed ASSERT too, so the default is reset on that path as well, while
    // the engine is still up.
    SnmpSelectTransportInterface(0, 1, nullptr);
    SnmpCleanup();
  }
};

// The receive-buffer size of a session's endpoint, or -1 without one.
int ReceiveBuffer(HSNMP_SESSION s, smiUINT32 transport) {
  int value = 0;
  int length = sizeof value;
  // Any failure becomes -1, which no real size can be, and the error code stays readable through
  // SnmpGetLastError for the caller.
  if (SnmpGetSockOpt(s, transport, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char *>(&value), &length) !=
      SNMPAPI_SUCCESS)
    return -1;
  return value;
}

// Opening with the IPv6 flag still yields the IPv4 endpoint, whereas the IPv4 flag yields that one
// alone; without an open flag both exist.
TEST_F(SessionTransportTest, OpenFlagsChooseTheEndpoints) {
  struct Case {
    DWORD flags;
    bool ipv4, ipv6;
  } cases[] = {
      {SNMPAPI_NOTIFY_THREAD, true, true},
      {SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_IPV4, true, false},
      {SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_IPV6, true, true},
      {SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_NONE, false, false},
  };
  for (const Case &c : cases) {
    HSNMP_SESSION s = SnmpOpenEx(c.flags, 1, 0x400);
    ASSERT_NE(s, 0u);
    // A missing endpoint gives -1, so the comparison is false: the IPv4 row expects true for
    // transport 1 and false for transport 3.
    EXPECT_EQ(ReceiveBuffer(s, 1) > 0, c.ipv4) << c.flags;
    EXPECT_EQ(ReceiveBuffer(s, 3) > 0, c.ipv6) << c.flags;
    EXPECT_EQ(SnmpClose(s), SNMPAPI_SUCCESS);
  }
}

TEST_F(SessionTransportTest, SocketOptionsReachTheEndpoint) {
  HSNMP_SESSION s = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x400);
  int size = 262144;
  EXPECT_EQ(SnmpSetSockOpt(s, 1, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&size), sizeof size),
            SNMPAPI_SUCCESS);
  // At least, not equal: Linux caps the requested size at a system limit and then doubles it, so
  // the value read back differs from 262144.
  EXPECT_GE(ReceiveBuffer(s, 1), size);
  EXPECT_EQ(SnmpSetSockOpt(s, 4, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&size), sizeof size),
            SNMPAPI_FAILURE);
  // The session is still open, so its own error is read; after the close below, the error is read
  // with 0.
  EXPECT_EQ(SnmpGetLastError(s), SNMPAPI_TL_NOT_SUPPORTED);
  EXPECT_EQ(ReceiveBuffer(s, 2), -1);  // no IPX endpoint
  EXPECT_EQ(SnmpClose(s), SNMPAPI_SUCCESS);
  EXPECT_EQ(ReceiveBuffer(s, 1), -1);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SESSION_INVALID);
}

TEST_F(SessionTransportTest, TransportInterfaceSelection) {
  EXPECT_EQ(SnmpSelectTransportInterface(0, 4, "127.0.0.1"), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_TL_NOT_SUPPORTED);
  // The process default binds new sessions' endpoints.
  ASSERT_EQ(SnmpSelectTransportInterface(0, 1, "127.0.0.1"), SNMPAPI_SUCCESS);
  // Opened after the default was set, since the default acts on sessions opened later.
  HSNMP_SESSION s = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_IPV4, 1, 0x400);
  EXPECT_GT(ReceiveBuffer(s, 1), 0);
  // A session reopens its endpoint on the interface it is given.
  EXPECT_EQ(SnmpSelectTransportInterface(s, 3, "::1"), SNMPAPI_SUCCESS);
  // This session was opened for IPv4 alone, so its transport 3 endpoint comes from the selection
  // just made.
  EXPECT_GT(ReceiveBuffer(s, 3), 0);
  const char16_t wide[] = u"127.0.0.1";
  EXPECT_EQ(SnmpSelectTransportInterfaceW(s, 1, reinterpret_cast<LPCWSTR>(wide)), SNMPAPI_SUCCESS);
  EXPECT_GT(ReceiveBuffer(s, 1), 0);
  EXPECT_EQ(SnmpClose(s), SNMPAPI_SUCCESS);
}

}  // namespace
