// Exports for contexts: community strings and SNMPv3 parameters.
#include "api/export_frame.h"
#include "core/sec_name_map.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"

using namespace conduit;

KX_EXPORT HSNMP_CONTEXT SnmpStrToContext(HSNMP_SESSION session, smiLPCOCTETS string) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Result<HSNMP_CONTEXT>(0);
  if (string == nullptr) {
    frame.Fail(SNMPAPI_CONTEXT_UNKNOWN);
    return frame.Result<HSNMP_CONTEXT>(0);
  }
  Ref<CSnmpContext> context = frame.Session()->NewContext();
  if (!context) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Result<HSNMP_CONTEXT>(0);
  }
  int32_t code = 0;
  if (!context->SetName(string, &code)) {
    (void)frame.Session()->EraseContext(context->Number());
    frame.Fail(code);
    return frame.Result<HSNMP_CONTEXT>(0);
  }
  return frame.Result(context->Handle());
} catch (...) {
  return ExportCaught<HSNMP_CONTEXT>();
}

KX_EXPORT SNMPAPI_STATUS SnmpContextToStr(HSNMP_CONTEXT context, smiLPOCTETS string) try {
  ExportFrame frame;
  Ref<CSnmpContext> found = frame.BindContext(context);
  if (!frame.Ok()) return frame.Status();
  int32_t code = 0;
  if (string == nullptr)
    frame.Fail(SNMPAPI_CONTEXT_OUTPUT_NULL);
  else if (!found->GetName(string, &code))
    frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpFreeContext(HSNMP_CONTEXT context) try {
  ExportFrame frame;
  if (frame.BindSession(context) && !frame.Session()->EraseContext(HIWORD(context)))
    frame.Fail(SNMPAPI_CONTEXT_INVALID);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetContextParameters(HSNMP_CONTEXT context, smiLPCOCTETS contextName,
                                                  smiLPCOCTETS contextEngineId, smiLPCOCTETS securityName,
                                                  smiLPCOCTETS securityEngineId, smiUINT32 securityModel,
                                                  smiUINT32 firstCompanionLevel,
                                                  smiUINT32 secondCompanionLevel, smiUINT32 securityLevel,
                                                  smiUINT32 authProtocol, smiLPCOCTETS authKey,
                                                  smiUINT32 privProtocol, smiLPCOCTETS privKey) try {
  ExportFrame frame;
  Ref<CSnmpContext> found = frame.BindContext(context);
  if (!frame.Ok()) return frame.Status();
  ContextParameters numbers;
  numbers.securityModel = securityModel;
  numbers.firstCompanionLevel = firstCompanionLevel;
  numbers.secondCompanionLevel = secondCompanionLevel;
  numbers.securityLevel = securityLevel;
  numbers.authProtocol = authProtocol;
  numbers.privProtocol = privProtocol;
  int32_t code = 0;
  if (!found->SetParameters(contextName, contextEngineId, securityName, securityEngineId, numbers, authKey,
                            privKey, &code))
    frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetContextParameters(HSNMP_CONTEXT context, smiLPOCTETS contextName,
                                                  smiLPOCTETS contextEngineId, smiLPOCTETS securityName,
                                                  smiLPOCTETS securityEngineId, smiLPUINT32 securityModel,
                                                  smiLPUINT32 firstCompanionLevel,
                                                  smiLPUINT32 secondCompanionLevel, smiLPUINT32 securityLevel,
                                                  smiLPUINT32 authProtocol, smiLPOCTETS authKey,
                                                  smiLPUINT32 privProtocol, smiLPOCTETS privKey) try {
  ExportFrame frame;
  Ref<CSnmpContext> found = frame.BindContext(context);
  if (!frame.Ok()) return frame.Status();
  ContextParameters numbers;
  int32_t code = 0;
  if (!found->GetParameters(contextName, contextEngineId, securityName, securityEngineId, &numbers, authKey,
                            privKey, &code)) {
    frame.Fail(code);
    return frame.Status();
  }
  if (securityModel != nullptr) *securityModel = numbers.securityModel;
  if (firstCompanionLevel != nullptr) *firstCompanionLevel = numbers.firstCompanionLevel;
  if (secondCompanionLevel != nullptr) *secondCompanionLevel = numbers.secondCompanionLevel;
  if (securityLevel != nullptr) *securityLevel = numbers.securityLevel;
  if (authProtocol != nullptr) *authProtocol = numbers.authProtocol;
  if (privProtocol != nullptr) *privProtocol = numbers.privProtocol;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

// Both entity exports keep their code in the thread's last error only; the
// session's last error stays cleared.
KX_EXPORT SNMPAPI_STATUS SnmpAddContextToEntity(HSNMP_ENTITY hEntity, HSNMP_CONTEXT hContext) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  Ref<CSnmpContext> context = frame.Ok() ? frame.Session()->FindContext(HIWORD(hContext)) : nullptr;
  if (frame.Ok() && !context) frame.Fail(SNMPAPI_CONTEXT_INVALID);
  int32_t code = 0;
  if (frame.Ok() && !entity->EnsureSecurityNameMap()->Add(context.get(), &code)) frame.Fail(code);
  if (frame.Session() != nullptr) frame.Session()->SetLastError(0);
  SetThreadLastError(frame.Code());
  return frame.Ok() ? SNMPAPI_SUCCESS : SNMPAPI_FAILURE;
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpRemoveContextFromEntity(HSNMP_ENTITY hEntity, HSNMP_CONTEXT hContext) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  Ref<CSnmpContext> context = frame.Ok() ? frame.Session()->FindContext(HIWORD(hContext)) : nullptr;
  if (frame.Ok() && !context) frame.Fail(SNMPAPI_CONTEXT_INVALID);
  if (frame.Ok() && entity->SecurityNameMap() == nullptr) frame.Fail(SNMPAPI_ENTITY_INVALID);
  int32_t code = 0;
  if (frame.Ok() && !entity->SecurityNameMap()->Remove(context.get(), &code) && code != 0) frame.Fail(code);
  if (frame.Session() != nullptr) frame.Session()->SetLastError(0);
  SetThreadLastError(frame.Code());
  return frame.Ok() ? SNMPAPI_SUCCESS : SNMPAPI_FAILURE;
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
