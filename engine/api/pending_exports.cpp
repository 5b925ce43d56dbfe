// Exports whose engine parts are not built yet: each runs the export frame
// (start-up, session and object checks) and then reports
// SNMPAPI_OPERATION_INVALID. Remove an export from here when its part lands.
#include "api/export_frame.h"

using namespace conduit;

namespace {

SNMPAPI_STATUS NotYet(ExportFrame::Start start = ExportFrame::Start::kRequired) {
  ExportFrame frame(start);
  frame.Fail(SNMPAPI_OPERATION_INVALID);
  return frame.Status();
}

}  // namespace

// Traffic monitor.
KX_EXPORT SNMPAPI_STATUS KxSnmpMonitor(LPVOID) {
  return NotYet();
}
