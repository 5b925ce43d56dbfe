// Counting of the protocol events that SNMPv3 reports can name.
#include "core/protocol_events.h"

#include "core/engine_state.h"
#include "core/session_base.h"
#include "core/snmp_statistics.h"

namespace conduit {

namespace {

// The statistics numbers each kind adds to (0: none). The SNMPv3 counters
// (8192 + i) are RFC 3412's snmpMPDStats in entries 0 to 2 and RFC 3414's
// usmStats in entries 5 to 10; the traffic counters (16384 + k) keep the
// same events 64 bits wide.
struct EventNumbers {
  uint32_t first;
  uint32_t second;
};

constexpr EventNumbers kNumbers[kReportStatisticCount] = {
    {0, 0},          // snmpInPkts: counted where the message arrives
    {5, 16393},      // snmpInASNParseErrs
    {8193, 16424},   // snmpInvalidMsgs
    {8194, 16425},   // snmpUnknownPDUHandlers
    {0, 16390},      // snmpInBadVersions (the snmp-group entry is counted by the dispatcher)
    {8192, 0},       // snmpUnknownSecurityModels
    {8197, 16428},   // usmStatsUnsupportedSecLevels
    {8198, 16429},   // usmStatsNotInTimeWindows
    {8199, 16430},   // usmStatsUnknownUserNames
    {8200, 16431},   // usmStatsUnknownEngineIDs
    {8201, 16432},   // usmStatsWrongDigests
    {8202, 16433}};  // usmStatsDecryptionErrors

}  // namespace

uint32_t CountProtocolEvent(CSessionBase *session, int kind) {
  if (kind < 1 || kind > kReportStatisticCount) return 0;
  const uint32_t value = ++Engine().reportStatistics[kind - 1].counter;
  const EventNumbers &n = kNumbers[kind - 1];
  for (uint32_t number : {n.first, n.second}) {
    if (number == 0) continue;
    EngineStatistics().Add(number);
    if (session != nullptr) session->Statistics().Add(number);
  }
  return value;
}

}  // namespace conduit
