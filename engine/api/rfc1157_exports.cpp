// Conversions between the engine's variable-binding lists and the operating
// system SNMP library's list form. That library does not exist on this
// platform, so the conversions report it as not bound.
#include "api/engine_state.h"
#include "api/export_frame.h"

using namespace conduit;

namespace {

SNMPAPI_STATUS SystemLibraryMissing(ExportFrame &frame, HSNMP_SESSION session) {
  if (!frame.BindSession(session)) return frame.Status();
  const SystemLibraries *libraries = Engine().systemLibraries.get();
  if (libraries == nullptr || !libraries->snmpUtilityBound) frame.Fail(SNMPAPI_SYSTEM_SNMPAPI_NOT_INIT);
  return frame.Status();
}

}  // namespace

KX_EXPORT HSNMP_VBL KxSnmpConvertMsRfc1157VblToWinSnmpVbl(HSNMP_SESSION session, LPVOID) {
  ExportFrame frame;
  (void)SystemLibraryMissing(frame, session);
  return 0;
}

KX_EXPORT SNMPAPI_STATUS KxSnmpConvertWinSnmpVblToMsRfc1157Vbl(HSNMP_SESSION session, HSNMP_VBL, LPVOID,
                                                               smiLPINT32, smiLPINT32) {
  ExportFrame frame;
  (void)SystemLibraryMissing(frame, session);
  return SNMPAPI_FAILURE;
}

KX_EXPORT SNMPAPI_STATUS KxSnmpSynchronizeWinSnmpVblToMsRfc1157Vbl(HSNMP_SESSION session, HSNMP_VBL, LPVOID,
                                                                   smiLPINT32, smiLPINT32) {
  ExportFrame frame;
  (void)SystemLibraryMissing(frame, session);
  return SNMPAPI_FAILURE;
}
