// Secure instances: the handshake and record steps around the socket
// engine's queues. OpenSSL never touches the socket; the I/O thread feeds it
// what it read and sends what it produced.
#include "transport/tls_link.h"

#include <sys/socket.h>

#include <cstring>

#include "platform/clock.h"
#include "transport/sock_error.h"
#include "transport/sock_thread.h"

namespace korinex::kxwsock6 {

namespace {

QueuedBuffer Raw(std::vector<uint8_t> bytes, const SockAddr &to) {
  QueuedBuffer q;
  q.length = static_cast<uint32_t>(bytes.size());
  q.data = std::make_unique<uint8_t[]>(bytes.empty() ? 1 : bytes.size());
  if (!bytes.empty()) std::memcpy(q.data.get(), bytes.data(), bytes.size());
  q.destination = to;
  return q;
}

// Moves what OpenSSL wants sent to the front of the queue, ahead of the
// plaintext still waiting, and arms the socket.
void QueueOutput(CKXWSockInst &inst, TlsLink &link) {
  std::vector<uint8_t> out;
  {
    std::lock_guard<std::mutex> g(link.lock);
    if (link.conn) out = link.conn->TakeOutput();
  }
  TlsQueueRecords(inst, std::move(out), inst.peer);
}

// Sends records at once, best effort, ahead of anything queued: the
// instance is about to end, and the peer learns why (an alert, or the last
// flight before the close) instead of holding a half-made connection.
void SendAtOnce(CKXWSockInst &inst, const std::vector<uint8_t> &out) {
  if (out.empty() || inst.sock < 0) return;
  (void)::sendto(inst.sock, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                 inst.IsDatagram() ? reinterpret_cast<const sockaddr *>(&inst.peer) : nullptr,
                 inst.IsDatagram() ? inst.addrLen : 0);
}

// Ends a secure instance after a failure: the error is raised and the
// instance leaves its thread; its owner closes it.
void Fail(CKXWSockInst &inst, CKXWSockThread &thread, uint32_t code) {
  inst.RaiseError(code);
  thread.RemoveInstance(Ref<CKXWSockInst>::Retain(&inst));
}

}  // namespace

// The process's monotonic clock, which tests may move on.
int64_t TlsNowMs() {
  return static_cast<int64_t>(kx::MonotonicMs());
}

void TlsQueueRecords(CKXWSockInst &owner, std::vector<uint8_t> records, const SockAddr &to) {
  if (records.empty()) return;
  std::lock_guard<std::recursive_mutex> g(owner.sendLock);
  auto it = owner.sendQueue.begin();
  // Records already queued stay ahead, in their order; a partly sent entry
  // is never overtaken.
  while (it != owner.sendQueue.end() && (it->encrypt == 0 || it->sent > 0)) ++it;
  owner.sendQueue.insert(it, Raw(std::move(records), to));
  if (owner.thread) owner.thread->ArmWrite(owner.sock);
}

TlsLink::TlsLink(Ref<CKXWTlsContext> c) : context(std::move(c)) {}
TlsLink::~TlsLink() = default;

bool TlsStartClient(CKXWSockInst &inst) {
  TlsLink *link = inst.tls.get();
  if (link == nullptr) return false;
  {
    std::lock_guard<std::mutex> g(link->lock);
    link->conn = TlsConnection::Make(link->context, false);
    if (!link->conn) {
      inst.lastError = kErrTlsSetup;
      return false;
    }
    link->started = TlsNowMs();
    (void)link->conn->Handshake();
  }
  inst.state = kStateTlsClientHandshake;
  inst.lastError = 0;
  QueueOutput(inst, *link);
  return true;
}

int TlsQueuePlain(CKXWSockInst &inst, const void *bytes, int32_t length, const SockAddr *to) {
  if (length < 0 || (length > 0 && bytes == nullptr)) {
    inst.lastError = 10022;  // invalid argument
    return 0;
  }
  std::lock_guard<std::recursive_mutex> g(inst.sendLock);
  if (inst.outputLimit != -1 && inst.sendQueue.size() >= static_cast<size_t>(inst.outputLimit)) {
    inst.lastError = kErrQueueFull;
    return 0;
  }
  QueuedBuffer q = Raw(
      std::vector<uint8_t>(static_cast<const uint8_t *>(bytes), static_cast<const uint8_t *>(bytes) + length),
      to ? *to : inst.peer);
  q.encrypt = 1;
  inst.sendQueue.push_back(std::move(q));
  bool ready;
  {
    std::lock_guard<std::mutex> lg(inst.tls->lock);
    // A DTLS server encrypts per peer when it sends; it is always ready.
    ready = inst.tls->ready || inst.tls->server != nullptr;
  }
  if (ready && inst.thread) inst.thread->ArmWrite(inst.sock);
  return 1;
}

TlsStep TlsAdvance(TlsLink &link, const uint8_t *bytes, size_t count, std::vector<uint8_t> &plain,
                   bool &becameReady) {
  link.conn->Feed(bytes, count);
  TlsStep step = TlsStep::kReady;
  if (!link.ready) {
    step = link.conn->Handshake();
    if (step == TlsStep::kReady || step == TlsStep::kConfirm || step == TlsStep::kRefused) {
      link.peer = link.conn->PeerInfo();
      link.peerName = link.conn->PeerCommonName();
    }
    if (step == TlsStep::kReady) link.ready = becameReady = true;
  }
  if (link.ready) step = link.conn->Read(plain);
  return step;
}

void TlsOnNetworkData(CKXWSockInst &inst, CKXWSockThread &thread, const uint8_t *bytes, size_t count,
                      const SockAddr *from) {
  TlsLink &link = *inst.tls;
  if (link.server) {
    DtlsServerOnData(inst, thread, bytes, count, from);
    return;
  }
  // Datagrams from anyone but the peer are not the connection's.
  if (from != nullptr && inst.IsDatagram() &&
      (from->sin6_port != inst.peer.sin6_port || SockAddrText(*from) != SockAddrText(inst.peer)))
    return;
  std::vector<uint8_t> plain;
  TlsStep step;
  bool becameReady = false;
  {
    std::lock_guard<std::mutex> g(link.lock);
    if (!link.conn) return;
    step = TlsAdvance(link, bytes, count, plain, becameReady);
  }
  bool ending = step != TlsStep::kWant && step != TlsStep::kReady;
  if (ending) {
    std::vector<uint8_t> out;
    {
      std::lock_guard<std::mutex> g(link.lock);
      if (link.conn) {
        // The peer's close notification is answered with ours, so that the
        // peer sees the connection end cleanly rather than cut.
        if (step == TlsStep::kClosed && link.ready) link.conn->Shutdown();
        out = link.conn->TakeOutput();
      }
    }
    SendAtOnce(inst, out);
  } else {
    QueueOutput(inst, link);
  }
  switch (step) {
    case TlsStep::kWant:
      return;
    case TlsStep::kConfirm:
      // The peer's texts are kept for the owner to read and confirm; no
      // data ever passes on this connection.
      Fail(inst, thread, kErrTlsPeerRefused);
      return;
    case TlsStep::kRefused:
      // Refused by the trust configured: a user's confirmation must not
      // turn it into an accepted fingerprint.
      Fail(inst, thread, kErrTlsPeerUntrusted);
      return;
    case TlsStep::kClosed:
      // What the peer sent before its close notification came in the same
      // read (an agent that answers and closes at once): it goes up before
      // the connection ends.
      if (!plain.empty() && !becameReady)
        inst.RaiseEvent(kEventData, static_cast<uint32_t>(plain.size()), plain.data(),
                        inst.IsDatagram() ? &inst.peer : nullptr);
      Fail(inst, thread, kErrTlsClosed);
      return;
    case TlsStep::kFailed:
      Fail(inst, thread, kErrTlsClosed);
      return;
    case TlsStep::kReady:
      break;
  }
  if (becameReady) {
    inst.state = kStateSecure;
    inst.RaiseEvent(kEventHandshakeDone, 0, nullptr, nullptr);
    std::lock_guard<std::recursive_mutex> g(inst.sendLock);
    if (!inst.sendQueue.empty()) thread.ArmWrite(inst.sock);
  }
  if (!plain.empty())
    inst.RaiseEvent(kEventData, static_cast<uint32_t>(plain.size()), plain.data(),
                    inst.IsDatagram() ? &inst.peer : nullptr);
}

bool TlsPrepareSend(CKXWSockInst &inst) {
  TlsLink &link = *inst.tls;
  std::lock_guard<std::recursive_mutex> g(inst.sendLock);
  if (link.server) {
    DtlsServerEncryptQueue(inst);
    return !inst.sendQueue.empty();
  }
  std::lock_guard<std::mutex> lg(link.lock);
  if (!link.conn) return !inst.sendQueue.empty() && inst.sendQueue.front().encrypt == 0;
  for (auto &q : inst.sendQueue) {
    if (q.encrypt == 0) continue;
    if (!link.ready) break;
    // Encrypted only now, when the socket can take it.
    std::vector<uint8_t> records;
    if (link.conn->Write(q.data.get(), q.length)) records = link.conn->TakeOutput();
    q.data = std::make_unique<uint8_t[]>(records.empty() ? 1 : records.size());
    if (!records.empty()) std::memcpy(q.data.get(), records.data(), records.size());
    q.length = static_cast<uint32_t>(records.size());
    q.sent = 0;
    q.encrypt = 0;
  }
  return !inst.sendQueue.empty() && inst.sendQueue.front().encrypt == 0;
}

void TlsOnPass(CKXWSockInst &inst, CKXWSockThread &thread) {
  TlsLink &link = *inst.tls;
  if (link.server) {
    DtlsServerOnPass(inst);
    return;
  }
  bool expired = false;
  {
    std::lock_guard<std::mutex> g(link.lock);
    if (!link.conn || link.ready) return;
    if (link.context->IsDatagram()) link.conn->HandleTimer();
    expired = link.started != 0 && TlsNowMs() - link.started > kTlsHandshakeLimitMs;
    if (expired) link.started = 0;
  }
  if (expired) {
    Fail(inst, thread, kErrTlsClosed);
    return;
  }
  QueueOutput(inst, link);
}

void TlsCloseNotify(CKXWSockInst &inst) {
  if (!inst.tls || inst.sock < 0) return;
  if (inst.tls->server) {
    DtlsServerCloseNotify(inst);
    return;
  }
  std::vector<uint8_t> out;
  {
    std::lock_guard<std::mutex> g(inst.tls->lock);
    if (!inst.tls->conn || !inst.tls->conn->HandshakeFinished()) return;
    inst.tls->conn->Shutdown();
    out = inst.tls->conn->TakeOutput();
  }
  // Best effort on the way out: the peer forgets the connection at once
  // instead of holding it until its own time-out.
  SendAtOnce(inst, out);
}

bool TlsPeerInfo(CKXWSockInst &inst, PeerCertInfo *info, std::string *commonName) {
  if (!inst.tls) return false;
  std::lock_guard<std::mutex> g(inst.tls->lock);
  if (info) *info = inst.tls->peer;
  if (commonName) *commonName = inst.tls->peerName;
  return true;
}

}  // namespace korinex::kxwsock6
