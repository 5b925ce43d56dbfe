// The server side of secure instances: an accepted TLS connection's start,
// and the DTLS server, which serves many peers over one UDP socket and keeps
// state for a source only once it came back with a valid cookie.
#include <sys/socket.h>

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "transport/sock_error.h"
#include "transport/sock_thread.h"
#include "transport/tls_link.h"

namespace korinex::kxwsock6 {

namespace {

std::atomic<size_t> gPeerLimit{kDefaultDtlsPeerLimit};
std::atomic<size_t> gHandshakeLimit{kDefaultDtlsHandshakeLimit};

uint64_t NowMonotonicMs() {
  return kx::MonotonicMs();
}

Ref<CKXWSockInst> FindDtlsPeer(DtlsServer &ds, const SockAddr &address) {
  std::lock_guard<std::mutex> g(ds.lock);
  auto it = ds.peers.find(address);
  return it == ds.peers.end() ? Ref<CKXWSockInst>() : it->second;
}

void ForgetPeer(DtlsServer &ds, const Ref<CKXWSockInst> &peer) {
  Ref<CKXWSockInst> dropped;  // released after the lock
  std::lock_guard<std::mutex> g(ds.lock);
  auto it = ds.peers.find(peer->peer);
  if (it != ds.peers.end() && it->second == peer) {
    dropped = std::move(it->second);
    ds.peers.erase(it);
  }
}

// A peer instance for a source that proved its address.
Ref<CKXWSockInst> MakePeer(CKXWSockInst &server, const SockAddr &source,
                           std::unique_ptr<TlsConnection> conn) {
  Ref<CKXWSockInst> peer = MakeRef<CKXWSockInst>();
  peer->name = "Client";
  peer->protocol = server.protocol;
  peer->family = server.family;
  peer->addrLen = server.addrLen;
  peer->peer = source;
  peer->idleLimit = server.idleLimit;
  peer->state = kStateSecure;
  peer->tls = std::make_shared<TlsLink>(server.tls->context);
  peer->tls->conn = std::move(conn);
  peer->tls->started = TlsNowMs();
  peer->tls->lastMs = NowMonotonicMs();
  return peer;
}

// Whether a datagram starts with a ClientHello in epoch 0: a handshake
// record (22) whose epoch is 0 and whose first message is of type 1.
bool IsClientHello(const uint8_t *bytes, size_t count) {
  constexpr size_t kRecordHeader = 13;
  return count > kRecordHeader && bytes[0] == 22 && bytes[3] == 0 && bytes[4] == 0 &&
         bytes[kRecordHeader] == 1;
}

// Room for one more peer: below both limits.
bool HasRoom(DtlsServer &ds) {
  if (ds.peers.size() >= gPeerLimit.load()) return false;
  size_t handshaking = 0;
  for (auto &p : ds.peers)
    if (!p.second->tls->up.load()) ++handshaking;
  return handshaking < gHandshakeLimit.load();
}

// The close notification of an established peer, queued on the server.
void QueueCloseNotify(CKXWSockInst &server, CKXWSockInst &peer) {
  std::vector<uint8_t> out;
  {
    std::lock_guard<std::mutex> g(peer.tls->lock);
    if (!peer.tls->conn || !peer.tls->conn->HandshakeFinished()) return;
    peer.tls->conn->Shutdown();
    out = peer.tls->conn->TakeOutput();
  }
  TlsQueueRecords(server, std::move(out), peer.peer);
}

// Runs one peer's connection over the bytes that came from it; events go to
// the server with the peer's address.
void ServePeer(CKXWSockInst &server, const Ref<CKXWSockInst> &peer, const uint8_t *bytes, size_t count) {
  TlsLink &link = *peer->tls;
  std::vector<uint8_t> plain;
  std::vector<uint8_t> out;
  TlsStep step;
  bool becameReady = false;
  {
    std::lock_guard<std::mutex> g(link.lock);
    if (!link.conn) return;
    step = TlsAdvance(link, bytes, count, plain, becameReady);
    if (step == TlsStep::kClosed && link.ready) link.conn->Shutdown();  // answers the peer's close
    out = link.conn->TakeOutput();
  }
  link.lastMs = NowMonotonicMs();
  TlsQueueRecords(server, std::move(out), peer->peer);
  DtlsServer &ds = *server.tls->server;
  switch (step) {
    case TlsStep::kWant:
      return;
    case TlsStep::kConfirm:
    case TlsStep::kRefused:
      // Told while the peer is still known, so that its texts can be read;
      // a peer whose handshake went through learns of the refusal by the
      // close notification.
      server.RaiseEvent(kEventError, kErrTlsPeerRefused, nullptr, &peer->peer);
      QueueCloseNotify(server, *peer);
      ForgetPeer(ds, peer);
      return;
    case TlsStep::kClosed:
      // A datagram that carries the peer's last message and its close
      // notification delivers the message while the peer is still known.
      if (!plain.empty() && link.up)
        server.RaiseEvent(kEventData, static_cast<uint32_t>(plain.size()), plain.data(), &peer->peer);
      ForgetPeer(ds, peer);
      return;
    case TlsStep::kFailed:
      ForgetPeer(ds, peer);
      return;
    case TlsStep::kReady:
      break;
  }
  if (becameReady) {
    link.up = true;
    server.RaiseEvent(kEventHandshakeDone, 0, nullptr, &peer->peer);
  }
  if (!plain.empty())
    server.RaiseEvent(kEventData, static_cast<uint32_t>(plain.size()), plain.data(), &peer->peer);
}

}  // namespace

bool SockAddrLess::operator()(const SockAddr &a, const SockAddr &b) const {
  if (a.sin6_family != b.sin6_family) return a.sin6_family < b.sin6_family;
  if (a.sin6_family == AF_INET) {
    const auto &x = reinterpret_cast<const sockaddr_in &>(a);
    const auto &y = reinterpret_cast<const sockaddr_in &>(b);
    if (x.sin_addr.s_addr != y.sin_addr.s_addr) return x.sin_addr.s_addr < y.sin_addr.s_addr;
    return x.sin_port < y.sin_port;
  }
  int c = std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr);
  if (c != 0) return c < 0;
  if (a.sin6_port != b.sin6_port) return a.sin6_port < b.sin6_port;
  return a.sin6_scope_id < b.sin6_scope_id;
}

void SetDtlsPeerLimits(size_t peers, size_t handshakes) {
  gPeerLimit = peers;
  gHandshakeLimit = handshakes;
}

bool StartServerHandshake(CKXWSockInst &inst) {
  TlsLink *link = inst.tls.get();
  if (link == nullptr) return false;
  {
    std::lock_guard<std::mutex> g(link->lock);
    link->conn = TlsConnection::Make(link->context, true);
    if (!link->conn) {
      inst.lastError = kErrTlsSetup;
      return false;
    }
    link->started = TlsNowMs();
  }
  inst.state = kStateTlsServerHandshake;
  return true;
}

void TlsStartDtlsServer(CKXWSockInst &inst) {
  if (!inst.tls || inst.tls->server) return;
  inst.tls->server = std::make_unique<DtlsServer>(inst.tls->context);
}

void DtlsServerOnData(CKXWSockInst &server, CKXWSockThread &, const uint8_t *bytes, size_t count,
                      const SockAddr *from) {
  if (from == nullptr || count == 0) return;
  DtlsServer &ds = *server.tls->server;
  Ref<CKXWSockInst> peer = FindDtlsPeer(ds, *from);
  // A new hello from an established peer's address: the client started
  // afresh (after a restart, from the same port) and goes through the gate
  // like a new source; only once it returns a valid cookie does it replace
  // the old association.
  bool restart = peer && peer->tls->up.load() && IsClientHello(bytes, count);
  if (peer && !restart) {
    ServePeer(server, peer, bytes, count);
    return;
  }
  // An unknown source: the gate answers with a cookie and keeps nothing;
  // only a hello that carries a valid cookie makes a peer.
  std::vector<uint8_t> reply;
  std::unique_ptr<TlsConnection> conn = ds.gate.Offer(*from, bytes, count, &reply);
  TlsQueueRecords(server, std::move(reply), *from);
  if (!conn) return;
  {
    Ref<CKXWSockInst> replaced;  // released after the lock
    std::lock_guard<std::mutex> g(ds.lock);
    auto it = ds.peers.find(*from);
    if (it != ds.peers.end()) {
      replaced = std::move(it->second);
      ds.peers.erase(it);
    }
    if (!HasRoom(ds)) {
      ds.turnedAway.fetch_add(1);
      return;
    }
    peer = MakePeer(server, *from, std::move(conn));
    ds.peers[*from] = peer;
  }
  // The gate kept the hello: the handshake goes on from it.
  ServePeer(server, peer, nullptr, 0);
}

void DtlsServerEncryptQueue(CKXWSockInst &server) {
  DtlsServer &ds = *server.tls->server;
  for (auto &q : server.sendQueue) {
    if (q.encrypt == 0) continue;
    // Encrypted only now, for the peer it goes to; without an established
    // peer the entry is dropped unsent (plaintext never leaves).
    Ref<CKXWSockInst> peer = FindDtlsPeer(ds, q.destination);
    std::vector<uint8_t> records;
    if (peer) {
      std::lock_guard<std::mutex> g(peer->tls->lock);
      if (peer->tls->ready && peer->tls->conn && peer->tls->conn->Write(q.data.get(), q.length))
        records = peer->tls->conn->TakeOutput();
      peer->tls->lastMs = NowMonotonicMs();
    }
    q.data = std::make_unique<uint8_t[]>(records.empty() ? 1 : records.size());
    if (!records.empty()) std::memcpy(q.data.get(), records.data(), records.size());
    q.length = static_cast<uint32_t>(records.size());
    q.sent = 0;
    q.encrypt = 0;
  }
}

void DtlsServerOnPass(CKXWSockInst &server) {
  DtlsServer &ds = *server.tls->server;
  std::vector<Ref<CKXWSockInst>> handshaking;
  {
    std::lock_guard<std::mutex> g(ds.lock);
    for (auto &p : ds.peers)
      if (!p.second->tls->up.load()) handshaking.push_back(p.second);
  }
  // Handshakes lose flights only to retransmission; a peer that stalls is
  // dropped after the handshake limit.
  for (auto &peer : handshaking) {
    std::vector<uint8_t> out;
    bool expired;
    {
      std::lock_guard<std::mutex> g(peer->tls->lock);
      if (!peer->tls->conn) continue;
      peer->tls->conn->HandleTimer();
      out = peer->tls->conn->TakeOutput();
      expired = TlsNowMs() - peer->tls->started > kTlsHandshakeLimitMs;
    }
    TlsQueueRecords(server, std::move(out), peer->peer);
    if (expired) ForgetPeer(ds, peer);
  }
}

void CheckDtlsPeersIdle(CKXWSockInst &server) {
  if (!server.tls || !server.tls->server) return;
  DtlsServer &ds = *server.tls->server;
  uint64_t now = NowMonotonicMs();
  uint64_t limit = static_cast<uint64_t>(server.idleLimit > 0 ? server.idleLimit : 0) * 1000;
  std::vector<Ref<CKXWSockInst>> idle;
  {
    std::lock_guard<std::mutex> g(ds.lock);
    for (auto it = ds.peers.begin(); it != ds.peers.end();) {
      uint64_t last = it->second->tls->lastMs.load();
      if (now > last && now - last > limit) {
        idle.push_back(std::move(it->second));
        it = ds.peers.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The peer is told; it leaves the map at once, so that a peer that never
  // answers the close does not hold its state for ever.
  for (auto &peer : idle) QueueCloseNotify(server, *peer);
}

void DtlsServerCloseNotify(CKXWSockInst &server) {
  std::vector<Ref<CKXWSockInst>> peers;
  {
    std::lock_guard<std::mutex> g(server.tls->server->lock);
    for (auto &p : server.tls->server->peers) peers.push_back(p.second);
  }
  for (auto &peer : peers) {
    std::vector<uint8_t> out;
    {
      std::lock_guard<std::mutex> g(peer->tls->lock);
      if (!peer->tls->conn || !peer->tls->conn->HandshakeFinished()) continue;
      peer->tls->conn->Shutdown();
      out = peer->tls->conn->TakeOutput();
    }
    if (!out.empty())
      (void)::sendto(server.sock, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                     reinterpret_cast<const sockaddr *>(&peer->peer), server.addrLen);
  }
}

bool TlsDtlsPeerInfo(CKXWSockInst &server, const SockAddr &address, PeerCertInfo *info,
                     std::string *commonName) {
  if (!server.tls || !server.tls->server) return false;
  Ref<CKXWSockInst> peer = FindDtlsPeer(*server.tls->server, address);
  if (!peer) return false;
  std::lock_guard<std::mutex> g(peer->tls->lock);
  if (info) *info = peer->tls->peer;
  if (commonName) *commonName = peer->tls->peerName;
  return true;
}

size_t TlsDtlsPeerCount(CKXWSockInst &server) {
  if (!server.tls || !server.tls->server) return 0;
  std::lock_guard<std::mutex> g(server.tls->server->lock);
  return server.tls->server->peers.size();
}

}  // namespace korinex::kxwsock6
