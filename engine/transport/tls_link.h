// The TLS side of a socket instance: its context and connection, and the
// steps that the socket engine and the I/O thread run for a secure instance
// (client handshake start, records in and out, encryption of queued data).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "transport/kxwsock.h"
#include "transport/tls_connection.h"
#include "transport/tls_context.h"

namespace korinex::kxwsock6 {

class CKXWSockThread;

struct TlsLink {
  explicit TlsLink(Ref<CKXWTlsContext> c) : context(std::move(c)) {}
  Ref<CKXWTlsContext> context;
  std::mutex lock;  // the connection and the fields below
  std::unique_ptr<TlsConnection> conn;
  bool ready = false;
  PeerCertInfo peer;  // what the handshake learned about the peer
  std::string peerName;
  // When the handshake began (for the handshake time limit), 0 before.
  int64_t started = 0;
};

// A handshake not finished within this many milliseconds is dropped, so a
// stalled peer holds nothing for long.
inline constexpr int64_t kTlsHandshakeLimitMs = 15000;

// Client start after the connect completed (or at once for DTLS): makes the
// connection, queues the first flight, state 3. False when no connection
// object could be made (last error 910100).
[[nodiscard]] bool TlsStartClient(CKXWSockInst &inst);
// Plaintext to send: queued with the encrypt flag, sent once the handshake
// is done.
[[nodiscard]] int TlsQueuePlain(CKXWSockInst &inst, const void *bytes, int32_t length, const SockAddr *to);
// Bytes read from the socket: runs the handshake or decrypts, and raises the
// events (data, handshake done, errors 910001/910002, close).
void TlsOnNetworkData(CKXWSockInst &inst, CKXWSockThread &thread, const uint8_t *bytes, size_t count,
                      const SockAddr *from);
// Before the queue is sent: records OpenSSL wants out go first; queued
// plaintext is encrypted once the handshake is done. False when the front
// entry still waits for the handshake (nothing to send now).
[[nodiscard]] bool TlsPrepareSend(CKXWSockInst &inst);
// Every pass of the I/O thread: DTLS retransmission and the handshake limit.
void TlsOnPass(CKXWSockInst &inst, CKXWSockThread &thread);
// Sends the close notification of an established connection, best effort
// (when the instance goes away).
void TlsCloseNotify(CKXWSockInst &inst);
// What the handshake learned about the peer of a secure instance.
[[nodiscard]] bool TlsPeerInfo(CKXWSockInst &inst, PeerCertInfo *info, std::string *commonName);

}  // namespace korinex::kxwsock6
