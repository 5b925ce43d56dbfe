// Frames of the loopback link between the trap service and the engine
// processes, written out byte by byte. The service's writer and the engine's
// reader are tested against the same bytes, so neither side can drift from
// the other unnoticed. For tests that link the engine.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "conduit/conduit.h"

namespace kxtest {

// The notification that kV2cTrapFrame carries.
inline constexpr const char *kTrapSourceAddress = "192.0.2.1";
inline constexpr uint32_t kTrapSourcePort = 1024;
inline constexpr const char *kTrapDestinationAddress = "127.0.0.1";
inline constexpr uint32_t kTrapDestinationPort = 162;
inline constexpr const char *kTrapCommunity = "public";
inline constexpr int32_t kTrapRequestId = 77;
inline constexpr uint32_t kTrapUpTime = 4242;
inline const std::vector<uint32_t> kTrapSysUpTime = {1, 3, 6, 1, 2, 1, 1, 3, 0};
inline const std::vector<uint32_t> kTrapSnmpTrapOid = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
inline const std::vector<uint32_t> kTrapColdStart = {1, 3, 6, 1, 6, 3, 1, 1, 5, 1};

// One caught SNMPv2c trap (kind 3): from 192.0.2.1:1024 to 127.0.0.1:162,
// community "public", request ID 77, bindings sysUpTime.0 = TimeTicks 4242
// and snmpTrapOID.0 = coldStart.
// clang-format off
inline const std::vector<uint8_t> kV2cTrapFrame = {
    // magic; length 220 (the bytes after this field); kind 3; version 1
    0xAC, 0xBF, 0x68, 0x54,  0xDC, 0x00, 0x00, 0x00,  0x03,  0x01, 0x00, 0x00, 0x00,
    // source entity: port 1024, SNMPv2c, "192.0.2.1" and its NUL
    0x00, 0x04, 0x00, 0x00,  0x02, 0x00, 0x00, 0x00,
    '1', '9', '2', '.', '0', '.', '2', '.', '1', 0x00,
    // destination entity: port 162, SNMPv2c, "127.0.0.1" and its NUL
    0xA2, 0x00, 0x00, 0x00,  0x02, 0x00, 0x00, 0x00,
    '1', '2', '7', '.', '0', '.', '0', '.', '1', 0x00,
    // context: 6 octets "public", version 2 (the destination's)
    0x06, 0x00, 0x00, 0x00,  'p', 'u', 'b', 'l', 'i', 'c',  0x02, 0x00, 0x00, 0x00,
    // PDU: type 0xA7 (SNMPv2 trap), request ID 77, error status 0, error
    // index 0, no SNMPv1 agent address
    0xA7, 0x00, 0x00, 0x00,  0x4D, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00,  0x00,
    // two bindings
    0x02, 0x00, 0x00, 0x00,
    // 1.3.6.1.2.1.1.3.0 (9 arcs)
    0x09, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,  0x03, 0x00, 0x00, 0x00,  0x06, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,  0x02, 0x00, 0x00, 0x00,  0x01, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,  0x03, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
    // TimeTicks (67) 4242
    0x43, 0x00, 0x00, 0x00,  0x92, 0x10, 0x00, 0x00,
    // 1.3.6.1.6.3.1.1.4.1.0 (11 arcs)
    0x0B, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,  0x03, 0x00, 0x00, 0x00,  0x06, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,  0x06, 0x00, 0x00, 0x00,  0x03, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,  0x01, 0x00, 0x00, 0x00,  0x04, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
    // OBJECT IDENTIFIER (6) 1.3.6.1.6.3.1.1.5.1 (10 arcs)
    0x06, 0x00, 0x00, 0x00,  0x0A, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,  0x03, 0x00, 0x00, 0x00,  0x06, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,  0x06, 0x00, 0x00, 0x00,  0x03, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,  0x01, 0x00, 0x00, 0x00,  0x05, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,
};
// clang-format on

// Makes the PDU of kV2cTrapFrame, with its two bindings, in session.
inline HSNMP_PDU CreateTrapPdu(HSNMP_SESSION session) {
  std::vector<smiUINT32> upTime(kTrapSysUpTime), trapOid(kTrapSnmpTrapOid), coldStart(kTrapColdStart);
  smiOID upTimeName{static_cast<smiUINT32>(upTime.size()), upTime.data()};
  smiOID trapOidName{static_cast<smiUINT32>(trapOid.size()), trapOid.data()};
  smiVALUE ticks{};
  ticks.syntax = SNMP_SYNTAX_TIMETICKS;
  ticks.value.uNumber = kTrapUpTime;
  smiVALUE oid{};
  oid.syntax = SNMP_SYNTAX_OID;
  oid.value.oid = {static_cast<smiUINT32>(coldStart.size()), coldStart.data()};
  HSNMP_VBL vbl = SnmpCreateVbl(session, &upTimeName, &ticks);
  if (vbl == 0 || SnmpSetVb(vbl, 0, &trapOidName, &oid) != SNMPAPI_SUCCESS) return 0;
  return SnmpCreatePdu(session, SNMP_PDU_TRAP, kTrapRequestId, 0, 0, vbl);
}

}  // namespace kxtest
