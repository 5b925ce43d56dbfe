// The TLS side of a socket instance: its context and connection, and the
// steps that the socket engine and the I/O thread run for a secure instance
// (client handshake start, records in and out, encryption of queued data).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "transport/kxwsock.h"
#include "transport/tls_connection.h"
#include "transport/tls_context.h"

namespace korinex::kxwsock6 {

class CKXWSockThread;
struct DtlsServer;

struct TlsLink {
  explicit TlsLink(Ref<CKXWTlsContext> c);
  ~TlsLink();
  Ref<CKXWTlsContext> context;
  std::mutex lock;  // the connection and the fields below
  std::unique_ptr<TlsConnection> conn;
  bool ready = false;
  PeerCertInfo peer;  // what the handshake learned about the peer
  std::string peerName;
  // When the handshake began (for the handshake time limit), 0 before.
  int64_t started = 0;
  // A DTLS peer: whether its handshake is done, and when it last exchanged
  // anything (monotonic milliseconds, for the idle sweep).
  std::atomic<bool> up{false};
  std::atomic<uint64_t> lastMs{0};
  // A DTLS server: its peers and its cookie gate; none otherwise.
  std::unique_ptr<DtlsServer> server;
};

// Orders peer addresses: family, then address, then port.
struct SockAddrLess {
  bool operator()(const SockAddr &a, const SockAddr &b) const;
};

// The state of a DTLS server instance: one peer instance per source address
// that came back with a valid cookie.
struct DtlsServer {
  explicit DtlsServer(const Ref<CKXWTlsContext> &context) : gate(context) {}
  std::mutex lock;  // the peers map
  std::map<SockAddr, Ref<CKXWSockInst>, SockAddrLess> peers;
  DtlsCookieGate gate;  // the I/O thread's alone
  // Cookie-verified hellos turned away because the server was full.
  std::atomic<uint64_t> turnedAway{0};
};

// Most peers a DTLS server keeps, and most of them still in their handshake.
// A source beyond either limit gets no state (it may try again later).
inline constexpr size_t kDefaultDtlsPeerLimit = 1000;
inline constexpr size_t kDefaultDtlsHandshakeLimit = 100;
// Replaces the two limits for the whole process (tests).
void SetDtlsPeerLimits(size_t peers, size_t handshakes);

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
// Server start on an accepted TLS connection: state 5, waiting for the
// ClientHello. False when no connection object could be made (910100).
[[nodiscard]] bool StartServerHandshake(CKXWSockInst &inst);
// A DTLS instance starts serving peers (state 7).
void TlsStartDtlsServer(CKXWSockInst &inst);
// A DTLS server closes the connections of peers idle longer than its idle
// limit and forgets them.
void CheckDtlsPeersIdle(CKXWSockInst &server);
// What the handshake learned about one peer of a DTLS server; false when the
// server keeps no such peer.
[[nodiscard]] bool TlsDtlsPeerInfo(CKXWSockInst &server, const SockAddr &peer, PeerCertInfo *info,
                                   std::string *commonName);
// Number of peers a DTLS server keeps now (0 for any other instance).
[[nodiscard]] size_t TlsDtlsPeerCount(CKXWSockInst &server);
// Sends the close notification of an established connection, best effort
// (when the instance goes away).
void TlsCloseNotify(CKXWSockInst &inst);
// Records for the network, queued on the owner's socket to the address ahead
// of the plaintext still waiting (a partly sent entry is never overtaken).
void TlsQueueRecords(CKXWSockInst &owner, std::vector<uint8_t> records, const SockAddr &to);
[[nodiscard]] int64_t TlsNowMs();
// Feeds bytes from the network to a link's connection and runs its
// handshake, then reads the plaintext once the handshake is done. Called with
// the link's lock held and a connection present; becameReady is set when this
// call finished the handshake.
[[nodiscard]] TlsStep TlsAdvance(TlsLink &link, const uint8_t *bytes, size_t count,
                                 std::vector<uint8_t> &plain, bool &becameReady);

// The DTLS server's steps (tls_server.cpp), reached from the ones above.
void DtlsServerOnData(CKXWSockInst &server, CKXWSockThread &thread, const uint8_t *bytes, size_t count,
                      const SockAddr *from);
void DtlsServerEncryptQueue(CKXWSockInst &server);
void DtlsServerOnPass(CKXWSockInst &server);
void DtlsServerCloseNotify(CKXWSockInst &server);

// What the handshake learned about the peer of a secure instance.
[[nodiscard]] bool TlsPeerInfo(CKXWSockInst &inst, PeerCertInfo *info, std::string *commonName);

}  // namespace korinex::kxwsock6
