// The traffic monitor's parts that need no engine: entry time stamps against
// the millisecond clock and the bound on a hook's unread entries.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "session/traffic_monitor.h"

namespace conduit {
namespace {

uint64_t gNow = 1000000;
uint64_t TestClock() {
  return gNow;
}

TEST(TrafficMonitorUnit, TimeStampCountsFromTheListsCreation) {
  kx::SetClockForTesting(&TestClock);
  CMonitorList list;
  MonitoredMessage none;
  std::unique_ptr<MonitorEntry> first = list.BuildEntry(none);
  gNow += 1500;
  std::unique_ptr<MonitorEntry> later = list.BuildEntry(none);
  kx::ResetClockForTesting();
  EXPECT_EQ(first->milliseconds, 0x400u);
  EXPECT_EQ(later->milliseconds, 0x400u + 500);
  EXPECT_EQ(later->timeStamp, first->timeStamp + 1);
  // A fresh entry's defaults.
  EXPECT_EQ(later->pduType, 0xA0u);
  EXPECT_EQ(later->destinationPort, -1);
  EXPECT_EQ(later->securityLevel, 1u);
}

TEST(TrafficMonitorUnit, UnreadEntriesAreBounded) {
  MonitorHook hook(KXSNMP_MONITOR_CALLBACK, 0, 0);
  for (size_t i = 0; i < MonitorHook::kMaxQueued; ++i) {
    auto entry = std::make_unique<MonitorEntry>();
    entry->requestId = static_cast<uint32_t>(i);
    ASSERT_TRUE(hook.Append(std::move(entry)));
  }
  EXPECT_FALSE(hook.Append(std::make_unique<MonitorEntry>()));
  EXPECT_EQ(hook.QueuedCount(), MonitorHook::kMaxQueued);
  // Taking one makes room again; the oldest comes first.
  EXPECT_EQ(hook.TakeOldest()->requestId, 0u);
  EXPECT_TRUE(hook.Append(std::make_unique<MonitorEntry>()));
}

}  // namespace
}  // namespace conduit
