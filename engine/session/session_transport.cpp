// A session's transports: its datagram endpoints per address family, their
// socket options, the listening endpoints of its entities and its
// connections to TCP peers.
#include <arpa/inet.h>

#include <cstring>

#include "core/engine_state.h"
#include "core/snmp_entity.h"
#include "session/snmp_session.h"

namespace conduit {

namespace {

// The endpoint's own socket address, handed along with every message it
// receives (the destination of received messages).
void FillLocalTransport(CSnmpEndpoint &ep, bool ipv6, const char *text, uint32_t port) {
  SockAddr addr{};
  if (MakeSocketAddress(ipv6 ? korinex::kxwsock6::kFamilyIpv6 : korinex::kxwsock6::kFamilyIpv4, text,
                        static_cast<uint16_t>(port), &addr))
    ep.SetLocalTransportAddress(addr);
}

// Reads an endpoint's local address into the session and the endpoint.
void ReadLocalAddress(CSnmpSession &session, CSnmpEndpoint &ep, InterfaceKind kind) {
  char text[64] = {};
  uint32_t port = 0;
  if (!ep.GetLocalAddress(text, kind == InterfaceKind::kIpv4 ? 24 : 64, &port)) return;
  session.SetLocalAddress(kind, text);
  session.SetEndpointPort(kind, port);
  FillLocalTransport(ep, kind == InterfaceKind::kIpv6, text, port);
}

}  // namespace

CSnmpEndpoint *CSnmpSession::Endpoint(InterfaceKind kind) {
  return endpoints_[static_cast<int>(kind)].get();
}

bool CSnmpSession::EndpointAddress(InterfaceKind kind, SockAddr *address) {
  if (Endpoint(kind) == nullptr || kind == InterfaceKind::kIpx) return false;
  uint32_t port = EndpointPort(kind);
  return port != 0 && MakeSocketAddress(kind == InterfaceKind::kIpv6 ? korinex::kxwsock6::kFamilyIpv6
                                                                     : korinex::kxwsock6::kFamilyIpv4,
                                        LocalAddress(kind).c_str(), static_cast<uint16_t>(port), address);
}

void CSnmpSession::OpenEndpoints() {
  if (flags_ & SNMPAPI_OPEN_NONE) return;
  int32_t code = 0;
  SelectInterface(InterfaceKind::kIpv4, nullptr, false, &code);
  if (flags_ & SNMPAPI_OPEN_IPV6) SelectInterface(InterfaceKind::kIpv6, nullptr, false, &code);
  if (flags_ & SNMPAPI_OPEN_IPX) SelectInterface(InterfaceKind::kIpx, nullptr, false, &code);
}

void CSnmpSession::SelectInterface(InterfaceKind kind, const char *text, bool reopen, int32_t *code) {
  *code = 0;
  if ((flags_ & kNotifyBits) == 0) return;
  auto &ep = endpoints_[static_cast<int>(kind)];
  if (reopen && ep) ep->Close();
  if (!ep) ep = std::make_unique<CSnmpEndpoint>();
  ep->SetOwner(this);
  std::optional<std::string> chosen;
  if (text) {
    chosen = text;
  } else {
    chosen = Engine().DefaultInterface(kind);
  }
  bool ipv6 = kind == InterfaceKind::kIpv6;
  const char *name = kind == InterfaceKind::kIpx ? "ipx" : "udp";
  if (ep->Open(name, nullptr, chosen ? chosen->c_str() : nullptr, ipv6)) {
    SetTransportUsable(kind, true);
  } else {
    // Only a family the system does not support makes the transport unusable.
    if (ep->GetLastSocketError() == 10047) SetTransportUsable(kind, false);
    return;
  }
  if (kind == InterfaceKind::kIpx) return;
  ReadLocalAddress(*this, *ep, kind);
  SetMaxMessageSize(ep->MaxMessageSize());
}

void CSnmpSession::CloseEndpoints() {
  for (auto &ep : endpoints_)
    if (ep) ep->Close();
  // The endpoints that this session's entities listen on deliver to the
  // session, and an entity can outlive it in another holder's hands: they
  // let the session go now, after the deliveries in flight.
  std::vector<std::shared_ptr<CSnmpEndpoint>> listening;
  ForEachEntity([&](CSnmpEntity *entity) {
    if (std::shared_ptr<CSnmpEndpoint> ep = ListeningEndpoint(*entity)) listening.push_back(std::move(ep));
  });
  for (const auto &ep : listening) ep->DetachOwner(this);
}

bool CSnmpSession::GetEndpointOption(uint32_t kind, int level, int option, void *value, uint32_t *length,
                                     int32_t *code) {
  if (kind < 1 || kind > 3) {
    *code = SNMPAPI_TL_NOT_SUPPORTED;
    return false;
  }
  InterfaceKind which = kind == 1   ? InterfaceKind::kIpv4
                        : kind == 2 ? InterfaceKind::kIpx
                                    : InterfaceKind::kIpv6;
  CSnmpEndpoint *ep = Endpoint(which);
  if (!ep) {
    *code = SNMPAPI_TL_NOT_INITIALIZED;
    return false;
  }
  return ep->GetSockOpt(level, option, value, length, code);
}

bool CSnmpSession::SetEndpointOption(uint32_t kind, int level, int option, const void *value, uint32_t length,
                                     int32_t *code) {
  if (kind < 1 || kind > 3) {
    *code = SNMPAPI_TL_NOT_SUPPORTED;
    return false;
  }
  InterfaceKind which = kind == 1   ? InterfaceKind::kIpv4
                        : kind == 2 ? InterfaceKind::kIpx
                                    : InterfaceKind::kIpv6;
  CSnmpEndpoint *ep = Endpoint(which);
  if (!ep) {
    *code = SNMPAPI_TL_NOT_INITIALIZED;
    return false;
  }
  return ep->SetSockOpt(level, option, value, length, code);
}

bool CSnmpSession::Listen(CSnmpEntity *entity, uint32_t status, const char *interfaceText, int32_t *code) {
  *code = 0;
  if (status != SNMPAPI_ON) {
    (void)entity->ReplaceListeningEndpoint(nullptr);
    return true;
  }
  InterfaceKind kind;
  switch (entity->Kind()) {
    case kKindIpv4:
      kind = InterfaceKind::kIpv4;
      break;
    case kKindIpv6:
      kind = InterfaceKind::kIpv6;
      break;
    case kKindIpx:
      kind = InterfaceKind::kIpx;
      break;
    default:
      *code = SNMPAPI_TL_NOT_SUPPORTED;
      return false;
  }
  std::optional<std::string> text =
      interfaceText ? std::optional<std::string>(interfaceText) : Engine().DefaultInterface(kind);
  std::string port = std::to_string(entity->Port());
  (void)entity->ReplaceListeningEndpoint(nullptr);
  auto ep = std::make_shared<CSnmpEndpoint>();
  ep->SetOwner(this);
  ep->SetListeningEntity(entity);
  bool ipv6 = kind == InterfaceKind::kIpv6;
  uint32_t domain = entity->TransportDomain();
  bool opened;
  if (domain == kDomainTls || domain == kDomainDtls) {
    // A secure listener binds to the given interface, else to the entity's
    // own address, and serves peers with the entity's TLS settings.
    if (kind == InterfaceKind::kIpx) {
      *code = SNMPAPI_TL_NOT_AVAILABLE;
      return false;
    }
    std::string local = interfaceText ? std::string(interfaceText) : std::string(entity->AddressText());
    ep->SetTlsSettings(entity->Tls());
    opened =
        ep->OpenDomain(nullptr, 0, static_cast<int32_t>(domain), 600, local.c_str(), entity->Port(), ipv6) &&
        ep->Listen();
  } else {
    opened = ep->Open(kind == InterfaceKind::kIpx ? "ipx" : "udp", port.c_str(),
                      text ? text->c_str() : nullptr, ipv6);
  }
  if (!opened) {
    *code = SNMPAPI_TL_NOT_AVAILABLE;
    return false;
  }
  if (kind != InterfaceKind::kIpx) ReadLocalAddress(*this, *ep, kind);
  (void)entity->ReplaceListeningEndpoint(std::move(ep));
  return true;
}

// ---- connections ----

std::string ConnectionIdentity(const CSnmpEntity &entity) {
  uint32_t domain = entity.TransportDomain();
  const TlsSettings &s = entity.Tls();
  if ((domain != kDomainTls && domain != kDomainDtls) || s.localCertificate.empty()) return {};
  std::string id;
  // Each field with its length ahead of it, so different settings never
  // give the same text.
  auto put = [&id](const std::string &text) {
    id += std::to_string(text.size());
    id += ':';
    id += text;
  };
  put(s.localCertificate);
  put(std::to_string(s.certificateFormat));
  put(s.privateKeyPassword);
  put(s.privateKey);
  put(std::to_string(s.privateKeyFormat));
  put(s.trustedAuthorities);
  put(std::to_string(s.authoritiesKind));
  for (size_t i = 0; i < s.peerItems.size(); ++i) {
    put(std::to_string(i < s.peerItemKinds.size() ? s.peerItemKinds[i] : 0));
    put(s.peerItems[i]);
  }
  return id;
}

void CSnmpSession::DropConnection(const std::string &address, uint32_t port, uint32_t domain,
                                  const std::string *identity) {
  std::vector<std::shared_ptr<CSnmpEndpoint>> dropped;
  {
    std::lock_guard<std::recursive_mutex> g(connectionsLock_);
    if (identity) {
      auto it = connections_.find(ConnectionKey{address, port, domain, *identity});
      if (it != connections_.end()) {
        dropped.push_back(std::move(it->second));
        connections_.erase(it);
      }
    } else {
      // The connections to the peer whose socket closed; one that a send
      // has opened again meanwhile stays.
      for (auto it = connections_.lower_bound(ConnectionKey{address, port, domain, std::string()});
           it != connections_.end() && std::get<0>(it->first) == address && std::get<1>(it->first) == port &&
           std::get<2>(it->first) == domain;) {
        if (it->second->HasSocket()) {
          ++it;
          continue;
        }
        dropped.push_back(std::move(it->second));
        it = connections_.erase(it);
      }
    }
  }
  // Let go with the lock released: closing waits for the endpoint's
  // callbacks, which may be waiting for the lock.
  ReleaseConnections(std::move(dropped));
}

void CSnmpSession::CloseConnections() {
  std::map<ConnectionKey, std::shared_ptr<CSnmpEndpoint>> all;
  {
    std::lock_guard<std::recursive_mutex> g(connectionsLock_);
    all.swap(connections_);
  }
  std::vector<std::shared_ptr<CSnmpEndpoint>> released;
  for (auto &entry : all) released.push_back(std::move(entry.second));
  ReleaseConnections(std::move(released));
}

void CSnmpSession::ReleaseConnections(std::vector<std::shared_ptr<CSnmpEndpoint>> connections) {
  // Each connection is closed and no longer delivers to this session once
  // the callbacks of other threads are over. A connection whose callback
  // this thread is in (the application closes its session when told of an
  // answer) may still hold more answers of the same read: that callback
  // keeps the endpoint until it returns, and delivers them to no one.
  for (const auto &ep : connections) ep->DetachOwner(this);
  connections.clear();
}

void CSnmpSession::OnConnectionClosed(const std::string &address, uint32_t port, int32_t kind) {
  DropConnection(address, port, static_cast<uint32_t>(kind), nullptr);
}

void CSnmpSession::OnPeerAwaitsConfirmation(const std::string &, uint32_t) {
  // No request is behind it: the application learns of the peer with no
  // request identifier and reads its texts by the peer's address and port.
  Notify(110, 0);
}

void CSnmpSession::OnStreamDropped() {
  statistics_.Add(kStatStreamsDropped);
  EngineStatistics().Add(kStatStreamsDropped);
}

bool CSnmpSession::ConnectionLocalAddress(const CSnmpEntity &peer, std::string *address, uint32_t *port) {
  const uint32_t domain = peer.TransportDomain();
  if (domain != kDomainTcp && domain != kDomainTls) return false;
  const std::string to = peer.ResolvedAddress().empty() ? peer.AddressText() : peer.ResolvedAddress();
  ConnectionKey key{to, peer.Port() ? peer.Port() : kAgentPort, domain, ConnectionIdentity(peer)};
  // Asked while messages are recorded, perhaps on an I/O thread that a
  // sender holding the lock waits for: never waited on.
  std::unique_lock<std::recursive_mutex> g(connectionsLock_, std::try_to_lock);
  if (!g.owns_lock()) return false;
  auto it = connections_.find(key);
  if (it == connections_.end()) return false;
  char text[64] = {};
  if (!it->second->GetLocalAddress(text, sizeof text, port)) return false;
  *address = text;
  return true;
}

bool CSnmpSession::SendOverConnection(CSnmpEntity *source, CSnmpEntity *destination, const uint8_t *message,
                                      uint32_t length, uint32_t requestId, bool *pending,
                                      std::pair<std::string, uint32_t> *local) {
  *pending = false;
  if (std::shared_ptr<CSnmpEndpoint> listening = source ? ListeningEndpoint(*source) : nullptr) {
    CSnmpEndpoint &ep = *listening;
    // A secure listener answers over the connection (TLS) or the peer
    // (DTLS) that the request came from.
    if (ep.IsListening())
      (void)ep.Reply(message, length, destination->AddressText(), destination->Port());
    else
      (void)ep.Send(message, length, destination->AddressText(), destination->Port(), requestId);
    return true;
  }
  std::string address =
      destination->ResolvedAddress().empty() ? destination->AddressText() : destination->ResolvedAddress();
  uint32_t port = destination->Port() ? destination->Port() : kAgentPort;
  uint32_t domain = destination->TransportDomain();
  // Entities with other TLS settings never share a secure connection: the
  // peer knows this side by the certificate, and the handshake judged the
  // peer by the trust of the entity that opened it.
  ConnectionKey key{address, port, domain, ConnectionIdentity(*destination)};
  // Held across the send: a connection closing on its I/O thread meanwhile
  // waits here before it removes the endpoint.
  std::lock_guard<std::recursive_mutex> g(connectionsLock_);
  CSnmpEndpoint *ep = nullptr;
  auto it = connections_.find(key);
  if (it == connections_.end() && std::get<3>(key).empty() &&
      (domain == kDomainTls || domain == kDomainDtls)) {
    // A message with no TLS settings of its own (the acknowledgement of an
    // Inform, a report to a peer that wrote over one of this session's
    // connections) goes over the connection the session has to that peer.
    auto first = connections_.lower_bound(key);
    if (first != connections_.end() && std::get<0>(first->first) == address &&
        std::get<1>(first->first) == port && std::get<2>(first->first) == domain)
      it = first;
  }
  if (it != connections_.end()) {
    ep = it->second.get();
  } else {
    auto created = std::make_shared<CSnmpEndpoint>();
    created->SetOwner(this);
    created->SetTlsSettings(destination->Tls());
    bool ipv6 = destination->Kind() == kKindIpv6;
    if (!created->OpenDomain(address.c_str(), port, static_cast<int32_t>(domain), 600000, nullptr, 0, ipv6))
      return false;
    ep = created.get();
    connections_[key] = std::move(created);
    if (domain != kDomainDtls && !ep->Connect()) {
      connections_.erase(key);
      return false;
    }
    // The connection's own address: the destination its answers are shown
    // with (without it they showed as IPv4 port 0).
    char text[64] = {};
    uint32_t localPort = 0;
    if (domain != kDomainDtls && ep->GetLocalAddress(text, sizeof text, &localPort))
      FillLocalTransport(*ep, ipv6, text, localPort);
  }
  if (domain == kDomainDtls) {
    (void)ep->Send(message, length, address.c_str(), port, requestId);
    *pending = true;
    return true;
  }
  if (domain == kDomainTcp) *pending = true;
  if (local != nullptr) {
    // Read before the message leaves: its answer may close the session.
    char text[64] = {};
    uint32_t localPort = 0;
    if (ep->GetLocalAddress(text, sizeof text, &localPort)) *local = {text, localPort};
  }
  (void)ep->SendConnected(message, length, requestId);
  return true;
}

}  // namespace conduit
