// Exports for entities: address texts, ports, versions, time-outs, retries,
// transports and TLS settings.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "api/export_frame.h"
#include "api/wide_text.h"
#include "core/engine_state.h"
#include "core/snmp_entity.h"

using namespace conduit;

namespace {

// Time-outs are given in hundredths of a second and kept in milliseconds; one
// beyond what 32-bit milliseconds hold is kept as the longest they hold, not
// wrapped to a short one.
uint32_t TimeoutToMs(smiTIMETICKS hundredths) {
  constexpr smiTIMETICKS kLongest = UINT32_MAX / 10;
  return hundredths <= 10 ? 100 : std::min(hundredths, kLongest) * 10;
}

}  // namespace

KX_EXPORT HSNMP_ENTITY SnmpStrToEntity(HSNMP_SESSION session, LPCSTR string) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Result<HSNMP_ENTITY>(0);
  if (string == nullptr) {
    frame.Fail(SNMPAPI_ENTITY_UNKNOWN);
    return frame.Result<HSNMP_ENTITY>(0);
  }
  Ref<CSnmpEntity> entity = frame.Session()->NewEntity();
  if (!entity) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Result<HSNMP_ENTITY>(0);
  }
  int32_t code = 0;
  if (!entity->SetAddress(string, &code)) {
    (void)frame.Session()->EraseEntity(entity->Number());
    frame.Fail(code);
    return frame.Result<HSNMP_ENTITY>(0);
  }
  return frame.Result(entity->Handle());
} catch (...) {
  return ExportCaught<HSNMP_ENTITY>();
}

KX_EXPORT HSNMP_ENTITY SnmpStrToEntityW(HSNMP_SESSION session, LPCWSTR string) try {
  std::string narrow = WideToAnsi(string);
  return SnmpStrToEntity(session, narrow.c_str());
} catch (...) {
  return ExportCaught<HSNMP_ENTITY>();
}

KX_EXPORT SNMPAPI_STATUS SnmpEntityToStr(HSNMP_ENTITY entity, smiUINT32 size, LPSTR string) try {
  ExportFrame frame;
  Ref<CSnmpEntity> found = frame.BindEntity(entity);
  if (!frame.Ok()) return frame.Status();
  int32_t code = 0;
  if (string == nullptr)
    frame.Fail(SNMPAPI_OTHER_ERROR);
  else if (!found->ToText(size, string, &code))
    frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpEntityToStrW(HSNMP_ENTITY entity, smiUINT32 size, LPWSTR string) try {
  if (string == nullptr) return SnmpEntityToStr(entity, size, nullptr);
  if (size != 0) string[0] = u'\0';
  std::vector<char> narrow(size_t{size} + 1, '\0');
  SNMPAPI_STATUS status = SnmpEntityToStr(entity, size, narrow.data());
  if (size != 0) AnsiToWide(narrow.data(), string, size);
  return status;
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpFreeEntity(HSNMP_ENTITY entity) try {
  ExportFrame frame;
  if (frame.BindSession(entity) && !frame.Session()->EraseEntity(HIWORD(entity)))
    frame.Fail(SNMPAPI_ENTITY_INVALID);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetTimeout(HSNMP_ENTITY hEntity, smiLPTIMETICKS nPolicyTimeout,
                                        smiLPTIMETICKS nActualTimeout) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok()) {
    if (nPolicyTimeout != nullptr) *nPolicyTimeout = entity->timeout / 10;
    if (nActualTimeout != nullptr) *nActualTimeout = entity->actualTimeout / 10;
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetTimeout(HSNMP_ENTITY hEntity, smiTIMETICKS nPolicyTimeout) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok()) entity->timeout = TimeoutToMs(nPolicyTimeout);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetRetry(HSNMP_ENTITY hEntity, smiLPUINT32 nPolicyRetry,
                                      smiLPUINT32 nActualRetry) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok()) {
    if (nPolicyRetry != nullptr) *nPolicyRetry = entity->retry;
    if (nActualRetry != nullptr) *nActualRetry = entity->actualRetry;
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetRetry(HSNMP_ENTITY hEntity, smiUINT32 nPolicyRetry) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok()) entity->retry = nPolicyRetry;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetPort(HSNMP_ENTITY hEntity, UINT nPort) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok()) entity->SetPort(nPort);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetPort(HSNMP_ENTITY hEntity, smiLPUINT32 nPort) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok() && nPort != nullptr) *nPort = entity->Port();
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetProtocolVersion(HSNMP_ENTITY hEntity, smiLPUINT32 nVersion) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok() && nVersion != nullptr) *nVersion = entity->ProtocolVersion();
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

namespace {
// Transport kinds 1 to 3; anything else reads as 0.
uint32_t ReportedKind(const CSnmpEntity &entity) {
  uint32_t kind = entity.Kind();
  return kind >= kKindIpv4 && kind <= kKindIpv6 ? kind : 0;
}
}  // namespace

KX_EXPORT SNMPAPI_STATUS SnmpGetTransport(HSNMP_ENTITY hEntity, smiLPUINT16 nTransport) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok() && nTransport != nullptr) *nTransport = static_cast<smiUINT16>(ReportedKind(*entity));
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetTransportEx(HSNMP_ENTITY hEntity, smiLPUINT32 nKind,
                                            smiLPUINT32 nDomain) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok()) {
    if (nKind != nullptr) *nKind = ReportedKind(*entity);
    if (nDomain != nullptr) *nDomain = entity->TransportDomain();
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetTransportDomain(HSNMP_ENTITY hEntity, smiUINT32 nDomain) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok()) entity->SetTransportDomain(nDomain);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS KxSnmpSetTlsData(HSNMP_ENTITY hEntity, smiINT32 transportDomain,
                                          LPCSTR localCertificate, LPCSTR privateKeyPassword,
                                          smiINT32 certificateFormat, LPCSTR privateKey,
                                          smiINT32 privateKeyFormat, LPCSTR trustedAuthorities,
                                          smiINT32 authoritiesKind, smiLPCOCTETS engineId) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok() && !entity->SetTlsData(static_cast<uint32_t>(transportDomain), localCertificate,
                                        privateKeyPassword, certificateFormat, privateKey, privateKeyFormat,
                                        trustedAuthorities, authoritiesKind, engineId))
    frame.Fail(SNMPAPI_OTHER_ERROR);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS KxSnmpSetTlsDataW(HSNMP_ENTITY hEntity, smiINT32 transportDomain,
                                           LPCWSTR localCertificate, LPCWSTR privateKeyPassword,
                                           smiINT32 certificateFormat, LPCWSTR privateKey,
                                           smiINT32 privateKeyFormat, LPCWSTR trustedAuthorities,
                                           smiINT32 authoritiesKind, smiLPCOCTETS engineId) try {
  std::string certificate = WideToAnsi(localCertificate);
  std::string password = WideToAnsi(privateKeyPassword);
  std::string key = WideToAnsi(privateKey);
  std::string authorities = WideToAnsi(trustedAuthorities);
  return KxSnmpSetTlsData(hEntity, transportDomain, certificate.c_str(), password.c_str(), certificateFormat,
                          key.c_str(), privateKeyFormat, authorities.c_str(), authoritiesKind, engineId);
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS KxSnmpSetTlsPeer(HSNMP_ENTITY hEntity, LPCSTR peer, smiINT32 kind) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok()) entity->AddTlsPeer(peer, kind);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS KxSnmpSetTlsPeerW(HSNMP_ENTITY hEntity, LPCWSTR peer, smiINT32 kind) try {
  std::string narrow = WideToAnsi(peer);
  return KxSnmpSetTlsPeer(hEntity, narrow.c_str(), kind);
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

// The entity's boots and the local engine's boots.
KX_EXPORT SNMPAPI_STATUS SnmpSetEngineBoots(HSNMP_ENTITY hEntity, smiUINT32 nEngineBoots) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (frame.Ok()) {
    // Boots are announced as an INTEGER of 0 to 2147483647, where the count
    // stays once reached: a larger number would go out negative.
    const smiUINT32 boots = std::min<smiUINT32>(nEngineBoots, 2147483647u);
    entity->engineBoots = boots;
    Engine().localEngineBoots = boots;
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
