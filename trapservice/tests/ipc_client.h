// A client of the service's loopback link for tests: frames written by hand,
// and a connection that reads frames and answers with time limits.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace beacontest {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline Bytes Frame(uint8_t kind, const Bytes &fields) {
  Bytes f = {0xAC, 0xBF, 0x68, 0x54};
  Put32(f, static_cast<uint32_t>(5 + fields.size()));
  f.push_back(kind);
  Put32(f, 1);
  f.insert(f.end(), fields.begin(), fields.end());
  return f;
}

inline Bytes SessionFrame(uint32_t id, uint8_t operation, uint32_t parameter) {
  Bytes b;
  Put32(b, id);
  b.push_back(operation);
  Put32(b, parameter);
  return Frame(2, b);
}

inline Bytes PortFrame(uint32_t id, uint32_t session, uint8_t flag, uint32_t port,
                       const std::string &address) {
  Bytes b;
  Put32(b, id);
  Put32(b, session);
  b.push_back(flag);
  Put32(b, port);
  Put32(b, 1);
  b.insert(b.end(), address.begin(), address.end());
  b.push_back(0);
  return Frame(4, b);
}

struct Received {
  uint8_t kind;
  Bytes body;  // from the kind on
};

class Client {
 public:
  // receiveBuffer, when not 0, fixes the size of the kernel's receive buffer.
  explicit Client(uint16_t port, int receiveBuffer = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer != 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  }
  ~Client() {
    if (fd_ >= 0) close(fd_);
  }
  bool Connected() const { return connected_; }
  int Fd() const { return fd_; }
  void Write(const Bytes &b) { ASSERT_EQ(send(fd_, b.data(), b.size(), MSG_NOSIGNAL), (ssize_t)b.size()); }
  // Next frame, or nullptr on time-out or close.
  std::unique_ptr<Received> Read(int ms = 5000) {
    Bytes header(8);
    if (!ReadExact(header.data(), 8, ms)) return nullptr;
    uint32_t length = header[4] | header[5] << 8 | header[6] << 16 | header[7] << 24;
    auto r = std::make_unique<Received>();
    r->body.resize(length);
    if (!ReadExact(r->body.data(), length, ms)) return nullptr;
    r->kind = r->body[0];
    return r;
  }
  // The result of the response with this id (skipping other frames).
  int32_t Answer(uint32_t id, int ms = 5000) {
    for (;;) {
      auto r = Read(ms);
      if (!r) return INT32_MIN;
      if (r->kind != 1 || r->body.size() < 13) continue;
      uint32_t got = r->body[5] | r->body[6] << 8 | r->body[7] << 16 | r->body[8] << 24;
      if (got == id)
        return static_cast<int32_t>(r->body[9] | r->body[10] << 8 | r->body[11] << 16 | r->body[12] << 24);
    }
  }
  int32_t Request(const Bytes &frame, uint32_t id) {
    Write(frame);
    return Answer(id);
  }
  // True when the service closed the connection within ms.
  bool Closed(int ms = 3000) {
    uint8_t b;
    pollfd p{fd_, POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
      ssize_t got = recv(fd_, &b, 1, 0);
      if (got <= 0) return true;
    }
    return false;
  }

 private:
  bool ReadExact(uint8_t *to, size_t n, int ms) {
    size_t done = 0;
    while (done < n) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, ms) <= 0) return false;
      ssize_t got = recv(fd_, to + done, n - done, 0);
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }
  int fd_ = -1;
  bool connected_ = false;
};

}  // namespace beacontest
