// The traffic monitor's parts that need no engine: entry time stamps against
// the wall clock, the bound on a hook's unread entries and the entries
// taken back from their owners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/snmp_context.h"
#include "platform/clock.h"
#include "session/traffic_monitor.h"

namespace conduit {
namespace {

uint64_t gNow = 1000000;
uint64_t TestClock() {
  return gNow;
}

// The local wall clock in milliseconds, counted as if it were UTC (the
// monitor's base and its readers').
int64_t MonitorWallClockMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 +
         static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

int64_t EntryMs(const MonitorEntry &e) {
  return e.timeStamp * 1000 + (e.milliseconds & 0x3FF);
}

// An entry is stamped with the wall clock's time to the millisecond when it
// is built, whenever the list was made and whatever the millisecond counter
// says (a test clock moved on by 1.5 s moves no stamp).
TEST(TrafficMonitorUnit, TimeStampIsTheWallClocksMillisecond) {
  kx::SetClockForTesting(&TestClock);
  // In a zone at +05:45 (POSIX form, no zone database needed) the stamps
  // are the local clock's (they were UTC's).
  const char *zone = std::getenv("TZ");
  const std::string oldZone = zone != nullptr ? zone : "";
  setenv("TZ", "NPT-5:45", 1);
  tzset();
  CMonitorList list;
  MonitoredMessage none;
  const int64_t before = MonitorWallClockMs();
  std::unique_ptr<MonitorEntry> first = list.BuildEntry(none);
  gNow += 1500;
  std::unique_ptr<MonitorEntry> later = list.BuildEntry(none);
  const int64_t after = MonitorWallClockMs();
  if (zone != nullptr)
    setenv("TZ", oldZone.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  kx::ResetClockForTesting();
  for (const MonitorEntry *e : {first.get(), later.get()}) {
    EXPECT_TRUE(e->milliseconds & 0x400u);
    EXPECT_LT(e->milliseconds & 0x3FFu, 1000u);
    EXPECT_GE(EntryMs(*e), before);
    EXPECT_LE(EntryMs(*e), after);
  }
  EXPECT_LE(EntryMs(*first), EntryMs(*later));
  // A fresh entry's defaults.
  EXPECT_EQ(later->pduType, 0xA0u);
  EXPECT_EQ(later->destinationPort, -1);
  EXPECT_EQ(later->securityLevel, 1u);
}

std::unique_ptr<MonitorEntry> Numbered(uint32_t requestId) {
  auto entry = std::make_unique<MonitorEntry>();
  entry->requestId = requestId;
  return entry;
}

TEST(TrafficMonitorUnit, UnreadEntriesAreBounded) {
  MonitorHook hook(KXSNMP_MONITOR_CALLBACK, 0, 0);
  size_t tell = 0;
  for (size_t i = 0; i < MonitorHook::kMaxQueued; ++i) {
    ASSERT_TRUE(hook.Append(Numbered(static_cast<uint32_t>(i)), &tell));
    ASSERT_EQ(tell, 1u);
  }
  EXPECT_FALSE(hook.Append(std::make_unique<MonitorEntry>(), &tell));
  EXPECT_EQ(tell, 0u);
  EXPECT_EQ(hook.Reserve(), 0u);
  EXPECT_EQ(hook.QueuedCount(), MonitorHook::kMaxQueued);
  // Taking one makes room again; the oldest comes first.
  EXPECT_EQ(hook.TakeOldest()->requestId, 0u);
  EXPECT_TRUE(hook.Append(std::make_unique<MonitorEntry>(), &tell));
}

// An entry still being built holds back the entries after it: the owner
// gets none of them, nor is told of them, until it is filled (or its place
// given up); then it is told of each, and takes them in the messages' order.
TEST(TrafficMonitorUnit, AnEntryBeingBuiltHoldsBackTheOnesAfterIt) {
  MonitorHook hook(KXSNMP_MONITOR_CALLBACK, 0, 0);
  size_t tell = 0;
  ASSERT_TRUE(hook.Append(Numbered(1), &tell));
  EXPECT_EQ(tell, 1u);
  const uint64_t second = hook.Reserve();
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(hook.Append(Numbered(3), &tell));
  EXPECT_EQ(tell, 0u);
  const uint64_t fourth = hook.Reserve();
  ASSERT_NE(fourth, 0u);
  EXPECT_EQ(hook.TakeOldest()->requestId, 1u);
  EXPECT_EQ(hook.TakeOldest(), nullptr);
  // Filled out of order: the later one waits for the earlier.
  EXPECT_EQ(hook.Fill(fourth, Numbered(4)), 0u);
  EXPECT_EQ(hook.TakeOldest(), nullptr);
  EXPECT_EQ(hook.Fill(second, Numbered(2)), 3u);
  EXPECT_EQ(hook.Fill(second, Numbered(2)), 0u);  // filled once only
  for (uint32_t id : {2u, 3u, 4u}) {
    std::unique_ptr<MonitorEntry> entry = hook.TakeOldest();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->requestId, id);
  }
  EXPECT_EQ(hook.TakeOldest(), nullptr);

  // A place given up lets the entries after it through.
  const uint64_t lost = hook.Reserve();
  ASSERT_TRUE(hook.Append(Numbered(6), &tell));
  EXPECT_EQ(tell, 0u);
  EXPECT_EQ(hook.Fill(lost, nullptr), 1u);
  EXPECT_EQ(hook.QueuedCount(), 1u);
  EXPECT_EQ(hook.TakeOldest()->requestId, 6u);
}

// Two entries equal in every field but the time stamp, which is the wall
// clock's and may have moved on a millisecond between them.
bool SameBesidesTheStamp(const MonitorEntry &a, MonitorEntry b) {
  b.timeStamp = a.timeStamp;
  b.milliseconds = a.milliseconds;
  return a == b;
}

// An entry its owner has read is built into again: it then holds the next
// message alone, field for field as a new entry would, whatever the message
// before it carried; one that held a large message is not kept.
TEST(TrafficMonitorUnit, ARecycledEntryHoldsOnlyTheNextMessage) {
  kx::SetClockForTesting(&TestClock);
  CMonitorList list;
  CMonitorList fresh;

  Ref<CSnmpContext> context = MakeRef<CSnmpContext>(nullptr);
  const uint8_t name[] = {'p', 'r', 'i', 'v', 'a', 't', 'e'};
  smiOCTETS community{sizeof name, const_cast<uint8_t *>(name)};
  int32_t code = 0;
  ASSERT_TRUE(context->SetName(&community, &code));
  MonitorRecord secure;
  secure.encryptedPdu = {0x04, 0x02, 0xAA, 0xBB};
  secure.decryptedPdu = {0x30, 0x00};
  secure.decryptedPduOffset = 12;
  secure.localizedAuthKey = {1, 2, 3};
  secure.localizedPrivKey = {4, 5, 6};
  secure.messageId = 77;
  secure.remoteEngineBoots = 3;
  const std::vector<uint8_t> longer(600, 0x5A);
  MonitoredMessage first;
  first.bytes = longer.data();
  first.length = longer.size();
  first.record = &secure;
  first.context = context.get();
  first.direction = kMonitorReceived;
  first.retransmission = true;
  std::unique_ptr<MonitorEntry> used = list.BuildEntry(first);
  // What only a trap's entry carries.
  used->v1Trap = 1;
  used->enterprise = {1, 3, 6, 1, 4, 1};
  used->agentAddress = {10, 0, 0, 1};
  used->genericTrap = 6;
  const MonitorEntry *kept = used.get();
  list.Recycle(std::move(used));

  const std::vector<uint8_t> shorter = {0x30, 0x03, 0x02, 0x01, 0x00};
  MonitoredMessage second;
  second.bytes = shorter.data();
  second.length = shorter.size();
  second.pduType = SNMP_PDU_GETBULK;
  std::unique_ptr<MonitorEntry> again = list.BuildEntry(second);
  EXPECT_EQ(again.get(), kept);
  EXPECT_TRUE(SameBesidesTheStamp(*again, *fresh.BuildEntry(second)));
  EXPECT_EQ(again->message, shorter);
  EXPECT_TRUE(again->community.empty());
  EXPECT_TRUE(again->localizedAuthKey.empty());
  EXPECT_TRUE(again->enterprise.empty());

  // A large message's room is given back rather than kept.
  const std::vector<uint8_t> large(CMonitorList::kMaxSpareMessage + 1, 0x11);
  MonitoredMessage third;
  third.bytes = large.data();
  third.length = large.size();
  list.Recycle(std::move(again));  // the spare now
  std::unique_ptr<MonitorEntry> big = list.BuildEntry(third);
  list.Recycle(std::move(big));
  std::unique_ptr<MonitorEntry> next = list.BuildEntry(second);
  EXPECT_LT(next->message.capacity(), large.size());
  EXPECT_TRUE(SameBesidesTheStamp(*next, *fresh.BuildEntry(second)));
  kx::ResetClockForTesting();
}

}  // namespace
}  // namespace conduit
