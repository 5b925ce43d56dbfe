// A small stand-in for the trap service: listens on a loopback port that it
// publishes in the machine registry, answers every request with a scripted
// result and records the frames it received.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "traps/trap_client.h"
#include "traps/trap_packets.h"

namespace traptest {

using Bytes = std::vector<uint8_t>;

// Returns void because the ASSERT macros need it. A failed assertion leaves only this function;
// the caller carries on with the failure recorded.
inline void PublishPort(const Bytes &value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, conduit::kTrapServiceKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, conduit::kTrapServicePortValue, 0, REG_BINARY, value.data(),
                          static_cast<DWORD>(value.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Needs four readable bytes at p, with no alignment. Each byte is widened before its shift, so a
// high byte of 0x80 or more cannot overflow a signed int.
inline uint32_t Le32(const uint8_t *p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Appends the low byte first: 258 (0x0102) becomes 02 01 00 00.
inline void PutLe32(Bytes &bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A whole frame: magic, length, kind, version 1, then the body.
inline Bytes Frame(uint8_t kind, const Bytes &body) {
  Bytes frame;
  PutLe32(frame, conduit::kFrameMagic);
  // The length counts what follows it: one byte of kind, four of version, then the body. An 8-byte
  // body gives 13 here and a frame of 21 bytes in all.
  PutLe32(frame, static_cast<uint32_t>(5 + body.size()));
  frame.push_back(kind);
  PutLe32(frame, 1);
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

// One background thread accepts, reads and answers, while the test thread scripts results and
// waits. lock_ guards client_ and frames_, and changed_ announces changes to them.
class FakeTrapService {
 public:
  // Listens on port (0: any free port) and publishes it.
  explicit FakeTrapService(uint16_t port = 0) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Reads back the port the system chose when 0 was asked for.
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(listener_, 8);
    // High byte first, unlike the little-endian frames: port 40000 (0x9C40) is written as 9C 40.
    // It is published after listen, so a client that reads it can connect at once.
    PublishPort({static_cast<uint8_t>(port_ >> 8), static_cast<uint8_t>(port_)});
    // Started last, when the listener and every member that Run uses are ready.
    thread_ = std::thread([this] { Run(); });
  }
  ~FakeTrapService() {
    // The thread must end before the sockets close, since Run polls them. Its 20 ms poll limit
    // lets it notice the flag soon.
    stop_ = true;
    thread_.join();
    CloseClient();
    close(listener_);
  }

  [[nodiscard]] uint16_t Port() const { return port_; }
  // Results by kind (session open and close, port and user registrations).
  std::atomic<int32_t> openResult{7};
  std::atomic<int32_t> closeResult{1};
  std::atomic<int32_t> registrationResult{0};
  // When false, frames are still recorded but get no response, which lets a test exercise a silent
  // service.
  std::atomic<bool> answer{true};

  // Frames received so far (whole frames).
  std::vector<Bytes> Frames() {
    std::lock_guard lock(lock_);
    return frames_;
  }
  // Waits until count frames arrived.
  bool WaitFrames(size_t count, int ms = 3000) {
    std::unique_lock lock(lock_);
    // Counts frames since construction, as frames_ is never cleared, not even on a reconnect.
    // Returns false on timeout.
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return frames_.size() >= count; });
  }
  bool WaitClient(int ms = 3000) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return client_ >= 0; });
  }
  void Send(const Bytes &bytes) {
    std::lock_guard lock(lock_);
    // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end the
    // test program.
    if (client_ >= 0) (void)send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  void CloseClient() {
    std::lock_guard lock(lock_);
    if (client_ >= 0) close(client_);
    client_ = -1;
    // Drops a partial frame, so the next connection starts at a frame boundary.
    buffer_.clear();
  }

 private:
  void Run() {
    while (!stop_) {
      int client;
      {
        std::lock_guard lock(lock_);
        client = client_;
      }
      // Serves one client at a time: the listener is polled only while there is none, and further
      // connections wait in its backlog.
      pollfd fd{client >= 0 ? client : listener_, POLLIN, 0};
      if (poll(&fd, 1, 20) <= 0) continue;
      if (client < 0) {
        int accepted = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(lock_);
        client_ = accepted;
        changed_.notify_all();
        continue;
      }
      uint8_t chunk[4096];
      ssize_t n = recv(client, chunk, sizeof chunk, 0);
      if (n <= 0) {
        CloseClient();
        continue;
      }
      buffer_.insert(buffer_.end(), chunk, chunk + n);
      // TCP keeps no frame boundaries, so one read may bring several frames or part of one. The 8
      // bytes are magic and length; the rest waits until complete.
      while (buffer_.size() >= 8 && buffer_.size() >= 8 + Le32(buffer_.data() + 4)) {
        size_t size = 8 + Le32(buffer_.data() + 4);
        Bytes frame(buffer_.begin(), buffer_.begin() + static_cast<long>(size));
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(size));
        {
          // Recorded before it is answered: a caller that has its answer
          // finds the frame here.
          std::lock_guard lock(lock_);
          frames_.push_back(frame);
          changed_.notify_all();
        }
        // Called after the lock is released, because Send takes the same non-recursive mutex.
        Answer(frame);
      }
    }
  }
  void Answer(const Bytes &frame) {
    if (!answer || frame.size() < 17) return;
    uint8_t kind = frame[8];
    // Kind is at byte 8, after magic and length; version fills 9 to 12 and the request id 13 to
    // 16. The response echoes the id.
    uint32_t id = Le32(frame.data() + 13);
    int32_t result = registrationResult;
    if (kind == conduit::kFrameSession)
      result = frame[17] == conduit::kSessionOpen ? openResult : closeResult;
    Bytes body;
    PutLe32(body, id);
    PutLe32(body, static_cast<uint32_t>(result));
    Send(Frame(conduit::kFrameResponse, body));
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable changed_;
  int client_ = -1;
  Bytes buffer_;
  std::vector<Bytes> frames_;
};

}  // namespace traptest
