// Listening switched off and on while other threads use the listening
// entity's endpoint: one thread sends from the entity (its messages leave
// through the endpoint) and a peer sends Informs that the I/O thread answers
// through it. Each user holds the endpoint it found, so switching off never
// frees an endpoint in use (under the address sanitizer a fault here is
// reported as a use after free).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "conduit/conduit.h"
#include "manager.h"
#include "raw_v3.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

using namespace nettest;
using Clock = std::chrono::steady_clock;

// An SNMPv2c InformRequest with one binding, as a peer sends it.
rawv3::Bytes Inform(int32_t requestId) {
  rawv3::Bytes binding = rawv3::Oid({1, 3, 6, 1, 2, 1, 1, 3, 0});
  binding.insert(binding.end(), {0x43, 0x01, 0x07});
  rawv3::Bytes pdu = rawv3::Int(requestId);
  for (const rawv3::Bytes &part : {rawv3::Int(0), rawv3::Int(0), rawv3::Tlv(0x30, rawv3::Tlv(0x30, binding))})
    pdu.insert(pdu.end(), part.begin(), part.end());
  rawv3::Bytes message = rawv3::Int(1);
  for (const rawv3::Bytes &part : {rawv3::Octets("public"), rawv3::Tlv(0xA6, pdu)})
    message.insert(message.end(), part.begin(), part.end());
  return rawv3::Tlv(0x30, message);
}

class ListenToggleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
  kxtest::TempEnvironment env_;
};

TEST_F(ListenToggleTest, SwitchingListeningOffFreesNoEndpointThatASendOrADeliveryUses) {
  // Told by callback: no notice is left in this thread's queue for later tests.
  Manager app(Notice::kCallback);
  auto port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  HSNMP_ENTITY listener = app.Entity("127.0.0.1", port, 2);
  app.listener = listener;
  rawv3::Peer peer;
  HSNMP_ENTITY to = app.Entity("127.0.0.1", peer.Port(), 2);
  HSNMP_CONTEXT community = app.Community("public");
  ASSERT_EQ(SnmpListen(listener, SNMPAPI_ON), SNMPAPI_SUCCESS);

  std::atomic<bool> stop{false};
  std::thread sender([&] {
    std::vector<smiUINT32> trap = {1, 3, 6, 1, 6, 3, 1, 1, 5, 1};
    smiVALUE id{};
    id.syntax = SNMP_SYNTAX_OID;
    id.value.oid = {static_cast<smiUINT32>(trap.size()), trap.data()};
    while (!stop)
      (void)app.Send(listener, to, community, SNMP_PDU_TRAP, {{1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0}}, {id});
  });
  std::thread informer([&] {
    rawv3::Peer informs;
    for (int32_t id = 1; !stop; ++id) {
      (void)informs.SendTo(Inform(id), port);
      (void)informs.Drain(0);
    }
  });
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(SnmpListen(listener, SNMPAPI_OFF), SNMPAPI_SUCCESS);
    // The port is free again once the I/O thread has closed the socket.
    for (auto give = Clock::now() + std::chrono::seconds(5);
         SnmpListen(listener, SNMPAPI_ON) != SNMPAPI_SUCCESS && Clock::now() < give;)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop = true;
  sender.join();
  informer.join();

  // Still listening, and answering from its own port.
  rawv3::Peer last;
  ASSERT_TRUE(last.SendTo(Inform(4242), port));
  rawv3::Bytes answer = last.Receive(5000);
  ASSERT_FALSE(answer.empty());
  (void)SnmpListen(listener, SNMPAPI_OFF);
}

}  // namespace
