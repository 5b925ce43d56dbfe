// The trap-service frames byte for byte, and the client's connection: the
// published port, requests and their answers, and input that ends it.
#include "traps/trap_client.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "core/monitor_entry.h"
#include "fake_trap_service.h"
#include "platform/unique_fd.h"
#include "session/snmp_session.h"
#include "testsupport/interrupted_call.h"
#include "testsupport/temp_env.h"
#include "testsupport/trap_frames.h"
#include "traps/trap_packets.h"

using namespace conduit;
using traptest::Bytes;
using traptest::Frame;
using traptest::PutLe32;

namespace {

// A started engine with a session whose objects the frames are built from.
class EngineObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    handle_ = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_NONE, 1, 0x400);
    ASSERT_NE(handle_, 0u);
    session_ = FindSnmpSession(handle_);
  }
  void TearDown() override {
    session_ = nullptr;
    SnmpClose(handle_);
    SnmpCleanup();
  }
  Ref<CSnmpEntity> Entity(const char *text, uint32_t port, uint32_t mode = 1) {
    SnmpSetTranslateMode(mode);
    HSNMP_ENTITY e = SnmpStrToEntity(handle_, text);
    SnmpSetTranslateMode(1);
    SnmpSetPort(e, port);
    return session_->FindEntity(HIWORD(e));
  }
  HSNMP_CONTEXT User(const char *name) {
    std::string user = name;
    smiOCTETS empty{0, nullptr},
        security{static_cast<smiUINT32>(user.size()), reinterpret_cast<smiLPBYTE>(user.data())};
    HSNMP_CONTEXT c = SnmpStrToContext(handle_, &empty);
    EXPECT_EQ(
        SnmpSetContextParameters(c, &empty, &empty, &security, &empty, 3, 1, 1, 1, 1, &empty, 1, &empty),
        SNMPAPI_SUCCESS);
    return c;
  }
  HSNMP_SESSION handle_ = 0;
  Ref<CSnmpSession> session_;
};

Bytes Stored(CKxSerializable &packet) {
  Bytes bytes;
  EXPECT_TRUE(StoreFrame(packet, &bytes));
  return bytes;
}

Bytes TextBytes(const char *text) {
  return Bytes(text, text + std::strlen(text) + 1);
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes U32(uint32_t value) {
  Bytes bytes;
  PutLe32(bytes, value);
  return bytes;
}

TEST(TrapFrames, SessionOperationIsByteExact) {
  CTrapSessionPacket packet(0x01020304, kSessionClose, 9);
  EXPECT_EQ(Stored(packet),
            (Bytes{0xAC, 0xBF, 0x68, 0x54, 14, 0, 0, 0, 2, 1, 0, 0, 0, 4, 3, 2, 1, 2, 9, 0, 0, 0}));
}

TEST(TrapFrames, ResponseIsByteExactBothWays) {
  CResponsePacket packet(7, -1);
  Bytes bytes = Stored(packet);
  EXPECT_EQ(bytes,
            (Bytes{0xAC, 0xBF, 0x68, 0x54, 13, 0, 0, 0, 1, 1, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Read back from the length field on, as the receive path hands it over.
  Bytes body(bytes.begin() + 4, bytes.end());
  CKxFile file(body.data(), body.size(), false);
  CKxArchive archive(&file, CKxArchive::kLoad);
  CResponsePacket read;
  ASSERT_TRUE(LoadSafely(read, archive));
  EXPECT_EQ(read.requestId, 7u);
  EXPECT_EQ(read.result, -1);
}

TEST_F(EngineObjects, PortRegistrationIsByteExact) {
  CTrapPortRegistration packet(5, 3, 1, Entity("127.0.0.1", 1162));
  uint32_t version = packet.entity->ProtocolVersion();
  Bytes body = Cat({U32(5), U32(3), {1}, U32(1162), U32(version), TextBytes("127.0.0.1")});
  EXPECT_EQ(Stored(packet), Frame(kFramePortRegistration, body));
}

TEST_F(EngineObjects, UserRegistrationCarriesEveryAttachedUser) {
  Ref<CSnmpEntity> agent = Entity("127.0.0.1", 161, 3);
  HSNMP_ENTITY handle = session_->HandleOf(agent->Number());
  ASSERT_EQ(SnmpAddContextToEntity(handle, User("alice")), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpAddContextToEntity(handle, User("bob")), SNMPAPI_SUCCESS);
  CTrapV3UserRegistration packet(6, 3, 1, agent);
  Bytes frame = Stored(packet);
  auto user = [](const char *name) {
    Bytes n(name, name + std::strlen(name));
    return Cat({U32(0), U32(3), U32(3), U32(1), U32(1), U32(1), U32(1), U32(1), U32(0), U32(0),
                U32(static_cast<uint32_t>(n.size())), n, U32(0), U32(0), U32(0)});
  };
  Bytes body = Cat(
      {U32(6), U32(3), {1}, U32(2), U32(161), U32(3), TextBytes("127.0.0.1"), user("bob"), user("alice")});
  EXPECT_EQ(frame, Frame(kFrameUserRegistration, body));
}

TEST_F(EngineObjects, UserRegistrationWithoutUsersIsNotWritten) {
  CTrapV3UserRegistration packet(6, 3, 1, Entity("127.0.0.1", 161, 3));
  Bytes bytes;
  EXPECT_FALSE(StoreFrame(packet, &bytes));
}

TEST_F(EngineObjects, NotificationIsByteExactBothWays) {
  HSNMP_PDU pdu = kxtest::CreateTrapPdu(handle_);
  ASSERT_NE(pdu, 0u);
  std::string community = kxtest::kTrapCommunity;
  smiOCTETS text{static_cast<smiUINT32>(community.size()), reinterpret_cast<smiLPBYTE>(community.data())};
  CTrapPacket packet;
  packet.source = Entity(kxtest::kTrapSourceAddress, kxtest::kTrapSourcePort, 2);
  packet.destination = Entity(kxtest::kTrapDestinationAddress, kxtest::kTrapDestinationPort, 2);
  packet.context = session_->FindContext(HIWORD(SnmpStrToContext(handle_, &text)));
  packet.pdu = session_->FindPdu(HIWORD(pdu));
  EXPECT_EQ(Stored(packet), kxtest::kV2cTrapFrame);

  // Read as the receive path hands it over: from the length field on.
  Bytes body(kxtest::kV2cTrapFrame.begin() + 4, kxtest::kV2cTrapFrame.end());
  CTrapPacket read;
  read.source = MakeRef<CSnmpEntity>(session_.get());
  read.destination = MakeRef<CSnmpEntity>(session_.get());
  read.context = MakeRef<CSnmpContext>(session_.get());
  read.pdu = MakeRef<CSnmpPdu>(session_.get());
  read.list = MakeRef<CSnmpVbl>(session_.get());
  CKxFile file(body.data(), body.size(), false);
  CKxArchive archive(&file, CKxArchive::kLoad);
  ASSERT_TRUE(LoadSafely(read, archive));
  EXPECT_EQ(file.Remaining(), 0u);
  EXPECT_STREQ(read.source->AddressText(), kxtest::kTrapSourceAddress);
  EXPECT_EQ(read.source->Port(), kxtest::kTrapSourcePort);
  EXPECT_EQ(read.source->ProtocolVersion(), 2u);
  EXPECT_STREQ(read.destination->AddressText(), kxtest::kTrapDestinationAddress);
  EXPECT_EQ(read.destination->Port(), kxtest::kTrapDestinationPort);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(read.context->Name().ptr), read.context->Name().len),
            community);
  EXPECT_EQ(read.pdu->Type(), static_cast<uint32_t>(SNMP_PDU_TRAP));
  EXPECT_EQ(read.pdu->RequestId(), kxtest::kTrapRequestId);
  EXPECT_EQ(read.pdu->TranslatedMark(), 0);
  ASSERT_EQ(read.list->Count(), 2u);
  EXPECT_EQ(read.list->At(1)->Value().syntax, static_cast<smiUINT32>(SNMP_SYNTAX_TIMETICKS));
  EXPECT_EQ(read.list->At(1)->Value().value.uNumber, kxtest::kTrapUpTime);
  const smiOID &name = read.list->At(2)->Name();
  EXPECT_EQ(std::vector<uint32_t>(name.ptr, name.ptr + name.len), kxtest::kTrapSnmpTrapOid);
  const smiVALUE &value = read.list->At(2)->Value();
  ASSERT_EQ(value.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_OID));
  EXPECT_EQ(std::vector<uint32_t>(value.value.oid.ptr, value.value.oid.ptr + value.value.oid.len),
            kxtest::kTrapColdStart);
}

Bytes Oct(std::initializer_list<uint8_t> bytes) {
  Bytes o(bytes);
  return Cat({U32(static_cast<uint32_t>(o.size())), o});
}

TEST(TrapFrames, MonitorDescriptorIsByteExactAndReadsBack) {
  MonitorEntry entry;
  entry.timeStamp = 0x11223344;
  entry.message = {0x30, 0x00};
  entry.community = {'p'};
  entry.direction = 2;
  entry.protocolVersion = 2;
  entry.pduType = 0xA7;
  entry.destinationAddress = {'1'};
  entry.destinationPort = 162;
  entry.securityName = {'u'};
  entry.retransmission = 1;
  entry.requestId = 9;
  entry.enterprise = {1, 3};
  entry.milliseconds = 0x400 + 500;
  CTrapMonitorDescriptor packet(&entry);
  Bytes z = U32(0);
  Bytes body = Cat({U32(0x11223344),
                    Oct({0x30, 0x00}),
                    z,
                    z,
                    z,
                    z,
                    Oct({'p'}),
                    U32(2),
                    U32(2),
                    U32(0xA7),
                    U32(1),
                    Oct({'1'}),
                    U32(162),
                    z,
                    U32(0xFFFFFFFF),
                    z,
                    U32(1),
                    z,
                    z,
                    z,
                    z,
                    // context name, context engine ID, security name, security engine ID, local engine ID
                    z,
                    z,
                    Oct({'u'}),
                    z,
                    z,
                    // authentication and privacy
                    U32(1),
                    z,
                    z,
                    U32(1),
                    z,
                    z,
                    // SNMPv1-trap flag, retransmission flag
                    {0, 1},
                    // request ID to trap time stamp
                    U32(9),
                    z,
                    z,
                    z,
                    z,
                    z,
                    z,
                    z,
                    z,
                    // enterprise, agent address, milliseconds, reserved 2 and 3
                    Cat({U32(2), U32(1), U32(3)}),
                    z,
                    U32(0x400 + 500),
                    z,
                    z});
  Bytes bytes = Stored(packet);
  EXPECT_EQ(bytes, Frame(kFrameMonitor, body));

  Bytes read(bytes.begin() + 4, bytes.end());
  CKxFile file(read.data(), read.size(), false);
  CKxArchive archive(&file, CKxArchive::kLoad);
  MonitorEntry loaded;
  CTrapMonitorDescriptor descriptor(&loaded);
  ASSERT_TRUE(LoadSafely(descriptor, archive));
  EXPECT_EQ(loaded.timeStamp, 0x11223344);
  EXPECT_EQ(loaded.message, entry.message);
  EXPECT_EQ(loaded.destinationPort, 162);
  EXPECT_EQ(loaded.sourcePort, -1);
  EXPECT_EQ(loaded.securityName, entry.securityName);
  EXPECT_EQ(loaded.enterprise, entry.enterprise);
  EXPECT_EQ(loaded.milliseconds, entry.milliseconds);
  EXPECT_EQ(loaded.retransmission, 1);
  EXPECT_EQ(file.Remaining(), 0u);

  // A frame cut anywhere inside the fields is refused, never read past its end.
  for (size_t cut : {size_t{10}, read.size() / 2, read.size() - 1}) {
    Bytes shorter(read.begin(), read.begin() + static_cast<long>(cut));
    uint32_t length = static_cast<uint32_t>(cut - 4);
    for (int k = 0; k < 4; ++k) shorter[k] = static_cast<uint8_t>(length >> (8 * k));
    CKxFile cutFile(shorter.data(), shorter.size(), false);
    CKxArchive cutArchive(&cutFile, CKxArchive::kLoad);
    MonitorEntry partial;
    CTrapMonitorDescriptor cutDescriptor(&partial);
    EXPECT_FALSE(LoadSafely(cutDescriptor, cutArchive)) << cut;
  }
}

// ---- the connection ----

class RecordingSink : public CTrapFrameSink {
 public:
  void OnNotificationFrame(std::vector<uint8_t>) override { ++notifications; }
  void OnMonitorFrame(std::vector<uint8_t>) override { ++monitors; }
  void OnServiceConnectionLost(int, int) override { ++lost; }
  bool WaitLost(int ms = 3000) {
    for (int i = 0; i < ms / 10 && lost == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return lost != 0;
  }
  std::atomic<int> notifications{0}, monitors{0}, lost{0};
};

class TrapConnection : public ::testing::Test {
 protected:
  void SetUp() override { client_.SetSink(&sink_); }
  void TearDown() override {
    client_.SetSink(nullptr);
    client_.Disconnect();
  }
  kxtest::TempEnvironment env_;
  RecordingSink sink_;
  CSnmpTrapClient client_;
};

TEST_F(TrapConnection, RequestGetsItsOwnAnswer) {
  traptest::FakeTrapService service;
  ASSERT_TRUE(client_.Connect());
  CTrapSessionPacket open(NextRequestId(RequestSpace::kSession), kSessionOpen, 0);
  int32_t result = 0;
  ASSERT_TRUE(client_.Request(open, &result));
  EXPECT_EQ(result, 7);
  // Requests of different kinds never draw the same identifier.
  EXPECT_NE(NextRequestId(RequestSpace::kSession), NextRequestId(RequestSpace::kRegistration) - (2u << 30));
}

// A service whose backlog is full keeps a connecting client waiting; a
// signal during that wait does not end it, and the client connects once
// the service takes the connection waiting before it.
TEST_F(TrapConnection, AConnectWaitingForRoomOutlastsASignal) {
  kx::UniqueFd listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_GE(listener.get(), 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener.get(), reinterpret_cast<sockaddr *>(&address), &length), 0);
  ASSERT_EQ(listen(listener.get(), 0), 0);
  const uint16_t port = ntohs(address.sin_port);
  traptest::PublishPort({static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)});
  // One connection not taken yet fills a backlog of none.
  kx::UniqueFd before(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  const int rc = connect(before.get(), reinterpret_cast<sockaddr *>(&address), sizeof address);
  ASSERT_TRUE(rc == 0 || errno == EINPROGRESS);
  pollfd queued{listener.get(), POLLIN, 0};
  ASSERT_EQ(poll(&queued, 1, 10000), 1);

  kxtest::InterruptingSignal signal;
  std::atomic<pid_t> tid{0};
  std::atomic<int> connected{-1};
  std::thread connecting([&] {
    tid = kxtest::ThreadId();
    connected = client_.Connect() ? 1 : 0;
  });
  ASSERT_TRUE(kxtest::WaitFor([&] { return tid.load() != 0; }));
  const bool interrupted = signal.InterruptWhenIn(tid.load(), SYS_connect);
  kx::UniqueFd taken(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
  connecting.join();
  ASSERT_TRUE(interrupted) << "the client never waited to connect";
  EXPECT_EQ(connected.load(), 1);
  EXPECT_TRUE(client_.Connected());
}

TEST_F(TrapConnection, PublishedPortMustBeTwoBytes) {
  traptest::FakeTrapService service;
  traptest::PublishPort({static_cast<uint8_t>(service.Port() >> 8), static_cast<uint8_t>(service.Port()), 0});
  EXPECT_FALSE(client_.Connect());
  traptest::PublishPort({0, 0});
  EXPECT_FALSE(client_.Connect());
}

TEST_F(TrapConnection, NoAnswerGivesUpAfterThreeSecondsAndLateAnswersAreDropped) {
  traptest::FakeTrapService service;
  service.answer = false;
  ASSERT_TRUE(client_.Connect());
  CTrapSessionPacket open(NextRequestId(RequestSpace::kSession), kSessionOpen, 0);
  int32_t result = 0;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(client_.Request(open, &result));
  EXPECT_EQ(result, 108);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
  // The answer that comes too late, and one that nobody asked for, are not kept.
  service.Send(Frame(kFrameResponse, Cat({U32(open.requestId), U32(1)})));
  service.Send(Frame(kFrameResponse, Cat({U32(12345), U32(1)})));
  service.Send(Frame(kFrameSession, Cat({U32(1), {1}, U32(0)})));  // ignored
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(client_.PendingResponses(), 0u);
  EXPECT_TRUE(client_.Connected());
}

// A service that goes away (stopped, or killed) while a request waits never
// answers it: the request fails as soon as the connection ends, rather than
// holding its caller (an application's window among them) for the whole
// time-out.
TEST_F(TrapConnection, RequestGivesUpWhenTheConnectionEnds) {
  traptest::FakeTrapService service;
  service.answer = false;
  ASSERT_TRUE(client_.Connect());
  ASSERT_TRUE(service.WaitClient());
  CTrapSessionPacket open(NextRequestId(RequestSpace::kSession), kSessionOpen, 0);
  int32_t result = 0;
  std::atomic<bool> done{false};
  std::thread requester([&] {
    EXPECT_FALSE(client_.Request(open, &result));
    done = true;
  });
  ASSERT_TRUE(service.WaitFrames(1));
  service.CloseClient();
  ASSERT_TRUE(sink_.WaitLost());
  // Well inside the 3000 ms that an unanswered request waits on a live
  // connection.
  for (int i = 0; i < 150 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(done) << "the request waited on after its connection ended";
  requester.join();
  EXPECT_EQ(result, 108);
}

TEST_F(TrapConnection, NotificationAndMonitorFramesGoToTheSink) {
  traptest::FakeTrapService service;
  ASSERT_TRUE(client_.Connect());
  ASSERT_TRUE(service.WaitClient());
  // A kind this engine does not know is passed over: the frames after it
  // arrive on the same connection.
  service.Send(Frame(9, Bytes(8, 0)));
  service.Send(Frame(kFrameTrap, Bytes(40, 0)));
  service.Send(Frame(kFrameMonitor, Bytes(10, 0)));
  for (int i = 0; i < 300 && sink_.monitors == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(sink_.notifications, 1);
  EXPECT_EQ(sink_.monitors, 1);
  EXPECT_TRUE(client_.Connected());
}

TEST_F(TrapConnection, BadFramesEndTheConnection) {
  struct Case {
    const char *what;
    Bytes bytes;
    bool closeAfter;
  };
  Bytes huge = {0xAC, 0xBF, 0x68, 0x54, 0x00, 0x00, 0x00, 0x40, 1};
  Bytes negative = {0xAC, 0xBF, 0x68, 0x54, 0xFF, 0xFF, 0xFF, 0xFF, 1};
  Bytes wraps = {0xAC, 0xBF, 0x68, 0x54, 0xFD, 0xFF, 0xFF, 0xFF, 1};
  Bytes empty = {0xAC, 0xBF, 0x68, 0x54, 0, 0, 0, 0};
  Bytes partial = Frame(kFrameResponse, Cat({U32(1), U32(1)}));
  partial.resize(partial.size() - 3);
  const Case cases[] = {
      {"bad magic", Frame(kFrameResponse, Cat({U32(1), U32(1)})), false},
      {"huge length", huge, false},
      {"negative length", negative, false},
      {"wrapping length", wraps, false},
      {"zero length", empty, false},
      {"partial frame", partial, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    traptest::FakeTrapService service;
    ASSERT_TRUE(client_.Connect());
    ASSERT_TRUE(service.WaitClient());
    sink_.lost = 0;
    Bytes bytes = c.bytes;
    if (std::string(c.what) == "bad magic") bytes[0] = 0xAD;
    service.Send(bytes);
    if (c.closeAfter) service.CloseClient();
    EXPECT_TRUE(sink_.WaitLost());
    EXPECT_FALSE(client_.Connected());
    client_.Disconnect();
  }
}

TEST_F(TrapConnection, ClientRefusesWhenNothingListens) {
  uint16_t port;
  {
    traptest::FakeTrapService service;
    port = service.Port();
  }
  traptest::PublishPort({static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)});
  EXPECT_FALSE(client_.Connect());
  EXPECT_FALSE(client_.Connected());
}

// A stopped service leaves its port published, and any user of the machine
// may then listen there: the client must not hand such a listener its
// registrations.
TEST_F(TrapConnection, ClientRefusesAListenerOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a socket of another user";
  int listener = -1;
  // The socket's owner is the file-system user of the thread that makes it.
  std::thread([&] {
    (void)setfsuid(65534);
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    (void)setfsuid(0);
  }).join();
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  const uint16_t port = ntohs(address.sin_port);
  traptest::PublishPort({static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)});
  EXPECT_FALSE(client_.Connect());
  EXPECT_FALSE(client_.Connected());
  close(listener);
}

}  // namespace
