// The notification-port verification trap.
#include "common/VerificationTrap.h"

#include <span>
#include <string_view>

#include "common/StaticFunctions.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "platform/trap_port.h"

namespace {

constexpr smiUINT32 kSysUpTime0[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
constexpr smiUINT32 kSnmpTrapOid0[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
constexpr smiUINT32 kSnmpTrapEnterprise0[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 3, 0};
constexpr smiTIMETICKS kTimeoutHundredths = 100;  // 1000 ms
constexpr DWORD kWireDelayMs = 100;

// The result only borrows the arcs, so the array must outlive it. The const_cast is there because
// smiOID holds a non-const pointer.
smiOID OidOf(std::span<const smiUINT32> arcs) {
  return {static_cast<smiUINT32>(arcs.size()), const_cast<smiLPUINT32>(arcs.data())};
}

smiVALUE OidValue(std::span<const smiUINT32> arcs) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OID;
  v.value.oid = OidOf(arcs);
  return v;
}

// Borrows the characters too. The length travels with the pointer, so no terminating zero is
// needed.
smiVALUE TextValue(std::string_view text) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OCTETS;
  v.value.string = {static_cast<smiUINT32>(text.size()),
                    reinterpret_cast<smiLPBYTE>(const_cast<char *>(text.data()))};
  return v;
}

HSNMP_VBL BuildBindings(HSNMP_SESSION session) {
  smiVALUE upTime{};
  upTime.syntax = SNMP_SYNTAX_TIMETICKS;
  // GetTickCount counts milliseconds and TimeTicks are hundredths of a second: 12345 ms becomes
  // 1234.
  upTime.value.uNumber = GetTickCount() / 10;
  // The order matters: an SNMPv2 trap must carry sysUpTime.0 first and snmpTrapOID.0 second.
  const struct {
    smiOID name;
    smiVALUE value;
  } bindings[] = {
      {OidOf(kSysUpTime0), upTime},
      {OidOf(kSnmpTrapOid0), OidValue(kVerificationTrapOid)},
      {OidOf(kVerificationTitleOid), TextValue(kVerificationTitle)},
      {OidOf(kVerificationNoteOid), TextValue(kVerificationNote)},
      {OidOf(kSnmpTrapEnterprise0), OidValue(kVerificationEnterprise)},
  };
  HSNMP_VBL vbl = SnmpCreateVbl(session, nullptr, nullptr);
  // Index 0 appends, so the list keeps the order of the array. If one binding fails, the whole
  // list is freed and 0 returned, and no partial trap goes out.
  for (const auto &b : bindings)
    if (vbl && SnmpSetVb(vbl, 0, &b.name, &b.value) == SNMPAPI_FAILURE) {
      SnmpFreeVbl(vbl);
      return 0;
    }
  return vbl;
}

// A trap needs no answer: the session's notifications are dropped.
SNMPAPI_STATUS CALLBACK IgnoreNotification(HSNMP_SESSION, HWND, UINT, WPARAM, LPARAM, LPVOID) {
  return SNMPAPI_SUCCESS;
}

}  // namespace

// Remaps 162 alone; a port such as 1162 comes back unchanged.
int VerificationTrapPort(int port) {
  return port == 162 ? kx::StandardTrapPort() : port;
}

bool SendVerificationTrap(const std::string &address, int port) {
  HSNMP_SESSION session = SnmpCreateSessionEx(0, 0, 0, &IgnoreNotification, nullptr);
  if (!session) return true;
  HSNMP_ENTITY agent = CreateAgentEntity(session, address, kSnmpVersionCodeV2c);
  smiUINT16 transport = 0;
  // No retries, since a trap is never answered. The transport is read back because it decides both
  // the local address and the delay after the send.
  if (agent) {
    (void)SnmpSetPort(agent, static_cast<UINT>(VerificationTrapPort(port)));
    (void)SnmpSetRetry(agent, 0);
    (void)SnmpSetTimeout(agent, kTimeoutHundredths);
    (void)SnmpGetTransport(agent, &transport);
  }
  // The local entity takes the address family of the agent: an IPv6 UDP agent gets the IPv6
  // loopback, any other transport the IPv4 one.
  HSNMP_ENTITY local = agent
                           ? CreateAgentEntity(session, transport == kTransportUdpIpv6 ? "::1" : "127.0.0.1",
                                               kSnmpVersionCodeV2c)
                           : 0;
  // A std::string rather than a literal, because smiOCTETS wants a writable pointer.
  std::string community = "public";
  smiOCTETS name{static_cast<smiUINT32>(community.size()), reinterpret_cast<smiLPBYTE>(community.data())};
  HSNMP_CONTEXT context = SnmpStrToContext(session, &name);
  HSNMP_VBL vbl = BuildBindings(session);
  // A missing list leaves the PDU 0 as well, and the test below then skips the send.
  HSNMP_PDU pdu = vbl ? SnmpCreatePdu(session, SNMP_PDU_TRAP, NewRequestId(), 0, 0, vbl) : 0;
  if (agent && local && context && pdu) {
    (void)SnmpSendMsg(session, local, agent, context, pdu);
    // A datagram endpoint hands the message to the system before the send
    // returns, so closing the session at once loses nothing; any other
    // transport may still hold it queued for its engine thread.
    if (transport != kTransportUdpIpv4 && transport != kTransportUdpIpv6)
      Sleep(kWireDelayMs);  // lets the engine put the message on the wire
  }
  // The PDU goes before the list it was built from, and the session last, because the other
  // handles were created in it. Handles of failed steps are 0 and are skipped.
  FreePdu(&pdu, false);
  if (vbl) SnmpFreeVbl(vbl);
  if (context) SnmpFreeContext(context);
  if (local) SnmpFreeEntity(local);
  if (agent) SnmpFreeEntity(agent);
  SnmpClose(session);
  return true;
}
