// Source mode: the own trap endpoints, the port listeners and the delivery
// of what they receive to the target session.
#include "traps/trap_sources.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/snmp_statistics.h"
#include "platform/trap_port.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"
#include "traps/trap_catcher.h"
#include "traps/trap_filter.h"

namespace conduit {

uint16_t TrapPort() {
  return kx::StandardTrapPort();
}

CTrapSources::CTrapSources(CSnmpTrapCatcher *catcher)
    : catcher_(catcher), queue_(kMsgDatagramQueued, kReceiveQueueLimit) {}

CTrapSources::~CTrapSources() {
  CloseSources();
  std::lock_guard lock(listenersLock_);
  for (Listener &listener : listeners_) listener.endpoint->Close();
  listeners_.clear();
}

std::shared_ptr<CSnmpEndpoint> CTrapSources::OpenUdp(uint32_t port, bool ipv6) {
  auto endpoint = std::make_shared<CSnmpEndpoint>();
  endpoint->SetOwner(this);
  std::string text = std::to_string(port);
  if (!endpoint->Open("udp", text.c_str(), nullptr, ipv6)) return nullptr;
  // What the endpoint hands along as the destination of every message: its
  // family, port and local address.
  SockAddr local{};
  char address[INET6_ADDRSTRLEN + 8] = {};
  uint32_t boundPort = 0;
  if (!endpoint->GetLocalAddress(address, sizeof address, &boundPort)) address[0] = '\0';
  if (ipv6) {
    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET6, address, &in6.sin6_addr) != 1) in6.sin6_addr = in6addr_any;
    std::memcpy(&local, &in6, sizeof in6);
  } else {
    sockaddr_in in4{};
    in4.sin_family = AF_INET;
    in4.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address, &in4.sin_addr) != 1) in4.sin_addr.s_addr = htonl(INADDR_ANY);
    std::memcpy(&local, &in4, sizeof in4);
  }
  endpoint->SetLocalTransportAddress(local);
  return endpoint;
}

bool CTrapSources::Start(int32_t *code) {
  *code = 0;
  std::vector<Ref<CSnmpSession>> sessions = AllSnmpSessions();
  if (sessions.empty()) {
    *code = SNMPAPI_TL_NOT_AVAILABLE;
    return false;
  }
  target_ = sessions.front()->Number();
  // A port that another program holds is passed over: the other endpoint serves.
  own_[1] = OpenUdp(TrapPort(), true);
  own_[0] = OpenUdp(TrapPort(), false);
  return true;
}

std::shared_ptr<CSnmpEndpoint> CTrapSources::EndpointOf(const SockAddr &local) {
  // An IPv4 address sits in the same storage with its own layout.
  bool ipv6 = local.sin6_family == AF_INET6;
  uint16_t port =
      ipv6 ? ntohs(local.sin6_port) : ntohs(reinterpret_cast<const sockaddr_in *>(&local)->sin_port);
  if (port == TrapPort() && own_[ipv6 ? 1 : 0]) return own_[ipv6 ? 1 : 0];
  uint32_t transport = ipv6 ? kKindIpv6 : kKindIpv4;
  std::lock_guard lock(listenersLock_);
  for (const Listener &listener : listeners_)
    if (listener.port == port && listener.transport == transport) return listener.endpoint;
  return nullptr;
}

bool CTrapSources::HasOwnEndpoint(bool ipv6) const {
  return own_[ipv6 ? 1 : 0] != nullptr;
}

void CTrapSources::CloseSources() {
  for (auto &endpoint : own_) {
    if (endpoint) endpoint->Close();
    endpoint.reset();
  }
}

void CTrapSources::OnEndpointReceive(const ReceivedDatagram &received, void *) {
  if (!catcher_->Delivering()) return;
  Datagram datagram;
  try {
    datagram.bytes.assign(received.bytes, received.bytes + received.length);
  } catch (const std::bad_alloc &) {
    return;
  }
  datagram.peer = received.peer;
  datagram.local = received.local;
  datagram.kind = received.domain;
  datagram.endpoint = EndpointOf(received.local);
  // The timer thread cannot keep up: what does not fit is dropped, counted.
  if (!queue_.Add(std::move(datagram))) EngineStatistics().Add(kStatDatagramQueueDrops);
}

void CTrapSources::DeliverDatagrams() {
  Datagram datagram;
  while (queue_.Take(&datagram)) {
    // The target session decodes the message, answers an inform and queues
    // the notification; once it is closed, what arrives is dropped.
    Ref<CSnmpSession> target = FindSnmpSession(target_);
    if (!target || !catcher_->Delivering()) continue;
    target->ReceiveCaughtDatagram(datagram.bytes.data(), static_cast<uint32_t>(datagram.bytes.size()),
                                  datagram.peer, datagram.local, datagram.kind, datagram.endpoint);
  }
}

bool CTrapSources::AddPortListener(uint32_t port, uint32_t transport, int32_t *code) {
  std::shared_ptr<CSnmpEndpoint> endpoint;
  if (transport == kKindIpv4 || transport == kKindIpv6) endpoint = OpenUdp(port, transport == kKindIpv6);
  if (!endpoint) {
    *code = SNMPAPI_TL_IN_USE;
    return false;
  }
  std::lock_guard lock(listenersLock_);
  listeners_.push_back(Listener{port, transport, std::move(endpoint)});
  return true;
}

bool CTrapSources::RemovePortListener(uint32_t port, uint32_t transport, int32_t *code) {
  std::shared_ptr<CSnmpEndpoint> endpoint;
  {
    std::lock_guard lock(listenersLock_);
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->port == port && it->transport == transport) {
        endpoint = std::move(it->endpoint);
        listeners_.erase(it);
        break;
      }
    }
  }
  if (!endpoint) {
    *code = kRegistrationRefused;
    return false;
  }
  endpoint->Close();
  return true;
}

// ---- the catcher's source-mode operations ----

bool CSnmpTrapCatcher::StartSourceMode(int32_t *code) {
  std::lock_guard starting(startLock_);
  *code = 0;
  if (started_) return true;
  sourceMode_ = true;
  // Made before the hook is in place: the timer thread reads it from then on.
  if (!sources_) sources_ = std::make_unique<CTrapSources>(this);
  if (std::shared_ptr<CSnmpTimer> timer = EngineTimer()) timer->SetMessageHook(this);
  if (!sources_->Start(code)) {
    Stop();
    return false;
  }
  started_ = true;
  return true;
}

bool CSnmpTrapCatcher::AddPortListener(uint32_t port, uint32_t transport, int32_t *code) {
  if (!sources_) sources_ = std::make_unique<CTrapSources>(this);
  return sources_->AddPortListener(port, transport, code);
}

bool CSnmpTrapCatcher::RemovePortListener(uint32_t port, uint32_t transport, int32_t *code) {
  if (!sources_) {
    *code = kRegistrationRefused;
    return false;
  }
  return sources_->RemovePortListener(port, transport, code);
}

}  // namespace conduit
