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

// Requests: send, receive, cancel.
KX_EXPORT SNMPAPI_STATUS SnmpSendMsg(HSNMP_SESSION session, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                     HSNMP_PDU) {
  return NotYetOnSession(session);
}
KX_EXPORT SNMPAPI_STATUS SnmpRecvMsg(HSNMP_SESSION session, LPHSNMP_ENTITY, LPHSNMP_ENTITY, LPHSNMP_CONTEXT,
                                     LPHSNMP_PDU) {
  return NotYetOnSession(session);
}
KX_EXPORT SNMPAPI_STATUS SnmpCancelMsg(HSNMP_SESSION session, smiINT32) {
  return NotYetOnSession(session);
}

// Listening entities.
KX_EXPORT SNMPAPI_STATUS SnmpListen(HSNMP_ENTITY hEntity, SNMPAPI_STATUS) {
  return NotYetOnSession(hEntity);
}
KX_EXPORT SNMPAPI_STATUS SnmpListenEx(HSNMP_ENTITY hEntity, SNMPAPI_STATUS, LPCSTR) {
  return NotYetOnSession(hEntity);
}

// Notification registration.
KX_EXPORT SNMPAPI_STATUS SnmpRegister(HSNMP_SESSION session, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                      smiLPCOID, smiUINT32) {
  return NotYetOnSession(session);
}
KX_EXPORT SNMPAPI_STATUS KxSnmpRegister(HSNMP_SESSION session, smiLPBYTE) {
  return NotYetOnSession(session);
}

// Engine boots and time, security-name maps.
KX_EXPORT SNMPAPI_STATUS SnmpSetEngineBoots(HSNMP_ENTITY hEntity, smiUINT32) {
  return NotYetOnSession(hEntity);
}
KX_EXPORT SNMPAPI_STATUS SnmpGetEngineData(HSNMP_ENTITY hEntity, smiLPOCTETS, smiLPUINT32, smiLPUINT32,
                                           smiLPUINT32) {
  return NotYetOnSession(hEntity);
}
KX_EXPORT SNMPAPI_STATUS KxSnmpResetEngineBootsTime(smiLPCOCTETS) {
  return SNMPAPI_FAILURE;
}
KX_EXPORT SNMPAPI_STATUS SnmpAddContextToEntity(HSNMP_ENTITY hEntity, HSNMP_CONTEXT) {
  return NotYetOnSession(hEntity);
}
KX_EXPORT SNMPAPI_STATUS SnmpRemoveContextFromEntity(HSNMP_ENTITY hEntity, HSNMP_CONTEXT) {
  return NotYetOnSession(hEntity);
}

// Message encoding and decoding.
KX_EXPORT SNMPAPI_STATUS SnmpEncodeMsg(HSNMP_SESSION session, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                       HSNMP_PDU, smiLPOCTETS) {
  return NotYetOnSession(session);
}
KX_EXPORT SNMPAPI_STATUS SnmpDecodeMsg(HSNMP_SESSION session, LPHSNMP_ENTITY, LPHSNMP_ENTITY, LPHSNMP_CONTEXT,
                                       LPHSNMP_PDU, smiLPCOCTETS) {
  return NotYetOnSession(session);
}

// Keys from passwords.
KX_EXPORT SNMPAPI_STATUS SnmpPasswordToKey(LPCSTR, smiUINT32, smiLPOCTETS) {
  return NotYet();
}
KX_EXPORT SNMPAPI_STATUS SnmpPasswordToKeyEx(smiLPCOCTETS, smiUINT32, smiLPOCTETS) {
  return NotYet();
}
KX_EXPORT SNMPAPI_STATUS SnmpPasswordToKeyW(LPCWSTR, smiUINT32, smiLPOCTETS) {
  return NotYet();
}

// Transport interfaces and socket options.
KX_EXPORT SNMPAPI_STATUS SnmpSetSockOpt(HSNMP_SESSION session, smiUINT32, int, int, const char *, int) {
  return NotYetOnSession(session);
}
KX_EXPORT SNMPAPI_STATUS SnmpGetSockOpt(HSNMP_SESSION session, smiUINT32, int, int, char *, int *) {
  return NotYetOnSession(session);
}
KX_EXPORT SNMPAPI_STATUS SnmpSelectTransportInterface(HSNMP_SESSION, smiUINT32, LPCSTR) {
  return NotYet();
}
KX_EXPORT SNMPAPI_STATUS SnmpSelectTransportInterfaceW(HSNMP_SESSION, smiUINT32, LPCWSTR) {
  return NotYet();
}

// TLS peer certificates.
KX_EXPORT SNMPAPI_STATUS KxSnmpGetTlsPeerCertInfo(LPCSTR, smiINT32, LPSTR, smiLPUINT32, LPSTR, smiLPUINT32,
                                                  LPSTR, smiLPUINT32, LPSTR, smiLPUINT32, LPSTR,
                                                  smiLPUINT32) {
  return NotYet(ExportFrame::Start::kNotRequired);
}
KX_EXPORT SNMPAPI_STATUS KxSnmpGetTlsPeerCertInfoW(LPCWSTR, smiINT32, LPWSTR, smiLPUINT32, LPWSTR,
                                                   smiLPUINT32, LPWSTR, smiLPUINT32, LPWSTR, smiLPUINT32,
                                                   LPWSTR, smiLPUINT32) {
  return NotYet(ExportFrame::Start::kNotRequired);
}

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
