// The monitor hook's list and counters, the trap ports it fills in, its
// recording switch and the windows it tells, and the captured packet's
// signature and empty queue.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine_running.h"
#include "monitor/MonitorHook.h"
#include "testsupport/temp_env.h"

namespace {

// Sets just the four fields that the counters and the port rule are tested on. With the defaults
// the packet has no destination port, which is the case where a trap port may be filled in.
std::unique_ptr<TMonitorHookData> Packet(int version, int type, int tlType = 1, int destPort = 0) {
  auto p = std::make_unique<TMonitorHookData>();
  p->nFSnmpProtocolVersion = version;
  p->nFSnmpPacketType = type;
  p->nFTlType = tlType;
  p->nFDestPort = destPort;
  return p;
}

// Rows are filled by position, so the twelve counts after version and type must stay in the order
// in which Counters lists them.
struct CounterRow {
  int version, type;
  int v1, v2c, v3, get, getNext, getBulk, response, set, report, v1Trap, trap, inform;
};

// The order here is shared with CounterRow and with the literal vectors of the trim test; moving
// one getter means moving the numbers in all of them.
std::vector<int> Counters(const TMonitorHook &h) {
  return {
      h.nMonitorCounterSnmpV1(),       h.nMonitorCounterSnmpV2c(),         h.nMonitorCounterSnmpV3(),
      h.nMonitorCounterGetRequests(),  h.nMonitorCounterGetNextRequests(), h.nMonitorCounterGetBulkRequests(),
      h.nMonitorCounterGetResponses(), h.nMonitorCounterSetRequests(),     h.nMonitorCounterReports(),
      h.nMonitorCounterV1Traps(),      h.nMonitorCounterTraps(),           h.nMonitorCounterInforms()};
}

TEST(MonitorHookTest, CountsByVersionAndType) {
  // Declared before the hooks, so it is destroyed after them.
  EngineRunning engine;
  const CounterRow rows[] = {
      {1, 160, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {2, 161, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
      {3, 165, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0},
      {2, 162, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {1, 163, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
      {3, 168, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {1, 164, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {2, 167, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
      {3, 166, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      // Unknown versions count by type only, unknown types by version only.
      {0, 160, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {4, 162, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {2, 169, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const CounterRow &r : rows) {
    // A fresh hook for each row, so counts do not add up from one row to the next.
    TMonitorHook hook;
    ASSERT_TRUE(hook.AddDataDescriptor(Packet(r.version, r.type)));
    // Holds for the unknown versions and types too: such a packet is still listed, it only misses
    // one of its two counters.
    EXPECT_EQ(hook.GetDataCount(), 1);
    EXPECT_EQ(Counters(hook), (std::vector<int>{r.v1, r.v2c, r.v3, r.get, r.getNext, r.getBulk, r.response,
                                                r.set, r.report, r.v1Trap, r.trap, r.inform}))
        << r.version << "/" << r.type;
  }
}

TEST(MonitorHookTest, ClearEmptiesListAndCounters) {
  EngineRunning engine;
  TMonitorHook hook;
  // Nine types, one packet each. The version cycles with type % 3 + 1: 160 gives 2, 161 gives 3,
  // 162 gives 1, so every version is counted three times before the clear.
  for (int type = 160; type <= 168; ++type) ASSERT_TRUE(hook.AddDataDescriptor(Packet(type % 3 + 1, type)));
  EXPECT_EQ(hook.GetDataCount(), 9);
  // Valid indexes run from 0 to 8; 9 and -1 give null instead of failing.
  ASSERT_NE(hook.GetDataDescriptor(8), nullptr);
  EXPECT_EQ(hook.GetDataDescriptor(9), nullptr);
  EXPECT_EQ(hook.GetDataDescriptor(-1), nullptr);
  EXPECT_TRUE(hook.ClearData());
  EXPECT_EQ(hook.GetDataCount(), 0);
  EXPECT_EQ(hook.GetDataDescriptor(0), nullptr);
  EXPECT_EQ(Counters(hook), std::vector<int>(12, 0));
}

// A live capture past its limit drops the oldest packets, a tenth of the
// limit beyond the excess, and takes them out of the counters; packets
// added without the trim (a capture file's) are not bounded.
TEST(MonitorHookTest, TheLiveLimitDropsTheOldestAndTheirCounts) {
  EngineRunning engine;
  TMonitorHook hook;
  EXPECT_EQ(hook.LivePacketLimit(), TMonitorHook::kDefaultLivePacketLimit);
  hook.SetLivePacketLimit(20);
  // Requests of v1 first, then responses of v2c.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(hook.AddDataDescriptor(Packet(i < 10 ? 1 : 2, i < 10 ? 160 : 162)));
  // Exactly at the limit nothing goes; dropping starts at one packet more.
  hook.TrimToLivePacketLimit();
  EXPECT_EQ(hook.GetDataCount(), 20);
  EXPECT_EQ(hook.DroppedCount(), 0u);
  ASSERT_TRUE(hook.AddDataDescriptor(Packet(3, 168)));
  hook.TrimToLivePacketLimit();
  // 21 packets, 1 too many: 3 go.
  EXPECT_EQ(hook.GetDataCount(), 18);
  // One packet too many plus a tenth of the limit, 20 / 10 = 2, makes 3. They come from the front,
  // where the v1 requests are, so the v1 and Get counters fall from 10 to 7 and the rest stay.
  EXPECT_EQ(hook.DroppedCount(), 3u);
  //             v1 v2c v3 get next bulk resp set rep v1trap trap inform
  EXPECT_EQ(Counters(hook), (std::vector<int>{7, 10, 1, 7, 0, 0, 10, 0, 1, 0, 0, 0}));
  // Index 17 is the last of the 18, so the newest packet survived the trim.
  EXPECT_EQ(hook.GetDataDescriptor(17)->nFSnmpPacketType, 168);
  // Adding does not trim by itself: 18 + 30 = 48 packets stay, well over the limit, until the trim
  // is called.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(hook.AddDataDescriptor(Packet(2, 162)));
  EXPECT_EQ(hook.GetDataCount(), 48);
  // 28 too many plus 2 makes 30. That takes the 18 older packets (7 of v1, 10 of v2c, 1 of v3) and
  // 12 of the new ones, which leaves 18 equal v2c responses.
  hook.TrimToLivePacketLimit();
  EXPECT_EQ(hook.GetDataCount(), 18);
  // The number adds up over the trims: 3 + 30.
  EXPECT_EQ(hook.DroppedCount(), 33u);
  EXPECT_EQ(Counters(hook), (std::vector<int>{0, 18, 0, 0, 0, 0, 18, 0, 0, 0, 0, 0}));
  // A clear keeps the count of what went before it.
  EXPECT_TRUE(hook.ClearData());
  EXPECT_EQ(hook.DroppedCount(), 33u);
  // Zero does not mean "keep nothing"; it brings the default limit back.
  hook.SetLivePacketLimit(0);
  EXPECT_EQ(hook.LivePacketLimit(), TMonitorHook::kDefaultLivePacketLimit);
}

TEST(MonitorHookTest, NotificationsWithoutPortGetTheDefaultTrapPort) {
  EngineRunning engine;
  // The transport type picks the entry: type 1 gets the first port and type 3 the second, while
  // types 2 and 4 leave the port at 0.
  SetDefaultTrapPorts({16200, 16206, 0});
  struct Row {
    int type, tlType, port, expected;
  } rows[] = {
      {164, 1, 0, 16200}, {164, 2, 0, 0}, {167, 3, 0, 16206}, {166, 1, 0, 16200},
      {164, 1, 999, 999}, {162, 1, 0, 0}, {167, 4, 0, 0},
  };
  // A port is filled in for notifications (164, 166, 167) that carry none: a port of 999 is kept,
  // and a response (162) stays at 0.
  for (const Row &r : rows) {
    TMonitorHook hook;
    ASSERT_TRUE(hook.AddDataDescriptor(Packet(1, r.type, r.tlType, r.port)));
    EXPECT_EQ(hook.GetDataDescriptor(0)->nFDestPort, r.expected) << r.type << " " << r.tlType;
  }
  // The ports are set outside any hook, so they are put back for the tests that follow in the same
  // process.
  SetDefaultTrapPorts({});
}

// Keeps each notification in the order it came, so a test can check both how often and with what
// value the window was told.
struct Window : IMonitorRecordingListener {
  TMonitorHook *hook = nullptr;
  std::vector<bool> told;
  // This answer decides whether the window is told: it hears of changes to the hook returned here
  // and not of another's.
  TMonitorHook *ListenerMonitorHook() const override { return hook; }
  void NotifyChangeRecording(TMonitorHook *sender, bool on) override {
    EXPECT_EQ(sender->EngineHook(), hook->EngineHook());
    told.push_back(on);
  }
};

class EngineHookTest : public ::testing::Test {
 protected:
  // The engine is started before the monitor interface is bound, and TearDown undoes the two in
  // reverse. A failed ASSERT here keeps the test body from running, but TearDown still runs.
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    ASSERT_TRUE(BindMonitorInterface());
  }
  void TearDown() override {
    FinalizeConduitMonitor();
    SnmpCleanup();
  }
  // A member, so it exists before SetUp starts the engine and goes after TearDown has stopped it.
  kxtest::TempEnvironment env_;
};

TEST_F(EngineHookTest, RecordingTellsTheWindowsOfThatHookOnly) {
  auto main = std::make_unique<TMonitorHook>();
  auto console = std::make_unique<TMonitorHook>();
  ASSERT_TRUE(main->CreateHook(1, 0, kMonitorHookMessage, 0));
  ASSERT_TRUE(console->CreateHook(1, 0, kMonitorHookMessage, 0));
  Window a, b, c;
  a.hook = b.hook = main.get();
  c.hook = console.get();
  // The windows live on the test's stack and are registered by pointer, so they have to be
  // unregistered before the test returns.
  for (Window *w : {&a, &b, &c}) RegisterMonitorWindow(w);
  EXPECT_TRUE(main->DoRecord(true));
  EXPECT_TRUE(main->IsRecording());
  EXPECT_TRUE(main->DoRecord(false));
  EXPECT_EQ(a.told, (std::vector<bool>{true, false}));
  EXPECT_EQ(b.told, (std::vector<bool>{true, false}));
  EXPECT_TRUE(c.told.empty());
  for (Window *w : {&a, &b, &c}) UnregisterMonitorWindow(w);
  EXPECT_TRUE(main->VerifySignature());
  // An empty queue gives no packet; the hook keeps nothing.
  TMonitorHookData data(main->EngineHook());
  EXPECT_TRUE(data.VerifySignature());
  EXPECT_FALSE(data.MonitorGetData());
  // An event that finds the queue empty adds no blank packet to the list.
  main->OnMonitorEvent();
  EXPECT_EQ(main->GetDataCount(), 0);
}

TEST(MonitorHookTest, WithoutAnEngineHookNothingRecords) {
  // Drops a binding that an earlier test may have left, so that CreateHook has no interface to
  // work with.
  FinalizeConduitMonitor();
  TMonitorHook hook;
  EXPECT_FALSE(hook.CreateHook(1, 0, kMonitorHookMessage, 0));
  Window w;
  w.hook = &hook;
  RegisterMonitorWindow(&w);
  // A refused start must leave no trace: the switch stays off, and the registered window is not
  // told of a change that did not happen.
  EXPECT_FALSE(hook.DoRecord(true));
  EXPECT_FALSE(hook.IsRecording());
  EXPECT_TRUE(w.told.empty());
  EXPECT_FALSE(hook.AddSession(HSNMP_SESSION{1}));
  EXPECT_FALSE(hook.RemoveSession(HSNMP_SESSION{1}));
  UnregisterMonitorWindow(&w);
}

TEST(MonitorHookTest, LivePacketsAndHooksCarryTheirSignatures) {
  EngineRunning engine;
  TMonitorHook hook;
  EXPECT_TRUE(hook.VerifySignature());
  auto data = std::make_unique<TMonitorHookData>();
  const uint8_t bytes[] = {1, 2, 3};
  TMonitorHookData::AssignOctets(data->pFPacket, bytes);
  EXPECT_TRUE(data->VerifySignature());
  EXPECT_EQ(TMonitorHookData::Bytes(data->pFPacket).size(), 3u);
  // The pointer is moved into the hook and is empty afterwards, so the packet is reached through
  // the list from here on.
  ASSERT_TRUE(hook.AddDataDescriptor(std::move(data)));
  EXPECT_TRUE(hook.GetDataDescriptor(0)->VerifySignature());
}

}  // namespace
