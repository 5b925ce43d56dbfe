// A loopback peer that misbehaves in the middle of a TLS or DTLS handshake,
// for the tests of secure transports.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace tlstest {

enum class Misbehaviour { kCloses, kGarbage, kStalls };

// A loopback peer that takes the first flight of the handshake and then
// misbehaves; a stalled one holds its socket open until it is stopped.
class BadPeer {
 public:
  BadPeer(bool datagram, Misbehaviour what) : datagram_(datagram) {
    fd_ = ::socket(AF_INET, datagram ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    (void)::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len);
    if (!datagram) (void)::listen(fd_, 4);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, what] { Serve(what); });
  }
  ~BadPeer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int Port() const { return port_; }
  bool GotHello() const { return gotHello_.load(); }

 private:
  bool Readable(int fd) {
    for (int i = 0; i < 500 && !stop_; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) return true;
    }
    return false;
  }
  void Serve(Misbehaviour what) {
    int conn = fd_;
    if (!datagram_) {
      if (!Readable(fd_)) return;
      conn = ::accept(fd_, nullptr, nullptr);
      if (conn < 0) return;
    }
    sockaddr_in from{};
    socklen_t len = sizeof from;
    char hello[2048];
    if (Readable(conn) &&
        ::recvfrom(conn, hello, sizeof hello, 0, reinterpret_cast<sockaddr *>(&from), &len) > 0)
      gotHello_ = true;
    auto reply = [&](const std::string &bytes) {
      if (datagram_)
        (void)::sendto(conn, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&from), len);
      else
        (void)::send(conn, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    };
    switch (what) {
      case Misbehaviour::kCloses:
        // A datagram peer says so with a fatal alert record (epoch 0,
        // handshake_failure); a stream peer ends its side of the connection
        // (a plain close with unread bytes would reset it instead).
        if (datagram_)
          reply(std::string("\x15\xfe\xfd\0\0\0\0\0\0\0\0\0\x02\x02\x28", 15));
        else
          (void)::shutdown(conn, SHUT_WR);
        break;
      case Misbehaviour::kGarbage:
        reply(std::string(300, 'x'));
        break;
      case Misbehaviour::kStalls:
        break;
    }
    // Holds the connection until the test ends; closing it would end the
    // stall, and the others are dropped by the client already.
    while (what == Misbehaviour::kStalls && !stop_)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!datagram_) ::close(conn);
  }

  bool datagram_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> gotHello_{false};
  std::thread thread_;
};

}  // namespace tlstest
