// Notifications through the exported interface: traps and informs that the
// engine sends reach snmptrapd, and traps and informs that net-snmp's tools
// send reach a listening entity, translated between SNMPv1 and SNMPv2 forms.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "conduit/conduit.h"
#include "manager.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

using namespace nettest;

class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
  kxtest::TempEnvironment env_;
};

// The bindings of an SNMPv2 notification: uptime, trap identifier, one text.
void TrapBindings(std::vector<smiUINT32> trap, std::string &text, std::vector<std::vector<smiUINT32>> *names,
                  std::vector<smiVALUE> *values, std::vector<smiUINT32> &storage) {
  storage = std::move(trap);
  smiVALUE up{};
  up.syntax = SNMP_SYNTAX_TIMETICKS;
  up.value.uNumber = 4242;
  smiVALUE id{};
  id.syntax = SNMP_SYNTAX_OID;
  id.value.oid = {static_cast<smiUINT32>(storage.size()), storage.data()};
  smiVALUE s{};
  s.syntax = SNMP_SYNTAX_OCTETS;
  s.value.string = {static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
  *names = {kSysUpTime, kSnmpTrapOid, kSysName};
  *values = {up, id, s};
}

TEST_F(NotificationTest, EngineTrapsAndInformReachSnmptrapd) {
  KXTEST_REQUIRE_TOOL("snmptrapd");
  kxtest::SnmptrapdOptions options;
  options.format.clear();  // net-snmp's own form, with the SNMPv1 trap fields
  kxtest::Snmptrapd receiver(options);
  ASSERT_TRUE(receiver.Start()) << receiver.Error();
  Manager m(Notice::kThread);
  HSNMP_CONTEXT pub = m.Community("public");

  // An SNMPv2-Trap to an SNMPv1 entity leaves as a Trap-PDU.
  HSNMP_ENTITY self1 = m.Entity("127.0.0.1", 0, 1);
  HSNMP_ENTITY v1 = m.Entity("127.0.0.1", static_cast<uint16_t>(receiver.Port()), 1);
  std::vector<std::vector<smiUINT32>> names;
  std::vector<smiVALUE> values;
  std::vector<smiUINT32> storage;
  std::string text1 = "sent-as-v1";
  TrapBindings({1, 3, 6, 1, 4, 1, 9999, 0, 17}, text1, &names, &values, storage);
  ASSERT_EQ(m.Send(self1, v1, pub, SNMP_PDU_TRAP, names, values), SNMPAPI_SUCCESS);
  EXPECT_TRUE(receiver.WaitForLine("TRAP, SNMP v1, community public", 5000));
  EXPECT_TRUE(
      receiver.WaitForLine(".1.3.6.1.4.1.9999 Enterprise Specific Trap (17) Uptime: 0:00:42.42", 5000));
  EXPECT_TRUE(receiver.WaitForLine("STRING: \"sent-as-v1\"", 5000));

  HSNMP_ENTITY self2 = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY v2 = m.Entity("127.0.0.1", static_cast<uint16_t>(receiver.Port()), 2);
  std::string text2 = "sent-as-v2c";
  TrapBindings({1, 3, 6, 1, 6, 3, 1, 1, 5, 3}, text2, &names, &values, storage);
  ASSERT_EQ(m.Send(self2, v2, pub, SNMP_PDU_TRAP, names, values), SNMPAPI_SUCCESS);
  EXPECT_TRUE(receiver.WaitForLine(".1.3.6.1.6.3.1.1.4.1.0 = OID: .1.3.6.1.6.3.1.1.5.3", 5000));
  EXPECT_TRUE(receiver.WaitForLine("STRING: \"sent-as-v2c\"", 5000));
  EXPECT_EQ(m.NoticeCount(), 0u);  // no request is kept for a trap

  // An Inform is answered, and the answer ends its retransmission.
  std::string text3 = "sent-as-inform";
  TrapBindings({1, 3, 6, 1, 6, 3, 1, 1, 5, 4}, text3, &names, &values, storage);
  Answer ack = m.Request(self2, v2, pub, SNMP_PDU_INFORM, names, values);
  ASSERT_TRUE(ack.ok);
  EXPECT_EQ(ack.type, SNMP_PDU_RESPONSE);
  EXPECT_EQ(ack.errorStatus, 0);
  EXPECT_TRUE(receiver.WaitForLine("STRING: \"sent-as-inform\"", 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(m.NoticeCount(), 0u);  // neither retransmitted nor timed out
}

class ListeningTest : public NotificationTest {
 protected:
  void SetUp() override {
    NotificationTest::SetUp();
    KXTEST_REQUIRE_TOOL("snmptrap");
    port_ = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
    manager_ = std::make_unique<Manager>(Notice::kWindow);
    listener_ = manager_->Entity("127.0.0.1", port_, 2);
    ASSERT_EQ(SnmpListen(listener_, SNMPAPI_ON), SNMPAPI_SUCCESS);
    manager_->listener = listener_;
  }
  void TearDown() override {
    manager_.reset();
    NotificationTest::TearDown();
  }
  Answer Next() {
    WPARAM w;
    LPARAM l;
    if (!manager_->WaitNotice(&w, &l) || w != 0) {
      ADD_FAILURE() << "no notice, or reason " << w;
      return {};
    }
    Answer a = manager_->Receive();
    if (!a.ok) ADD_FAILURE() << "SnmpRecvMsg: " << SnmpGetLastError(manager_->Session());
    return a;
  }
  std::string Target() const { return "127.0.0.1:" + std::to_string(port_); }

  uint16_t port_ = 0;
  std::unique_ptr<Manager> manager_;
  HSNMP_ENTITY listener_ = 0;
};

TEST_F(ListeningTest, V1TrapsArriveInTheSnmpv2Form) {
  struct Case {
    std::vector<std::string> args;
    std::string trapOid;
  } cases[] = {
      {{"6", "17"}, ".1.3.6.1.4.1.9.0.17"},
      {{"3", "0"}, ".1.3.6.1.6.3.1.1.5.4"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = {"snmptrap",           "-v1",       "-c",      "public",  Target(),
                                     ".1.3.6.1.4.1.9",     "127.0.0.1", c.args[0], c.args[1], "1234",
                                     ".1.3.6.1.2.1.1.5.0", "s",         "hello"};
    ASSERT_EQ(kxtest::RunCommand(args, 20000), 0);
    Answer a = Next();
    ASSERT_TRUE(a.ok) << c.trapOid;
    EXPECT_EQ(a.type, SNMP_PDU_TRAP);
    std::vector<Binding> expect = {{".1.3.6.1.2.1.1.3.0", "T:1234"},
                                   {".1.3.6.1.6.3.1.1.4.1.0", "O:" + c.trapOid},
                                   {".1.3.6.1.2.1.1.5.0", "X:68656C6C6F"},
                                   {".1.3.6.1.6.3.1.1.4.3.0", "O:.1.3.6.1.4.1.9"}};
    EXPECT_EQ(a.bindings, expect);
    EXPECT_EQ(a.source, "127.0.0.1");
  }
}

TEST_F(ListeningTest, V2cTrapAndInformArriveAndTheInformIsAnswered) {
  ASSERT_EQ(kxtest::RunCommand({"snmptrap", "-v2c", "-c", "public", Target(), "777", ".1.3.6.1.6.3.1.1.5.3",
                                ".1.3.6.1.2.1.2.2.1.1.1", "i", "1"},
                               20000),
            0);
  Answer trap = Next();
  ASSERT_TRUE(trap.ok);
  EXPECT_EQ(trap.type, SNMP_PDU_TRAP);
  ASSERT_EQ(trap.bindings.size(), 3u);
  EXPECT_EQ(trap.bindings[1].value, "O:.1.3.6.1.6.3.1.1.5.3");
  // snmpinform succeeds only when its Inform is acknowledged.
  ASSERT_EQ(kxtest::RunCommand({"snmpinform", "-v2c", "-c", "public", "-r", "0", "-t", "3", Target(), "778",
                                ".1.3.6.1.6.3.1.1.5.4", ".1.3.6.1.2.1.2.2.1.1.1", "i", "2"},
                               20000),
            0);
  Answer inform = Next();
  ASSERT_TRUE(inform.ok);
  EXPECT_EQ(inform.type, SNMP_PDU_INFORM);
}

// The acknowledgement of an Inform is a Response with its request-id and
// bindings, error-status noError and error-index 0 whatever the Inform carried.
TEST_F(ListeningTest, AnInformIsAcknowledgedWithNoErrorAndTheBindingsAsSent) {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port_);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  // sysUpTime.0 = 7, snmpTrapOID.0 = coldStart.
  const std::vector<uint8_t> bindings = {0x30, 0x28, 0x30, 0x0d, 0x06, 0x08, 0x2b, 0x06, 0x01, 0x02, 0x01,
                                         0x01, 0x03, 0x00, 0x43, 0x01, 0x07, 0x30, 0x17, 0x06, 0x0a, 0x2b,
                                         0x06, 0x01, 0x06, 0x03, 0x01, 0x01, 0x04, 0x01, 0x00, 0x06, 0x09,
                                         0x2b, 0x06, 0x01, 0x06, 0x03, 0x01, 0x01, 0x05, 0x01};
  std::vector<uint8_t> inform = {0x30, 0,    0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',
                                 'c',  0xa6, 0,    0x02, 0x01, 0x2a, 0x02, 0x01, 0x03, 0x02, 0x01, 0x05};
  inform.insert(inform.end(), bindings.begin(), bindings.end());
  inform[14] = static_cast<uint8_t>(inform.size() - 15);
  inform[1] = static_cast<uint8_t>(inform.size() - 2);
  const std::vector<uint8_t> needs = {0x02, 0x01, 0x2a, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00};
  ASSERT_EQ(send(s, inform.data(), inform.size(), 0), static_cast<ssize_t>(inform.size()));
  pollfd p{s, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 10000), 1) << "no acknowledgement";
  std::vector<uint8_t> answer(2048);
  const ssize_t n = recv(s, answer.data(), answer.size(), 0);
  close(s);
  ASSERT_GT(n, 0);
  answer.resize(static_cast<size_t>(n));
  const auto pdu = std::find(answer.begin(), answer.end(), 0xa2);
  ASSERT_NE(pdu, answer.end());
  ASSERT_GE(answer.end() - pdu, static_cast<long>(2 + needs.size() + bindings.size()));
  EXPECT_EQ(std::vector<uint8_t>(pdu + 2, pdu + 2 + static_cast<long>(needs.size())), needs);
  EXPECT_EQ(std::vector<uint8_t>(pdu + 2 + static_cast<long>(needs.size()), answer.end()), bindings);
  Answer received = Next();
  ASSERT_TRUE(received.ok);
  EXPECT_EQ(received.type, SNMP_PDU_INFORM);
}

TEST_F(ListeningTest, GarbageIsDroppedAndTheEntityKeepsListening) {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port_);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::mt19937 rng(42);
  const uint8_t header[] = {0x30, 0x82, 0x01, 0x00, 0x02, 0x01, 0x01, 0x04};
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> junk(rng() % 1500);
    for (auto &b : junk) b = static_cast<uint8_t>(rng());
    if (i % 2 && junk.size() > sizeof header) std::copy(std::begin(header), std::end(header), junk.begin());
    sendto(s, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
  }
  std::vector<uint8_t> big(65000, 0x30);  // oversized and malformed
  sendto(s, big.data(), big.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
  close(s);
  ASSERT_EQ(
      kxtest::RunCommand({"snmptrap", "-v2c", "-c", "public", Target(), "1", ".1.3.6.1.6.3.1.1.5.1"}, 20000),
      0);
  Answer trap = Next();
  ASSERT_TRUE(trap.ok);
  EXPECT_EQ(trap.bindings[1].value, "O:.1.3.6.1.6.3.1.1.5.1");
  EXPECT_EQ(manager_->NoticeCount(), 0u);
}

}  // namespace
