// The counter tables of the traffic monitor after a real exchange with snmpd:
// the process-wide tables read in place and a session's copies, and the
// errors of the session copy export.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "conduit/conduit.h"
#include "manager.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

using nettest::Answer;
using nettest::Manager;
using nettest::Notice;

constexpr size_t kGroupEntries = 29, kSecurityEntries = 14, kTrafficSlots = 81;

struct Entry {
  uint32_t syntax;
  uint32_t value;
};

Entry EntryAt(const uint8_t *table, size_t i) {
  Entry e;
  std::memcpy(&e.syntax, table + i * 20, 4);
  std::memcpy(&e.value, table + i * 20 + 4, 4);
  return e;
}

// A snapshot of the three tables.
struct Tables {
  std::array<uint8_t, kGroupEntries * 20> group{};
  std::array<uint8_t, kSecurityEntries * 20> security{};
  std::array<uint64_t, kTrafficSlots> traffic{};
  uint32_t Group(size_t i) const { return EntryAt(group.data(), i).value; }
};

Tables EngineTables() {
  LPVOID first = nullptr, second = nullptr, third = nullptr;
  EXPECT_EQ(KxSnmpCountersMonitor(&first, &second, &third), SNMPAPI_SUCCESS);
  Tables t;
  std::memcpy(t.group.data(), first, t.group.size());
  std::memcpy(t.security.data(), second, t.security.size());
  std::memcpy(t.traffic.data(), third, sizeof t.traffic);
  return t;
}

class MonitorCountersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
  kxtest::TempEnvironment env_;
};

TEST_F(MonitorCountersTest, ExchangeWithAgentIsCountedInBothSets) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd agent{kxtest::SnmpdOptions{}};
  ASSERT_TRUE(agent.Start()) << agent.Error();
  Manager m(Notice::kCallback);
  ASSERT_NE(m.Session(), 0u);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY peer = m.Entity("127.0.0.1", agent.Port(), 2);
  HSNMP_CONTEXT pub = m.Community("public");
  const Tables before = EngineTables();

  const std::vector<smiUINT32> sysDescr = {1, 3, 6, 1, 2, 1, 1, 1, 0};
  const std::vector<smiUINT32> system = {1, 3, 6, 1, 2, 1, 1};
  Answer get = m.Request(self, peer, pub, SNMP_PDU_GET, {sysDescr});
  ASSERT_TRUE(get.ok);
  Answer next = m.Request(self, peer, pub, SNMP_PDU_GETNEXT, {system});
  ASSERT_TRUE(next.ok);

  Tables s;
  ASSERT_EQ(KxSnmpGetSessionMonitorCounters(m.Session(), 1, s.group.data(), 1, s.security.data(), 1,
                                            s.traffic.data()),
            SNMPAPI_SUCCESS);
  const Tables after = EngineTables();

  // Layout: Counter32 entries, then snmpEnableAuthenTraps (disabled) and a
  // spare Integer32; the SNMPv3 table switches to Integer32 at entry 11.
  for (size_t i = 0; i < kGroupEntries; ++i)
    EXPECT_EQ(EntryAt(s.group.data(), i).syntax, i < 27 ? 65u : 2u) << i;
  EXPECT_EQ(s.Group(27), 2u);
  EXPECT_EQ(s.Group(28), 0u);
  for (size_t i = 0; i < kSecurityEntries; ++i)
    EXPECT_EQ(EntryAt(s.security.data(), i).syntax, i < 11 ? 65u : 2u) << i;

  struct Expected {
    const char *name;
    size_t group;    // snmp-group entry, or kGroupEntries for none
    size_t traffic;  // traffic slot
    uint32_t count;
  };
  const Expected expected[] = {
      {"in packets", 0, 2, 2},         {"out packets", 1, 3, 2},     {"in responses", 16, 21, 2},
      {"out get requests", 22, 30, 1}, {"out get-nexts", 23, 31, 1},
  };
  for (const Expected &e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(s.Group(e.group), e.count);
    EXPECT_EQ(s.traffic[e.traffic], e.count);
    EXPECT_EQ(after.Group(e.group) - before.Group(e.group), e.count);
    EXPECT_EQ(after.traffic[e.traffic] - before.traffic[e.traffic], e.count);
  }
  // Octets: both ways counted, the process-wide tables by the same amount.
  EXPECT_GT(s.traffic[0], 0u);
  EXPECT_GT(s.traffic[1], 0u);
  EXPECT_EQ(after.traffic[0] - before.traffic[0], s.traffic[0]);
  EXPECT_EQ(after.traffic[1] - before.traffic[1], s.traffic[1]);
  // Variable bindings, one each way per request: the process-wide table
  // counts them as the session's does.
  EXPECT_EQ(s.traffic[4], 2u);
  EXPECT_EQ(s.traffic[5], 2u);
  EXPECT_EQ(after.traffic[4] - before.traffic[4], 2u);
  EXPECT_EQ(after.traffic[5] - before.traffic[5], 2u);
  EXPECT_EQ(after.Group(27), 2u);
}

TEST_F(MonitorCountersTest, WrongVersionRefusesOnlyThatTable) {
  Manager m(Notice::kCallback);
  const HSNMP_SESSION session = m.Session();
  ASSERT_NE(session, 0u);
  Tables s;
  s.group.fill(0xEE);
  EXPECT_EQ(
      KxSnmpGetSessionMonitorCounters(session, 2, s.group.data(), 1, s.security.data(), 1, s.traffic.data()),
      SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session), static_cast<SNMPAPI_STATUS>(SNMPAPI_SIZE_INVALID));
  EXPECT_EQ(s.group[0], 0xEE);  // untouched
  EXPECT_EQ(EntryAt(s.security.data(), 0).syntax, 65u);
  EXPECT_EQ(EntryAt(s.security.data(), 13).syntax, 2u);
  // Null buffers are skipped whatever their version.
  EXPECT_EQ(KxSnmpGetSessionMonitorCounters(session, 7, nullptr, 7, nullptr, 1, s.traffic.data()),
            SNMPAPI_SUCCESS);
}

TEST_F(MonitorCountersTest, UnknownSessionAndStoppedEngineAreRefused) {
  Tables s;
  EXPECT_EQ(KxSnmpGetSessionMonitorCounters(0x7777, 1, s.group.data(), 1, nullptr, 1, nullptr),
            SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), static_cast<SNMPAPI_STATUS>(SNMPAPI_SESSION_INVALID));
  SnmpCleanup();
  EXPECT_EQ(KxSnmpGetSessionMonitorCounters(1, 1, s.group.data(), 1, nullptr, 1, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), static_cast<SNMPAPI_STATUS>(SNMPAPI_NOT_INITIALIZED));
  // The process-wide tables are readable without a started engine, and
  // null pointers are allowed.
  LPVOID third = nullptr;
  EXPECT_EQ(KxSnmpCountersMonitor(nullptr, nullptr, &third), SNMPAPI_SUCCESS);
  EXPECT_NE(third, nullptr);
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
}

}  // namespace
