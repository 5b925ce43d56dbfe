// Secure socket instances against peers that misbehave during the
// handshake, over TLS and DTLS: a peer that closes, one that sends garbage
// and one that never answers. Each is dropped (at once, or at the handshake
// time limit), and a session with a healthy peer in the same engine goes on
// meanwhile.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "bad_peer.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "tls_certs.h"
#include "transport/kxwsock.h"
#include "transport/sock_error.h"
#include "transport/tls_connection.h"
#include "transport/tls_context.h"
#include "transport/tls_link.h"

namespace ks = korinex::kxwsock6;

namespace {

// What the engine reported for each instance.
struct Seen {
  bool handshakeDone = false;
  bool closed = false;
  uint32_t error = 0;
  std::string data;
};
std::mutex gLock;
std::map<ks::SockHandle, Seen> gSeen;

int Record(ks::SockHandle h, uint32_t event, uint32_t number, const void *bytes, const ks::SockAddr *,
           const ks::SockAddr *) {
  std::lock_guard<std::mutex> g(gLock);
  Seen &s = gSeen[h];
  if (event == ks::kEventHandshakeDone) s.handshakeDone = true;
  if (event == ks::kEventClosed) s.closed = true;
  if (event == ks::kEventError) s.error = number;
  if (event == ks::kEventData && bytes != nullptr) s.data.append(static_cast<const char *>(bytes), number);
  return 1;
}

Seen SeenOf(ks::SockHandle h) {
  std::lock_guard<std::mutex> g(gLock);
  return gSeen[h];
}

bool WaitForSocket(const std::function<bool()> &done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The handshake limit is read from the process's monotonic clock; the test
// moves that clock on instead of waiting.
std::atomic<uint64_t> gSkew{0};
uint64_t SkewedClock() {
  return kx::RealMonotonicMs() + gSkew.load();
}
struct SkewedClockScope {
  SkewedClockScope() {
    gSkew = 0;
    kx::SetClockForTesting(&SkewedClock);
  }
  ~SkewedClockScope() { kx::ResetClockForTesting(); }
};

// openssl s_server: what a client sends shows on its output (with its
// errors), and what is written to its input goes to the client.
class HealthyPeer {
 public:
  explicit HealthyPeer(bool datagram) {
    const auto &c = tlstest::Certificates();
    port_ = kxtest::FreeLoopbackPort();
    kx::ProcessOptions o;
    o.pipeStdin = o.pipeStdout = o.pipeStderr = true;
    std::vector<std::string> args = {
        "s_server", "-accept",           "127.0.0.1:" + std::to_string(port_), "-cert", c.File("server.crt"),
        "-key",     c.File("server.key")};
    args.push_back(datagram ? "-dtls1_2" : "-tls1_2");
    started_ = server_.Start(kxtest::FindTool("openssl"), args, o) && WaitForOutput("ACCEPT", 10000);
  }
  ~HealthyPeer() {
    server_.Kill(SIGTERM);
    if (!server_.Wait(5000)) {
      server_.Kill(SIGKILL);
      server_.Wait(5000);
    }
  }
  bool Started() const { return started_; }
  int Port() const { return port_; }
  // True once the text showed on the server's output.
  bool WaitForOutput(const std::string &text, int ms) {
    return WaitForSocket(
        [&] {
          for (int fd : {server_.StdoutFd(), server_.StderrFd()}) {
            char area[4096];
            pollfd p{fd, POLLIN, 0};
            while (::poll(&p, 1, 0) > 0) {
              ssize_t n = ::read(fd, area, sizeof area);
              if (n <= 0) break;
              output_.append(area, static_cast<size_t>(n));
            }
          }
          return output_.find(text) != std::string::npos;
        },
        ms);
  }
  bool Say(const std::string &line) {
    return ::write(server_.StdinFd(), line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }

 private:
  kx::Process server_;
  std::string output_;
  int port_ = 0;
  bool started_ = false;
};

ks::Ref<ks::CKXWTlsContext> ClientContext(uint32_t protocol, const std::string &authority = "ca") {
  const auto &c = tlstest::Certificates();
  ks::TlsSettings s;
  s.kind = protocol;
  s.hasCertificate = true;
  s.certificate = c.File("client.crt");
  s.hasKey = true;
  s.key = c.File("client.key");
  s.hasAuthorities = true;
  s.authorities = c.File(authority + ".crt");
  ks::Ref<ks::CKXWTlsContext> context = ks::CKXWTlsContext::Create(s);
  // Trusting the agents' authority, the manager has also accepted the test
  // agent's certificate: a chain alone does not make an agent known.
  if (context && authority == "ca")
    EXPECT_TRUE(context->AddItem(tlstest::Sha1Fingerprint(c, "server"), ks::kTlsItemFingerprint));
  return context;
}

ks::SockHandle Connect(ks::CKXWSockEngine &engine, const ks::Ref<ks::CKXWTlsContext> &context,
                       uint32_t protocol, int port) {
  ks::SocketParams p;
  p.type = protocol == ks::kProtoDtls ? SOCK_DGRAM : SOCK_STREAM;
  p.protocol = protocol;
  p.callback = &Record;
  ks::SockHandle h = engine.OpenTlsInstance(p, context);
  if (h == ks::kNoSocket) return h;
  {
    // Handles of closed instances come round again.
    std::lock_guard<std::mutex> g(gLock);
    gSeen[h] = Seen{};
  }
  if (engine.ConnectInstance(h, "127.0.0.1", port) != 1) {
    engine.CloseInstance(h, 1);
    return ks::kNoSocket;
  }
  return h;
}

// One line to the healthy peer and one back.
bool RoundTrip(ks::CKXWSockEngine &engine, HealthyPeer &peer, ks::SockHandle h, const std::string &text) {
  std::string line = text + "\n";
  if (engine.SendInstance(h, line.data(), static_cast<int32_t>(line.size())) != 1) return false;
  if (!peer.WaitForOutput(line, 5000)) return false;
  std::string answer = "answer to " + line;
  return peer.Say(answer) && WaitForSocket([&] { return SeenOf(h).data.find(answer) != std::string::npos; }, 5000);
}

struct BadPeerCase {
  const char *name;
  uint32_t protocol;
  tlstest::Misbehaviour what;
  bool droppedAtOnce;  // else only when the handshake limit runs out
  bool closeEvent;     // dropped with the close event rather than error 910001
};

// DTLS drops datagrams that are no valid records without a word, as it must
// (anyone can send them); a peer sending only those is a stalled one.
const BadPeerCase kCases[] = {
    {"tls closes", ks::kProtoTls, tlstest::Misbehaviour::kCloses, true, true},
    {"tls garbage", ks::kProtoTls, tlstest::Misbehaviour::kGarbage, true, false},
    {"tls stalls", ks::kProtoTls, tlstest::Misbehaviour::kStalls, false, false},
    {"dtls alert", ks::kProtoDtls, tlstest::Misbehaviour::kCloses, true, false},
    {"dtls garbage", ks::kProtoDtls, tlstest::Misbehaviour::kGarbage, false, false},
    {"dtls stalls", ks::kProtoDtls, tlstest::Misbehaviour::kStalls, false, false},
};

TEST(TlsSocket, MisbehavingPeersAreDroppedWhileAHealthyOneIsServed) {
  KXTEST_REQUIRE_TOOL("openssl");
  ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error;
  SkewedClockScope clock;
  ks::CKXWSockEngine engine;
  engine.StartEngine();
  for (uint32_t protocol : {ks::kProtoTls, ks::kProtoDtls}) {
    bool datagram = protocol == ks::kProtoDtls;
    auto context = ClientContext(protocol);
    ASSERT_TRUE(context);
    HealthyPeer healthyPeer(datagram);
    ASSERT_TRUE(healthyPeer.Started());
    // A healthy session, up before the misbehaving peers arrive.
    ks::SockHandle healthy = Connect(engine, context, protocol, healthyPeer.Port());
    ASSERT_NE(healthy, ks::kNoSocket);
    ASSERT_TRUE(WaitForSocket([&] { return SeenOf(healthy).handshakeDone; }, 10000));
    for (const BadPeerCase &c : kCases) {
      if (c.protocol != protocol) continue;
      SCOPED_TRACE(c.name);
      tlstest::BadPeer peer(datagram, c.what);
      ks::SockHandle bad = Connect(engine, context, protocol, peer.Port());
      ASSERT_NE(bad, ks::kNoSocket);
      ASSERT_TRUE(WaitForSocket([&] { return peer.GotHello(); }, 5000));
      auto dropped = [&] {
        Seen s = SeenOf(bad);
        return s.closed || s.error != 0;
      };
      if (c.droppedAtOnce) {
        EXPECT_TRUE(WaitForSocket(dropped, 5000));
      } else {
        // Pending: the healthy session is served meanwhile, and the bad one
        // is still there afterwards.
        EXPECT_TRUE(RoundTrip(engine, healthyPeer, healthy, std::string(c.name) + " pending"));
        EXPECT_FALSE(dropped());
        gSkew += ks::kTlsHandshakeLimitMs + 1000;
        EXPECT_TRUE(WaitForSocket(dropped, 3000));
      }
      Seen s = SeenOf(bad);
      EXPECT_FALSE(s.handshakeDone);
      EXPECT_TRUE(s.data.empty());
      if (c.closeEvent)
        EXPECT_TRUE(s.closed);
      else
        EXPECT_EQ(s.error, ks::kErrTlsClosed);
      engine.CloseInstance(bad, 1);
      // The healthy session is unharmed: its handshake is long done, so no
      // limit applies to it.
      EXPECT_TRUE(RoundTrip(engine, healthyPeer, healthy, std::string(c.name) + " after"));
      EXPECT_EQ(SeenOf(healthy).error, 0u);
    }
    engine.CloseInstance(healthy, 1);
  }
  engine.StopEngine();
}

// A client that refuses the server's certificate tells the server so with an
// alert before it lets the connection go, so that a DTLS server (which has no
// connection end to notice) frees its half-made connection at once.
TEST(TlsSocket, RefusedServerIsToldByAnAlert) {
  KXTEST_REQUIRE_TOOL("openssl");
  ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error;
  ks::CKXWSockEngine engine;
  engine.StartEngine();
  for (uint32_t protocol : {ks::kProtoTls, ks::kProtoDtls}) {
    SCOPED_TRACE(protocol == ks::kProtoDtls ? "DTLS" : "TLS");
    HealthyPeer server(protocol == ks::kProtoDtls);
    ASSERT_TRUE(server.Started());
    auto context = ClientContext(protocol, "otherca");
    ASSERT_TRUE(context);
    ks::SockHandle h = Connect(engine, context, protocol, server.Port());
    ASSERT_NE(h, ks::kNoSocket);
    EXPECT_TRUE(WaitForSocket([&] { return SeenOf(h).error != 0; }, 5000));
    // Refused by its authority: nothing for the user to confirm.
    EXPECT_EQ(SeenOf(h).error, ks::kErrTlsPeerUntrusted);
    EXPECT_TRUE(server.WaitForOutput("alert unknown ca", 5000));
    engine.CloseInstance(h, 1);
  }
  engine.StopEngine();
}

// Moves records between fd and conn until done() holds; false after about ms.
bool PumpSocket(int fd, ks::TlsConnection &conn, const std::function<bool()> &done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    auto out = conn.TakeOutput();
    if (!out.empty() && ::send(fd, out.data(), out.size(), MSG_NOSIGNAL) < 0) return false;
    if (std::chrono::steady_clock::now() >= end) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    uint8_t area[4096];
    ssize_t n = ::recv(fd, area, sizeof area, 0);
    if (n <= 0) return false;
    conn.Feed(area, static_cast<size_t>(n));
  }
  return true;
}

// An agent that answers and closes at once: the answer and its close
// notification arrive in one read. The answer reaches the manager before
// the connection ends, and the manager's close notification answers the
// agent's.
TEST(TlsSocket, AnswerFollowedByCloseNotifyInOneReadIsDelivered) {
  ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error;
  const auto &c = tlstest::Certificates();
  ks::TlsSettings ss;
  ss.kind = ks::kProtoTls;
  ss.hasCertificate = true;
  ss.certificate = c.File("server.crt");
  ss.hasKey = true;
  ss.key = c.File("server.key");
  ss.hasAuthorities = true;
  ss.authorities = c.File("ca.crt");
  ks::Ref<ks::CKXWTlsContext> serverContext = ks::CKXWTlsContext::Create(ss);
  ASSERT_TRUE(serverContext);

  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len), 0);

  ks::CKXWSockEngine engine;
  engine.StartEngine();
  ks::SockHandle h = Connect(engine, ClientContext(ks::kProtoTls), ks::kProtoTls, ntohs(a.sin_port));
  ASSERT_NE(h, ks::kNoSocket);
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  int fd = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(fd, 0);

  auto agent = ks::TlsConnection::Make(serverContext, true);
  ks::TlsStep step = ks::TlsStep::kWant;
  ASSERT_TRUE(PumpSocket(
      fd, *agent, [&] { return (step = agent->Handshake()) != ks::TlsStep::kWant; }, 5000));
  ASSERT_EQ(step, ks::TlsStep::kReady) << agent->LastDetail();
  ASSERT_TRUE(WaitForSocket([&] { return SeenOf(h).handshakeDone; }, 5000));

  const std::string request = "request";
  ASSERT_EQ(engine.SendInstance(h, request.data(), static_cast<int32_t>(request.size())), 1);
  std::vector<uint8_t> got;
  ASSERT_TRUE(PumpSocket(
      fd, *agent, [&] { return agent->Read(got) != ks::TlsStep::kReady || got.size() >= request.size(); },
      5000));
  EXPECT_EQ(std::string(got.begin(), got.end()), request);

  // The answer and the close notification leave in one write.
  const std::string answer = "answer";
  ASSERT_TRUE(agent->Write(reinterpret_cast<const uint8_t *>(answer.data()), answer.size()));
  agent->Shutdown();
  auto out = agent->TakeOutput();
  ASSERT_EQ(::send(fd, out.data(), out.size(), MSG_NOSIGNAL), static_cast<ssize_t>(out.size()));

  EXPECT_TRUE(WaitForSocket(
      [&] {
        Seen s = SeenOf(h);
        return s.closed || s.error != 0;
      },
      5000));
  EXPECT_EQ(SeenOf(h).data, answer);
  // The manager answers the close notification with its own, so the agent
  // sees the connection end cleanly.
  std::vector<uint8_t> rest;
  EXPECT_TRUE(PumpSocket(
      fd, *agent,
      [&] {
        (void)agent->Read(rest);
        return agent->PeerClosed();
      },
      5000));
  engine.CloseInstance(h, 1);
  engine.StopEngine();
  ::close(fd);
  ::close(listener);
}

}  // namespace
