// A UDP socket bound to a free port on 127.0.0.1 for tests that play a peer.
#include "testsupport/udp_socket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kxtest {

// Leaving sin_port at 0 lets the kernel choose a free port, which getsockname then reads back.
// port_ is assigned only when every step succeeds.
LoopbackUdpSocket::LoopbackUdpSocket() {
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) return;
  socklen_t length = sizeof a;
  if (getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &length) == 0) port_ = ntohs(a.sin_port);
}

LoopbackUdpSocket::~LoopbackUdpSocket() {
  if (fd_ >= 0) close(fd_);
}

// A timeout, an error and a datagram without data all give an empty vector. The sender's address
// goes to from_, which Reply uses, so Receive has to come first.
std::vector<uint8_t> LoopbackUdpSocket::Receive(int ms) {
  pollfd fd{fd_, POLLIN, 0};
  if (poll(&fd, 1, ms) != 1) return {};
  // Larger than any UDP payload over IPv4 (65507 bytes), so no datagram is cut short.
  std::vector<uint8_t> bytes(65536);
  socklen_t length = sizeof from_;
  ssize_t n = recvfrom(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&from_), &length);
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

// The wait starts afresh for each datagram: with waitMs 50, datagrams arriving at 0, 30 and 60 ms
// are all collected, and the call returns at about 110 ms.
std::vector<std::vector<uint8_t>> LoopbackUdpSocket::Drain(int waitMs) {
  std::vector<std::vector<uint8_t>> got;
  for (;;) {
    std::vector<uint8_t> bytes = Receive(waitMs);
    if (bytes.empty()) break;
    got.push_back(std::move(bytes));
  }
  return got;
}

bool LoopbackUdpSocket::Reply(const std::vector<uint8_t> &bytes) {
  return SendTo(bytes, from_);
}

bool LoopbackUdpSocket::SendTo(const std::vector<uint8_t> &bytes, uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  return SendTo(bytes, to);
}

bool LoopbackUdpSocket::SendTo(const std::vector<uint8_t> &bytes, const sockaddr_in &to) {
  return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) ==
         static_cast<ssize_t>(bytes.size());
}

}  // namespace kxtest
