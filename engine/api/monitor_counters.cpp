// The counter-table exports: the process-wide tables read in place and a
// copy of one session's tables.
#include "api/export_frame.h"
#include "core/snmp_statistics.h"
#include "session/snmp_session.h"

using namespace conduit;

namespace {

constexpr smiUINT32 kTableVersion = 1;

}  // namespace

// Reads in place: no start-up check and no error recorded.
KX_EXPORT SNMPAPI_STATUS KxSnmpCountersMonitor(LPVOID *engineCounters, LPVOID *securityCounters,
                                               LPVOID *trafficCounters) try {
  SnmpStatistics &statistics = EngineStatistics();
  if (engineCounters) *engineCounters = statistics.GroupTable();
  if (securityCounters) *securityCounters = statistics.SecurityTable();
  if (trafficCounters) *trafficCounters = statistics.TrafficTable();
  return SNMPAPI_SUCCESS;
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

// Copies each requested table of the session; a table asked with another
// version than 1 is refused with SNMPAPI_SIZE_INVALID while the others are
// still copied.
KX_EXPORT SNMPAPI_STATUS KxSnmpGetSessionMonitorCounters(HSNMP_SESSION session, smiUINT32 firstVersion,
                                                         LPVOID firstBlock, smiUINT32 secondVersion,
                                                         LPVOID secondBlock, smiUINT32 thirdVersion,
                                                         LPVOID thirdBlock) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  const SnmpStatistics &statistics = frame.Session()->Statistics();
  if (firstBlock) {
    if (firstVersion == kTableVersion)
      statistics.CopyGroup(firstBlock);
    else
      frame.Fail(SNMPAPI_SIZE_INVALID);
  }
  if (secondBlock) {
    if (secondVersion == kTableVersion)
      statistics.CopySecurity(secondBlock);
    else
      frame.Fail(SNMPAPI_SIZE_INVALID);
  }
  if (thirdBlock) {
    if (thirdVersion == kTableVersion)
      statistics.CopyTraffic(thirdBlock);
    else
      frame.Fail(SNMPAPI_SIZE_INVALID);
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
