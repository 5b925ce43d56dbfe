// While retransmission is on a session keeps its requests, and an answer must
// match one of them: by request identifier, by the version and, for SNMPv1
// and SNMPv2c, by the community the request went out with. Any other Response
// is counted and dropped before the traffic monitor or the application sees
// it, so a flood of made-up answers while a request waits costs nothing. With
// retransmission off the session keeps nothing, and every answer is delivered
// as before.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "conduit/conduit.h"
#include "manager.h"
#include "raw_v3.h"
#include "testsupport/temp_env.h"
#include "traffic_counters.h"

namespace {

using namespace nettest;
using rawv3::Bytes;

constexpr size_t kSlotUnmatched = 61;       // Responses that answer no request, dropped
constexpr size_t kSlotOtherCommunity = 62;  // Responses with another community than their request's

// A Response to a Get of sysDescr.0 (version 0 SNMPv1, 1 SNMPv2c).
Bytes Response(int version, const std::string &community, int32_t requestId) {
  return kxber::CommunityMessage(version, community, 0xA2, requestId,
                                 {kxber::VarBind(kSysDescr, kxber::Str("answer"))});
}

// Waits until the session's counter in slot has grown by at least n; false after timeoutMs.
bool WaitForCount(HSNMP_SESSION session, size_t slot, uint64_t from, uint64_t n, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (SessionTraffic(session)[slot] - from < n) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A counting monitor hook on one session, through the exported callback table.
class CountingMonitor {
 public:
  explicit CountingMonitor(HSNMP_SESSION session) {
    LPVOID p[10] = {};
    EXPECT_EQ(KxSnmpMonitor(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9]),
              SNMPAPI_SUCCESS);
    destroy_ = reinterpret_cast<KXSNMP_MONITOR_DESTROY>(p[1]);
    hook_ = reinterpret_cast<KXSNMP_MONITOR_CREATE>(p[0])(
        KXSNMP_MONITOR_CALLBACK, reinterpret_cast<DWORD_PTR>(&CountingMonitor::Count), 1178, session);
    EXPECT_NE(hook_, nullptr);
    EXPECT_EQ(reinterpret_cast<KXSNMP_MONITOR_PAUSE>(p[4])(hook_, 0), SNMPAPI_SUCCESS);
    Counter() = 0;
  }
  ~CountingMonitor() {
    if (hook_) destroy_(hook_);
  }
  // Messages the hook was told of.
  static std::atomic<int> &Counter() {
    static std::atomic<int> count{0};
    return count;
  }

 private:
  static SNMPAPI_STATUS CALLBACK Count(HSNMP_MONITOR, DWORD_PTR, UINT, WPARAM, LPARAM, LPVOID) {
    ++Counter();
    return SNMPAPI_SUCCESS;
  }
  KXSNMP_MONITOR_DESTROY destroy_ = nullptr;
  HSNMP_MONITOR hook_ = nullptr;
};

class UnmatchedAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    ASSERT_EQ(SnmpSetRetransmitMode(SNMPAPI_ON), SNMPAPI_SUCCESS);
  }
  void TearDown() override {
    SnmpSetRetransmitMode(SNMPAPI_ON);
    SnmpCleanup();
  }

  // Sends a Get of sysDescr.0 with the community to the peer, which waits
  // 30 s for it (no retry); the request's identifier once the peer got it.
  smiINT32 SendRequest(Manager &m, rawv3::Peer &agent, smiUINT32 version, const std::string &community) {
    HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, version);
    HSNMP_ENTITY peer = m.Entity("127.0.0.1", agent.Port(), version);
    SnmpSetTimeout(peer, 3000);
    SnmpSetRetry(peer, 0);
    smiINT32 id = 0;
    EXPECT_EQ(m.Send(self, peer, m.Community(community), SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &id),
              SNMPAPI_SUCCESS);
    EXPECT_FALSE(agent.Receive(5000).empty()) << "the request did not arrive";
    return id;
  }

  kxtest::TempEnvironment env_;
};

TEST_F(UnmatchedAnswers, OnlyTheAnswerOfAWaitingRequestWithItsCommunityIsDelivered) {
  struct Case {
    const char *what;
    int32_t idOffset;  // from the request's identifier
    std::string community;
    bool delivered;
    size_t countedIn;  // the slot that counts a dropped one
    bool otherVersion = false;  // SNMPv2c for an SNMPv1 request, SNMPv1 for an SNMPv2c one
  };
  const std::vector<Case> cases = {
      {"another request identifier", 1, "public", false, kSlotUnmatched},
      {"its identifier, another community", 0, "private", false, kSlotOtherCommunity},
      {"its identifier, the community in capitals", 0, "PUBLIC", false, kSlotOtherCommunity},
      {"its identifier, an empty community", 0, "", false, kSlotOtherCommunity},
      {"its identifier and community, the other version", 0, "public", false, kSlotOtherCommunity, true},
      {"the answer", 0, "public", true, 0},
      {"the same answer once more", 0, "public", false, kSlotUnmatched},
  };
  for (smiUINT32 version : {1u, 2u}) {
    SCOPED_TRACE(version == 1 ? "SNMPv1" : "SNMPv2c");
    rawv3::Peer agent;
    Manager m(Notice::kThread);
    CountingMonitor monitor(m.Session());
    const smiINT32 id = SendRequest(m, agent, version, "public");
    for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      const std::vector<uint64_t> before = SessionTraffic(m.Session());
      const int monitored = CountingMonitor::Counter();
      const int wireVersion = c.otherVersion ? (version == 1 ? 1 : 0) : static_cast<int>(version) - 1;
      ASSERT_TRUE(agent.Reply(Response(wireVersion, c.community, id + c.idOffset)));
      WPARAM w = 1;
      LPARAM l = 0;
      if (c.delivered) {
        ASSERT_TRUE(m.WaitNotice(&w, &l, 5000));
        Answer a = m.Receive();
        ASSERT_TRUE(a.ok);
        EXPECT_EQ(a.requestId, id);
        EXPECT_EQ(a.type, SNMP_PDU_RESPONSE);
        // The monitor is told on the engine's thread once the application's
        // notice is out, so possibly after the answer was taken here.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (CountingMonitor::Counter() - monitored < 1 && std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(CountingMonitor::Counter() - monitored, 1);
      } else {
        EXPECT_TRUE(WaitForCount(m.Session(), c.countedIn, before[c.countedIn], 1));
        EXPECT_FALSE(m.WaitNotice(&w, &l, 200)) << "a dropped answer was announced";
        EXPECT_FALSE(m.Receive().ok) << "a dropped answer was queued";
        EXPECT_EQ(CountingMonitor::Counter(), monitored) << "a dropped answer reached the monitor";
      }
    }
  }
}

// A message that is no answer (a notification, a request) but carries the
// request's identifier leaves the request waiting: its Response that follows
// is delivered.
TEST_F(UnmatchedAnswers, OnlyAResponseEndsTheRequestItsIdentifierNames) {
  for (uint8_t tag : {uint8_t{0xA7}, uint8_t{0xA6}, uint8_t{0xA0}, uint8_t{0xA3}}) {
    SCOPED_TRACE(static_cast<int>(tag));
    rawv3::Peer agent;
    Manager m(Notice::kThread);
    const smiINT32 id = SendRequest(m, agent, 2, "public");
    ASSERT_TRUE(agent.Reply(
        kxber::CommunityMessage(1, "public", tag, id, {kxber::VarBind(kSysDescr, kxber::Str("no answer"))})));
    ASSERT_TRUE(agent.Reply(Response(1, "public", id)));
    Answer answer;
    for (int i = 0; i < 3 && answer.type != SNMP_PDU_RESPONSE; ++i) {
      WPARAM w = 1;
      LPARAM l = 0;
      if (!m.WaitNotice(&w, &l, 5000)) break;
      for (Answer a = m.Receive(); a.ok; a = m.Receive())
        if (a.type == SNMP_PDU_RESPONSE) answer = a;
    }
    EXPECT_EQ(answer.type, SNMP_PDU_RESPONSE) << "the Response was dropped";
    EXPECT_EQ(answer.requestId, id);
  }
}

TEST_F(UnmatchedAnswers, AFloodOfMadeUpAnswersWhileARequestWaitsReachesNoOne) {
  rawv3::Peer agent;
  Manager m(Notice::kThread);
  CountingMonitor monitor(m.Session());
  const smiINT32 id = SendRequest(m, agent, 2, "public");
  // 20,000 answers with made-up identifiers from the agent's address.
  constexpr int kFlood = 20000;
  const std::vector<uint64_t> before = SessionTraffic(m.Session());
  const std::vector<uint64_t> engineBefore = EngineTraffic();
  const int monitored = CountingMonitor::Counter();
  std::mt19937 random(7);
  for (int i = 0; i < kFlood; ++i) {
    int32_t madeUp = static_cast<int32_t>(random() & 0x7FFFFFFF);
    if (madeUp == id) ++madeUp;
    (void)agent.Reply(Response(1, "public", madeUp));
    if (i % 256 == 255) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Until the engine has taken what the socket held.
  uint64_t dropped = 0;
  for (int still = 0; still < 5;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint64_t now = SessionTraffic(m.Session())[kSlotUnmatched] - before[kSlotUnmatched];
    still = now == dropped ? still + 1 : 0;
    dropped = now;
  }
  const std::vector<uint64_t> after = SessionTraffic(m.Session());
  EXPECT_GT(dropped, uint64_t{kFlood} / 2) << "most of the flood should have arrived";
  EXPECT_EQ(EngineTraffic()[kSlotUnmatched] - engineBefore[kSlotUnmatched], dropped);
  EXPECT_EQ(after[kSlotQueueDrops], before[kSlotQueueDrops]) << "answers reached the receive queue";
  EXPECT_EQ(CountingMonitor::Counter() - monitored, 0) << "answers reached the traffic monitor";
  WPARAM w = 1;
  LPARAM l = 0;
  EXPECT_FALSE(m.WaitNotice(&w, &l, 200));
  EXPECT_FALSE(m.Receive().ok);
  // The waiting request still gets its answer.
  ASSERT_TRUE(agent.Reply(Response(1, "public", id)));
  ASSERT_TRUE(m.WaitNotice(&w, &l, 5000));
  EXPECT_EQ(m.Receive().requestId, id);
}

// An SNMPv3 answer comes from the engine and user that were asked, about the
// context asked for; one from another engine (which may share the user's
// password), for another user or with another context engine is dropped,
// and the waiting request still takes the true answer.
TEST_F(UnmatchedAnswers, AnSnmpV3AnswerFromAnotherEngineUserOrContextIsDropped) {
  const Bytes engine = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'a', 's', 'k', 'e', 'd'};
  const Bytes other = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'o', 't', 'h', 'e', 'r'};
  rawv3::Peer agent;
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 3);
  HSNMP_ENTITY peer = m.Entity("127.0.0.1", agent.Port(), 3);
  SnmpSetTimeout(peer, 3000);
  SnmpSetRetry(peer, 0);
  smiOCTETS empty{0, nullptr};
  HSNMP_CONTEXT user = SnmpStrToContext(m.Session(), &empty);
  std::string name = "alice";
  smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
  Bytes id = engine;
  smiOCTETS engineId{static_cast<smiUINT32>(id.size()), id.data()};
  ASSERT_EQ(SnmpSetContextParameters(user, &empty, &engineId, &secName, &engineId, 3, 1, 1, 1, 1, &empty, 1,
                                     &empty),
            SNMPAPI_SUCCESS);
  ASSERT_EQ(m.Send(self, peer, user, SNMP_PDU_GET, {kSysDescr}), SNMPAPI_SUCCESS);
  rawv3::Message request;
  ASSERT_TRUE(rawv3::Read(agent.Receive(5000), &request));
  ASSERT_EQ(request.engineId, engine);
  ASSERT_EQ(request.user, name);
  auto answer = [&](const std::string &text) {
    rawv3::Message a = request;
    a.flags = 0;
    a.pduTag = 0xA2;
    a.bindings = {{kSysDescr, kxber::Str(text)}};
    return a;
  };
  rawv3::Message fromOther = answer("another engine");
  fromOther.engineId = other;
  fromOther.contextEngineId = other;
  rawv3::Message otherUser = answer("another user");
  otherUser.user = "mallory";
  rawv3::Message otherContext = answer("another context engine");
  otherContext.contextEngineId = other;
  for (const rawv3::Message &forged : {fromOther, otherUser, otherContext})
    ASSERT_TRUE(agent.Reply(rawv3::Write(forged)));
  ASSERT_TRUE(agent.Reply(rawv3::Write(answer("the answer"))));
  WPARAM w = 1;
  LPARAM l = 0;
  ASSERT_TRUE(m.WaitNotice(&w, &l, 5000));
  Answer a = m.Receive();
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.type, SNMP_PDU_RESPONSE);
  ASSERT_EQ(a.bindings.size(), 1u);
  EXPECT_EQ(a.bindings[0].value, "X:74686520616E73776572") << "the first answer taken was a forged one";
  EXPECT_FALSE(m.Receive().ok);
}

TEST_F(UnmatchedAnswers, AnswersOfRequestsTheSessionDidNotKeepAreDelivered) {
  // A second request under the same identifier is sent but not kept (its
  // identifier is pending already); both answers reach the application.
  rawv3::Peer agent;
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY peer = m.Entity("127.0.0.1", agent.Port(), 2);
  SnmpSetTimeout(peer, 3000);
  SnmpSetRetry(peer, 0);
  HSNMP_CONTEXT community = m.Community("public");
  HSNMP_VBL vbl = SnmpCreateVbl(m.Session(), nullptr, nullptr);
  std::vector<smiUINT32> arcs = kSysDescr;
  smiOID name{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  ASSERT_NE(SnmpSetVb(vbl, 0, &name, &null), SNMPAPI_FAILURE);
  constexpr smiINT32 kId = 4242;
  HSNMP_PDU pdu = SnmpCreatePdu(m.Session(), SNMP_PDU_GET, kId, 0, 0, vbl);
  ASSERT_EQ(SnmpSendMsg(m.Session(), self, peer, community, pdu), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpSendMsg(m.Session(), self, peer, community, pdu), SNMPAPI_SUCCESS);
  SnmpFreePdu(pdu);
  SnmpFreeVbl(vbl);
  ASSERT_FALSE(agent.Receive(5000).empty());
  ASSERT_FALSE(agent.Receive(5000).empty());
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(agent.Reply(Response(1, "public", kId)));
    WPARAM w = 1;
    LPARAM l = 0;
    ASSERT_TRUE(m.WaitNotice(&w, &l, 5000)) << "answer " << i + 1;
    EXPECT_EQ(m.Receive().requestId, kId);
  }
}

TEST_F(UnmatchedAnswers, WithRetransmissionOffEveryAnswerIsDelivered) {
  ASSERT_EQ(SnmpSetRetransmitMode(SNMPAPI_OFF), SNMPAPI_SUCCESS);
  rawv3::Peer agent;
  Manager m(Notice::kThread);
  const smiINT32 id = SendRequest(m, agent, 2, "public");
  for (int32_t answered : {id + 5, id}) {
    ASSERT_TRUE(agent.Reply(Response(1, "other", answered)));
    WPARAM w = 1;
    LPARAM l = 0;
    ASSERT_TRUE(m.WaitNotice(&w, &l, 5000));
    EXPECT_EQ(m.Receive().requestId, answered);
  }
}

}  // namespace
