// A TLS listening instance of the socket engine against clients that
// misbehave during the handshake: garbage, a close after the hello and a
// stall each end their own connection only, while a good client is served.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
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

namespace ks = korinex::kxwsock6;

namespace {

ks::CKXWSockEngine *gEngine = nullptr;
std::mutex gListenerLock;
std::vector<ks::SockHandle> gAccepted;
std::map<ks::SockHandle, uint32_t> gEnded;  // handle -> error code, or 1 for a close
std::atomic<int> gServerReady{0};
std::atomic<int> gClientReady{0};

int ServerEvents(ks::SockHandle h, uint32_t event, uint32_t number, const void *, const ks::SockAddr *,
                 const ks::SockAddr *) {
  std::lock_guard<std::mutex> g(gListenerLock);
  switch (event) {
    case ks::kEventAccept: {
      ks::SockHandle conn = gEngine->AcceptInstance(h, static_cast<int>(number));
      if (conn == ks::kNoSocket) return 0;
      gAccepted.push_back(conn);
      return 1;
    }
    case ks::kEventHandshakeDone:
      ++gServerReady;
      break;
    case ks::kEventError:
      gEnded[h] = number;
      break;
    case ks::kEventClosed:
      gEnded[h] = 1;
      break;
    default:
      break;
  }
  return 1;
}

int ClientEvents(ks::SockHandle, uint32_t event, uint32_t, const void *, const ks::SockAddr *,
                 const ks::SockAddr *) {
  if (event == ks::kEventHandshakeDone) ++gClientReady;
  return 1;
}

ks::Ref<ks::CKXWTlsContext> Context(const std::string &leaf) {
  const auto &c = tlstest::Certificates();
  ks::TlsSettings s;
  s.kind = ks::kProtoTls;
  s.hasCertificate = s.hasKey = s.hasAuthorities = true;
  s.certificate = c.File(leaf + ".crt");
  s.key = c.File(leaf + ".key");
  s.authorities = c.File("ca.crt");
  ks::Ref<ks::CKXWTlsContext> context = ks::CKXWTlsContext::Create(s);
  // A manager also accepts the agent's certificate: its chain alone does not
  // make the agent known.
  if (context && leaf != "server")
    EXPECT_TRUE(context->AddItem(tlstest::Sha1Fingerprint(c, "server"), ks::kTlsItemFingerprint));
  return context;
}

int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  return fd;
}

template <class F>
bool WaitForListener(F done, int ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

size_t Ended() {
  std::lock_guard<std::mutex> g(gListenerLock);
  return gEnded.size();
}

size_t Accepted() {
  std::lock_guard<std::mutex> g(gListenerLock);
  return gAccepted.size();
}

TEST(TlsListener, MisbehavingClientsEndOnlyTheirOwnConnections) {
  KXTEST_REQUIRE_TOOL("openssl");
  ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error;
  auto serverContext = Context("server");
  auto clientContext = Context("client");
  ASSERT_TRUE(serverContext && clientContext);
  ks::CKXWSockEngine engine;
  gEngine = &engine;
  {
    // What an earlier run of this test in the same process recorded.
    std::lock_guard<std::mutex> g(gListenerLock);
    gAccepted.clear();
    gEnded.clear();
  }
  gServerReady = 0;
  gClientReady = 0;
  engine.StartEngine();
  ks::SocketParams p;
  p.type = SOCK_STREAM;
  p.protocol = ks::kProtoTls;
  p.hasLocalAddress = true;
  p.localAddress = "127.0.0.1";
  p.callback = &ServerEvents;
  ks::SockHandle server = engine.OpenTlsInstance(p, serverContext);
  ASSERT_NE(server, ks::kNoSocket);
  ASSERT_EQ(engine.ListenInstance(server), 1);
  sockaddr_in own{};
  socklen_t len = sizeof own;
  ASSERT_EQ(::getsockname(engine.Local()->Find(server)->sock, reinterpret_cast<sockaddr *>(&own), &len), 0);
  int port = ntohs(own.sin_port);

  // Garbage instead of a hello.
  int garbage = Connect(port);
  const std::string junk(300, 'x');
  (void)::send(garbage, junk.data(), junk.size(), MSG_NOSIGNAL);
  // A real hello, then the client goes away.
  int leaver = Connect(port);
  auto hello = ks::TlsConnection::Make(clientContext, false);
  ASSERT_TRUE(hello);
  (void)hello->Handshake();
  std::vector<uint8_t> flight = hello->TakeOutput();
  (void)::send(leaver, flight.data(), flight.size(), MSG_NOSIGNAL);
  ::close(leaver);
  // A client that connects and says nothing.
  int staller = Connect(port);
  // The two bad clients ended, and the third taken in: on a busy machine
  // the listener may still have its connection waiting when they end.
  ASSERT_TRUE(WaitForListener([] { return Ended() >= 2 && Accepted() >= 3; }));
  {
    std::lock_guard<std::mutex> g(gListenerLock);
    ASSERT_EQ(gAccepted.size(), 3u);
    EXPECT_EQ(gEnded[gAccepted[0]], ks::kErrTlsClosed);
    EXPECT_EQ(gEnded.count(gAccepted[2]), 0u);
  }
  // Meanwhile a good client is served.
  ks::SocketParams cp;
  cp.type = SOCK_STREAM;
  cp.protocol = ks::kProtoTls;
  cp.callback = &ClientEvents;
  ks::SockHandle client = engine.OpenTlsInstance(cp, clientContext);
  ASSERT_NE(client, ks::kNoSocket);
  ASSERT_EQ(engine.ConnectInstance(client, "127.0.0.1", port), 1);
  ASSERT_TRUE(WaitForListener([] { return gClientReady == 1 && gServerReady == 1; }));
  // The staller is dropped once the handshake limit has passed.
  static std::atomic<uint64_t> offset{0};
  offset = 16000;
  kx::SetClockForTesting([] { return kx::RealMonotonicMs() + offset.load(); });
  EXPECT_TRUE(WaitForListener([] { return Ended() >= 3; }));
  kx::ResetClockForTesting();
  {
    std::lock_guard<std::mutex> g(gListenerLock);
    EXPECT_EQ(gEnded[gAccepted[2]], ks::kErrTlsClosed);
    // The good connection is still up.
    EXPECT_EQ(gEnded.count(gAccepted[3]), 0u);
  }
  ::close(garbage);
  ::close(staller);
  engine.CloseInstance(client, 1);
  engine.StopEngine();
  gEngine = nullptr;
}

}  // namespace
