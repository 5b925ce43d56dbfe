// The service program against clients that write their frames by hand:
// session operations, registrations, bad input, many clients, forwarding.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ipc_client.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "server/snmp_trap_server.h"
#include "testsupport/ber_builder.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "testsupport/wait.h"

namespace {

using namespace beacontest;
using kxber::Cat;
using kxber::Tlv;

// An SNMPv2c trap (coldStart) with community "public".
// A v2c trap; padding, when not 0, adds a binding whose value holds that many octets.
Bytes V2cTrap(uint32_t requestId, size_t padding = 0) {
  Bytes id = {0x02,
              0x04,
              static_cast<uint8_t>(requestId >> 24),
              static_cast<uint8_t>(requestId >> 16),
              static_cast<uint8_t>(requestId >> 8),
              static_cast<uint8_t>(requestId)};
  Bytes upTime = Tlv(0x30, Cat({Tlv(0x06, {0x2B, 6, 1, 2, 1, 1, 3, 0}), Tlv(0x43, {1})}));
  Bytes trapOid = Tlv(
      0x30, Cat({Tlv(0x06, {0x2B, 6, 1, 6, 3, 1, 1, 4, 1, 0}), Tlv(0x06, {0x2B, 6, 1, 6, 3, 1, 1, 5, 1})}));
  Bytes bindings = Cat({upTime, trapOid});
  if (padding != 0)
    bindings = Cat(
        {bindings, Tlv(0x30, Cat({Tlv(0x06, {0x2B, 6, 1, 2, 1, 1, 5, 0}), Tlv(0x04, Bytes(padding, 'x'))}))});
  Bytes pdu = Tlv(0xA7, Cat({id, {0x02, 0x01, 0x00, 0x02, 0x01, 0x00}, Tlv(0x30, bindings)}));
  return Tlv(0x30, Cat({{0x02, 0x01, 0x01}, Tlv(0x04, {'p', 'u', 'b', 'l', 'i', 'c'}), pdu}));
}

// Whether a UDP port on 127.0.0.1 can be bound now.
bool UdpPortFree(int port) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool free = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  close(fd);
  return free;
}

// Reads what reached a client's socket until the service ends the
// connection: true when it did within 10 s of silence; *bytes counts what
// was read.
bool ReadsToTheEnd(int fd, size_t *bytes = nullptr) {
  std::vector<uint8_t> buffer(1 << 16);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return false;
    ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
    if (got <= 0) return true;
    if (bytes) *bytes += static_cast<size_t>(got);
  }
}

class BeaconService : public ::testing::Test {
 protected:
  void SetUp() override {
    trapPort_ = kxtest::FreeLoopbackPort();
    setenv("KORINEX_TRAP_PORT", std::to_string(trapPort_).c_str(), 1);
    kx::ProcessOptions options;
    options.pipeStdout = true;
    ASSERT_TRUE(beacon_.Start((kxtest::BinaryDir() / "beacon").string(), {"c"}, options));
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      HKEY key = nullptr;
      if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, KEY_READ, &key) != ERROR_SUCCESS)
        continue;
      BYTE bytes[2];
      DWORD size = 2, type = 0;
      if (RegQueryValueEx(key, "kxtrapd ipc port", nullptr, &type, bytes, &size) == ERROR_SUCCESS &&
          size == 2)
        port_ = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
      RegCloseKey(key);
    }
    ASSERT_NE(port_, 0) << "the service published no port";
    // The port is published just before listening.
    for (int i = 0; i < 40 && !Client(port_).Connected(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  void TearDown() override {
    beacon_.Kill(SIGTERM);
    EXPECT_TRUE(beacon_.Wait(10000));
    EXPECT_EQ(beacon_.ExitCode(), 0);
  }

  kxtest::TempEnvironment env_;
  kx::Process beacon_;
  int trapPort_ = 0;
  uint16_t port_ = 0;
};

TEST_F(BeaconService, SessionOperations) {
  Client a(port_), b(port_);
  int32_t first = a.Request(SessionFrame(1, 1, 0), 1);
  ASSERT_GT(first, 0);
  EXPECT_EQ(b.Request(SessionFrame(2, 1, 0), 2), first + 1);
  EXPECT_EQ(a.Request(SessionFrame(3, 1, 0), 3), first + 2);
  // Monitor off and on answer -1; closing works once; another client's
  // session cannot be closed.
  EXPECT_EQ(a.Request(SessionFrame(4, 4, first), 4), -1);
  EXPECT_EQ(a.Request(SessionFrame(5, 2, first + 1), 5), -1);
  EXPECT_EQ(a.Request(SessionFrame(6, 2, first), 6), 1);
  EXPECT_EQ(a.Request(SessionFrame(7, 2, first), 7), -1);
  // Frames of the kinds the service writes are consumed and ignored; a cut
  // session frame is answered -1 with its id.
  a.Write(Frame(1, {9, 0, 0, 0, 0, 0, 0, 0}));
  a.Write(Frame(6, {}));
  a.Write(Frame(2, {8, 0, 0, 0}));
  EXPECT_EQ(a.Answer(8), -1);
}

TEST_F(BeaconService, PortRegistrations) {
  Client a(port_), b(port_);
  int32_t session = a.Request(SessionFrame(1, 1, 0), 1);
  ASSERT_GT(session, 0);
  int listenPort = kxtest::FreeLoopbackPort();
  EXPECT_EQ(a.Request(PortFrame(2, session, 1, listenPort, "127.0.0.1"), 2), 0);
  // Another client naming this session, an unknown session, and removing a
  // port that was never registered all answer 99.
  EXPECT_EQ(b.Request(PortFrame(3, session, 1, listenPort, "127.0.0.1"), 3), 99);
  EXPECT_EQ(a.Request(PortFrame(4, 0x7777, 1, listenPort, "127.0.0.1"), 4), 99);
  EXPECT_EQ(a.Request(PortFrame(5, session, 0, listenPort + 1, "127.0.0.1"), 5), 99);
  EXPECT_EQ(a.Request(PortFrame(6, session, 0, listenPort, "127.0.0.2"), 6), 0);
  // An address text longer than any entity's is refused, and so is a frame
  // cut inside its address text.
  EXPECT_EQ(a.Request(PortFrame(7, session, 1, listenPort, std::string(200, '1')), 7), 99);
  Bytes cut;
  Put32(cut, 8);
  Put32(cut, static_cast<uint32_t>(session));
  cut.push_back(1);
  Put32(cut, static_cast<uint32_t>(listenPort));
  Put32(cut, 1);
  for (char c : std::string("127.0")) cut.push_back(static_cast<uint8_t>(c));
  EXPECT_EQ(a.Request(Frame(4, cut), 8), 99);
}

// The fields of a kind-6 frame that the tests look at.
struct MonitorFrame {
  Bytes message, community;
  uint32_t direction = 0, version = 0, pduType = 0, destinationPort = 0;
};

bool ReadMonitorFrame(const Bytes &body, MonitorFrame *out) {
  size_t at = 5;  // kind and version
  auto u32 = [&](uint32_t *v) {
    if (body.size() - at < 4) return false;
    *v = body[at] | body[at + 1] << 8 | body[at + 2] << 16 | static_cast<uint32_t>(body[at + 3]) << 24;
    at += 4;
    return true;
  };
  auto octets = [&](Bytes *o) {
    uint32_t n = 0;
    if (!u32(&n) || body.size() - at < n) return false;
    if (o)
      o->assign(body.begin() + static_cast<ptrdiff_t>(at), body.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
    return true;
  };
  uint32_t skip = 0, transport = 0;
  return u32(&skip) && octets(&out->message) && octets(nullptr) && octets(nullptr) && u32(&skip) &&
         u32(&skip) && octets(&out->community) && u32(&out->direction) && u32(&out->version) &&
         u32(&out->pduType) && u32(&transport) && octets(nullptr) && u32(&out->destinationPort);
}

// Collects the frames of one client for ms, by kind.
std::vector<std::unique_ptr<Received>> FramesOf(Client &c, uint8_t kind, int ms) {
  std::vector<std::unique_ptr<Received>> got;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    auto r = c.Read(50);
    if (r && r->kind == kind) got.push_back(std::move(r));
  }
  return got;
}

TEST_F(BeaconService, MonitorDataGoesToMonitoringClientsWithCommunitiesOnlyForTheirPorts) {
  Client owner(port_), other(port_), quiet(port_);
  int32_t ownerSession = owner.Request(SessionFrame(1, 1, 0), 1);
  int32_t otherSession = other.Request(SessionFrame(1, 1, 0), 1);
  int32_t quietSession = quiet.Request(SessionFrame(1, 1, 0), 1);
  int listenPort = kxtest::FreeLoopbackPort();
  ASSERT_EQ(owner.Request(PortFrame(2, ownerSession, 1, listenPort, "127.0.0.1"), 2), 0);
  ASSERT_EQ(quiet.Request(PortFrame(2, quietSession, 1, listenPort, "127.0.0.1"), 2), 0);
  // Monitor on: the client's own session only; monitor off always -1.
  EXPECT_EQ(owner.Request(SessionFrame(3, 3, static_cast<uint32_t>(otherSession)), 3), -1);
  EXPECT_EQ(owner.Request(SessionFrame(4, 3, 0x7777), 4), -1);
  EXPECT_EQ(owner.Request(SessionFrame(5, 3, static_cast<uint32_t>(ownerSession)), 5), 1);
  EXPECT_EQ(other.Request(SessionFrame(5, 3, static_cast<uint32_t>(otherSession)), 5), 1);
  EXPECT_EQ(other.Request(SessionFrame(6, 4, static_cast<uint32_t>(otherSession)), 6), -1);
  // A client with two monitoring sessions gets each message once.
  int32_t secondSession = other.Request(SessionFrame(7, 1, 0), 7);
  EXPECT_EQ(other.Request(SessionFrame(8, 3, static_cast<uint32_t>(secondSession)), 8), 1);

  int sender = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(listenPort));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const Bytes trap = V2cTrap(4711);
  ASSERT_EQ(sendto(sender, trap.data(), trap.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to),
            (ssize_t)trap.size());
  close(sender);

  Bytes masked = trap;
  for (size_t i = 0; i + 6 <= masked.size(); ++i)
    if (Bytes(masked.begin() + i, masked.begin() + i + 6) == Bytes({'p', 'u', 'b', 'l', 'i', 'c'})) {
      std::fill(masked.begin() + i, masked.begin() + i + 6, '*');
      break;
    }
  struct Expected {
    const char *name;
    Client *client;
    bool monitored;
    Bytes message;
    Bytes community;
  };
  const Expected expected[] = {
      {"registered the port", &owner, true, trap, {'p', 'u', 'b', 'l', 'i', 'c'}},
      {"monitoring only", &other, true, masked, {}},
      {"not monitoring", &quiet, false, {}, {}},
  };
  for (const Expected &e : expected) {
    SCOPED_TRACE(e.name);
    auto frames = FramesOf(*e.client, 6, 600);
    ASSERT_EQ(frames.size(), e.monitored ? 1u : 0u);
    if (!e.monitored) continue;
    MonitorFrame f;
    ASSERT_TRUE(ReadMonitorFrame(frames[0]->body, &f));
    EXPECT_EQ(f.message, e.message);
    EXPECT_EQ(f.community, e.community);
    EXPECT_EQ(f.direction, 2u);
    EXPECT_EQ(f.version, 2u);
    EXPECT_EQ(f.pduType, 0xA7u);
    EXPECT_EQ(f.destinationPort, static_cast<uint32_t>(listenPort));
  }
}

TEST_F(BeaconService, BadFramesDropOnlyTheirClient) {
  Client good(port_);
  ASSERT_GT(good.Request(SessionFrame(1, 1, 0), 1), 0);
  struct Case {
    const char *name;
    Bytes bytes;
  };
  Bytes wrongMagic = SessionFrame(1, 1, 0);
  wrongMagic[0] = 0xAD;
  Bytes huge = {0xAC, 0xBF, 0x68, 0x54, 0xFF, 0xFF, 0xFF, 0xFF, 2};
  Bytes wrapping = {0xAC, 0xBF, 0x68, 0x54, 0xFC, 0xFF, 0xFF, 0xFF, 2, 1, 0, 0, 0};
  const Case cases[] = {{"wrong magic", wrongMagic}, {"huge length", huge}, {"wrapping length", wrapping}};
  for (const Case &c : cases) {
    Client bad(port_);
    bad.Write(c.bytes);
    EXPECT_TRUE(bad.Closed()) << c.name;
  }
  {
    Client truncated(port_);
    Bytes cut = SessionFrame(2, 1, 0);
    cut.resize(cut.size() - 3);
    truncated.Write(cut);
  }  // closes with half a frame sent
  EXPECT_GT(good.Request(SessionFrame(9, 1, 0), 9), 0);
}

TEST_F(BeaconService, FrameSplitAcrossSendsIsReadWhole) {
  Client a(port_);
  int32_t session = a.Request(SessionFrame(1, 1, 0), 1);
  // A body larger than one read (of a kind the service ignores), sent in
  // three pieces with pauses, is taken whole: the next frame is understood.
  Bytes big = Frame(7, Bytes(200000, 0x41));
  size_t third = big.size() / 3;
  a.Write(Bytes(big.begin(), big.begin() + third));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  a.Write(Bytes(big.begin() + third, big.begin() + 2 * third));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  a.Write(Bytes(big.begin() + 2 * third, big.end()));
  EXPECT_EQ(a.Request(SessionFrame(3, 2, session), 3), 1);
}

TEST_F(BeaconService, ServesMoreThan63Clients) {
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 80; ++i) clients.push_back(std::make_unique<Client>(port_));
  for (size_t i = 0; i < clients.size(); ++i) clients[i]->Write(SessionFrame(static_cast<uint32_t>(i), 1, 0));
  for (size_t i = 0; i < clients.size(); ++i) EXPECT_GT(clients[i]->Answer(static_cast<uint32_t>(i)), 0) << i;
}

TEST_F(BeaconService, BurstReachesEveryReadingClientPastAStalledOne) {
  Client a(port_), b(port_), stalled(port_);
  for (Client *c : {&a, &b, &stalled}) ASSERT_GT(c->Request(SessionFrame(1, 1, 0), 1), 0);
  int sender = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int big = 4 << 20;
  setsockopt(sender, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(trapPort_));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  constexpr int kTraps = 10000;
  std::atomic<int> countA{0}, countB{0};
  auto count = [](Client &c, std::atomic<int> &n) {
    while (n < kTraps) {
      auto r = c.Read(8000);
      if (!r) return;
      if (r->kind == 3) ++n;
    }
  };
  std::thread readerA(count, std::ref(a), std::ref(countA)), readerB(count, std::ref(b), std::ref(countB));
  for (int i = 0; i < kTraps; ++i) {
    Bytes trap = V2cTrap(static_cast<uint32_t>(i + 1));
    ASSERT_EQ(sendto(sender, trap.data(), trap.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to),
              (ssize_t)trap.size());
    // At most a window of traps ahead of the slower reader, so that a loaded
    // machine never overflows the kernel's socket buffers: the count checks
    // the service, not the kernel. A trap the service lost would hold the
    // window shut, so the wait is bounded and the count then tells.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (i + 1 - std::min(countA.load(), countB.load()) > 200 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  close(sender);
  readerA.join();
  readerB.join();
  EXPECT_EQ(countA.load(), kTraps);
  EXPECT_EQ(countB.load(), kTraps);
  // The stalled client is still connected and answered once it reads.
  stalled.Write(SessionFrame(77, 1, 0));
  EXPECT_GT(stalled.Answer(77, 20000), 0);
}

// A client that reads nothing while more than its queue may hold arrives
// for it loses its connection, which its engine sees and reports, instead
// of frames vanishing from the middle of its stream; the others go on.
TEST_F(BeaconService, AClientWhoseQueueOverflowsIsDisconnected) {
  Client reader(port_), stalled(port_, 4096);
  for (Client *c : {&reader, &stalled}) ASSERT_GT(c->Request(SessionFrame(1, 1, 0), 1), 0);
  int sender = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(trapPort_));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Some 48 MB for the stalled client: more than its queue and the kernel's
  // buffers on both ends hold.
  constexpr int kTraps = 36000;
  std::atomic<int> received{0};
  std::thread counter([&] {
    while (received < kTraps) {
      auto r = reader.Read(8000);
      if (!r) return;
      if (r->kind == 3) ++received;
    }
  });
  for (int i = 0; i < kTraps; ++i) {
    Bytes trap = V2cTrap(static_cast<uint32_t>(i + 1), 1200);
    ASSERT_EQ(sendto(sender, trap.data(), trap.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to),
              (ssize_t)trap.size());
    // Paced by the reading client, as in the burst above, with a window of
    // these larger traps that the service's receive buffer holds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (i + 1 - received.load() > 50 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  close(sender);
  counter.join();
  EXPECT_EQ(received.load(), kTraps);
  // What reached the stalled client's socket is still there to read, then
  // the end of the connection.
  const bool ended = ReadsToTheEnd(stalled.Fd());
  EXPECT_TRUE(ended) << "the stalled client is still connected";
  // The service goes on serving the reader.
  EXPECT_GT(reader.Request(SessionFrame(78, 1, 0), 78), 0);
}

// Many small answers that are never read cost the service far more than
// their bytes on the wire; the bound on a client's queue counts what they
// hold, so such a client is cut off long before it has the service hold
// hundreds of megabytes.
TEST_F(BeaconService, AClientThatReadsNoAnswersIsDisconnected) {
  Client stalled(port_, 4096);
  ASSERT_TRUE(stalled.Connected());
  // 600,000 requests whose 21-byte answers come to some 12 MB, well under
  // the queue's bound in bytes sent.
  constexpr int kBatches = 600, kPerBatch = 1000;
  Bytes batch;
  for (int i = 0; i < kPerBatch; ++i) {
    Bytes close = SessionFrame(static_cast<uint32_t>(i), 2, 0);  // no such session: answered -1
    batch.insert(batch.end(), close.begin(), close.end());
  }
  for (int b = 0; b < kBatches; ++b) {
    size_t at = 0;
    while (at < batch.size()) {
      ssize_t sent = send(stalled.Fd(), batch.data() + at, batch.size() - at, MSG_NOSIGNAL);
      if (sent <= 0) break;
      at += static_cast<size_t>(sent);
    }
    if (at < batch.size()) break;  // the service has already cut the client off
  }
  // What reached the client's socket is there to read, then the end.
  size_t answered = 0;
  const bool ended = ReadsToTheEnd(stalled.Fd(), &answered);
  EXPECT_TRUE(ended) << "still connected after " << answered << " bytes of answers";
  Client other(port_);
  EXPECT_GT(other.Request(SessionFrame(5, 1, 0), 5), 0);
}

TEST_F(BeaconService, ClosedClientFreesItsRegistrations) {
  int listenPort = kxtest::FreeLoopbackPort();
  {
    Client a(port_);
    int32_t session = a.Request(SessionFrame(1, 1, 0), 1);
    ASSERT_EQ(a.Request(PortFrame(2, session, 1, listenPort, "127.0.0.1"), 2), 0);
    EXPECT_FALSE(UdpPortFree(listenPort));  // the engine listens there for this client
  }
  bool freed = false;
  for (int i = 0; i < 100 && !freed; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    freed = UdpPortFree(listenPort);
  }
  EXPECT_TRUE(freed);
}

TEST_F(BeaconService, SharedPortIsReleasedWithItsLastClient) {
  int listenPort = kxtest::FreeLoopbackPort();
  auto a = std::make_unique<Client>(port_);
  auto b = std::make_unique<Client>(port_);
  int32_t sa = a->Request(SessionFrame(1, 1, 0), 1), sb = b->Request(SessionFrame(1, 1, 0), 1);
  // Different addresses, same port and transport: one engine listener.
  ASSERT_EQ(a->Request(PortFrame(2, sa, 1, listenPort, "127.0.0.1"), 2), 0);
  ASSERT_EQ(b->Request(PortFrame(2, sb, 1, listenPort, "127.0.0.5"), 2), 0);
  a.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(UdpPortFree(listenPort));
  // Unregistering names the port, whatever the address.
  EXPECT_EQ(b->Request(PortFrame(3, sb, 0, listenPort, "127.0.0.9"), 3), 0);
  bool freed = false;
  for (int i = 0; i < 100 && !freed; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    freed = UdpPortFree(listenPort);
  }
  EXPECT_TRUE(freed);
}

TEST_F(BeaconService, SecondInstanceEndsAtOnce) {
  kx::Process second;
  ASSERT_TRUE(second.Start((kxtest::BinaryDir() / "beacon").string(), {"c"}));
  EXPECT_TRUE(second.Wait(10000));
  EXPECT_EQ(second.ExitCode(), 0);
  Client a(port_);
  EXPECT_GT(a.Request(SessionFrame(1, 1, 0), 1), 0);
}

TEST_F(BeaconService, PortRegistrationsOfOneClientAreBounded) {
  Client a(port_), b(port_);
  int32_t first = a.Request(SessionFrame(1, 1, 0), 1), second = a.Request(SessionFrame(2, 1, 0), 2);
  int32_t other = b.Request(SessionFrame(1, 1, 0), 1);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  ASSERT_GT(other, 0);
  int listenPort = kxtest::FreeLoopbackPort();
  // Spread over two sessions: the bound is the client's, not a session's.
  for (uint32_t i = 0; i < beacon::kMaxPortsPerClient; ++i) {
    uint32_t session = static_cast<uint32_t>(i % 2 == 0 ? first : second);
    ASSERT_EQ(a.Request(PortFrame(10 + i, session, 1, listenPort, "127.0.0.1"), 10 + i), 0) << i;
  }
  EXPECT_EQ(a.Request(PortFrame(1000, static_cast<uint32_t>(first), 1, listenPort, "127.0.0.1"), 1000), 99);
  // Another client is not held to this one's count; unregistering makes room.
  EXPECT_EQ(b.Request(PortFrame(1001, static_cast<uint32_t>(other), 1, listenPort, "127.0.0.1"), 1001), 0);
  EXPECT_EQ(a.Request(PortFrame(1002, static_cast<uint32_t>(first), 0, listenPort, "127.0.0.1"), 1002), 0);
  EXPECT_EQ(a.Request(PortFrame(1003, static_cast<uint32_t>(first), 1, listenPort, "127.0.0.1"), 1003), 0);
}

// Retrying a port that another program holds, as a console does each time
// its user adds it, must not use up the client's room for registrations.
TEST_F(BeaconService, FailedPortRegistrationsDoNotCountAgainstTheBound) {
  const int busyPort = kxtest::FreeLoopbackPort();
  int holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(static_cast<uint16_t>(busyPort));
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr *>(&any), sizeof any), 0);
  Client a(port_);
  const int32_t session = a.Request(SessionFrame(1, 1, 0), 1);
  ASSERT_GT(session, 0);
  for (uint32_t i = 0; i < beacon::kMaxPortsPerClient + 2; ++i)
    ASSERT_NE(a.Request(PortFrame(10 + i, static_cast<uint32_t>(session), 1, busyPort, "127.0.0.1"), 10 + i),
              0)
        << i;
  const int freePort = kxtest::FreeLoopbackPort();
  EXPECT_EQ(a.Request(PortFrame(1000, static_cast<uint32_t>(session), 1, freePort, "127.0.0.1"), 1000), 0);
  // Once the other program lets the port go, it can be registered.
  close(holder);
  EXPECT_EQ(a.Request(PortFrame(1001, static_cast<uint32_t>(session), 1, busyPort, "127.0.0.1"), 1001), 0);
}

// A connected client that the service answered, or null.
std::unique_ptr<Client> AdmittedClient(uint16_t port, uint32_t id) {
  auto client = std::make_unique<Client>(port);
  client->Write(SessionFrame(id, 1, 0));
  return client->Answer(id, 2000) > 0 ? std::move(client) : nullptr;
}

TEST_F(BeaconService, ClientsBeyondTheBoundAreTurnedAway) {
  std::vector<std::unique_ptr<Client>> clients;
  for (uint32_t i = 0; i < beacon::kMaxClients; ++i) {
    // The connections that found the service ready may still hold places
    // until the service has read their close.
    std::unique_ptr<Client> admitted;
    ASSERT_TRUE(kxtest::WaitFor([&] { return (admitted = AdmittedClient(port_, i)) != nullptr; }, 10000, 50))
        << i;
    clients.push_back(std::move(admitted));
  }
  Client extra(port_);
  EXPECT_TRUE(extra.Closed());
  // Every client in is still served, and a place that frees is taken again.
  EXPECT_GT(clients.front()->Request(SessionFrame(7, 1, 0), 7), 0);
  clients.pop_back();
  EXPECT_TRUE(kxtest::WaitFor([&] { return AdmittedClient(port_, 8) != nullptr; }, 10000, 50));
}

TEST_F(BeaconService, ConnectionChurnDoesNotStallTheService) {
  Client a(port_);
  ASSERT_GT(a.Request(SessionFrame(1, 1, 0), 1), 0);
  // Connections that close at once, as fast as this machine makes them.
  for (int i = 0; i < 2000; ++i) Client gone(port_);
  auto start = std::chrono::steady_clock::now();
  a.Write(SessionFrame(2, 1, 0));
  EXPECT_GT(a.Answer(2, 10000), 0);
  Client fresh(port_);
  fresh.Write(SessionFrame(3, 1, 0));
  EXPECT_GT(fresh.Answer(3, 10000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// User and system time a process has used, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long user = 0, system = 0;
  // From the state on: utime and stime are the 12th and 13th fields.
  for (int i = 0; i < 11 && fields >> field; ++i) {
  }
  fields >> user >> system;
  return user + system;
}

// The lowest descriptor number that a process has not open.
rlim_t LowestFreeDescriptor(pid_t pid) {
  std::set<long> open;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
    open.insert(std::stol(entry.path().filename().string()));
  long lowest = 0;
  while (open.count(lowest) != 0) ++lowest;
  return static_cast<rlim_t>(lowest);
}

TEST_F(BeaconService, NoDescriptorLeftPausesAcceptingInsteadOfSpinning) {
  // Once a client is answered, every connection before it has been taken
  // and checked: no check holds a descriptor while the lowest free one is
  // looked for.
  Client ready(port_);
  ASSERT_GT(ready.Request(SessionFrame(1, 1, 0), 1), 0);
  pid_t pid = beacon_.Pid();
  rlimit before{};
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, nullptr, &before), 0);
  // No descriptor number below the limit is free: every accept fails.
  rlimit exhausted = before;
  exhausted.rlim_cur = LowestFreeDescriptor(pid);
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &exhausted, nullptr), 0);
  Client waiting(port_);  // complete in the backlog, but not taken
  ASSERT_TRUE(waiting.Connected());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  long start = CpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  long used = CpuTicks(pid) - start;
  EXPECT_LT(used, sysconf(_SC_CLK_TCK) * 3 / 10) << "ticks used in 1.5 s while nothing could be accepted";
  // With descriptors again, the waiting connection is taken and served. A
  // descriptor the service closed meanwhile below the limit (a transient
  // file or socket) may have let it be taken while no descriptor was left to
  // check its peer: then the service refused it, and a new connection must
  // be served instead.
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &before, nullptr), 0);
  if (!waiting.Closed(200)) {
    EXPECT_GT(waiting.Request(SessionFrame(2, 1, 0), 2), 0);
  } else {
    Client again(port_);
    EXPECT_GT(again.Request(SessionFrame(2, 1, 0), 2), 0);
  }
}

}  // namespace
