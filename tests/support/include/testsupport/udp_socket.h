// A UDP socket bound to a free port on 127.0.0.1 for tests that play a peer
// by hand: a silent agent, a peer that answers with crafted bytes.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <vector>

namespace kxtest {

class LoopbackUdpSocket {
 public:
  LoopbackUdpSocket();
  ~LoopbackUdpSocket();
  LoopbackUdpSocket(const LoopbackUdpSocket &) = delete;
  LoopbackUdpSocket &operator=(const LoopbackUdpSocket &) = delete;

  [[nodiscard]] uint16_t Port() const { return port_; }
  // The next datagram within ms; empty when none came. Its sender is kept
  // for Reply.
  std::vector<uint8_t> Receive(int ms);
  // Every datagram that arrives within waitMs of the previous one.
  std::vector<std::vector<uint8_t>> Drain(int waitMs);
  // Answers the sender of the last datagram received.
  bool Reply(const std::vector<uint8_t> &bytes);
  // Sends to a port on 127.0.0.1.
  bool SendTo(const std::vector<uint8_t> &bytes, uint16_t port);

 private:
  bool SendTo(const std::vector<uint8_t> &bytes, const sockaddr_in &to);

  int fd_ = -1;
  uint16_t port_ = 0;
  sockaddr_in from_{};
};

}  // namespace kxtest
