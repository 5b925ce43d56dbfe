// What the objects of a session's tables, the security model and the
// protocol event counters ask of the session that owns them. The session
// itself (session/snmp_session.h) lives in a layer above; the objects reach
// it only through this interface.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/ref_count.h"

namespace conduit {

class CSnmpVbl;
class SnmpStatistics;
enum class InterfaceKind;

// The size of the datagram that carries a message when the session sets
// none (it has no endpoints of its own): an Ethernet frame's UDP payload.
inline constexpr uint32_t kDefaultMessageSize = 1472;

class CSessionBase {
 public:
  [[nodiscard]] uint16_t Number() const { return number_; }
  void SetNumber(uint16_t number) { number_ = number; }

  // The largest message the session sends or accepts (0: the transport's).
  [[nodiscard]] virtual uint32_t MaxMessageSize() const = 0;
  // Whether the session can use a transport interface, the local address
  // text and the port of its endpoint there.
  [[nodiscard]] virtual bool HasTransport(InterfaceKind kind) const = 0;
  [[nodiscard]] virtual std::string LocalAddress(InterfaceKind kind) const = 0;
  [[nodiscard]] virtual uint32_t EndpointPort(InterfaceKind kind) const = 0;
  // The local IPv4 address as four bytes in network order (all zero when
  // its text is no IPv4 address): each new PDU's agent address.
  [[nodiscard]] virtual std::array<uint8_t, 4> LocalIpv4() const = 0;
  // A new binding list numbered into the session's table.
  virtual Ref<CSnmpVbl> NewVbl() = 0;
  // The session's own statistics tables.
  virtual SnmpStatistics &Statistics() = 0;

 protected:
  CSessionBase() = default;
  ~CSessionBase() = default;

 private:
  uint16_t number_ = 0;
};

}  // namespace conduit
