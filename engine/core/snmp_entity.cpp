// Entities: address texts, their classification, and the entity's settings.
#include "core/snmp_entity.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/engine_heap.h"
#include "core/engine_state.h"
#include "core/sec_name_map.h"
#include "core/session_base.h"

namespace conduit {

namespace {

InterfaceKind InterfaceOf(uint32_t kind) {
  return kind == kKindIpv6  ? InterfaceKind::kIpv6
         : kind == kKindIpx ? InterfaceKind::kIpx
                            : InterfaceKind::kIpv4;
}

uint32_t ProtocolOfMode(uint32_t mode) {
  return mode >= 1 && mode <= 3 ? mode : 0;
}

bool IsHexRun(std::string_view text) {
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// 8 hexadecimal digits of network number, ':', '-' or '.', 12 of node number.
bool IsIpxAddress(std::string_view text) {
  if (text.size() != 21) return false;
  char separator = text[8];
  if (separator != ':' && separator != '-' && separator != '.') return false;
  return IsHexRun(text.substr(0, 8)) && IsHexRun(text.substr(9));
}

// The dotted text of an IPv4 address: what inet_ntop writes, without its
// formatting machinery (this runs once per received datagram).
void Ipv4Text(const in_addr &address, char text[INET_ADDRSTRLEN]) {
  uint8_t bytes[4];
  std::memcpy(bytes, &address, 4);
  char *out = text;
  for (int i = 0; i < 4; ++i) {
    const uint8_t b = bytes[i];
    if (b >= 100) *out++ = static_cast<char>('0' + b / 100);
    if (b >= 10) *out++ = static_cast<char>('0' + b / 10 % 10);
    *out++ = static_cast<char>('0' + b % 10);
    *out++ = i < 3 ? '.' : '\0';
  }
}

// The text of an IPv6 socket address, with "%scope" when it has a scope.
bool Ipv6Text(const sockaddr_in6 &address, std::string *text) {
  char buffer[INET6_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET6, &address.sin6_addr, buffer, sizeof buffer) == nullptr) return false;
  *text = buffer;
  if (address.sin6_scope_id != 0) *text += "%" + std::to_string(address.sin6_scope_id);
  return text->size() <= 150;
}

// An IPv6 lookup of a name or a scoped address text; empty when it fails.
std::string LookupIpv6(const SystemLibraries &libraries, const char *text) {
  std::string_view view(text);
  bool scopeRead = false;
  int scope = 0;
  size_t percent = view.rfind('%');
  if (percent != std::string_view::npos) scopeRead = std::sscanf(text + percent + 1, "%d", &scope) == 1;
  std::string name(view.substr(0, 1023));
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  hints.ai_flags = AI_CANONNAME;
  addrinfo *result = nullptr;
  if (libraries.getAddrInfo(name.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) return {};
  std::string resolved;
  bool ok = result->ai_family == AF_INET6 && result->ai_addr != nullptr &&
            result->ai_addrlen >= sizeof(sockaddr_in6) &&
            Ipv6Text(*reinterpret_cast<const sockaddr_in6 *>(result->ai_addr), &resolved);
  libraries.freeAddrInfo(result);
  if (!ok) return {};
  if (scopeRead && resolved.find('%') == std::string::npos) resolved += "%" + std::to_string(scope);
  return resolved;
}

}  // namespace

CSnmpEntity::CSnmpEntity(CSessionBase *session)
    : CSnmpObject(session),
      translateMode_(Engine().translateMode),
      version_(ProtocolOfMode(translateMode_)) {}

CSnmpEntity::~CSnmpEntity() {
  // The endpoint stops handing this entity to deliveries before anything of
  // it goes; a delivery in flight holds a reference, so none is running.
  if (listeningEndpoint_) listeningEndpoint_->SetListeningEntity(nullptr);
  EngineFree(engineId_.ptr);
}

std::shared_ptr<CListeningPoint> CSnmpEntity::ListeningPoint() const {
  if (!listens_.load(std::memory_order_acquire)) return nullptr;
  MutexLock g(listeningLock_);
  return listeningEndpoint_;
}

std::shared_ptr<CListeningPoint> CSnmpEntity::ReplaceListeningEndpoint(
    std::shared_ptr<CListeningPoint> endpoint) {
  MutexLock g(listeningLock_);
  listeningEndpoint_.swap(endpoint);
  listens_.store(listeningEndpoint_ != nullptr, std::memory_order_release);
  return endpoint;
}

CSecName2ContextMap *CSnmpEntity::EnsureSecurityNameMap() {
  if (!nameMap_) nameMap_ = std::make_unique<CSecName2ContextMap>();
  return nameMap_.get();
}

bool CSnmpEntity::SetTranslateMode(uint32_t mode) {
  if (mode < 1 || mode > 3) return false;
  translateMode_ = mode;
  SetProtocolVersion(mode);
  return true;
}

bool CSnmpEntity::SetLocalForm(uint32_t kind, int32_t *code) {
  CSessionBase *session = Session();
  InterfaceKind which = InterfaceOf(kind);
  if (session == nullptr || !session->HasTransport(which)) {
    *code = SNMPAPI_TL_NOT_AVAILABLE;
    return false;
  }
  kind_ = kind;
  port_ = session->EndpointPort(which);
  std::string text = Engine().DefaultInterface(which).value_or(session->LocalAddress(which));
  if (text.size() >= kAddressTextSize) {
    *code = SNMPAPI_ENTITY_UNKNOWN;
    return false;
  }
  std::memcpy(address_, text.c_str(), text.size() + 1);
  UpdateDestinationAddress();
  return true;
}

void CSnmpEntity::UpdateDestinationAddress() {
  destination_ = sockaddr_in6{};
  const char *text = DestinationText();
  in_addr address4{};
  in6_addr address6{};
  // The forms a send would read the same way: IPv4 as the classification
  // reads it (the short, zero-padded and octal dotted forms too, and text
  // after a blank ignored), and IPv6 with neither brackets nor a scope.
  if (inet_aton(text, &address4) != 0) {
    auto *in = reinterpret_cast<sockaddr_in *>(&destination_);
    in->sin_family = AF_INET;
    in->sin_addr = address4;
  } else if (std::strchr(text, '%') == nullptr && inet_pton(AF_INET6, text, &address6) == 1) {
    destination_.sin6_family = AF_INET6;
    destination_.sin6_addr = address6;
  }
}

uint32_t CSnmpEntity::Classify(const char *text) {
  in6_addr address6{};
  if (inet_pton(AF_INET6, text, &address6) == 1) return kKindIpv6;
  in_addr address4{};
  if (inet_aton(text, &address4) != 0 || std::strcmp(text, "255.255.255.255") == 0) return kKindIpv4;
  if (IsIpxAddress(text)) return kKindIpx;
  const SystemLibraries *libraries = Engine().systemLibraries.get();
  if (libraries == nullptr) return kKindUnknown;
  std::string resolved;
  if (libraries->lookupIpv4 != nullptr && libraries->lookupIpv4(text, &resolved) && !resolved.empty()) {
    resolved_ = resolved;
    return kKindIpv4;
  }
  CSessionBase *session = Session();
  if (session != nullptr && session->HasTransport(InterfaceKind::kIpv6) && libraries->nameResolutionBound) {
    resolved = LookupIpv6(*libraries, text);
    if (resolved.empty()) return kKindUnknown;
    resolved_ = resolved;
    return kKindIpv6;
  }
  return kKindUnknown;
}

bool CSnmpEntity::SetAddress(const char *text, int32_t *code) {
  resolved_.clear();
  UpdateDestinationAddress();
  while (*text == ' ') ++text;
  std::string_view view(text);
  if (view == "0.0.0.0") return SetLocalForm(kKindIpv4, code);
  if (view == "::" || view == "::0") return SetLocalForm(kKindIpv6, code);
  if (view == "00000000:000000000000" || view == "00000000-000000000000" || view == "00000000.000000000000")
    return SetLocalForm(kKindIpx, code);
  if (view.size() >= kAddressTextSize) {
    *code = SNMPAPI_ENTITY_UNKNOWN;
    return false;
  }
  std::memcpy(address_, text, view.size() + 1);
  kind_ = Classify(address_);
  UpdateDestinationAddress();
  if (kind_ == kKindUnknown) {
    port_ = 0;
    return true;
  }
  return TakeKnownKind(code);
}

bool CSnmpEntity::TakeKnownKind(int32_t *code) {
  port_ = kind_ == kKindIpx ? kIpxAgentSocket : kAgentPort;
  CSessionBase *session = Session();
  if (session == nullptr || !session->HasTransport(InterfaceOf(kind_))) {
    *code = SNMPAPI_TL_NOT_AVAILABLE;
    return false;
  }
  return true;
}

bool CSnmpEntity::SetAddressFromSockaddr(const sockaddr *address, int32_t *code) {
  if (address == nullptr) {
    *code = SNMPAPI_TL_INVALID_PARAM;
    return false;
  }
  if (address->sa_family == AF_INET) {
    const auto *in = reinterpret_cast<const sockaddr_in *>(address);
    char text[INET_ADDRSTRLEN] = {};
    Ipv4Text(in->sin_addr, text);
    // The unspecified address names the session's own interface, as its
    // text does; any other is an IPv4 address with no need to classify.
    if (in->sin_addr.s_addr == INADDR_ANY) {
      if (!SetAddress(text, code)) return false;
    } else {
      resolved_.clear();
      std::memcpy(address_, text, sizeof text);
      kind_ = kKindIpv4;
      destination_ = sockaddr_in6{};
      auto *destination = reinterpret_cast<sockaddr_in *>(&destination_);
      destination->sin_family = AF_INET;
      destination->sin_addr = in->sin_addr;
      if (!TakeKnownKind(code)) return false;
    }
    port_ = ntohs(in->sin_port);
    return true;
  }
  if (address->sa_family == AF_INET6) {
    sockaddr_in6 copy;
    std::memcpy(&copy, address, sizeof copy);
    copy.sin6_port = 0;
    std::string text;
    if (!Ipv6Text(copy, &text)) {
      *code = SNMPAPI_TL_INVALID_PARAM;
      return false;
    }
    if (!SetAddress(text.c_str(), code)) return false;
    port_ = ntohs(reinterpret_cast<const sockaddr_in6 *>(address)->sin6_port);
    return true;
  }
  *code = SNMPAPI_TL_NOT_SUPPORTED;
  return false;
}

bool CSnmpEntity::ToText(uint32_t size, char *buffer, int32_t *code) const {
  if (size < 2) {
    *code = SNMPAPI_SIZE_INVALID;
    return false;
  }
  buffer[0] = '\0';
  size_t length = std::strlen(address_);
  if (length == 0) {
    *code = SNMPAPI_ENTITY_INVALID;
    return false;
  }
  if (length + 1 <= size) {
    std::memcpy(buffer, address_, length + 1);
    return true;
  }
  std::memcpy(buffer, address_, size - 1);
  buffer[size - 1] = '\0';
  *code = SNMPAPI_OUTPUT_TRUNCATED;
  return false;
}

bool CSnmpEntity::SetTlsData(uint32_t domain, const char *certificate, const char *password,
                             int32_t certificateFormat, const char *privateKey, int32_t privateKeyFormat,
                             const char *authorities, int32_t authoritiesKind, const smiOCTETS *engineId) {
  domain_ = domain;
  if (domain == kDomainUdp || domain == kDomainTcp) return true;
  if (certificate == nullptr || authorities == nullptr) return false;
  tls_.localCertificate = certificate;
  tls_.certificateFormat = certificateFormat;
  tls_.trustedAuthorities = authorities;
  tls_.authoritiesKind = authoritiesKind;
  if (password != nullptr) tls_.privateKeyPassword = password;
  if (privateKey != nullptr) {
    tls_.privateKey = privateKey;
    tls_.privateKeyFormat = privateKeyFormat;
  }
  if (engineId != nullptr) {
    EngineFree(engineId_.ptr);
    engineId_ = smiOCTETS{0, nullptr};
    if (engineId->len != 0 && engineId->ptr != nullptr) {
      auto *buffer = static_cast<smiLPBYTE>(EngineAlloc(engineId->len));
      if (buffer == nullptr) return false;
      std::memcpy(buffer, engineId->ptr, engineId->len);
      engineId_ = smiOCTETS{engineId->len, buffer};
    }
  }
  return true;
}

void CSnmpEntity::AddTlsPeer(const char *text, int32_t kind) {
  tls_.peerItems.emplace_back(text != nullptr ? text : "");
  tls_.peerItemKinds.push_back(kind);
}

}  // namespace conduit
