// With the retransmit mode off, an SNMPv3 request is sent once and kept,
// silently, for the v3 hold time: an answer that comes long after the
// destination's own time-out is matched and delivered, no retry goes out and
// no time-out is reported.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "conduit/conduit.h"
#include "manager.h"
#include "raw_v3.h"
#include "testsupport/temp_env.h"

namespace {

using namespace nettest;
using rawv3::Bytes;

const Bytes kAgentEngine = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'l', 'a', 't', 'e'};

class RetransmitOff : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    ASSERT_EQ(SnmpSetRetransmitMode(SNMPAPI_OFF), SNMPAPI_SUCCESS);
  }
  void TearDown() override {
    SnmpSetRetransmitMode(SNMPAPI_ON);
    SnmpCleanup();
  }
  kxtest::TempEnvironment env_;
};

TEST_F(RetransmitOff, AnSnmpV3RequestIsKeptSilentlyForItsLateAnswer) {
  rawv3::Peer agent;
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 3);
  HSNMP_ENTITY peer = m.Entity("127.0.0.1", agent.Port(), 3);
  SnmpSetTimeout(peer, 30);  // 300 ms
  SnmpSetRetry(peer, 2);     // with retransmission: sends at 0, 300, 600 ms, time-out at 900 ms
  smiOCTETS empty{0, nullptr};
  std::string name = "lateuser";
  smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
  Bytes id = kAgentEngine;
  smiOCTETS engine{static_cast<smiUINT32>(id.size()), id.data()};
  HSNMP_CONTEXT ctx = SnmpStrToContext(m.Session(), &empty);
  ASSERT_EQ(
      SnmpSetContextParameters(ctx, &empty, &engine, &secName, &engine, 3, 1, 1, 1, 1, &empty, 1, &empty),
      SNMPAPI_SUCCESS);
  smiINT32 requestId = 0;
  auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(m.Send(self, peer, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &requestId), SNMPAPI_SUCCESS);
  rawv3::Message request;
  ASSERT_TRUE(rawv3::Read(agent.Receive(3000), &request));
  EXPECT_EQ(request.pduTag, 0xA0);
  // Well past the time-out the destination's settings would give: nothing
  // more was sent and nothing was reported.
  EXPECT_TRUE(agent.Receive(1500).empty()) << "a retry went out";
  EXPECT_EQ(m.NoticeCount(), 0u) << "a time-out was reported";
  // The late answer is matched by its msgID and delivered.
  rawv3::Message answer = request;
  answer.flags = 0;
  answer.pduTag = 0xA2;
  answer.bindings = {{kSysDescr, rawv3::Octets("late answer")}};
  ASSERT_TRUE(agent.Reply(rawv3::Write(answer)));
  WPARAM w = 1;
  LPARAM l = 0;
  ASSERT_TRUE(m.WaitNotice(&w, &l, 5000)) << "the late answer was not delivered";
  EXPECT_EQ(w, 0u);
  Answer a = m.Receive();
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.type, SNMP_PDU_RESPONSE);
  EXPECT_EQ(a.requestId, requestId);
  ASSERT_EQ(a.bindings.size(), 1u);
  EXPECT_EQ(a.bindings[0].value, "X:6C61746520616E73776572");  // "late answer"
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1500));
}

TEST_F(RetransmitOff, ACommunityRequestIsSentOnceAndForgotten) {
  rawv3::Peer agent;
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY peer = m.Entity("127.0.0.1", agent.Port(), 2);
  SnmpSetTimeout(peer, 20);
  SnmpSetRetry(peer, 2);
  ASSERT_EQ(m.Send(self, peer, m.Community("public"), SNMP_PDU_GET, {kSysDescr}), SNMPAPI_SUCCESS);
  EXPECT_FALSE(agent.Receive(3000).empty());
  EXPECT_TRUE(agent.Receive(1000).empty());
  EXPECT_EQ(m.NoticeCount(), 0u);
}

}  // namespace
