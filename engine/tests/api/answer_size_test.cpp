// The size of what an agent answers and of what it accepts: answers may be as
// large as the transport carries (not the 1472 bytes of a session without
// endpoints of its own), an SNMPv3 answer honours the requester's
// msgMaxSize and becomes tooBig when it does not fit, messages whose
// msgMaxSize is below 484 are refused, and an Inform of more than 1471
// bytes is acknowledged.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "conduit/conduit.h"
#include "manager.h"
#include "raw_v3.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

using namespace nettest;
using rawv3::Bytes;

const Bytes kEngineId = {0x80, 0x00, 0x7E, 0xD9, 0x04, 's', 'i', 'z', 'e'};
constexpr char kUser[] = "sizeuser";

uint64_t EngineCounter(size_t slot) {
  void *group = nullptr, *security = nullptr, *traffic = nullptr;
  if (KxSnmpCountersMonitor(&group, &security, &traffic) != SNMPAPI_SUCCESS || traffic == nullptr) return 0;
  return static_cast<const uint64_t *>(traffic)[slot];
}

// An agent: a session without endpoints of its own (SNMPAPI_OPEN_NONE), a
// listening entity with one SNMPv3 user without authentication, and an
// application that answers every Get with one value of the size asked for,
// and a tooBig answer when the engine says that does not fit.
class SmallAgent {
 public:
  SmallAgent() : m_(Notice::kCallback, SNMPAPI_OPEN_NONE) {
    port_ = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
    listener_ = m_.Entity("127.0.0.1", port_, 3);
    m_.listener = listener_;
    smiOCTETS empty{0, nullptr};
    HSNMP_CONTEXT user = SnmpStrToContext(m_.Session(), &empty);
    std::string name = kUser;
    smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
    Bytes id = kEngineId;
    smiOCTETS engine{static_cast<smiUINT32>(id.size()), id.data()};
    ok_ = SnmpSetContextParameters(user, &empty, &engine, &secName, &engine, 3, 1, 1, 1, 1, &empty, 1,
                                   &empty) == SNMPAPI_SUCCESS &&
          SnmpAddContextToEntity(listener_, user) == SNMPAPI_SUCCESS &&
          SnmpListen(listener_, SNMPAPI_ON) == SNMPAPI_SUCCESS;
    m_.onCallback = [this](WPARAM w, LPARAM) {
      if (w == 0) Answer();
    };
  }
  ~SmallAgent() {
    m_.onCallback = nullptr;
    SnmpListen(listener_, SNMPAPI_OFF);
  }
  [[nodiscard]] bool Ok() const { return ok_; }
  [[nodiscard]] uint16_t Port() const { return port_; }
  HSNMP_SESSION Session() const { return m_.Session(); }
  HSNMP_ENTITY Listener() const { return listener_; }
  Manager &manager() { return m_; }

  std::atomic<size_t> answerSize{10};
  std::atomic<int> requests{0};
  std::atomic<smiINT32> firstSendError{-1};  // 0 when the full answer went out
  // What the application's first send gave (it may return after the answer
  // has arrived); -1 when it did not come to it within 5 s.
  smiINT32 FirstSendError() {
    for (int i = 0; i < 500 && firstSendError == -1; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return firstSendError;
  }

 private:
  void Answer() {
    HSNMP_ENTITY src = 0, dst = 0;
    HSNMP_CONTEXT ctx = 0;
    HSNMP_PDU pdu = 0;
    if (SnmpRecvMsg(m_.Session(), &src, &dst, &ctx, &pdu) != SNMPAPI_SUCCESS) return;
    ++requests;
    smiINT type = 0;
    smiINT32 requestId = 0;
    SnmpGetPduData(pdu, &type, &requestId, nullptr, nullptr, nullptr);
    if (type != SNMP_PDU_GET) {
      // Informs are the engine's to acknowledge.
      SnmpFreePdu(pdu);
      SnmpFreeContext(ctx);
      SnmpFreeEntity(src);
      return;
    }
    std::string text(answerSize.load(), 'a');
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_OCTETS;
    value.value.string = {static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
    std::vector<smiUINT32> arcs = kSysDescr;
    smiOID name{static_cast<smiUINT32>(arcs.size()), arcs.data()};
    HSNMP_VBL list = SnmpCreateVbl(m_.Session(), &name, &value);
    HSNMP_PDU answer = SnmpCreatePdu(m_.Session(), SNMP_PDU_RESPONSE, requestId, 0, 0, list);
    if (SnmpSendMsg(m_.Session(), dst, src, ctx, answer) == SNMPAPI_SUCCESS) {
      firstSendError = 0;
    } else {
      firstSendError = static_cast<smiINT32>(SnmpGetLastError(m_.Session()));
      HSNMP_VBL none = SnmpCreateVbl(m_.Session(), nullptr, nullptr);
      HSNMP_PDU tooBig = SnmpCreatePdu(m_.Session(), SNMP_PDU_RESPONSE, requestId, 1, 0, none);
      (void)SnmpSendMsg(m_.Session(), dst, src, ctx, tooBig);
      SnmpFreePdu(tooBig);
      SnmpFreeVbl(none);
    }
    SnmpFreePdu(answer);
    SnmpFreeVbl(list);
    SnmpFreePdu(pdu);
    SnmpFreeContext(ctx);
    SnmpFreeEntity(src);
  }

  Manager m_;
  uint16_t port_ = 0;
  HSNMP_ENTITY listener_ = 0;
  bool ok_ = false;
};

rawv3::Message Get(int32_t msgId, int64_t msgMaxSize) {
  rawv3::Message m;
  m.msgId = msgId;
  m.msgMaxSize = msgMaxSize;
  m.engineId = kEngineId;
  m.user = kUser;
  m.requestId = msgId + 1000;
  m.bindings.push_back({kSysDescr, {0x05, 0x00}});
  return m;
}

class AnswerSize : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
  kxtest::TempEnvironment env_;
};

TEST_F(AnswerSize, AnAnswerMayBeAsLargeAsTheTransportCarries) {
  SmallAgent agent;
  ASSERT_TRUE(agent.Ok());
  agent.answerSize = 5000;
  rawv3::Peer peer;
  ASSERT_TRUE(peer.SendTo(rawv3::Write(Get(11, 65507)), agent.Port()));
  rawv3::Message answer;
  ASSERT_TRUE(rawv3::Read(peer.Receive(5000), &answer));
  EXPECT_EQ(agent.FirstSendError(), 0);
  EXPECT_EQ(answer.msgId, 11);
  EXPECT_EQ(answer.pduTag, 0xA2);
  EXPECT_EQ(answer.errorStatus, 0);
  EXPECT_GT(answer.size, 5000u);
}

TEST_F(AnswerSize, AnSnmpV3AnswerHonoursTheRequestersMsgMaxSize) {
  const struct {
    int64_t msgMaxSize;
    size_t answerSize;
    bool fits;
  } cases[] = {{484, 600, false}, {484, 100, true}, {1000, 600, true}, {1000, 2000, false}};
  SmallAgent agent;
  ASSERT_TRUE(agent.Ok());
  rawv3::Peer peer;
  int32_t msgId = 20;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.msgMaxSize) + "/" + std::to_string(c.answerSize));
    agent.answerSize = c.answerSize;
    agent.firstSendError = -1;
    ASSERT_TRUE(peer.SendTo(rawv3::Write(Get(++msgId, c.msgMaxSize)), agent.Port()));
    rawv3::Message answer;
    ASSERT_TRUE(rawv3::Read(peer.Receive(5000), &answer));
    EXPECT_EQ(answer.msgId, msgId);
    EXPECT_LE(answer.size, static_cast<size_t>(c.msgMaxSize));
    EXPECT_EQ(agent.FirstSendError(), c.fits ? 0 : SNMPAPI_TL_PDU_TOO_BIG);
    EXPECT_EQ(answer.errorStatus, c.fits ? 0 : 1);  // tooBig
    EXPECT_EQ(answer.bindings.size(), c.fits ? 1u : 0u);
  }
}

TEST_F(AnswerSize, MessagesWhoseMsgMaxSizeIsBelow484AreRefused) {
  const struct {
    int64_t msgMaxSize;
    bool accepted;
  } cases[] = {{0, false}, {-5, false}, {483, false}, {484, true}, {2147483647, true}};
  SmallAgent agent;
  ASSERT_TRUE(agent.Ok());
  rawv3::Peer peer;
  int32_t msgId = 40;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.msgMaxSize);
    int before = agent.requests;
    uint64_t parseErrors = EngineCounter(9);  // snmpInASNParseErrs
    ASSERT_TRUE(peer.SendTo(rawv3::Write(Get(++msgId, c.msgMaxSize)), agent.Port()));
    rawv3::Message answer;
    bool answered = rawv3::Read(peer.Receive(c.accepted ? 5000 : 700), &answer);
    EXPECT_EQ(answered, c.accepted);
    EXPECT_EQ(agent.requests - before, c.accepted ? 1 : 0);
    EXPECT_EQ(EngineCounter(9) - parseErrors, c.accepted ? 0u : 1u);
  }
}

TEST_F(AnswerSize, AnInformLargerThan1471BytesIsAcknowledged) {
  KXTEST_REQUIRE_TOOL("snmpinform");
  Manager m(Notice::kCallback, SNMPAPI_OPEN_NONE);
  uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  HSNMP_ENTITY listener = m.Entity("127.0.0.1", port, 2);
  m.listener = listener;
  ASSERT_EQ(SnmpListen(listener, SNMPAPI_ON), SNMPAPI_SUCCESS);
  std::string out, err;
  EXPECT_EQ(kxtest::RunCommand({"snmpinform", "-v2c", "-c", "public", "-r", "0", "-t", "5",
                                "127.0.0.1:" + std::to_string(port), "", ".1.3.6.1.6.3.1.1.5.1",
                                ".1.3.6.1.2.1.1.1.0", "s", std::string(3000, 'x')},
                               20000, &out, &err),
            0)
      << err;
  WPARAM w = 0;
  LPARAM l = 0;
  EXPECT_TRUE(m.WaitNotice(&w, &l, 5000));  // and it was delivered
  SnmpListen(listener, SNMPAPI_OFF);
}

}  // namespace
