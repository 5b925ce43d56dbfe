// The maker's IANA private enterprise number, one value for the whole suite:
// vendor records, default SNMP engine identifiers and the notifications the
// programs send all carry it. 32473 is the number IANA reserves for
// documentation (RFC 5612).
#pragma once

#include <cstdint>

namespace kx {

inline constexpr uint32_t kEnterpriseNumber = 32473;
// The enterprise number as the first four bytes of an RFC 3411 engine
// identifier (the top bit marks the newer formats).
inline constexpr uint32_t kEngineIdEnterprise = kEnterpriseNumber | 0x80000000u;

}  // namespace kx
