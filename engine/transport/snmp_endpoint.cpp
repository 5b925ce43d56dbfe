// Endpoints of the transport layer: opening sockets by protocol name or
// transport domain, sending or queueing until a connection is up, accepting
// connections and turning stream bytes back into whole SNMP messages.
#include "transport/snmp_endpoint.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <ctime>

#include "platform/clock.h"
#include "transport/sock_error.h"
#include "transport/tls_context_cache.h"
#include "transport/tls_link.h"
#include "transport/tls_peer_table.h"

namespace conduit {

namespace kx = korinex::kxwsock6;

namespace {

// How long a local or sending address found for a socket is used again.
constexpr int64_t kAddressCacheSeconds = 60;

// The lock and the registry are never destroyed: the library's unload
// handler closes endpoints after the process has begun running its exit
// handlers, when function-local statics may already be gone.
std::mutex &TransportLock() {
  static std::mutex *lock = new std::mutex;
  return *lock;
}

// Socket instance -> endpoint that owns it (under the transport lock).
std::map<SockHandle, CSnmpEndpoint *> &Registry() {
  static auto *registry = new std::map<SockHandle, CSnmpEndpoint *>;
  return *registry;
}

kx::CKXWSockEngine *gEngine = nullptr;
std::atomic<size_t> gMaxAccepted{CSnmpEndpoint::kMaxAcceptedConnections};

// Idle connections and cached addresses age by the monotonic clock: a wall
// clock set back would keep them for ever, one set forward would drop every
// accepted connection at the next housekeeping.
int64_t NowSeconds() {
  return static_cast<int64_t>(::kx::MonotonicMs() / 1000);
}

}  // namespace

struct CSnmpEndpoint::CallbackGate {
  std::mutex lock;
  std::condition_variable idle;
  int active = 0;
};

namespace {

// The gates of the endpoints whose callbacks this thread runs: a callback
// may destroy its own endpoint, which must not wait for that callback.
thread_local std::vector<const void *> tlInEndpointCallback;

// One callback on an endpoint, from the moment it found the endpoint; the
// gate outlives an endpoint that the callback destroyed.
class CallbackScope {
 public:
  explicit CallbackScope(std::shared_ptr<CSnmpEndpoint::CallbackGate> gate) : gate_(std::move(gate)) {
    if (gate_) tlInEndpointCallback.push_back(gate_.get());
  }
  CallbackScope(const CallbackScope &) = delete;
  CallbackScope &operator=(const CallbackScope &) = delete;
  ~CallbackScope() {
    if (!gate_) return;
    tlInEndpointCallback.pop_back();
    std::lock_guard<std::mutex> g(gate_->lock);
    if (--gate_->active == 0) gate_->idle.notify_all();
  }

 private:
  std::shared_ptr<CSnmpEndpoint::CallbackGate> gate_;
};

// The endpoint of a socket instance, with its callback counted as begun.
CSnmpEndpoint *FindEndpoint(SockHandle inst, std::shared_ptr<CSnmpEndpoint::CallbackGate> *gate) {
  std::lock_guard<std::mutex> g(TransportLock());
  auto it = Registry().find(inst);
  if (it == Registry().end()) return nullptr;
  *gate = it->second->Gate();
  std::lock_guard<std::mutex> counting((*gate)->lock);
  ++(*gate)->active;
  return it->second;
}

struct ProtocolEntry {
  uint32_t type;
  uint32_t protocol;
};

bool ProtocolByName(const char *name, ProtocolEntry *out) {
  if (!name) return false;
  if (std::strcmp(name, "udp") == 0)
    *out = {SOCK_DGRAM, kx::kProtoUdp};
  else if (std::strcmp(name, "tcp") == 0)
    *out = {SOCK_STREAM, kx::kProtoTcp};
  else if (std::strcmp(name, "ipx") == 0)
    *out = {SOCK_DGRAM, 1000};
  else if (std::strcmp(name, "spx") == 0)
    *out = {SOCK_SEQPACKET, 1257};
  else
    return false;
  return true;
}

ProtocolEntry ProtocolByDomain(int32_t domain) {
  switch (domain) {
    case kDomainUdp:
      return {SOCK_DGRAM, kx::kProtoUdp};
    case kDomainTcp:
      return {SOCK_STREAM, kx::kProtoTcp};
    case kDomainTls:
      return {SOCK_STREAM, kx::kProtoTls};
    case kDomainDtls:
      return {SOCK_DGRAM, kx::kProtoDtls};
    default:
      return {0, 0};
  }
}

}  // namespace

void CSnmpEndpoint::SetMaxAcceptedConnections(size_t limit) {
  gMaxAccepted = limit;
}

kx::CKXWSockEngine *GetSocketEngine() {
  std::lock_guard<std::mutex> g(TransportLock());
  if (!gEngine) {
    gEngine = new kx::CKXWSockEngine();
    gEngine->StartEngine();
  }
  return gEngine;
}

void ReleaseSocketEngine() {
  kx::CKXWSockEngine *engine;
  {
    std::lock_guard<std::mutex> g(TransportLock());
    engine = gEngine;
    gEngine = nullptr;
  }
  if (!engine) return;
  engine->StopEngine();
  delete engine;
  ReleaseTlsContexts();
}

uint32_t ResolvePort(const char *port, const char *protocol) {
  if (!port) return 0;
  servent se{};
  servent *res = nullptr;
  char buf[1024];
  if (getservbyname_r(port, protocol, &se, buf, sizeof buf, &res) == 0 && res)
    return ntohs(static_cast<uint16_t>(res->s_port));
  return static_cast<uint32_t>(std::strtoul(port, nullptr, 10));
}

bool MakeSocketAddress(uint32_t family, const char *address, uint16_t port, SockAddr *out) {
  uint32_t err = 0;
  if (family != kx::kFamilyIpv4 && family != kx::kFamilyIpv6) {
    std::memset(out, 0, sizeof *out);
    out->sin6_port = htons(port);
    return true;
  }
  return kx::MakeSockAddr(family, address, port, out, &err);
}

bool ParseIpxAddress(const char *text, uint8_t network[4], uint8_t node[6]) {
  if (!text || std::strlen(text) != 21) return false;
  char sep = text[8];
  if (sep != '-' && sep != '.' && sep != ':') return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  auto byteAt = [&](const char *p, uint8_t *out) {
    int hi = hex(p[0]), lo = hex(p[1]);
    if (hi < 0 || lo < 0) return false;
    *out = static_cast<uint8_t>(hi * 16 + lo);
    return true;
  };
  for (int i = 0; i < 4; ++i)
    if (!byteAt(text + 2 * i, &network[i])) return false;
  for (int i = 0; i < 6; ++i)
    if (!byteAt(text + 9 + 2 * i, &node[i])) return false;
  return true;
}

bool FormatIpxAddress(const uint8_t network[4], const uint8_t node[6], char *buffer, size_t size) {
  if (!buffer || size < 22) return false;
  std::snprintf(buffer, size, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x", network[0], network[1], network[2],
                network[3], node[0], node[1], node[2], node[3], node[4], node[5]);
  return true;
}

// ---- endpoint ----

CSnmpEndpoint::CSnmpEndpoint() : callbacks_(std::make_shared<CallbackGate>()) {}

CSnmpEndpoint::~CSnmpEndpoint() {
  Close();
  // No callback finds the endpoint any more; those that did finish first.
  int own = static_cast<int>(
      std::count(tlInEndpointCallback.begin(), tlInEndpointCallback.end(), callbacks_.get()));
  {
    std::unique_lock<std::mutex> g(callbacks_->lock);
    callbacks_->idle.wait(g, [&] { return callbacks_->active <= own; });
  }
  std::lock_guard<std::mutex> g(lock_);
  streams_.clear();
}

void CSnmpEndpoint::DetachOwner(const IEndpointOwner *owner) {
  if (owner_ == nullptr || owner_ != owner) return;
  Close();
  int own = static_cast<int>(
      std::count(tlInEndpointCallback.begin(), tlInEndpointCallback.end(), callbacks_.get()));
  {
    std::unique_lock<std::mutex> g(callbacks_->lock);
    callbacks_->idle.wait(g, [&] { return callbacks_->active <= own; });
  }
  owner_ = nullptr;
}

bool CSnmpEndpoint::Open(const char *protocol, const char *port, const char *localAddress, bool ipv6) {
  ipv6_ = ipv6;
  ready_ = 1;
  uint32_t p = port ? ResolvePort(port, protocol) : 0;
  ProtocolEntry entry{};
  if (!ProtocolByName(protocol, &entry)) return false;
  peerPort_ = 0;
  localPort_ = p;
  params_.family = ipv6 ? kx::kFamilyIpv6 : kx::kFamilyIpv4;
  params_.type = entry.type;
  params_.protocol = entry.protocol;
  params_.hasLocalAddress = localAddress != nullptr;
  params_.localAddress = localAddress ? localAddress : "";
  params_.localPort = static_cast<uint16_t>(p);
  params_.callback = &CSnmpEndpoint::EndpointCallback;
  params_.outputLimit = entry.protocol == kx::kProtoUdp ? kDatagramOutputLimit : kOutputLimit;
  params_.idleLimit = static_cast<int32_t>(idleLimit_);
  return OpenSocket();
}

bool CSnmpEndpoint::OpenDomain(const char *peerAddress, uint32_t peerPort, int32_t domain, uint32_t idleLimit,
                               const char *localAddress, uint32_t localPort, bool ipv6) {
  ipv6_ = ipv6;
  kind_ = domain;
  idleLimit_ = idleLimit;
  if (domain == kDomainUdp) ready_ = 1;
  peerPort_ = peerPort;
  localPort_ = localPort;
  uint32_t family = ipv6 ? kx::kFamilyIpv6 : kx::kFamilyIpv4;
  if (peerAddress) {
    peerText_ = peerAddress;
    if (!MakeSocketAddress(family, peerAddress, static_cast<uint16_t>(peerPort), &peerAddr_)) return false;
  }
  ProtocolEntry entry = ProtocolByDomain(domain);
  if (domain == kDomainTls || domain == kDomainDtls) {
    // Secure endpoints take their context from the cache, whether they
    // connect to a peer or listen for peers; either side shows its own
    // certificate, so it needs one with its key.
    if (tlsSettings_.localCertificate.empty() || tlsSettings_.privateKey.empty()) {
      openError_ = kx::kErrTlsSetup;
      return false;
    }
    tlsContext_ = TlsContextFor(tlsSettings_, entry.protocol);
    if (!tlsContext_) {
      openError_ = kx::kErrTlsSetup;
      return false;
    }
  }
  params_.family = family;
  params_.type = entry.type;
  params_.protocol = entry.protocol;
  params_.hasLocalAddress = localAddress != nullptr;
  params_.localAddress = localAddress ? localAddress : "";
  params_.localPort = static_cast<uint16_t>(localPort);
  params_.callback = &CSnmpEndpoint::EndpointCallback;
  params_.outputLimit = entry.protocol == kx::kProtoUdp ? kDatagramOutputLimit : kOutputLimit;
  params_.idleLimit = static_cast<int32_t>(idleLimit);
  if (!OpenSocket()) return false;
  // A DTLS endpoint has no connect of its own: its handshake starts now.
  if (domain == kDomainDtls && peerAddress && !Connect()) {
    CloseSocket();
    openError_ = kx::kErrTlsSetup;
    return false;
  }
  return true;
}

bool CSnmpEndpoint::OpenSocket() {
  // A send on another thread may find the socket gone at the same moment:
  // one of them opens it, and none opens it once Close has begun.
  std::lock_guard<std::mutex> open(openLock_);
  if (HasSocket()) return true;
  if (!params_.callback) return false;
  kx::CKXWSockEngine *engine = GetSocketEngine();
  uint32_t err = 0;
  SockHandle h =
      tlsContext_ ? engine->OpenTlsInstance(params_, tlsContext_, &err) : engine->OpenInstance(params_, &err);
  if (h == kx::kNoSocket) {
    openError_ = err;
    return false;
  }
  openError_ = -1;
  {
    std::lock_guard<std::mutex> g(TransportLock());
    Registry()[h] = this;
    if (main_.load() == kx::kNoSocket) main_ = h;
  }
  (void)GetMaxMessageSize(&maxMessageSize_);
  return true;
}

void CSnmpEndpoint::CloseSocket() {
  SockHandle h;
  {
    std::lock_guard<std::mutex> g(TransportLock());
    h = main_.exchange(kx::kNoSocket);
    if (h != kx::kNoSocket) Registry().erase(h);
  }
  if (h != kx::kNoSocket) {
    {
      std::lock_guard<std::mutex> g(lock_);
      streams_.erase(h);
    }
    if (gEngine) GetSocketEngine()->CloseInstance(h, 1);
  }
  DiscardPending();
  if (kind_ != kDomainUdp) ready_ = 0;
}

void CSnmpEndpoint::Close() {
  // Cleared first, under the lock that opening takes, so that a send racing
  // this close cannot open a socket again once it is closed.
  {
    std::lock_guard<std::mutex> open(openLock_);
    params_.callback = nullptr;
    params_.localAddress.clear();
    params_.hasLocalAddress = false;
  }
  CloseSocket();
  // Connections accepted on this endpoint go with it, so that none of their
  // descriptors outlives the endpoint and none of their events finds it gone.
  std::vector<SockHandle> accepted;
  {
    std::lock_guard<std::mutex> g(lock_);
    for (auto &c : connectionPeers_) accepted.push_back(c.first);
  }
  for (SockHandle h : accepted) {
    ForgetConnection(h);
    if (gEngine) GetSocketEngine()->CloseInstance(h, 1);
  }
  DiscardPending();
}

void CSnmpEndpoint::Queue(const uint8_t *bytes, uint32_t length, const char *address, uint32_t port,
                          uint32_t requestId) {
  if (!bytes || length == 0) return;
  PendingMessage m;
  m.bytes.assign(bytes, bytes + length);
  if (address) m.address = address;
  m.port = port;
  m.requestId = requestId;
  pending_.push_back(std::move(m));
}

int CSnmpEndpoint::Send(const uint8_t *bytes, uint32_t length, const char *address, uint32_t port,
                        uint32_t requestId) {
  return Send(bytes, length, address, SockAddr{}, port, requestId);
}

int CSnmpEndpoint::Send(const uint8_t *bytes, uint32_t length, const char *address, const SockAddr &binary,
                        uint32_t port, uint32_t requestId) {
  if (!HasSocket()) {
    if (!OpenSocket()) return 0;
    // A DTLS connection opened again starts its handshake at once, as at
    // its first open; its messages wait for it.
    if (kind_ == kDomainDtls && !peerText_.empty() && !Connect()) return 0;
  }
  if (ready_.load() == 0) {
    // Checked and queued under the pending lock, so that a connection coming
    // up meanwhile cannot flush the queue just before this message joins it.
    // A ready endpoint (every datagram endpoint) needs no lock to send.
    std::lock_guard<std::mutex> g(pendingLock_);
    if (!ready_) {
      Queue(bytes, length, address ? address : "", port, requestId);
      return 0;
    }
  }
  return SendOnSocket(bytes, length, address, binary, port);
}

int CSnmpEndpoint::SendOnSocket(const uint8_t *bytes, uint32_t length, const char *address,
                                const SockAddr &binary, uint32_t port) {
  SockHandle h = main_.load();
  if (h == kx::kNoSocket) return 0;
  if (binary.sin6_family == (ipv6_ ? AF_INET6 : AF_INET) && kind_ == kDomainUdp)
    return GetSocketEngine()->SendInstanceToAddress(h, bytes, static_cast<int32_t>(length), binary,
                                                    static_cast<int32_t>(port));
  return GetSocketEngine()->SendInstanceTo(h, bytes, static_cast<int32_t>(length), address,
                                           static_cast<int32_t>(port));
}

int CSnmpEndpoint::SendConnected(const uint8_t *bytes, uint32_t length, uint32_t requestId) {
  if (!HasSocket()) {
    if (!OpenSocket()) return 0;
    if (kind_ == kDomainTcp || kind_ == kDomainTls) {
      {
        std::lock_guard<std::mutex> g(pendingLock_);
        if (!ready_) Queue(bytes, length, nullptr, 0, requestId);
      }
      if (!Connect()) return 0;
      return 0;
    }
  }
  {
    std::lock_guard<std::mutex> g(pendingLock_);
    if (!ready_) {
      Queue(bytes, length, nullptr, 0, requestId);
      return 0;
    }
  }
  return SendOnConnection(bytes, length);
}

int CSnmpEndpoint::SendOnConnection(const uint8_t *bytes, uint32_t length) {
  SockHandle h = main_.load();
  if (h == kx::kNoSocket) return 0;
  return GetSocketEngine()->SendInstance(h, bytes, static_cast<int32_t>(length));
}

bool CSnmpEndpoint::Connect() {
  SockHandle h = main_.load();
  if (h == kx::kNoSocket) return false;
  return GetSocketEngine()->ConnectInstance(h, peerText_.c_str(), static_cast<int32_t>(peerPort_)) == 1;
}

bool CSnmpEndpoint::Listen() {
  SockHandle h = main_.load();
  if (h == kx::kNoSocket) return false;
  if (GetSocketEngine()->ListenInstance(h) != 1) return false;
  // A listener answers its peers at once; it has no connection to wait for.
  listening_ = true;
  ready_ = 1;
  return true;
}

int CSnmpEndpoint::Reply(const uint8_t *bytes, uint32_t length, const char *address, uint32_t port) {
  if (kind_ == kDomainDtls) {
    ready_ = 1;
    return Send(bytes, length, address, port, 0);
  }
  SockAddr peer{};
  if (!MakeSocketAddress(params_.family, address, static_cast<uint16_t>(port), &peer)) return 0;
  SockHandle conn = kx::kNoSocket;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = connections_.find(KeyOf(peer));
    if (it == connections_.end()) return 0;
    conn = it->second;
    lastUse_[conn] = NowSeconds();
  }
  return GetSocketEngine()->SendInstance(conn, bytes, static_cast<int32_t>(length));
}

void CSnmpEndpoint::FlushPending() {
  // The endpoint turns ready under the queue's lock once the queue is empty:
  // a message sent while the queue is still going out joins its end, where
  // it would otherwise overtake the messages queued before it.
  for (;;) {
    PendingMessage m;
    {
      std::lock_guard<std::mutex> g(pendingLock_);
      if (pending_.empty()) {
        ready_ = 1;
        return;
      }
      m = std::move(pending_.front());
      pending_.pop_front();
    }
    if (!m.address.empty())
      (void)SendOnSocket(m.bytes.data(), static_cast<uint32_t>(m.bytes.size()), m.address.c_str(), SockAddr{},
                         m.port);
    else
      (void)SendOnConnection(m.bytes.data(), static_cast<uint32_t>(m.bytes.size()));
  }
}

void CSnmpEndpoint::DiscardPending() {
  std::deque<PendingMessage> drop;
  std::lock_guard<std::mutex> g(pendingLock_);
  ready_ = 1;
  drop.swap(pending_);
}

size_t CSnmpEndpoint::PendingCount() {
  std::lock_guard<std::mutex> g(pendingLock_);
  return pending_.size();
}

size_t CSnmpEndpoint::AcceptedCount() {
  std::lock_guard<std::mutex> g(lock_);
  return connections_.size();
}

bool CSnmpEndpoint::GetLocalAddress(char *buffer, size_t size, uint32_t *port) {
  SockHandle h = main_.load();
  if (h == kx::kNoSocket || !buffer || size == 0) return false;
  AddressCache &cache = ipv6_ ? cacheV6_ : cacheV4_;
  int64_t now = NowSeconds();
  {
    std::lock_guard<std::mutex> g(TransportLock());
    if (now <= cache.time + kAddressCacheSeconds && !cache.text.empty() && cache.text.size() < size) {
      std::memcpy(buffer, cache.text.c_str(), cache.text.size() + 1);
      if (port) *port = cache.port;
      return true;
    }
  }
  int32_t bufSize = static_cast<int32_t>(size);
  int32_t p = 0;
  int ok = GetSocketEngine()->GetInstanceLocalAddress(h, buffer, &bufSize, &p);
  std::lock_guard<std::mutex> g(TransportLock());
  if (ok) {
    cache.time = now;
    cache.text = buffer;
    cache.port = static_cast<uint32_t>(p);
    if (port) *port = cache.port;
  } else {
    cache = AddressCache{};
  }
  return ok != 0;
}

bool CSnmpEndpoint::SendingAddress(const std::string &peer, std::string *text, uint32_t *port) {
  SockHandle h = main_.load();
  if (h == kx::kNoSocket) return false;
  // Working the address out asks the system with a socket of its own; the
  // answer is kept for a peer as long as the local address is.
  const int64_t now = NowSeconds();
  {
    std::lock_guard<std::mutex> g(TransportLock());
    const SendingCache &c = sendingCache_;
    if (c.socket == h && c.peer == peer && now <= c.time + kAddressCacheSeconds) {
      *text = c.text;
      *port = c.port;
      return true;
    }
  }
  int32_t bound = 0;
  if (!GetSocketEngine()->Local()->GetInstanceSendingAddress(h, peer.c_str(), text, &bound)) return false;
  *port = static_cast<uint32_t>(bound);
  std::lock_guard<std::mutex> g(TransportLock());
  sendingCache_ = SendingCache{h, peer, *text, now, *port};
  return true;
}

bool CSnmpEndpoint::GetMaxMessageSize(uint32_t *size) {
  // The largest datagram that UDP carries over the endpoint's family.
  uint32_t largest = ipv6_ ? kMaxUdpPayloadIpv6 : kMaxUdpPayloadIpv4;
  *size = std::max<uint32_t>(largest, kDefaultMessageSize);
  return true;
}

bool CSnmpEndpoint::SetSockOpt(int level, int option, const void *value, uint32_t length, int32_t *error) {
  SockHandle h = main_.load();
  if (h == kx::kNoSocket) {
    *error = 100;
    return false;
  }
  kx::CKXWSockEngine *engine = GetSocketEngine();
  if (engine->SetInstanceSockOpt(h, level, option, value, length) != 0) {
    *error = static_cast<int32_t>(engine->GetInstanceLastError(h));
    return false;
  }
  *error = 0;
  return true;
}

bool CSnmpEndpoint::GetSockOpt(int level, int option, void *value, uint32_t *length, int32_t *error) {
  SockHandle h = main_.load();
  if (h == kx::kNoSocket) {
    *error = 100;
    return false;
  }
  kx::CKXWSockEngine *engine = GetSocketEngine();
  socklen_t len = *length;
  if (engine->GetInstanceSockOpt(h, level, option, value, &len) != 0) {
    *error = static_cast<int32_t>(engine->GetInstanceLastError(h));
    return false;
  }
  *length = len;
  *error = 0;
  return true;
}

int64_t CSnmpEndpoint::GetLastSocketError() {
  SockHandle h = main_.load();
  if (h == kx::kNoSocket) return openError_;
  return GetSocketEngine()->GetInstanceLastError(h);
}

CSnmpEndpoint::ConnectionKey CSnmpEndpoint::KeyOf(const SockAddr &peer) const {
  return ConnectionKey{kx::SockAddrText(peer), peer.sin6_port, kind_};
}

void CSnmpEndpoint::ForgetConnection(SockHandle inst) {
  {
    std::lock_guard<std::mutex> g(TransportLock());
    Registry().erase(inst);
  }
  std::lock_guard<std::mutex> g(lock_);
  streams_.erase(inst);
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->second == inst) {
      connections_.erase(it);
      break;
    }
  }
  connectionPeers_.erase(inst);
  lastUse_.erase(inst);
}

void CSnmpEndpoint::DropIdleConnections(int64_t limitSeconds) {
  std::vector<SockHandle> idle;
  int64_t cutoff = NowSeconds() - limitSeconds;
  {
    std::lock_guard<std::mutex> g(lock_);
    for (auto &u : lastUse_)
      if (u.second < cutoff) idle.push_back(u.first);
  }
  for (SockHandle h : idle) {
    // The graceful close reports the close event, which forgets the
    // connection; forgetting it here as well covers an instance whose
    // events are already shut off.
    GetSocketEngine()->CloseInstance(h, 0);
    ForgetConnection(h);
    GetSocketEngine()->CloseInstance(h, 1);
  }
}

// ---- events ----

int CSnmpEndpoint::EndpointCallback(SockHandle inst, uint32_t event, uint32_t number, const void *bytes,
                                    const SockAddr *peer, const SockAddr *local) {
  if (event == kx::kEventAccept) {
    // Accepted and registered under the transport lock, so that the new
    // connection's first data cannot look for its endpoint before it is known.
    std::lock_guard<std::mutex> g(TransportLock());
    auto it = Registry().find(inst);
    if (it == Registry().end() || it->second->kind_ == kDomainUdp || !bytes) return 0;
    CSnmpEndpoint *ep = it->second;
    {
      // A full listener turns the connection away (the engine shuts it down).
      std::lock_guard<std::mutex> g2(ep->lock_);
      if (ep->connectionPeers_.size() >= gMaxAccepted.load()) return 0;
    }
    SockHandle conn = gEngine ? gEngine->AcceptInstance(inst, static_cast<int>(number)) : kx::kNoSocket;
    if (conn == kx::kNoSocket) return 0;
    const SockAddr &from = *static_cast<const SockAddr *>(bytes);
    Registry()[conn] = ep;
    std::lock_guard<std::mutex> g2(ep->lock_);
    ep->connections_[ep->KeyOf(from)] = conn;
    ep->connectionPeers_[conn] = from;
    ep->lastUse_[conn] = NowSeconds();
    return 1;
  }
  std::shared_ptr<CallbackGate> gate;
  CSnmpEndpoint *ep = FindEndpoint(inst, &gate);
  if (!ep) return 1;
  CallbackScope scope(std::move(gate));
  switch (event) {
    case kx::kEventConnected:
      if (ep->kind_ == kDomainTcp) ep->FlushPending();
      break;
    case kx::kEventHandshakeDone:
      // A listener keeps what it learned of each accepted client, as a
      // client keeps it of its agent; a DTLS server reports its peers'
      // handshakes with their address.
      if (ep->listening_) {
        ep->OnClientAccepted(inst, peer);
      } else if (inst == ep->main_.load() && !peer) {
        (void)ep->StoreAgentTexts(inst);
        ep->FlushPending();
      }
      break;
    case kx::kEventData: {
      // The answer to a delivered message may drop the last other reference
      // to a shared endpoint (a listener closed meanwhile) while the
      // endpoint still has messages of the same read to deliver: it stays
      // alive until the whole read is delivered.
      const std::shared_ptr<CSnmpEndpoint> keep = ep->weak_from_this().lock();
      ep->OnData(inst, static_cast<const uint8_t *>(bytes), number, peer, local);
      break;
    }
    case kx::kEventError:
      if (inst == ep->main_.load() && peer && ep->listening_) {
        // One peer of a DTLS server failed; the server goes on.
        if (number == kx::kErrTlsPeerRefused) ep->OnClientRefused(inst, peer);
      } else if (inst == ep->main_.load()) {
        ep->ready_ = 0;
        if (ep->tlsContext_) {
          ep->OnSecureError(inst, number);  // may destroy the endpoint
          break;
        }
        ep->OnTransportError();
      } else {
        // A failed accepted connection ends that connection only.
        if (number == kx::kErrTlsPeerRefused || number == kx::kErrTlsPeerUntrusted)
          ep->OnClientRefused(inst, nullptr);
        ep->OnClosed(inst);
      }
      break;
    case kx::kEventClosed:
      ep->OnClosed(inst);
      break;
    default:
      break;
  }
  return 1;
}

void CSnmpEndpoint::OnData(SockHandle inst, const uint8_t *bytes, uint32_t length, const SockAddr *peer,
                           const SockAddr * /*local*/) {
  Ref<CSnmpEntity> listener;
  if (!HoldListener(&listener)) return;
  SockAddr from{};
  bool known = false;
  if (peer) {
    from = *peer;
    known = true;
  } else {
    std::lock_guard<std::mutex> g(lock_);
    auto it = connectionPeers_.find(inst);
    if (it != connectionPeers_.end()) {
      from = it->second;
      known = true;
      lastUse_[inst] = NowSeconds();
    }
  }
  if (!known) from = peerAddr_;
  // What the secure transport learned of its peer goes along with each
  // message (the transport security model takes its security name from it).
  ReceivedDatagram datagram{.bytes = bytes,
                            .length = length,
                            .peer = from,
                            .local = LocalTransportAddress(),
                            .domain = kind_,
                            .securityName = std::nullopt};
  if (kind_ == kDomainTls || kind_ == kDomainDtls) {
    std::string securityName;
    kx::Ref<kx::CKXWSockInst> found = GetSocketEngine()->Local()->Find(inst);
    if (found && found->tls && found->tls->server) {
      if (peer) (void)kx::TlsDtlsPeerInfo(*found, *peer, nullptr, &securityName);
    } else if (found) {
      (void)kx::TlsPeerInfo(*found, nullptr, &securityName);
    }
    datagram.securityName = std::move(securityName);
  }
  if (kind_ == kDomainTcp || kind_ == kDomainTls)
    Reassemble(inst, bytes, length, datagram, listener.get());
  else
    Deliver(datagram, listener.get());
  // The listener's reference goes last: when it was the entity's last, the
  // entity and with it this endpoint are destroyed here, and nothing of the
  // endpoint is used after.
}

void CSnmpEndpoint::Reassemble(SockHandle inst, const uint8_t *bytes, uint32_t length,
                               ReceivedDatagram &datagram, CSnmpEntity *listener) {
  std::vector<std::vector<uint8_t>> messages;
  bool broken = false;
  {
    std::lock_guard<std::mutex> g(lock_);
    StreamBuffer &sb = streams_[inst];
    if (sb.data.empty()) sb.data.resize(std::max<size_t>(1024, length));
    if (sb.held + length > sb.data.size())
      sb.data.resize(sb.data.size() + std::max<size_t>(1024, sb.held + length - sb.data.size()));
    std::memcpy(sb.data.data() + sb.held, bytes, length);
    sb.held += length;
    size_t pos = 0;
    const uint8_t *d = sb.data.data();
    while (sb.held - pos >= 2) {
      uint64_t len = d[pos + 1];
      size_t header = 2;
      if (len >= 0x80) {
        size_t n = len & 0x7f;
        // Indefinite or over-long length forms cannot frame an SNMP message.
        if (n == 0 || n > 4) {
          broken = true;
          break;
        }
        if (sb.held - pos < 2 + n) break;
        len = 0;
        for (size_t i = 0; i < n; ++i) len = (len << 8) | d[pos + 2 + i];
        header = 2 + n;
      }
      if (len > kMaxStreamMessage) {
        broken = true;
        break;
      }
      if (sb.held - pos < header + len) break;
      messages.emplace_back(d + pos, d + pos + header + len);
      pos += header + len;
    }
    if (broken) {
      streams_.erase(inst);
    } else if (pos == sb.held) {
      sb.held = 0;
    } else if (pos > 0) {
      std::memmove(sb.data.data(), sb.data.data() + pos, sb.held - pos);
      sb.held -= pos;
    }
  }
  for (auto &m : messages) {
    datagram.bytes = m.data();
    datagram.length = static_cast<uint32_t>(m.size());
    Deliver(datagram, listener);
  }
  if (broken) {
    droppedStreams_.fetch_add(1);
    if (owner_) owner_->OnStreamDropped();
    OnClosed(inst);  // may destroy this endpoint when it is the main socket
  }
}

void CSnmpEndpoint::Deliver(const ReceivedDatagram &datagram, CSnmpEntity *listener) {
  // An endpoint without an owner (the trap catcher's) has nowhere to deliver yet.
  if (owner_) owner_->OnEndpointReceive(datagram, listener);
}

void CSnmpEndpoint::SetListeningEntity(CSnmpEntity *entity) {
  std::lock_guard<std::mutex> g(listenerLock_);
  listener_ = entity;
  if (entity) hadListener_ = true;
}

bool CSnmpEndpoint::HoldListener(Ref<CSnmpEntity> *held) {
  std::lock_guard<std::mutex> g(listenerLock_);
  // An entity in its destructor has no reference left to take; it waits
  // for this lock to clear the pointer, so reading its count is safe here.
  *held = Ref<CSnmpEntity>::TryRetain(listener_);
  return *held || !hadListener_;
}

void CSnmpEndpoint::OnTransportError() {
  int64_t err = GetLastSocketError();
  uint32_t requestId = 0;
  {
    std::lock_guard<std::mutex> g(pendingLock_);
    if (!pending_.empty()) requestId = pending_.front().requestId;
  }
  CloseSocket();
  if (owner_) owner_->OnRequestError(static_cast<uint32_t>(err), requestId);
}

void CSnmpEndpoint::OnSecureError(SockHandle inst, uint32_t code) {
  // A peer waiting for confirmation: what its certificate said is kept for
  // the application, which may accept it for the next connection. A peer
  // refused outright (another authority, or not the certificate accepted
  // before) is told by what it presents now, not by what an earlier
  // connection showed.
  if ((code == kx::kErrTlsPeerRefused || code == kx::kErrTlsPeerUntrusted) && !StoreAgentTexts(inst) &&
      code == kx::kErrTlsPeerUntrusted)
    StoreTlsPeerInfo(peerText_, peerPort_, TlsPeerTexts{});
  // The connection is forgotten: the next message opens a new one with the
  // entity's settings as they are then. What the owner needs is taken first,
  // since the error report may lead the owner to free this endpoint.
  std::string address = peerText_;
  uint32_t port = peerPort_;
  int32_t kind = kind_;
  IEndpointOwner *owner = owner_;
  if (owner) owner->HoldForCallback();
  OnTransportError();
  if (owner) {
    owner->OnConnectionClosed(address, port, kind);
    owner->ReleaseAfterCallback();
  }
}

bool CSnmpEndpoint::StoreClientTexts(SockHandle inst, const SockAddr *datagramPeer) {
  SockAddr peer{};
  kx::PeerCertInfo info;
  kx::Ref<kx::CKXWSockInst> found = GetSocketEngine()->Local()->Find(inst);
  if (!found) return false;
  if (datagramPeer) {
    peer = *datagramPeer;
    if (!kx::TlsDtlsPeerInfo(*found, peer, &info, nullptr)) return false;
  } else {
    {
      std::lock_guard<std::mutex> g(lock_);
      auto it = connectionPeers_.find(inst);
      if (it == connectionPeers_.end()) return false;
      peer = it->second;
    }
    if (!kx::TlsPeerInfo(*found, &info, nullptr)) return false;
  }
  StoreTlsPeerInfo(kx::SockAddrText(peer), kx::SockAddrPort(peer),
                   TlsPeerTexts{info.issuer, info.fingerprint, info.algorithm, info.validFrom, info.validTo});
  return true;
}

bool CSnmpEndpoint::StoreAgentTexts(SockHandle inst) {
  // What the agent presents now replaces what an earlier connection (a
  // refused certificate, say) left for the application to show.
  kx::PeerCertInfo info;
  kx::Ref<kx::CKXWSockInst> found = GetSocketEngine()->Local()->Find(inst);
  if (!found || !kx::TlsPeerInfo(*found, &info, nullptr)) return false;
  StoreTlsPeerInfo(peerText_, peerPort_,
                   TlsPeerTexts{info.issuer, info.fingerprint, info.algorithm, info.validFrom, info.validTo});
  return true;
}

void CSnmpEndpoint::OnClientAccepted(SockHandle inst, const SockAddr *datagramPeer) {
  (void)StoreClientTexts(inst, datagramPeer);
}

void CSnmpEndpoint::OnClientRefused(SockHandle inst, const SockAddr *datagramPeer) {
  SockAddr peer{};
  if (datagramPeer) {
    peer = *datagramPeer;
  } else {
    std::lock_guard<std::mutex> g(lock_);
    auto it = connectionPeers_.find(inst);
    if (it == connectionPeers_.end()) return;
    peer = it->second;
  }
  if (StoreClientTexts(inst, datagramPeer) && owner_)
    owner_->OnPeerAwaitsConfirmation(kx::SockAddrText(peer), kx::SockAddrPort(peer));
}

void CSnmpEndpoint::OnClosed(SockHandle inst) {
  if (inst != main_.load()) {
    bool accepted;
    {
      std::lock_guard<std::mutex> g(lock_);
      accepted = connectionPeers_.count(inst) != 0;
    }
    if (!accepted) return;
    ForgetConnection(inst);
    GetSocketEngine()->CloseInstance(inst, 1);
    return;
  }
  Close();
  std::string address = peerText_;
  uint32_t port = peerPort_;
  int32_t kind = kind_;
  IEndpointOwner *owner = owner_;
  if (owner) owner->OnConnectionClosed(address, port, kind);  // may destroy this endpoint
}

}  // namespace conduit
