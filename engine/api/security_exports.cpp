// Exports of the SNMPv3 security data: keys from passwords, the engine data
// of an entity and the reset of the remote engines' boots and time.
#include <cstring>

#include "api/export_frame.h"
#include "api/wide_text.h"
#include "core/engine_heap.h"
#include "core/snmp_entity.h"
#include "security/engine_time_map.h"
#include "security/usm.h"

using namespace conduit;

namespace {

constexpr smiUINT32 kReportedMaxMessageSize = 2048;

bool CopyOut(const uint8_t *bytes, size_t length, smiLPOCTETS out, int32_t *code) {
  out->len = 0;
  out->ptr = nullptr;
  auto *buffer = static_cast<smiLPBYTE>(EngineAlloc(length));
  if (buffer == nullptr) {
    *code = SNMPAPI_ALLOC_ERROR;
    return false;
  }
  if (length != 0) std::memcpy(buffer, bytes, length);
  out->ptr = buffer;
  out->len = static_cast<smiUINT32>(length);
  return true;
}

}  // namespace

KX_EXPORT SNMPAPI_STATUS SnmpPasswordToKeyEx(smiLPCOCTETS password, smiUINT32 algorithm,
                                             smiLPOCTETS key) try {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  if (key == nullptr) {
    frame.Fail(SNMPAPI_OPERATION_INVALID);
    return frame.Status();
  }
  key->len = 0;
  key->ptr = nullptr;
  Octets digest;
  int32_t code = 0;
  if (password == nullptr || password->ptr == nullptr ||
      !PasswordToKey(password->ptr, password->len, algorithm, &digest, &code)) {
    frame.Fail(SNMPAPI_OPERATION_INVALID);
    return frame.Status();
  }
  if (!CopyOut(digest.data(), digest.size(), key, &code)) frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpPasswordToKey(LPCSTR password, smiUINT32 algorithm, smiLPOCTETS key) try {
  smiOCTETS octets{0, nullptr};
  if (password != nullptr) {
    octets.len = static_cast<smiUINT32>(std::strlen(password));
    octets.ptr = reinterpret_cast<smiLPBYTE>(const_cast<char *>(password));
  }
  return SnmpPasswordToKeyEx(&octets, algorithm, key);
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpPasswordToKeyW(LPCWSTR password, smiUINT32 algorithm, smiLPOCTETS key) try {
  if (password == nullptr) return SnmpPasswordToKey(nullptr, algorithm, key);
  std::string narrow = WideToAnsi(password);
  return SnmpPasswordToKey(narrow.c_str(), algorithm, key);
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetEngineData(HSNMP_ENTITY hEntity, smiLPOCTETS engineId,
                                           smiLPUINT32 engineBoots, smiLPUINT32 engineTime,
                                           smiLPUINT32 maxMessageSize) try {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (!frame.Ok()) return frame.Status();
  const smiOCTETS &id = entity->EngineId();
  int32_t code = 0;
  if (engineId != nullptr && !CopyOut(id.ptr, id.ptr ? id.len : 0, engineId, &code)) {
    frame.Fail(code);
    return frame.Status();
  }
  uint32_t boots = 0, time = 0;
  if (entity->Listens()) {
    boots = entity->engineBoots;
    time = ElapsedEngineTime(LocalEngineTime(), entity->engineTimeBase);
  } else {
    std::lock_guard outer(EngineTimeLock());
    CEngineTimeNotionMap &map = EngineTimeMap();
    std::lock_guard inner(map.Lock());
    const EngineTimeNotion *n = map.FindOrCreate(id.ptr, id.ptr ? id.len : 0, &code);
    if (code != 0) {
      if (engineId != nullptr) {
        EngineFree(engineId->ptr);
        engineId->ptr = nullptr;
        engineId->len = 0;
      }
      frame.Fail(code);
      return frame.Status();
    }
    if (n != nullptr) {
      boots = n->boots;
      time = n->time;  // as announced, not advanced
    }
  }
  if (engineBoots != nullptr) *engineBoots = boots;
  if (engineTime != nullptr) *engineTime = time;
  if (maxMessageSize != nullptr) *maxMessageSize = kReportedMaxMessageSize;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS KxSnmpResetEngineBootsTime(smiLPCOCTETS engineId) try {
  std::lock_guard outer(EngineTimeLock());
  if (engineId != nullptr && engineId->len != 0) {
    if (engineId->ptr == nullptr) return SNMPAPI_FAILURE;
    Octets copy(engineId->ptr, engineId->ptr + engineId->len);
    EngineTimeMap().Remove(copy.data(), static_cast<uint32_t>(copy.size()));
  } else {
    EngineTimeMap().RemoveAll();
  }
  return SNMPAPI_SUCCESS;
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
