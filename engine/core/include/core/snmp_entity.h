// An entity: one SNMP party, named by an address text, with its port,
// transport kind, protocol version, time-out and retry policy and TLS settings.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "core/annotated_mutex.h"
#include "core/rc_object.h"

namespace conduit {

class CSnmpEntity;
struct CStateReference;

// The endpoint an entity listens on, as the entity sees it (the endpoints
// themselves live in the transport layer): the entity's destructor tells it
// to stop handing the entity to deliveries.
class CListeningPoint {
 public:
  virtual ~CListeningPoint() = default;
  virtual void SetListeningEntity(CSnmpEntity *entity) = 0;
};

// Transport kinds of an entity's address.
enum : uint32_t { kKindUnknown = 0, kKindIpv4 = 1, kKindIpx = 2, kKindIpv6 = 3 };
// Transport domains.
enum : uint32_t { kDomainUdp = 1, kDomainTcp = 2, kDomainTls = 3, kDomainDtls = 4 };

constexpr size_t kAddressTextSize = 128;

// Well-known ports: agents and notification receivers over UDP and TCP, and
// the IPX sockets of the same two roles.
constexpr uint32_t kAgentPort = 161;
constexpr uint32_t kNotificationPort = 162;
constexpr uint32_t kIpxAgentSocket = 36879;
constexpr uint32_t kIpxTrapSocket = 36880;

// The TLS settings of an entity.
struct TlsSettings {
  std::string localCertificate;
  std::string privateKeyPassword;
  std::string trustedAuthorities;
  int32_t certificateFormat = 0;
  int32_t authoritiesKind = 0;
  std::string privateKey;
  int32_t privateKeyFormat = 0;
  std::vector<std::string> peerItems;
  std::vector<int32_t> peerItemKinds;
};

class CSecName2ContextMap;

class CSnmpEntity : public CSnmpObject {
 public:
  explicit CSnmpEntity(CSessionBase *session);
  ~CSnmpEntity() override;

  // Parses an address text (codes 6, 102).
  bool SetAddress(const char *text, int32_t *code);
  // Sets the entity to a socket address (codes 101, 106).
  bool SetAddressFromSockaddr(const sockaddr *address, int32_t *code);
  // Copies the address text out (codes 5, 11).
  bool ToText(uint32_t size, char *buffer, int32_t *code) const;

  [[nodiscard]] const char *AddressText() const { return address_; }
  [[nodiscard]] const std::string &ResolvedAddress() const { return resolved_; }
  // The text a message to this entity goes to: the resolved address of a
  // name, else the address text.
  [[nodiscard]] const char *DestinationText() const {
    return resolved_.empty() ? address_ : resolved_.c_str();
  }
  // That destination as a socket address with port 0, worked out when the
  // address is set, so that a send needs no text; family 0 when the text is
  // no plain numeric IPv4 or IPv6 address (a send then reads the text).
  [[nodiscard]] const sockaddr_in6 &DestinationAddress() const { return destination_; }
  [[nodiscard]] uint32_t Kind() const { return kind_; }
  [[nodiscard]] uint32_t Port() const { return port_; }
  void SetPort(uint32_t port) { port_ = port; }
  // Every send through the entity records the version it used, and one
  // entity may be sent through from several threads while the I/O thread
  // reads the version of an answer's request, so the value is atomic.
  [[nodiscard]] uint32_t ProtocolVersion() const { return version_.load(std::memory_order_relaxed); }
  void SetProtocolVersion(uint32_t version) { version_.store(version, std::memory_order_relaxed); }
  [[nodiscard]] uint32_t TranslateMode() const { return translateMode_; }
  // Mode 1 to 3 also sets the protocol version; any other mode fails.
  bool SetTranslateMode(uint32_t mode);
  [[nodiscard]] uint32_t TransportDomain() const { return domain_; }
  void SetTransportDomain(uint32_t domain) { domain_ = domain; }

  // Time-out (milliseconds) and retry policy, and the values last used. The
  // application sets and reads them while a request to the entity is sent
  // on another thread and the I/O thread records what its answer used.
  std::atomic<uint32_t> timeout{5000};
  std::atomic<uint32_t> actualTimeout{5000};
  std::atomic<uint32_t> retry{4};
  std::atomic<uint32_t> actualRetry{4};
  // SNMPv3 engine boots and time base of the engine's own listening entity.
  uint32_t engineBoots = 0;
  uint32_t engineTimeBase = 0;
  // The entity's own listening endpoint while it listens (SnmpListen), or
  // none. Users hold the copy they get: the application may switch listening
  // off on another thread meanwhile, and the endpoint then goes with the
  // last copy.
  // (transport/snmp_endpoint.h: ListeningEndpoint gives it as an endpoint).
  [[nodiscard]] std::shared_ptr<CListeningPoint> ListeningPoint() const;
  [[nodiscard]] bool Listens() const { return listens_.load(std::memory_order_acquire); }
  // Puts an endpoint in place (none: listening ends) and returns the one it
  // replaces, for the caller to drop with no lock held (closing an endpoint
  // waits for its deliveries, which may read this one).
  [[nodiscard]] std::shared_ptr<CListeningPoint> ReplaceListeningEndpoint(
      std::shared_ptr<CListeningPoint> endpoint);
  // SNMPv3: the state of the request received from this entity, for its answer.
  std::shared_ptr<CStateReference> v3State;

  // TLS settings (codes: false when a required text is missing).
  bool SetTlsData(uint32_t domain, const char *certificate, const char *password, int32_t certificateFormat,
                  const char *privateKey, int32_t privateKeyFormat, const char *authorities,
                  int32_t authoritiesKind, const smiOCTETS *engineId);
  void AddTlsPeer(const char *text, int32_t kind);
  [[nodiscard]] const TlsSettings &Tls() const { return tls_; }
  [[nodiscard]] const smiOCTETS &EngineId() const { return engineId_; }

  // The users attached with SnmpAddContextToEntity (none before the first).
  [[nodiscard]] CSecName2ContextMap *SecurityNameMap() const { return nameMap_.get(); }
  [[nodiscard]] CSecName2ContextMap *EnsureSecurityNameMap();

 private:
  // Kind of an address text that is none of the special local forms.
  uint32_t Classify(const char *text);
  bool SetLocalForm(uint32_t kind, int32_t *code);
  // Gives the address of kind_ (IPv4, IPv6 or IPX) the kind's agent port
  // and checks that the session has that transport (code 102).
  bool TakeKnownKind(int32_t *code);
  // Works out destination_ from the address text.
  void UpdateDestinationAddress();

  mutable Mutex listeningLock_;
  std::shared_ptr<CListeningPoint> listeningEndpoint_ KX_GUARDED_BY(listeningLock_);
  // Whether listeningEndpoint_ is set, readable without the lock: most
  // entities never listen, and every send asks.
  std::atomic<bool> listens_{false};
  std::string resolved_;
  std::unique_ptr<CSecName2ContextMap> nameMap_;
  smiOCTETS engineId_{0, nullptr};
  uint32_t translateMode_;
  char address_[kAddressTextSize] = "0.0.0.0";
  sockaddr_in6 destination_{};
  uint32_t kind_ = kKindIpv4;
  uint32_t port_ = 0;
  std::atomic<uint32_t> version_;
  uint32_t domain_ = kDomainUdp;
  TlsSettings tls_;
};

}  // namespace conduit
