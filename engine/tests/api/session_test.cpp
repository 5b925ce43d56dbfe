// Opening and closing sessions, and the numbering of sessions and objects.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

#include "conduit/conduit.h"
#include "platform/messages.h"

namespace {

LRESULT IgnoreMessages(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}
SNMPAPI_STATUS IgnoreCallback(HSNMP_SESSION, HWND, UINT, WPARAM, LPARAM, LPVOID) {
  return SNMPAPI_SUCCESS;
}

class Sessions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
};

}  // namespace

TEST(SessionsBeforeStartup, OpenFailsWith18) {
  EXPECT_EQ(SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x400), 0u);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_NOT_INITIALIZED);
}

TEST_F(Sessions, OpenFlagChecks) {
  HWND window = KxCreateWindow(&IgnoreMessages, "test");
  ASSERT_NE(window, nullptr);
  HSNMP_SESSION byWindow = SnmpOpen(window, 0x401);
  EXPECT_NE(byWindow, 0u);
  EXPECT_EQ(SnmpOpen(reinterpret_cast<HWND>(uintptr_t{0x7777777}), 0x401), 0u);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_HWND_INVALID);
  EXPECT_EQ(SnmpOpenEx(SNMPAPI_NOTIFY_WINDOW, 12345, 0x401), 0u);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_HWND_INVALID);
  EXPECT_EQ(SnmpOpenEx(SNMPAPI_OPEN_IPV4, 12345, 0x401), 0u);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SESSION_TYPE_INVALID);
  EXPECT_EQ(SnmpOpenEx(SNMPAPI_NOTIFY_CALLBACK, 0, 0x401), 0u);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_HWND_INVALID);
  HSNMP_SESSION byThread = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 99999, 0x401);
  EXPECT_NE(byThread, 0u);
  HSNMP_SESSION byCallback = SnmpCreateSession(nullptr, 0x401, &IgnoreCallback, nullptr);
  EXPECT_NE(byCallback, 0u);
  HSNMP_SESSION byCallbackEx = SnmpCreateSessionEx(SNMPAPI_OPEN_NONE, 0, 0x401, &IgnoreCallback, nullptr);
  EXPECT_NE(byCallbackEx, 0u);
  for (HSNMP_SESSION session : {byWindow, byThread, byCallback, byCallbackEx})
    EXPECT_EQ(SnmpClose(session), SNMPAPI_SUCCESS);
  DestroyWindow(window);
}

TEST_F(Sessions, SessionsAndObjectsShareOneCounter) {
  HSNMP_SESSION first = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x400);
  HSNMP_SESSION second = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x400);
  ASSERT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_EQ(second, static_cast<HSNMP_SESSION>(static_cast<uint16_t>(first + 1)));
  HSNMP_VBL vbl = SnmpCreateVbl(second, nullptr, nullptr);
  EXPECT_EQ(vbl >> 16, static_cast<uint16_t>(second + 1));
  EXPECT_EQ(SnmpClose(first), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpClose(first), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_BAD_SESSION_SIGNATURE);
  // Cleanup closes the sessions that are still open.
  EXPECT_EQ(SnmpCleanup(), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpCountVbl(vbl), 0u);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SESSION_INVALID);
}

TEST_F(Sessions, NumbersWrapAndSkipThoseInUse) {
  HSNMP_SESSION kept = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x400);
  ASSERT_NE(kept, 0u);
  HSNMP_PDU stays = SnmpCreatePdu(kept, SNMP_PDU_GET, 1, 0, 0, 0);
  // Every number is drawn once more while PDUs come and go; the one still
  // in the table and 0 are passed over.
  for (int i = 0; i < 65536; ++i) {
    HSNMP_PDU pdu = SnmpCreatePdu(kept, SNMP_PDU_GET, 1, 0, 0, 0);
    ASSERT_NE(pdu, 0u);
    ASSERT_NE(pdu >> 16, 0u);
    ASSERT_NE(pdu >> 16, stays >> 16);
    ASSERT_EQ(SnmpFreePdu(pdu), SNMPAPI_SUCCESS);
  }
  HSNMP_SESSION another = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x400);
  EXPECT_NE(another, 0u);
  EXPECT_NE(another, kept);
}

// Every number from 1 to 65535 names an open session: one more open fails
// with 2 at once (it must not keep drawing numbers under the sessions lock,
// which would stop every session of the process); a closed session's number
// serves the next open again.
TEST_F(Sessions, OpenWithEveryNumberTakenFailsAtOnce) {
  constexpr DWORD kNoEndpoint = SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_NONE;
  std::vector<HSNMP_SESSION> open;
  open.reserve(65535);
  for (int i = 0; i < 65535; ++i) {
    HSNMP_SESSION s = SnmpOpenEx(kNoEndpoint, 1, 0x400);
    ASSERT_NE(s, 0u) << i;
    open.push_back(s);
  }
  auto another = std::async(std::launch::async, [] {
    HSNMP_SESSION s = SnmpOpenEx(kNoEndpoint, 1, 0x400);
    return std::make_pair(s, SnmpGetLastError(0));
  });
  if (another.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    // The open still holds the sessions lock: nothing after it could end.
    std::fprintf(stderr, "SnmpOpenEx with every session number taken did not return\n");
    std::_Exit(1);
  }
  auto [refused, error] = another.get();
  EXPECT_EQ(refused, 0u);
  EXPECT_EQ(error, SNMPAPI_ALLOC_ERROR);
  ASSERT_EQ(SnmpClose(open[100]), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpOpenEx(kNoEndpoint, 1, 0x400), open[100]);
}
