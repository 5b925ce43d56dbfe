// The engine's transport endpoint: one socket of the socket engine with its
// local address, the messages waiting for a connection, the connections
// accepted on it and the reassembly of messages read from streams.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/snmp_entity.h"
#include "transport/kxwsock.h"
#include "transport/tls_context.h"

namespace conduit {

using korinex::kxwsock6::SockAddr;
using korinex::kxwsock6::SockHandle;

// The largest datagram that UDP carries over IPv4 and over IPv6.
inline constexpr uint32_t kMaxUdpPayloadIpv4 = 65507;
inline constexpr uint32_t kMaxUdpPayloadIpv6 = 65527;

// One received message as the transport hands it up: its bytes, the peer
// and the local address it came between, its transport domain and, over TLS
// or DTLS, the security name that the peer's certificate gave (none over
// other transports).
struct ReceivedDatagram {
  const uint8_t *bytes = nullptr;
  uint32_t length = 0;
  SockAddr peer{};
  SockAddr local{};  // the endpoint's own address (family 0 when unknown)
  int32_t domain = 0;
  std::optional<std::string> securityName;
};

// What an endpoint tells its owner (a session, or the trap catcher).
class IEndpointOwner {
 public:
  virtual ~IEndpointOwner() = default;
  // One received message. The owner keeps itself alive for the call.
  virtual void OnEndpointReceive(const ReceivedDatagram &datagram, void *listeningEntity) = 0;
  // A transport failure while a request was under way (0 when none was).
  virtual void OnRequestError(uint32_t error, uint32_t requestId) = 0;
  // The connection endpoint of this key closed; the owner forgets it. The
  // endpoint may be destroyed inside this call.
  virtual void OnConnectionClosed(const std::string &address, uint32_t port, int32_t kind) = 0;
  // A stream was dropped because its framing could not be valid.
  virtual void OnStreamDropped() {}
  // A secure peer that connected to a listening endpoint waits for the
  // application to accept its certificate (its texts are stored under its
  // address and port); its connection was dropped.
  virtual void OnPeerAwaitsConfirmation(const std::string &address, uint32_t port) {
    (void)address;
    (void)port;
  }
  // Keep the owner alive across an error report, whose first step may let
  // the application close the owner on another thread.
  virtual void HoldForCallback() {}
  virtual void ReleaseAfterCallback() {}
};

class CSnmpEndpoint : public CListeningPoint, public std::enable_shared_from_this<CSnmpEndpoint> {
 public:
  // A stream whose next message would need more than this is broken: its
  // connection is dropped rather than buffered without bound.
  static constexpr uint32_t kMaxStreamMessage = 4u << 20;
  static constexpr int32_t kOutputLimit = 1000000;
  // UDP datagrams waiting for a socket that cannot take them (each at most
  // kMaxDatagram bytes): 16 MiB at most, so that the answers to a peer that
  // floods requests and never reads cannot pile up; one more is not sent.
  static constexpr int32_t kDatagramOutputLimit =
      static_cast<int32_t>((uint32_t{16} << 20) / korinex::kxwsock6::kMaxDatagram);
  // Most connections a listener keeps at once; one more is turned away, so
  // that clients that connect and never finish cannot use up the process's
  // descriptors and memory.
  static constexpr size_t kMaxAcceptedConnections = 1000;
  // Replaces that limit for the whole process (tests).
  static void SetMaxAcceptedConnections(size_t limit);

  CSnmpEndpoint();
  ~CSnmpEndpoint() override;

  // The socket engine's callbacks in progress on this endpoint: its
  // destruction waits for those on other threads, also when one of them has
  // closed the socket already (a failed secure connection closes its own).
  struct CallbackGate;
  [[nodiscard]] std::shared_ptr<CallbackGate> Gate() const { return callbacks_; }
  CSnmpEndpoint(const CSnmpEndpoint &) = delete;
  CSnmpEndpoint &operator=(const CSnmpEndpoint &) = delete;

  void SetOwner(IEndpointOwner *owner) { owner_ = owner; }
  // When owner owns the endpoint: closes it, waits for the deliveries in
  // flight on other threads and forgets the owner, which may then go while
  // the endpoint itself lives on with a holder of it.
  void DetachOwner(const IEndpointOwner *owner);
  // The entity whose own endpoint this is; handed along with every message.
  // The entity's destructor clears it (nullptr) before anything of the
  // entity goes: a delivery holds a reference to the entity from before it
  // reads the entity until it ends, and an endpoint whose entity has gone
  // delivers nothing more.
  void SetListeningEntity(CSnmpEntity *entity) override;
  // The address is learnt after the socket opens, while the I/O thread may
  // already deliver a datagram that carries it, so it is read and written
  // under its own lock.
  void SetLocalTransportAddress(const SockAddr &a) {
    std::lock_guard<std::mutex> g(localTransportLock_);
    localTransport_ = a;
  }
  [[nodiscard]] SockAddr LocalTransportAddress() const {
    std::lock_guard<std::mutex> g(localTransportLock_);
    return localTransport_;
  }

  // Opens by protocol name ("udp", "tcp", "ipx", "spx").
  [[nodiscard]] bool Open(const char *protocol, const char *port, const char *localAddress, bool ipv6);
  // TLS settings for a TLS or DTLS endpoint, given before OpenDomain.
  void SetTlsSettings(const TlsSettings &settings) { tlsSettings_ = settings; }
  // Opens for a destination (or a listener) in a transport domain.
  [[nodiscard]] bool OpenDomain(const char *peerAddress, uint32_t peerPort, int32_t domain,
                                uint32_t idleLimit, const char *localAddress, uint32_t localPort, bool ipv6);
  void Close();

  // Results: 1 sent or handed to the socket engine, 0 not sent (queued or failed).
  int Send(const uint8_t *bytes, uint32_t length, const char *address, uint32_t port, uint32_t requestId);
  // The same with the peer's binary address as well (port not used; family
  // 0 when unknown): a datagram endpoint of that family sends to it without
  // reading the text.
  int Send(const uint8_t *bytes, uint32_t length, const char *address, const SockAddr &binary, uint32_t port,
           uint32_t requestId);
  int SendConnected(const uint8_t *bytes, uint32_t length, uint32_t requestId);
  int Reply(const uint8_t *bytes, uint32_t length, const char *address, uint32_t port);
  [[nodiscard]] bool Connect();
  [[nodiscard]] bool Listen();

  [[nodiscard]] bool GetLocalAddress(char *buffer, size_t size, uint32_t *port);
  // The address and port that a message to the peer leaves from (asked of
  // the system each time: for the traffic monitor only).
  [[nodiscard]] bool SendingAddress(const std::string &peer, std::string *text, uint32_t *port);
  [[nodiscard]] bool GetMaxMessageSize(uint32_t *size);
  [[nodiscard]] uint32_t MaxMessageSize() const { return maxMessageSize_; }
  [[nodiscard]] bool SetSockOpt(int level, int option, const void *value, uint32_t length, int32_t *error);
  [[nodiscard]] bool GetSockOpt(int level, int option, void *value, uint32_t *length, int32_t *error);
  // The socket engine's last error of the main socket; without one, the
  // reason the last open failed (-1 when none is known).
  [[nodiscard]] int64_t GetLastSocketError();
  [[nodiscard]] bool HasSocket() const { return main_.load() != korinex::kxwsock6::kNoSocket; }
  void DropIdleConnections(int64_t limitSeconds);

  [[nodiscard]] int32_t Kind() const { return kind_; }
  [[nodiscard]] const std::string &PeerAddressText() const { return peerText_; }
  [[nodiscard]] uint32_t PeerPort() const { return peerPort_; }
  [[nodiscard]] bool IsReady() const { return ready_.load() != 0; }
  [[nodiscard]] size_t AcceptedCount();
  [[nodiscard]] size_t PendingCount();
  [[nodiscard]] uint64_t DroppedStreams() const { return droppedStreams_.load(); }
  [[nodiscard]] SockHandle MainSocket() const { return main_.load(); }
  [[nodiscard]] bool IsListening() const { return listening_; }

  // The socket engine's event callback for every socket of every endpoint.
  static int EndpointCallback(SockHandle inst, uint32_t event, uint32_t number, const void *bytes,
                              const SockAddr *peer, const SockAddr *local);

 private:
  struct PendingMessage {
    std::vector<uint8_t> bytes;
    std::string address;  // empty: over the connection
    uint32_t port = 0;
    uint32_t requestId = 0;
  };
  struct StreamBuffer {
    std::vector<uint8_t> data;
    size_t held = 0;
  };
  using ConnectionKey = std::tuple<std::string, uint16_t, int32_t>;

  [[nodiscard]] bool OpenSocket();
  void CloseSocket();
  // Sends the queued messages in their order; the endpoint becomes ready
  // only once the queue is empty.
  void FlushPending();
  void DiscardPending();
  // The send itself, on the endpoint's socket, once it is ready.
  int SendOnSocket(const uint8_t *bytes, uint32_t length, const char *address, const SockAddr &binary,
                   uint32_t port);
  int SendOnConnection(const uint8_t *bytes, uint32_t length);
  void Queue(const uint8_t *bytes, uint32_t length, const char *address, uint32_t port, uint32_t requestId);
  void OnAccept(SockHandle listening, int socket, const SockAddr &peer);
  void OnData(SockHandle inst, const uint8_t *bytes, uint32_t length, const SockAddr *peer,
              const SockAddr *local);
  // Cuts a stream's bytes into whole messages and delivers each; the
  // datagram names peer, domain and security name.
  void Reassemble(SockHandle inst, const uint8_t *bytes, uint32_t length, ReceivedDatagram &datagram,
                  CSnmpEntity *listener);
  void Deliver(const ReceivedDatagram &datagram, CSnmpEntity *listener);
  // A reference to the listening entity for one delivery; false when the
  // endpoint had one that has gone (the message is dropped).
  [[nodiscard]] bool HoldListener(Ref<CSnmpEntity> *held);
  void OnTransportError();
  void OnClosed(SockHandle inst);
  void OnSecureError(SockHandle inst, uint32_t code);
  // A listener's client (an accepted connection, or a DTLS server's peer
  // named by its address): its certificate's texts go to the peer table.
  [[nodiscard]] bool StoreClientTexts(SockHandle inst, const SockAddr *datagramPeer);
  void OnClientAccepted(SockHandle inst, const SockAddr *datagramPeer);
  // Keeps the certificate texts the agent presents on the connection (false
  // when it presents none).
  bool StoreAgentTexts(SockHandle inst);
  void OnClientRefused(SockHandle inst, const SockAddr *datagramPeer);
  void ForgetConnection(SockHandle inst);
  [[nodiscard]] ConnectionKey KeyOf(const SockAddr &peer) const;

  IEndpointOwner *owner_ = nullptr;
  std::mutex listenerLock_;
  CSnmpEntity *listener_ = nullptr;
  bool hadListener_ = false;
  mutable std::mutex localTransportLock_;
  SockAddr localTransport_{};
  uint32_t maxMessageSize_ = kDefaultMessageSize;
  struct AddressCache {
    std::string text;
    int64_t time = 0;
    uint32_t port = 0;
  } cacheV4_, cacheV6_;
  // The address the main socket last sent from towards one peer: the packet
  // monitor asks for it with every message it records.
  struct SendingCache {
    SockHandle socket = korinex::kxwsock6::kNoSocket;
    std::string peer, text;
    int64_t time = 0;
    uint32_t port = 0;
  } sendingCache_;
  // Taken while the main socket opens and while Close takes its parameters
  // away: sends on several threads may each find the socket missing.
  std::mutex openLock_;
  korinex::kxwsock6::SocketParams params_;
  std::atomic<SockHandle> main_{korinex::kxwsock6::kNoSocket};
  bool ipv6_ = false;
  int32_t kind_ = kDomainUdp;
  std::string peerText_;
  SockAddr peerAddr_{};
  uint32_t localPort_ = 0;
  uint32_t peerPort_ = 0;
  uint32_t idleLimit_ = 60;
  std::atomic<uint32_t> ready_{0};
  bool listening_ = false;
  int64_t openError_ = -1;
  TlsSettings tlsSettings_;
  korinex::kxwsock6::Ref<korinex::kxwsock6::CKXWTlsContext> tlsContext_;

  std::mutex pendingLock_;
  std::deque<PendingMessage> pending_;

  std::mutex lock_;  // accepted connections and stream buffers
  std::shared_ptr<CallbackGate> callbacks_;
  std::map<ConnectionKey, SockHandle> connections_;
  std::map<SockHandle, SockAddr> connectionPeers_;
  std::map<SockHandle, int64_t> lastUse_;
  std::map<SockHandle, StreamBuffer> streams_;
  std::atomic<uint64_t> droppedStreams_{0};
};

// Process-wide transport state.
// The socket engine, created and started on first use.
korinex::kxwsock6::CKXWSockEngine *GetSocketEngine();
// Stops and deletes the socket engine (at clean-up).
void ReleaseSocketEngine();

// Address utilities.
[[nodiscard]] uint32_t ResolvePort(const char *port, const char *protocol);
[[nodiscard]] bool MakeSocketAddress(uint32_t family, const char *address, uint16_t port, SockAddr *out);
[[nodiscard]] bool ParseIpxAddress(const char *text, uint8_t network[4], uint8_t node[6]);
[[nodiscard]] bool FormatIpxAddress(const uint8_t network[4], const uint8_t node[6], char *buffer,
                                    size_t size);

// The entity's own listening endpoint while it listens, else none.
[[nodiscard]] inline std::shared_ptr<CSnmpEndpoint> ListeningEndpoint(const CSnmpEntity &entity) {
  return std::static_pointer_cast<CSnmpEndpoint>(entity.ListeningPoint());
}

}  // namespace conduit
