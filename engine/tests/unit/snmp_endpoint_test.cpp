// Transport endpoints on loopback: opening by name, datagrams, queued sends
// over TCP connections, accepted connections, stream reassembly and the
// handling of streams whose framing is broken.
#include "transport/snmp_endpoint.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "testsupport/wait.h"

namespace {

using conduit::CSnmpEndpoint;

using kxtest::WaitFor;

class RecordingOwner : public conduit::IEndpointOwner {
 public:
  void OnEndpointReceive(const conduit::ReceivedDatagram &datagram, void *) override {
    std::lock_guard<std::mutex> g(lock);
    messages.emplace_back(datagram.bytes, datagram.bytes + datagram.length);
    peers.push_back(korinex::kxwsock6::SockAddrPort(datagram.peer));
    kinds.push_back(datagram.domain);
  }
  void OnRequestError(uint32_t error, uint32_t requestId) override {
    std::lock_guard<std::mutex> g(lock);
    errors.emplace_back(error, requestId);
  }
  void OnConnectionClosed(const std::string &address, uint32_t port, int32_t) override {
    std::lock_guard<std::mutex> g(lock);
    closed.push_back(address + ":" + std::to_string(port));
  }
  void OnStreamDropped() override { ++dropped; }

  size_t MessageCount() {
    std::lock_guard<std::mutex> g(lock);
    return messages.size();
  }
  std::mutex lock;
  std::vector<std::vector<uint8_t>> messages;
  std::vector<uint16_t> peers;
  std::vector<int32_t> kinds;
  std::vector<std::pair<uint32_t, uint32_t>> errors;
  std::vector<std::string> closed;
  std::atomic<int> dropped{0};
};

// A minimal BER SEQUENCE holding n content octets (short or long length form).
std::vector<uint8_t> Message(size_t n, uint8_t fill) {
  std::vector<uint8_t> m{0x30};
  if (n < 128) {
    m.push_back(static_cast<uint8_t>(n));
  } else {
    m.push_back(0x82);
    m.push_back(static_cast<uint8_t>(n >> 8));
    m.push_back(static_cast<uint8_t>(n));
  }
  m.insert(m.end(), n, fill);
  return m;
}

uint32_t PortOf(CSnmpEndpoint &ep) {
  char buf[64];
  uint32_t port = 0;
  EXPECT_TRUE(ep.GetLocalAddress(buf, sizeof buf, &port));
  return port;
}

int ConnectTo(uint32_t port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
    close(s);
    return -1;
  }
  return s;
}

class EndpointTest : public ::testing::Test {
 protected:
  void TearDown() override { conduit::ReleaseSocketEngine(); }
};

TEST_F(EndpointTest, OpensByProtocolName) {
  struct Case {
    const char *name;
    bool ok;
  } cases[] = {{"udp", true}, {"tcp", true}, {"ipx", false}, {"spx", false}, {"sctp", false}};
  for (const Case &c : cases) {
    CSnmpEndpoint ep;
    EXPECT_EQ(ep.Open(c.name, nullptr, "127.0.0.1", false), c.ok) << c.name;
    EXPECT_EQ(ep.HasSocket(), c.ok) << c.name;
  }
}

TEST_F(EndpointTest, FailedOpenKeepsTheRealError) {
  CSnmpEndpoint a;
  ASSERT_TRUE(a.Open("tcp", nullptr, "127.0.0.1", false));
  ASSERT_TRUE(a.Listen());
  CSnmpEndpoint b;
  std::string port = std::to_string(PortOf(a));
  EXPECT_FALSE(b.Open("tcp", port.c_str(), "127.0.0.1", false));
  EXPECT_EQ(b.GetLastSocketError(), 10048);
}

TEST_F(EndpointTest, DatagramsReachTheOwner) {
  RecordingOwner owner;
  CSnmpEndpoint rx, tx;
  rx.SetOwner(&owner);
  ASSERT_TRUE(rx.Open("udp", nullptr, "127.0.0.1", false));
  ASSERT_TRUE(tx.Open("udp", nullptr, "127.0.0.1", false));
  auto m = Message(300, 7);
  EXPECT_EQ(tx.Send(m.data(), static_cast<uint32_t>(m.size()), "127.0.0.1", PortOf(rx), 5), 1);
  ASSERT_TRUE(WaitFor([&] { return owner.MessageCount() == 1; }));
  EXPECT_EQ(owner.messages[0], m);
  EXPECT_EQ(owner.peers[0], PortOf(tx));
  EXPECT_EQ(owner.kinds[0], conduit::kDomainUdp);
}

// A session closed on one thread while another sends on it: the send that
// finds the socket just closed must not open it again behind the close.
TEST_F(EndpointTest, ASendRacingACloseOpensNoSocketBehindIt) {
  RecordingOwner owner;
  CSnmpEndpoint rx;
  rx.SetOwner(&owner);
  ASSERT_TRUE(rx.Open("udp", nullptr, "127.0.0.1", false));
  const uint32_t port = PortOf(rx);
  const auto m = Message(20, 1);
  for (int round = 0; round < 50; ++round) {
    CSnmpEndpoint tx;
    ASSERT_TRUE(tx.Open("udp", nullptr, "127.0.0.1", false));
    std::atomic<bool> stop{false};
    std::atomic<int> tries{0};
    std::thread sender([&] {
      while (!stop) {
        (void)tx.Send(m.data(), static_cast<uint32_t>(m.size()), "127.0.0.1", port, 1);
        ++tries;
      }
    });
    ASSERT_TRUE(WaitFor([&] { return tries.load() > 0; }));
    tx.Close();
    const int atClose = tries.load();
    EXPECT_TRUE(WaitFor([&] { return tries.load() > atClose + 1; }));
    stop = true;
    sender.join();
    EXPECT_FALSE(tx.HasSocket()) << "round " << round;
  }
}

TEST_F(EndpointTest, Ipv6DatagramsReachTheOwner) {
  RecordingOwner owner;
  CSnmpEndpoint rx, tx;
  rx.SetOwner(&owner);
  ASSERT_TRUE(rx.Open("udp", nullptr, "::1", true));
  ASSERT_TRUE(tx.Open("udp", nullptr, "::1", true));
  auto m = Message(10, 1);
  EXPECT_EQ(tx.Send(m.data(), static_cast<uint32_t>(m.size()), "::1", PortOf(rx), 0), 1);
  ASSERT_TRUE(WaitFor([&] { return owner.MessageCount() == 1; }));
  EXPECT_EQ(owner.messages[0], m);
}

// An owner let go of while a delivery to it is under way: the detaching
// thread waits for that delivery to end, and the endpoint delivers no more.
class HeldOwner : public RecordingOwner {
 public:
  void OnEndpointReceive(const conduit::ReceivedDatagram &datagram, void *entity) override {
    inside = true;
    std::unique_lock<std::mutex> g(gateLock);
    gate.wait(g, [this] { return released; });
    RecordingOwner::OnEndpointReceive(datagram, entity);
    returned = true;
  }
  std::atomic<bool> inside{false}, returned{false};
  std::mutex gateLock;
  std::condition_variable gate;
  bool released = false;
};

TEST_F(EndpointTest, DetachingTheOwnerWaitsForTheDeliveryUnderWay) {
  HeldOwner owner;
  CSnmpEndpoint rx, tx;
  rx.SetOwner(&owner);
  ASSERT_TRUE(rx.Open("udp", nullptr, "127.0.0.1", false));
  ASSERT_TRUE(tx.Open("udp", nullptr, "127.0.0.1", false));
  auto m = Message(20, 3);
  ASSERT_EQ(tx.Send(m.data(), static_cast<uint32_t>(m.size()), "127.0.0.1", PortOf(rx), 1), 1);
  ASSERT_TRUE(WaitFor([&] { return owner.inside.load(); }));
  std::atomic<bool> detached{false}, deliveryEndedFirst{false};
  std::thread detacher([&] {
    rx.DetachOwner(&owner);
    deliveryEndedFirst = owner.returned.load();
    detached = true;
  });
  // A detach that did not wait would be done by now.
  (void)WaitFor([&] { return detached.load(); }, 200);
  {
    std::lock_guard<std::mutex> g(owner.gateLock);
    owner.released = true;
  }
  owner.gate.notify_all();
  detacher.join();
  EXPECT_TRUE(deliveryEndedFirst);
  EXPECT_FALSE(rx.HasSocket());
  EXPECT_EQ(owner.MessageCount(), 1u);
  // Another owner is not let go of by mistake.
  RecordingOwner other;
  CSnmpEndpoint kept;
  kept.SetOwner(&other);
  ASSERT_TRUE(kept.Open("udp", nullptr, "127.0.0.1", false));
  kept.DetachOwner(&owner);
  EXPECT_TRUE(kept.HasSocket());
}

// A listening TCP endpoint and a raw client that writes chosen byte runs.
class StreamTest : public EndpointTest {
 protected:
  void SetUp() override {
    server_.SetOwner(&owner_);
    ASSERT_TRUE(server_.OpenDomain(nullptr, 0, conduit::kDomainTcp, 600, "127.0.0.1", 0, false));
    ASSERT_TRUE(server_.Listen());
    client_ = ConnectTo(PortOf(server_));
    ASSERT_GE(client_, 0);
    ASSERT_TRUE(WaitFor([&] { return server_.AcceptedCount() == 1; }));
  }
  void TearDown() override {
    if (client_ >= 0) close(client_);
    server_.Close();
    EndpointTest::TearDown();
  }
  void Write(const std::vector<uint8_t> &bytes) {
    ASSERT_EQ(send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  bool PeerClosed() {
    char c;
    timeval tv{3, 0};
    setsockopt(client_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return recv(client_, &c, 1, 0) == 0;
  }
  RecordingOwner owner_;
  CSnmpEndpoint server_;
  int client_ = -1;
};

TEST_F(StreamTest, OneAndAHalfMessagesDeliverOneThenTheRest) {
  auto a = Message(40, 1), b = Message(300, 2);
  std::vector<uint8_t> run(a);
  run.insert(run.end(), b.begin(), b.begin() + 100);
  Write(run);
  ASSERT_TRUE(WaitFor([&] { return owner_.MessageCount() == 1; }));
  Write(std::vector<uint8_t>(b.begin() + 100, b.end()));
  ASSERT_TRUE(WaitFor([&] { return owner_.MessageCount() == 2; }));
  EXPECT_EQ(owner_.messages[0], a);
  EXPECT_EQ(owner_.messages[1], b);
}

TEST_F(StreamTest, LongLengthWithMissingLengthBytesWaits) {
  auto m = Message(1000, 3);  // 30 82 03 e8 ...
  Write({m[0], m[1], m[2]});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(owner_.MessageCount(), 0u);
  Write(std::vector<uint8_t>(m.begin() + 3, m.end()));
  ASSERT_TRUE(WaitFor([&] { return owner_.MessageCount() == 1; }));
  EXPECT_EQ(owner_.messages[0], m);
}

TEST_F(StreamTest, ManyMessagesInOneWriteAllArrive) {
  std::vector<uint8_t> run;
  for (int i = 0; i < 50; ++i) {
    auto m = Message(static_cast<size_t>(10 + i * 7), static_cast<uint8_t>(i));
    run.insert(run.end(), m.begin(), m.end());
  }
  Write(run);
  ASSERT_TRUE(WaitFor([&] { return owner_.MessageCount() == 50; }));
}

TEST_F(StreamTest, BrokenLengthsDropTheConnectionAndAreCounted) {
  struct Case {
    const char *what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"indefinite length", {0x30, 0x80, 0x02, 0x01, 0x00}},
      {"five length octets", {0x30, 0x85, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {"negative length", {0x30, 0x84, 0xff, 0xff, 0xff, 0xff}},
      {"length beyond the stream bound", {0x30, 0x84, 0x10, 0x00, 0x00, 0x00}},
  };
  for (const Case &c : cases) {
    int before = owner_.dropped;
    Write(c.bytes);
    EXPECT_TRUE(WaitFor([&] { return owner_.dropped == before + 1; })) << c.what;
    EXPECT_TRUE(PeerClosed()) << c.what;
    EXPECT_TRUE(WaitFor([&] { return server_.AcceptedCount() == 0; })) << c.what;
    close(client_);
    client_ = ConnectTo(PortOf(server_));
    ASSERT_GE(client_, 0);
    ASSERT_TRUE(WaitFor([&] { return server_.AcceptedCount() == 1; }));
  }
  EXPECT_EQ(owner_.MessageCount(), 0u);
}

TEST_F(StreamTest, ReplyGoesOverTheAcceptedConnection) {
  auto m = Message(20, 9);
  Write(m);
  ASSERT_TRUE(WaitFor([&] { return owner_.MessageCount() == 1; }));
  sockaddr_in own{};
  socklen_t len = sizeof own;
  getsockname(client_, reinterpret_cast<sockaddr *>(&own), &len);
  auto answer = Message(5, 4);
  EXPECT_EQ(
      server_.Reply(answer.data(), static_cast<uint32_t>(answer.size()), "127.0.0.1", ntohs(own.sin_port)),
      1);
  std::vector<uint8_t> got(answer.size());
  timeval tv{3, 0};
  setsockopt(client_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  EXPECT_EQ(recv(client_, got.data(), got.size(), MSG_WAITALL), static_cast<ssize_t>(answer.size()));
  EXPECT_EQ(got, answer);
  EXPECT_EQ(server_.Reply(answer.data(), 7, "127.0.0.1", 9), 0);
}

TEST_F(StreamTest, ClosingTheEndpointClosesAcceptedConnections) {
  server_.Close();
  EXPECT_TRUE(PeerClosed());
  EXPECT_EQ(server_.AcceptedCount(), 0u);
}

TEST_F(StreamTest, IdleConnectionsAreDropped) {
  server_.DropIdleConnections(100);
  EXPECT_EQ(server_.AcceptedCount(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  server_.DropIdleConnections(0);
  EXPECT_EQ(server_.AcceptedCount(), 0u);
  EXPECT_TRUE(PeerClosed());
}

// The idle time is the time that passed, whatever the wall clock says: a
// connection is kept until the monotonic clock has moved past the limit.
TEST_F(StreamTest, IdleTimeIsMeasuredByTheMonotonicClock) {
  static std::atomic<uint64_t> ahead{0};
  ahead = 0;
  struct ClockScope {
    ClockScope() {
      kx::SetClockForTesting([] { return kx::RealMonotonicMs() + ahead.load(); });
    }
    ~ClockScope() { kx::ResetClockForTesting(); }
  } clock;
  server_.DropIdleConnections(600);
  EXPECT_EQ(server_.AcceptedCount(), 1u);
  ahead = 599000;
  server_.DropIdleConnections(600);
  EXPECT_EQ(server_.AcceptedCount(), 1u);
  ahead = 602000;
  server_.DropIdleConnections(600);
  EXPECT_EQ(server_.AcceptedCount(), 0u);
  EXPECT_TRUE(PeerClosed());
}

TEST_F(EndpointTest, TcpConnectionQueuesUntilConnectedAndKeepsOrder) {
  RecordingOwner serverOwner;
  CSnmpEndpoint server;
  server.SetOwner(&serverOwner);
  ASSERT_TRUE(server.OpenDomain(nullptr, 0, conduit::kDomainTcp, 600, "127.0.0.1", 0, false));
  ASSERT_TRUE(server.Listen());
  RecordingOwner clientOwner;
  CSnmpEndpoint client;
  client.SetOwner(&clientOwner);
  ASSERT_TRUE(client.OpenDomain("127.0.0.1", PortOf(server), conduit::kDomainTcp, 600000, nullptr, 0, false));
  EXPECT_FALSE(client.IsReady());
  // Two messages wait for the connection; then many more are sent while it
  // comes up and its queue goes out: none overtakes one sent before it.
  constexpr int kMessages = 400;
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < kMessages; ++i) {
    sent.push_back(Message(static_cast<size_t>(30 + i % 90), static_cast<uint8_t>(i)));
    (void)client.SendConnected(sent.back().data(), static_cast<uint32_t>(sent.back().size()),
                               static_cast<uint32_t>(100 + i));
    if (i == 1) {
      ASSERT_TRUE(client.Connect());
    }
  }
  ASSERT_TRUE(WaitFor([&] { return serverOwner.MessageCount() == static_cast<size_t>(kMessages); }));
  EXPECT_EQ(serverOwner.messages, sent);
  EXPECT_TRUE(client.IsReady());
}

TEST_F(EndpointTest, RefusedConnectionReportsTheFirstQueuedRequest) {
  CSnmpEndpoint probe;
  ASSERT_TRUE(probe.Open("tcp", nullptr, "127.0.0.1", false));
  uint32_t port = PortOf(probe);
  probe.Close();
  RecordingOwner owner;
  CSnmpEndpoint client;
  client.SetOwner(&owner);
  ASSERT_TRUE(client.OpenDomain("127.0.0.1", port, conduit::kDomainTcp, 600000, nullptr, 0, false));
  auto m = Message(10, 0);
  (void)client.SendConnected(m.data(), static_cast<uint32_t>(m.size()), 41);
  (void)client.SendConnected(m.data(), static_cast<uint32_t>(m.size()), 42);
  ASSERT_TRUE(client.Connect());
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> g(owner.lock);
    return !owner.errors.empty();
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::lock_guard<std::mutex> g(owner.lock);
  ASSERT_EQ(owner.errors.size(), 1u);
  EXPECT_EQ(owner.errors[0], std::make_pair(10061u, 41u));
  EXPECT_EQ(client.PendingCount(), 0u);
  EXPECT_FALSE(client.HasSocket());
}

TEST_F(EndpointTest, PeerCloseOfAConnectionTellsTheOwner) {
  CSnmpEndpoint listener;
  ASSERT_TRUE(listener.Open("tcp", nullptr, "127.0.0.1", false));
  // A raw listener that accepts and closes at once.
  int ls = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(ls, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(listen(ls, 4), 0);
  socklen_t len = sizeof a;
  getsockname(ls, reinterpret_cast<sockaddr *>(&a), &len);
  RecordingOwner owner;
  CSnmpEndpoint client;
  client.SetOwner(&owner);
  ASSERT_TRUE(
      client.OpenDomain("127.0.0.1", ntohs(a.sin_port), conduit::kDomainTcp, 600000, nullptr, 0, false));
  ASSERT_TRUE(client.Connect());
  int s = accept(ls, nullptr, nullptr);
  close(s);
  close(ls);
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> g(owner.lock);
    return !owner.closed.empty();
  }));
  EXPECT_EQ(owner.closed[0], "127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
  EXPECT_FALSE(client.HasSocket());
}

TEST_F(EndpointTest, LocalAddressIsCached) {
  CSnmpEndpoint ep;
  ASSERT_TRUE(ep.Open("udp", nullptr, "::1", true));
  char buf[64];
  uint32_t port = 0;
  ASSERT_TRUE(ep.GetLocalAddress(buf, sizeof buf, &port));
  EXPECT_STREQ(buf, "::1");
  EXPECT_NE(port, 0u);
  char tiny[3];
  EXPECT_FALSE(ep.GetLocalAddress(tiny, sizeof tiny, &port));  // too short for the text: asks again
}

TEST(IpxAddress, ParseAndFormat) {
  uint8_t net[4], node[6];
  for (const char *t : {"0a0b0c0d:010203040506", "0A0B0C0D-010203040506", "0a0b0c0d.010203040506"}) {
    ASSERT_TRUE(conduit::ParseIpxAddress(t, net, node)) << t;
    EXPECT_EQ(net[3], 0x0d);
    EXPECT_EQ(node[5], 0x06);
  }
  EXPECT_FALSE(conduit::ParseIpxAddress("0a0b0c0d:01020304050", net, node));
  EXPECT_FALSE(conduit::ParseIpxAddress("0a0b0c0d/010203040506", net, node));
  char buf[22];
  EXPECT_TRUE(conduit::FormatIpxAddress(net, node, buf, sizeof buf));
  EXPECT_STREQ(buf, "0a0b0c0d:010203040506");
  EXPECT_FALSE(conduit::FormatIpxAddress(net, node, buf, 21));
}

TEST(ResolvePort, ServiceNamesAndNumbers) {
  EXPECT_EQ(conduit::ResolvePort("1161", "udp"), 1161u);
  EXPECT_EQ(conduit::ResolvePort("snmp", "udp"), 161u);
}

}  // namespace
