// Source mode of the trap catcher: the engine's own endpoints on the trap
// port over IPv4 and IPv6 and the port listeners of registrations, whose
// datagrams are decoded on the timer thread for the target session.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "transport/snmp_endpoint.h"
#include "traps/timer_queue.h"

namespace conduit {

// The port that the own endpoints open: 162, or KORINEX_TRAP_PORT when it
// holds another port number (test set-ups run beside a system trap receiver).
[[nodiscard]] uint16_t TrapPort();

class CSnmpTrapCatcher;

class CTrapSources : public IEndpointOwner {
 public:
  explicit CTrapSources(CSnmpTrapCatcher *catcher);
  ~CTrapSources() override;

  // Opens the own endpoints (each that can be opened) and takes the session
  // with the lowest handle as the target; 102 when there is none.
  bool Start(int32_t *code);
  void CloseSources();
  // On the timer thread: decodes and delivers the queued datagrams.
  void DeliverDatagrams();
  bool AddPortListener(uint32_t port, uint32_t transport, int32_t *code);
  bool RemovePortListener(uint32_t port, uint32_t transport, int32_t *code);
  [[nodiscard]] bool HasOwnEndpoint(bool ipv6) const;

  void OnEndpointReceive(const ReceivedDatagram &received, void *listeningEntity) override;
  void OnRequestError(uint32_t, uint32_t) override {}
  void OnConnectionClosed(const std::string &, uint32_t, int32_t) override {}

 private:
  struct Datagram {
    std::vector<uint8_t> bytes;
    SockAddr peer{};
    SockAddr local{};
    int32_t kind = 1;
    std::shared_ptr<CSnmpEndpoint> endpoint;  // the one it arrived on
  };
  struct Listener {
    uint32_t port;
    uint32_t transport;
    std::shared_ptr<CSnmpEndpoint> endpoint;
  };
  [[nodiscard]] std::shared_ptr<CSnmpEndpoint> OpenUdp(uint32_t port, bool ipv6);
  // The endpoint bound to a local family and port (own endpoints first).
  [[nodiscard]] std::shared_ptr<CSnmpEndpoint> EndpointOf(const SockAddr &local);

  CSnmpTrapCatcher *catcher_;
  uint16_t target_ = 0;
  std::shared_ptr<CSnmpEndpoint> own_[2];  // IPv4, IPv6
  std::mutex listenersLock_;
  std::vector<Listener> listeners_;
  CTimerQueue<Datagram> queue_;  // at most kReceiveQueueLimit
};

}  // namespace conduit
