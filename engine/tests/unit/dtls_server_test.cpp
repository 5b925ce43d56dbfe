// The DTLS server of the socket engine: no state for a source before it
// returns a valid cookie, a bounded number of peers under a flood of
// hellos from many source ports, and idle peers swept and told.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "tls_certs.h"
#include "transport/kxwsock.h"
#include "transport/sock_error.h"
#include "transport/tls_connection.h"
#include "transport/tls_context.h"
#include "transport/tls_link.h"

namespace ks = korinex::kxwsock6;

namespace {

std::atomic<int> gServerHandshakes{0};
std::atomic<int> gClientReady{0};
std::atomic<uint32_t> gClientError{0};
std::mutex gServerDataLock;
std::string gServerData;

int ServerEvents(ks::SockHandle, uint32_t event, uint32_t number, const void *bytes, const ks::SockAddr *,
                 const ks::SockAddr *) {
  if (event == ks::kEventHandshakeDone) ++gServerHandshakes;
  if (event == ks::kEventData && bytes != nullptr) {
    std::lock_guard<std::mutex> g(gServerDataLock);
    gServerData.append(static_cast<const char *>(bytes), number);
  }
  return 1;
}

std::string ServerData() {
  std::lock_guard<std::mutex> g(gServerDataLock);
  return gServerData;
}

int ClientEvents(ks::SockHandle, uint32_t event, uint32_t number, const void *, const ks::SockAddr *,
                 const ks::SockAddr *) {
  if (event == ks::kEventHandshakeDone) ++gClientReady;
  if (event == ks::kEventError) gClientError = number;
  return 1;
}

ks::Ref<ks::CKXWTlsContext> Context(const std::string &leaf) {
  const auto &c = tlstest::Certificates();
  ks::TlsSettings s;
  s.kind = ks::kProtoDtls;
  s.hasCertificate = s.hasKey = s.hasAuthorities = true;
  s.certificate = c.File(leaf + ".crt");
  s.key = c.File(leaf + ".key");
  s.authorities = c.File("ca.crt");
  ks::Ref<ks::CKXWTlsContext> context = ks::CKXWTlsContext::Create(s);
  // A manager also accepts the agent's certificate: its chain alone does not
  // make the agent known.
  if (context && leaf != "server") {
    EXPECT_TRUE(context->AddItem(tlstest::Sha1Fingerprint(c, "server"), ks::kTlsItemFingerprint));
  }
  return context;
}

// A plain UDP socket on loopback, as a flooding source port.
struct UdpSocket {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  ~UdpSocket() { ::close(fd); }
  void SendTo(int port, const std::vector<uint8_t> &bytes) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
  }
  // One datagram, waiting up to ms; empty when none came.
  std::vector<uint8_t> Receive(int ms) const {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return {};
    std::vector<uint8_t> b(65536);
    ssize_t n = ::recv(fd, b.data(), b.size(), 0);
    b.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return b;
  }
};

class DtlsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The event counters are the process's: each test counts from zero,
    // whichever tests ran before it.
    gServerHandshakes = 0;
    gClientReady = 0;
    gClientError = 0;
    {
      std::lock_guard<std::mutex> g(gServerDataLock);
      gServerData.clear();
    }
    KXTEST_REQUIRE_TOOL("openssl");
    ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error;
    serverContext_ = Context("server");
    clientContext_ = Context("client");
    ASSERT_TRUE(serverContext_ && clientContext_);
    engine_.StartEngine();
    ks::SocketParams p;
    p.protocol = ks::kProtoDtls;
    p.hasLocalAddress = true;
    p.localAddress = "127.0.0.1";
    p.callback = &ServerEvents;
    p.idleLimit = 600;
    server_ = engine_.OpenTlsInstance(p, serverContext_);
    ASSERT_NE(server_, ks::kNoSocket);
    ASSERT_EQ(engine_.ListenInstance(server_), 1);
    // The bound port, from the instance's socket.
    sockaddr_in own{};
    socklen_t len = sizeof own;
    auto inst = engine_.Local()->Find(server_);
    ASSERT_EQ(::getsockname(inst->sock, reinterpret_cast<sockaddr *>(&own), &len), 0);
    port_ = ntohs(own.sin_port);
  }
  void TearDown() override {
    ks::SetDtlsPeerLimits(ks::kDefaultDtlsPeerLimit, ks::kDefaultDtlsHandshakeLimit);
    kx::ResetClockForTesting();
    engine_.StopEngine();
  }
  size_t Peers() {
    auto inst = engine_.Local()->Find(server_);
    return inst ? ks::TlsDtlsPeerCount(*inst) : 0;
  }
  uint64_t TurnedAway() {
    auto inst = engine_.Local()->Find(server_);
    return inst ? inst->tls->server->turnedAway.load() : 0;
  }
  // The first flight of a fresh client: a ClientHello without a cookie.
  std::unique_ptr<ks::TlsConnection> Client(std::vector<uint8_t> *hello) {
    auto conn = ks::TlsConnection::Make(clientContext_, false);
    if (!conn) return nullptr;
    (void)conn->Handshake();
    *hello = conn->TakeOutput();
    return conn;
  }

  ks::Ref<ks::CKXWTlsContext> serverContext_, clientContext_;
  ks::CKXWSockEngine engine_;
  ks::SockHandle server_ = ks::kNoSocket;
  int port_ = 0;
};

TEST_F(DtlsServerTest, FloodOfHellosFromManyPortsKeepsNoState) {
  std::vector<uint8_t> hello;
  auto conn = Client(&hello);
  ASSERT_TRUE(conn);
  ASSERT_FALSE(hello.empty());
  std::vector<std::unique_ptr<UdpSocket>> sockets;
  for (int i = 0; i < 300; ++i) sockets.push_back(std::make_unique<UdpSocket>());
  size_t answered = 0;
  auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < 10; ++round) {
    for (auto &s : sockets) s->SendTo(port_, hello);
    // Every hello is answered with a cookie, and nothing is kept for it.
    for (auto &s : sockets)
      while (!s->Receive(0).empty()) ++answered;
    EXPECT_EQ(Peers(), 0u);
  }
  for (auto quiet = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - quiet < std::chrono::milliseconds(300);) {
    for (auto &s : sockets)
      while (!s->Receive(0).empty()) {
        ++answered;
        quiet = std::chrono::steady_clock::now();
      }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // A flood loses datagrams; those that got through were answered.
  EXPECT_GT(answered, 100u);
  EXPECT_EQ(Peers(), 0u);
  EXPECT_EQ(gServerHandshakes.load(), 0);
}

TEST_F(DtlsServerTest, PeersThatReturnTheCookieStayUnderTheLimitsAndStalledOnesGo) {
  ks::SetDtlsPeerLimits(20, 8);
  std::vector<std::unique_ptr<UdpSocket>> sockets;
  std::vector<std::unique_ptr<ks::TlsConnection>> clients;
  for (int i = 0; i < 40; ++i) {
    auto s = std::make_unique<UdpSocket>();
    std::vector<uint8_t> hello;
    auto conn = Client(&hello);
    ASSERT_TRUE(conn);
    s->SendTo(port_, hello);
    std::vector<uint8_t> verify = s->Receive(2000);
    ASSERT_FALSE(verify.empty()) << i;
    // The second hello carries the cookie; the client never goes further.
    conn->Feed(verify.data(), verify.size());
    (void)conn->Handshake();
    s->SendTo(port_, conn->TakeOutput());
    sockets.push_back(std::move(s));
    clients.push_back(std::move(conn));
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (TurnedAway() < 32 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Peers(), 8u);
  EXPECT_EQ(TurnedAway(), 32u);
  // None of them goes on with its handshake: after the handshake limit the
  // server holds nothing for them.
  static std::atomic<uint64_t> offset{0};
  offset = 16000;
  kx::SetClockForTesting([] { return kx::RealMonotonicMs() + offset.load(); });
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Peers() != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Peers(), 0u);
}

// A whole handshake of a client over a plain socket; true when it finished.
bool Handshake(const UdpSocket &s, int port, ks::TlsConnection &conn) {
  (void)conn.Handshake();
  s.SendTo(port, conn.TakeOutput());
  for (int i = 0; i < 50 && !conn.HandshakeFinished(); ++i) {
    std::vector<uint8_t> in = s.Receive(500);
    if (in.empty()) {
      conn.HandleTimer();  // a lost flight goes again
    } else {
      conn.Feed(in.data(), in.size());
      (void)conn.Handshake();
    }
    std::vector<uint8_t> out = conn.TakeOutput();
    if (!out.empty()) s.SendTo(port, out);
  }
  return conn.HandshakeFinished();
}

// A client that starts afresh from the same port without closing its old
// association (it restarted) is served with a new one.
TEST_F(DtlsServerTest, ClientRestartingFromTheSamePortGetsANewAssociation) {
  UdpSocket s;
  auto first = ks::TlsConnection::Make(clientContext_, false);
  ASSERT_TRUE(first && Handshake(s, port_, *first));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (gServerHandshakes < 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(Peers(), 1u);
  auto second = ks::TlsConnection::Make(clientContext_, false);
  ASSERT_TRUE(second && Handshake(s, port_, *second));
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (gServerHandshakes < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(gServerHandshakes.load(), 2);
  EXPECT_EQ(Peers(), 1u);
}

TEST_F(DtlsServerTest, IdlePeersAreClosedAndForgotten) {
  ks::SocketParams p;
  p.protocol = ks::kProtoDtls;
  p.callback = &ClientEvents;
  ks::SockHandle client = engine_.OpenTlsInstance(p, clientContext_);
  ASSERT_NE(client, ks::kNoSocket);
  // The handshake starts with the connect.
  ASSERT_EQ(engine_.ConnectInstance(client, "127.0.0.1", port_), 1);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((gClientReady == 0 || gServerHandshakes == 0) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(gClientReady.load(), 1);
  ASSERT_EQ(Peers(), 1u);
  // A check before the idle limit keeps the peer.
  engine_.Local()->SetIdleCheckFlags();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Peers(), 1u);
  // Ten minutes and a second later the peer is told and forgotten.
  static std::atomic<uint64_t> offset{0};
  offset = 601000;
  kx::SetClockForTesting([] { return kx::RealMonotonicMs() + offset.load(); });
  engine_.Local()->SetIdleCheckFlags();
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((Peers() != 0 || gClientError == 0) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Peers(), 0u);
  EXPECT_EQ(gClientError.load(), ks::kErrTlsClosed);
  engine_.CloseInstance(client, 1);
}

// A client whose last message and close notification travel in one
// datagram: the message reaches the server before the peer is forgotten.
TEST_F(DtlsServerTest, LastMessageSentWithTheCloseNotifyIsDelivered) {
  {
    std::lock_guard<std::mutex> g(gServerDataLock);
    gServerData.clear();
  }
  UdpSocket s;
  auto client = ks::TlsConnection::Make(clientContext_, false);
  ASSERT_TRUE(client && Handshake(s, port_, *client));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Peers() != 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(Peers(), 1u);
  const std::string request = "last request";
  ASSERT_TRUE(client->Write(reinterpret_cast<const uint8_t *>(request.data()), request.size()));
  client->Shutdown();
  s.SendTo(port_, client->TakeOutput());
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Peers() != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Peers(), 0u);
  EXPECT_EQ(ServerData(), request);
}

}  // namespace
