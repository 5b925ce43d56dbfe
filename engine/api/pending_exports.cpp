// Exports whose engine parts are not built yet: each runs the export frame
// (start-up, session and object checks) and then reports
// SNMPAPI_OPERATION_INVALID. Remove an export from here when its part lands.
#include "api/export_frame.h"

using namespace conduit;

namespace {

// The frame of an export that takes a session or object handle.
SNMPAPI_STATUS NotYetOnSession(uint32_t handle) {
  ExportFrame frame;
  if (frame.BindSession(handle)) frame.Fail(SNMPAPI_OPERATION_INVALID);
  return frame.Status();
}

SNMPAPI_STATUS NotYet(ExportFrame::Start start = ExportFrame::Start::kRequired) {
  ExportFrame frame(start);
  frame.Fail(SNMPAPI_OPERATION_INVALID);
  return frame.Status();
}

}  // namespace

// Traffic monitor.
KX_EXPORT SNMPAPI_STATUS KxSnmpCountersMonitor(LPVOID *, LPVOID *, LPVOID *) {
  return SNMPAPI_FAILURE;
}
KX_EXPORT SNMPAPI_STATUS KxSnmpGetSessionMonitorCounters(HSNMP_SESSION session, smiUINT32, LPVOID, smiUINT32,
                                                         LPVOID, smiUINT32, LPVOID) {
  return NotYetOnSession(session);
}
KX_EXPORT SNMPAPI_STATUS KxSnmpMonitor(LPVOID) {
  return NotYet();
}
