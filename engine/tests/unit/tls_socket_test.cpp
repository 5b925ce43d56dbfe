// Secure socket instances against peers that misbehave during the
// handshake: the instance reports the failure at once and other instances
// go on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tls_certs.h"
#include "transport/kxwsock.h"
#include "transport/sock_error.h"
#include "transport/tls_context.h"

namespace ks = korinex::kxwsock6;

namespace {

std::atomic<uint32_t> gError{0};

int Record(ks::SockHandle, uint32_t event, uint32_t number, const void *, const ks::SockAddr *) {
  if (event == ks::kEventError) gError = number;
  if (event == ks::kEventClosed) gError = 1;  // the peer's close, as for any stream
  return 1;
}

// A TCP listener on loopback that does one thing to each connection.
int Listen(int *port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  (void)::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
  socklen_t len = sizeof a;
  (void)::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
  (void)::listen(fd, 4);
  *port = ntohs(a.sin_port);
  return fd;
}

TEST(TlsSocket, PeerThatClosesOrSendsGarbageMidHandshakeIsDropped) {
  KXTEST_REQUIRE_TOOL("openssl");
  const auto &c = tlstest::Certificates();
  ASSERT_TRUE(c.ok) << c.error;
  ks::TlsSettings s;
  s.kind = ks::kProtoTls;
  s.hasAuthorities = true;
  s.authorities = c.File("ca.crt");
  auto context = ks::CKXWTlsContext::Create(s);
  ASSERT_TRUE(context);
  ks::CKXWSockEngine engine;
  engine.StartEngine();
  for (bool garbage : {false, true}) {
    SCOPED_TRACE(garbage ? "garbage" : "close");
    gError = 0;
    int port = 0;
    int listener = Listen(&port);
    std::thread peer([&] {
      int conn = ::accept(listener, nullptr, nullptr);
      char hello[512];
      (void)::recv(conn, hello, sizeof hello, 0);  // the ClientHello
      if (garbage) {
        const std::string junk(300, 'x');
        (void)::send(conn, junk.data(), junk.size(), MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      ::close(conn);
    });
    ks::SocketParams p;
    p.type = SOCK_STREAM;
    p.protocol = ks::kProtoTls;
    p.callback = &Record;
    ks::SockHandle h = engine.OpenTlsInstance(p, context);
    ASSERT_NE(h, ks::kNoSocket);
    ASSERT_EQ(engine.ConnectInstance(h, "127.0.0.1", port), 1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (gError == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    peer.join();
    ::close(listener);
    EXPECT_NE(gError.load(), 0u);
    if (garbage) {
      EXPECT_EQ(gError.load(), ks::kErrTlsClosed);
    }
    engine.CloseInstance(h, 1);
  }
  engine.StopEngine();
}

}  // namespace
