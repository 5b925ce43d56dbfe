// The engine timer's request index: scheduling, cancelling by request and
// message identifier, expiry and the taking back of a session's entries.
#include "session/snmp_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "conduit/conduit.h"
#include "core/engine_state.h"
#include "platform/clock.h"
#include "session/engine_time_sweep.h"
#include "session/pending_request.h"
#include "session/snmp_session.h"

using namespace conduit;

namespace {

std::atomic<uint64_t> gNow{5000000};
uint64_t Clock() {
  return gNow.load();
}

// A request told apart by a marker in its send handle.
PendingRequestPtr Request(int marker) {
  PendingRequestPtr request(new PendingRequest());
  request->sendHandle = marker;
  return request;
}
int Marker(const PendingRequestPtr &request) {
  return request ? request->sendHandle : 0;
}
int Marker(const PendingRequest *request) {
  return request ? request->sendHandle : 0;
}

class RecordingHandler : public CTimerHandler {
 public:
  void OnTimer(PendingRequestPtr request) override { expired.push_back(Marker(request)); }
  std::vector<int> expired;  // the markers of the requests handed back
};

class SnmpTimerIndex : public ::testing::Test {
 protected:
  void SetUp() override { kx::SetClockForTesting(&Clock); }
  void TearDown() override { kx::ResetClockForTesting(); }

  bool Schedule(int marker, int32_t requestId, uint32_t messageId, uint64_t delay = 1000) {
    return timer.Schedule(&handler, Request(marker), requestId, messageId, session.get(), delay, session);
  }

  Ref<CSnmpSession> session = MakeRef<CSnmpSession>();
  RecordingHandler handler;
  CSnmpTimer timer;
};

}  // namespace

TEST_F(SnmpTimerIndex, KeysMustBeFreeInTheSession) {
  ASSERT_TRUE(Schedule(1, 7, 70));
  EXPECT_FALSE(Schedule(2, 8, 70));  // message identifier taken
  EXPECT_FALSE(Schedule(3, 7, 71));  // request identifier armed
  EXPECT_EQ(timer.FindByMessageId(71, session.get()), nullptr);
  EXPECT_TRUE(Schedule(4, 8, 71));
  EXPECT_EQ(Marker(timer.FindByMessageId(70, session.get())), 1);
  // Another session may use the same identifiers.
  Ref<CSnmpSession> other = MakeRef<CSnmpSession>();
  EXPECT_TRUE(timer.Schedule(&handler, Request(5), 7, 70, other.get(), 1000, other));
  PendingRequestPtr taken;
  EXPECT_TRUE(timer.CancelByRequestId(7, other.get(), &taken));
  EXPECT_EQ(Marker(taken), 5);
  EXPECT_EQ(other->RefCount(), 1);
}

TEST_F(SnmpTimerIndex, CancelAndExpire) {
  ASSERT_TRUE(Schedule(1, 7, 70, 1000));
  ASSERT_TRUE(Schedule(2, 8, 71, 3000));
  ASSERT_TRUE(Schedule(3, 9, 72, 2000));
  PendingRequestPtr taken;
  EXPECT_TRUE(timer.CancelByRequestId(7, session.get(), &taken));
  EXPECT_EQ(Marker(taken), 1);
  EXPECT_FALSE(timer.CancelByRequestId(7, session.get(), &taken));
  EXPECT_TRUE(timer.CancelByMessageId(71, session.get(), &taken));
  EXPECT_EQ(Marker(taken), 2);
  EXPECT_FALSE(timer.CancelByMessageId(71, session.get(), &taken));
  gNow += 2000;
  timer.OnTimeout();
  EXPECT_EQ(handler.expired, (std::vector<int>{3}));
  EXPECT_EQ(timer.FindByMessageId(72, session.get()), nullptr);
  EXPECT_EQ(session->RefCount(), 1);
}

TEST_F(SnmpTimerIndex, TakeNextOfSessionTakesEveryEntry) {
  ASSERT_TRUE(Schedule(1, 7, 70));
  ASSERT_TRUE(timer.Schedule(&handler, nullptr, kHousekeepingRequestId, kHousekeepingMessageId, session.get(),
                             kHousekeepingDelayMs, session));
  // A request that carries the periodic entry's identifier is kept beside
  // it, found, and taken without touching it (it went untracked: sent once,
  // never retransmitted, its answer and its time-out lost).
  ASSERT_TRUE(Schedule(2, kHousekeepingRequestId, 73));
  EXPECT_EQ(Marker(timer.FindByRequestId(kHousekeepingRequestId, session.get())), 2);
  PendingRequestPtr same;
  ASSERT_TRUE(timer.CancelByRequestId(kHousekeepingRequestId, session.get(), &same));
  EXPECT_EQ(Marker(same), 2);
  EXPECT_FALSE(timer.CancelByRequestId(kHousekeepingRequestId, session.get(), &same));
  std::vector<int> taken;
  PendingRequestPtr request;
  while (timer.TakeNextOfSession(session.get(), &request)) taken.push_back(Marker(request));
  EXPECT_EQ(taken, (std::vector<int>{1, 0}));  // the request, then the periodic entry
  EXPECT_EQ(session->RefCount(), 1);
  gNow += kHousekeepingDelayMs;
  timer.OnTimeout();
  EXPECT_TRUE(handler.expired.empty());
}

// The started engine makes its timer thread when something first asks for
// it: start-up and OID conversions leave it unmade; the first user gets a
// ready timer with the engine-time sweep armed, later users the same one;
// a stopped engine makes none.
TEST(EngineTimerStart, TheThreadIsMadeOnFirstUseOfAStartedEngine) {
  ASSERT_EQ(EngineTimer(), nullptr);
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  smiOID oid{};
  ASSERT_EQ(SnmpStrToOid("1.3.6.1.2.1.1.1", &oid), SNMPAPI_SUCCESS);
  char text[64];
  EXPECT_EQ(SnmpOidToStr(&oid, sizeof text, text), SNMPAPI_SUCCESS);
  (void)SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  EXPECT_EQ(Engine().Timer(), nullptr);

  std::shared_ptr<CSnmpTimer> first = EngineTimer();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->WaitReady(0));
  EXPECT_TRUE(EngineTimeSweepArmed());
  EXPECT_EQ(EngineTimer(), first);
  first.reset();

  ASSERT_EQ(SnmpCleanup(), SNMPAPI_SUCCESS);
  EXPECT_EQ(EngineTimer(), nullptr);
  EXPECT_EQ(Engine().Timer(), nullptr);
}
