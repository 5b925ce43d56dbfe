// The engine's side of the loopback connection to the trap service: the
// connection with its receive thread (CClient) and the dispatch of the
// frames that arrive, with requests that wait for their response
// (CSnmpTrapClient).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "traps/kx_archive.h"
#include "traps/trap_packets.h"

namespace conduit {

// Where the port of the trap service is published.
constexpr char kTrapServiceKey[] = "SOFTWARE\\Korinex\\WinSNMP";
constexpr char kTrapServicePortValue[] = "kxtrapd ipc port";

// Result codes of a request that got no answer.
constexpr int32_t kRequestSendFailed = 104;
constexpr int32_t kRequestNoResponse = 108;
constexpr uint32_t kResponseWaitMs = 3000;

// Reads the published port (host order); 0 when it is missing, not exactly
// two bytes long or 0.
[[nodiscard]] uint16_t ReadTrapServicePort();

class CClient : public CKxSerialize {
 public:
  CClient() = default;
  CClient(const CClient &) = delete;
  CClient &operator=(const CClient &) = delete;
  ~CClient() override;

  // Connects to the published port on 127.0.0.1 and starts the receive
  // thread; on failure nothing stays open.
  [[nodiscard]] bool Connect();
  // Ends the connection and waits for the receive thread. Never called on
  // the receive thread.
  void Disconnect();
  [[nodiscard]] bool Connected() const { return socket_ >= 0; }
  // Writes the packet and sends every byte of it. When only part of a frame
  // could be sent, the connection is shut down: the peer never sees the
  // rest of the stream out of step.
  [[nodiscard]] bool SendPacket(CKxSerializable &packet);
  [[nodiscard]] bool SendBytes(const std::vector<uint8_t> &bytes);

 protected:
  // One received frame as a length-prefixed buffer: 4 bytes L, then the L
  // bytes that follow the header's length field (kind first). May take the
  // buffer. False ends the connection.
  virtual bool OnFrame(std::vector<uint8_t> &frame) {
    (void)frame;
    return true;
  }
  // The connection ended: the last receive result and the socket error.
  virtual void OnClosed(int result, int error) {
    (void)result;
    (void)error;
  }

 private:
  void ReceiveLoop();
  // 1 for a frame handled; 0 or less ends the connection.
  int ReceiveFrame();
  [[nodiscard]] int ReceiveExactly(uint8_t *bytes, size_t n);
  void CloseSocket();
  void DisconnectLocked();

  std::mutex connectLock_;  // orders Connect and Disconnect
  std::mutex socketLock_;   // guards sending and closing the socket
  std::atomic<int> socket_{-1};
  std::thread thread_;
};

// What the catcher does with frames that are not responses.
class CTrapFrameSink {
 public:
  virtual ~CTrapFrameSink() = default;
  virtual void OnNotificationFrame(std::vector<uint8_t> frame) = 0;
  virtual void OnMonitorFrame(std::vector<uint8_t> frame) = 0;
  virtual void OnServiceConnectionLost(int result, int error) = 0;
};

// Identifier spaces of requests: session operations, monitor operations
// and registrations. Each draws from its own counter in its own range, so
// that an answer can only ever match the request that it was sent for.
enum class RequestSpace : uint32_t { kSession = 0, kMonitor = 1, kRegistration = 2 };
[[nodiscard]] uint32_t NextRequestId(RequestSpace space);

class CSnmpTrapClient : public CClient {
 public:
  ~CSnmpTrapClient() override;

  void SetSink(CTrapFrameSink *sink);
  // Sends the packet and waits up to 3000 ms for its response, or until the
  // connection ends. On failure the result is 104 (not sent) or 108 (no
  // response).
  bool Request(CIdPacket &packet, int32_t *result);
  // Responses kept for requests that still wait (for tests).
  [[nodiscard]] size_t PendingResponses();

 protected:
  bool OnFrame(std::vector<uint8_t> &frame) override;
  void OnClosed(int result, int error) override;

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  std::set<uint32_t> waiting_;
  std::map<uint32_t, int32_t> responses_;
  uint64_t closedConnections_ = 0;  // connections whose receive thread ended
  CTrapFrameSink *sink_ = nullptr;
};

// The process's one client (made on first use, never destroyed before exit).
[[nodiscard]] CSnmpTrapClient &TrapClient();

}  // namespace conduit
