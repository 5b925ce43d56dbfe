// The IPC server and the forwarding of notifications in this process, where
// the tests can slow the server down or hand it notifications directly: a
// flood of connections does not hold up the clients already in, and a
// notification that one client cannot take still reaches the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "archive/trap_packets.h"
#include "ipc_client.h"
#include "server/snmp_trap_server.h"
#include "testsupport/temp_env.h"
#include "testsupport/trap_frames.h"
#include "testsupport/wait.h"

namespace beacon {
namespace {

using beacontest::Bytes;
using beacontest::Client;
using beacontest::SessionFrame;

// Checks each connection slowly and answers every frame with a response.
class SlowToAdmit : public CServer {
 public:
  static constexpr std::chrono::milliseconds kCheck{20};

 protected:
  bool AcceptPeer(int) override {
    std::this_thread::sleep_for(kCheck);
    return true;
  }
  void OnReceive(ClientRecord &record, CKxArchive &) override {
    CResponsePacket response;
    response.id = 1;
    if (SByteValuePtr frame = StoreFrame(response)) (void)Send(record, frame);
  }
};

TEST(ServerTurns, ClientsInAreServedWhileABacklogOfConnectionsWaits) {
  kxtest::TempEnvironment env;
  SlowToAdmit server;
  ASSERT_TRUE(server.Start("test"));
  Client first(server.Port());
  first.Write(SessionFrame(1, 1, 0));
  ASSERT_TRUE(first.Read(5000));
  // Taken in one go, this backlog would keep the server from its clients
  // for 150 checks (3 s).
  std::vector<std::unique_ptr<Client>> waiting;
  for (int i = 0; i < 150; ++i) waiting.push_back(std::make_unique<Client>(server.Port()));
  auto start = std::chrono::steady_clock::now();
  first.Write(SessionFrame(2, 1, 0));
  ASSERT_TRUE(first.Read(10000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  server.Stop();
}

// A trap server without the engine's catcher, serving clients over its own
// IPC server, with notifications handed to it by the test.
class Forwarding : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORINEX_TRAP_PORT", std::to_string(kxtest::kTrapDestinationPort).c_str(), 1);
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    session_ = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_NONE, 1, 0x400);
    ASSERT_NE(session_, 0u);
    server_ = std::make_unique<CSnmpTrapServer>();
    server_->UseSession(session_);
    server_->SetDeliverySwitch([](HSNMP_SESSION, uint8_t) { return true; });
    ASSERT_TRUE(server_->Start("test"));
    source_ = Entity(kxtest::kTrapSourceAddress, kxtest::kTrapSourcePort);
    destination_ = Entity(kxtest::kTrapDestinationAddress, kxtest::kTrapDestinationPort);
    std::string community = kxtest::kTrapCommunity;
    smiOCTETS text{static_cast<smiUINT32>(community.size()), reinterpret_cast<smiLPBYTE>(community.data())};
    context_ = SnmpStrToContext(session_, &text);
    ASSERT_NE(context_, 0u);
  }
  void TearDown() override {
    server_.reset();
    SnmpClose(session_);
    SnmpCleanup();
  }
  HSNMP_ENTITY Entity(const char *address, uint32_t port) {
    SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V2);
    HSNMP_ENTITY entity = SnmpStrToEntity(session_, address);
    SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V1);
    EXPECT_EQ(SnmpSetPort(entity, port), SNMPAPI_SUCCESS);
    return entity;
  }
  // A client with one open session.
  std::unique_ptr<Client> SessionClient(int receiveBuffer = 0) {
    auto client = std::make_unique<Client>(server_->Port(), receiveBuffer);
    EXPECT_GT(client->Request(SessionFrame(1, 1, 0), 1), 0);
    return client;
  }

  kxtest::TempEnvironment env_;
  HSNMP_SESSION session_ = 0;
  HSNMP_ENTITY source_ = 0, destination_ = 0;
  HSNMP_CONTEXT context_ = 0;
  std::unique_ptr<CSnmpTrapServer> server_;
};

// A notification that cannot be written (a context the engine cannot show)
// goes to no client and holds up nothing; the next one reaches every client
// whole, community included, though none registered the port.
TEST_F(Forwarding, EveryClientGetsTheNotificationWithItsCommunity) {
  auto a = SessionClient(), b = SessionClient();
  HSNMP_PDU pdu = kxtest::CreateTrapPdu(session_);
  ASSERT_NE(pdu, 0u);
  server_->ForwardTrap(source_, destination_, 0, pdu);
  server_->ForwardTrap(source_, destination_, context_, pdu);
  for (Client *client : {a.get(), b.get()}) {
    auto frame = client->Read(3000);
    ASSERT_TRUE(frame);
    const Bytes &expected = kxtest::kV2cTrapFrame;
    EXPECT_EQ(frame->body, Bytes(expected.begin() + 8, expected.end()));
  }
  FreePduWithList(pdu);
}

// The trap PDU with one more binding of `size` octets.
HSNMP_PDU LargeTrapPdu(HSNMP_SESSION session, size_t size) {
  HSNMP_PDU pdu = kxtest::CreateTrapPdu(session);
  HSNMP_VBL vbl = 0;  // the PDU's own list
  if (pdu == 0 || SnmpGetPduData(pdu, nullptr, nullptr, nullptr, nullptr, &vbl) != SNMPAPI_SUCCESS) return 0;
  std::vector<smiUINT32> arcs = {1, 3, 6, 1, 4, 1, 99999, 1};
  std::vector<uint8_t> bytes(size, 0x5A);
  smiOID name{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OCTETS;
  value.value.string = {static_cast<smiUINT32>(bytes.size()), bytes.data()};
  if (SnmpSetVb(vbl, 0, &name, &value) == SNMPAPI_FAILURE) {
    FreePduWithList(pdu);
    return 0;
  }
  return pdu;
}

TEST_F(Forwarding, ClientWithAFullQueueDoesNotHoldUpTheOthersAndIsDisconnected) {
  // The stalled client comes first in the server's order of clients; its
  // small receive buffer leaves the service's queue to take the rest.
  auto stalled = SessionClient(65536), a = SessionClient(), b = SessionClient();
  HSNMP_PDU pdu = LargeTrapPdu(session_, 60000);
  ASSERT_NE(pdu, 0u);
  // Enough to fill the stalled client's queue and the kernel's buffers.
  const int traps = static_cast<int>((kMaxQueuedBytes + (32u << 20)) / 60000);
  std::atomic<int> countA{0}, countB{0};
  auto count = [traps](Client &client, std::atomic<int> &n) {
    while (n < traps) {
      auto frame = client.Read(8000);
      if (!frame) return;
      if (frame->kind == 3 && frame->body.size() > 60000) ++n;
    }
  };
  std::thread readerA(count, std::ref(*a), std::ref(countA)), readerB(count, std::ref(*b), std::ref(countB));
  for (int i = 0; i < traps; ++i) {
    server_->ForwardTrap(source_, destination_, context_, pdu);
    // The readers' own queues stay short; only the stalled one fills.
    (void)kxtest::WaitFor([&] { return i + 1 - std::min(countA.load(), countB.load()) <= 50; }, 10000, 1);
  }
  readerA.join();
  readerB.join();
  EXPECT_EQ(countA.load(), traps);
  EXPECT_EQ(countB.load(), traps);
  // The stalled client reads what reached its socket, then the end of its
  // connection, which its engine reports: nothing vanishes unannounced.
  int stalledCount = 0;
  while (auto frame = stalled->Read(500))
    if (frame->kind == 3) ++stalledCount;
  EXPECT_LT(stalledCount, traps);
  EXPECT_TRUE(stalled->Closed(3000));
  EXPECT_GT(a->Request(SessionFrame(9, 1, 0), 9), 0);
  FreePduWithList(pdu);
}

}  // namespace
}  // namespace beacon
