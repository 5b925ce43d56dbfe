// The names that annotate decoded SNMP fields: value and PDU types, error
// statuses, generic traps, security models and SNMPv3 message flags.
#pragma once

#include <cstdint>
#include <string_view>

namespace sieve {

// Type name of a whole tag octet, e.g. "(Integer)"; empty for tags without one.
[[nodiscard]] std::string_view TypeName(uint8_t tag);
[[nodiscard]] std::string_view ErrorStatusName(int64_t value);
[[nodiscard]] std::string_view GenericTrapName(int64_t value);
[[nodiscard]] std::string_view SecurityModelName(int64_t value);
// Flags octet 0..7: bit 0 authentication, bit 1 privacy, bit 2 reportable.
[[nodiscard]] std::string_view MessageFlagsName(uint8_t flags);
// "0 (SNMPv1)", "1 (SNMPv2c)", "3 (SNMPv3)"; empty for an unsupported version.
[[nodiscard]] std::string_view VersionText(int64_t version);

}  // namespace sieve
