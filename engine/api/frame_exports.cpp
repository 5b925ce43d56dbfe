// Exports of the library frame: start-up and clean-up, modes, vendor
// information, last errors and their descriptions, version and debug calls.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "api/error_table.h"
#include "api/export_frame.h"
#include "api/wide_text.h"
#include "core/engine_state.h"
#include "core/snmp_entity.h"
#include "platform/text.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"
#include "session/traffic_monitor.h"
#include "transport/snmp_endpoint.h"
#include "traps/trap_catcher.h"

using namespace conduit;

namespace {
constexpr smiUINT32 kMaxTranslateMode = SNMPAPI_UNTRANSLATED_V3;

// Unload: stop an engine that is still started, then release what lives
// for the whole time the library is loaded. It runs after the process's
// exit handlers, so every object it touches is one that those never destroy.
__attribute__((destructor)) void OnLibraryUnload() {
  EngineState &engine = Engine();
  engine.unloading = true;
  if (engine.started) SnmpCleanup();
  CMonitorList::Release();
  StopNotificationRetries();
  engine.unloading = false;
}
}  // namespace

KX_EXPORT DWORD DllGetVersion(DLLVERSIONINFO *info) try {
  if (info == nullptr || info->cbSize != sizeof(DLLVERSIONINFO)) return 1;
  info->dwMajorVersion = 8;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 810;
  info->dwPlatformID = 1;
  return 0;
} catch (...) {
  return ExportCaught<DWORD>();
}

KX_EXPORT SNMPAPI_STATUS SnmpStartup(smiLPUINT32 nMajorVersion, smiLPUINT32 nMinorVersion, smiLPUINT32 nLevel,
                                     smiLPUINT32 nTranslateMode, smiLPUINT32 nRetransmitMode) try {
  ExportFrame frame(ExportFrame::Start::kNotRequired);
  EngineState &engine = Engine();
  // Two parts of a program may start (or one start while another ends) the
  // engine at once: one of them starts it, the other finds it started.
  std::lock_guard lock(engine.startupLock);
  if (nMajorVersion != nullptr) *nMajorVersion = engine.majorVersion;
  if (nMinorVersion != nullptr) *nMinorVersion = engine.minorVersion;
  if (nLevel != nullptr) *nLevel = engine.level;
  if (nTranslateMode != nullptr) *nTranslateMode = engine.translateMode;
  if (nRetransmitMode != nullptr) *nRetransmitMode = engine.retransmitMode;
  if (engine.started) return frame.Status();
  // The timer thread is started by its first user (EngineTimer).
  CreateTrapCatcher();
  engine.systemLibraries = BindSystemLibraries();
  CloseAllSnmpSessions();
  engine.started = true;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpCleanup(void) try {
  ExportFrame frame(ExportFrame::Start::kNotRequired);
  EngineState &engine = Engine();
  // One caller stops the engine; the sessions close outside the start-up
  // lock, since a callback they wait for may itself start or end the engine.
  if (engine.started.exchange(false)) {
    CloseAllSnmpSessions();
    std::lock_guard lock(engine.startupLock);
    ReleaseSocketEngine();
    DestroyTrapCatcher();
    StopSnmpTimer();
    engine.systemLibraries.reset();
  } else {
    frame.Fail(SNMPAPI_NOT_INITIALIZED);
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetTranslateMode(smiLPUINT32 nTranslateMode) try {
  ExportFrame frame;
  if (frame.Ok() && nTranslateMode != nullptr) *nTranslateMode = Engine().translateMode;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetTranslateMode(smiUINT32 nTranslateMode) try {
  ExportFrame frame;
  if (frame.Ok() && nTranslateMode > kMaxTranslateMode) frame.Fail(SNMPAPI_MODE_INVALID);
  if (frame.Ok()) Engine().translateMode = nTranslateMode;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetRetransmitMode(smiLPUINT32 nRetransmitMode) try {
  ExportFrame frame;
  if (frame.Ok() && nRetransmitMode != nullptr) *nRetransmitMode = Engine().retransmitMode;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetRetransmitMode(smiUINT32 nRetransmitMode) try {
  ExportFrame frame;
  if (frame.Ok() && nRetransmitMode > SNMPAPI_ON) frame.Fail(SNMPAPI_MODE_INVALID);
  if (frame.Ok()) Engine().retransmitMode = nRetransmitMode;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

// Mode 1 to 3 sets the entity's translate mode and protocol version. Mode 0
// is refused without changing the entity, so that a failed call never leaves
// a changed mode behind.
KX_EXPORT SNMPAPI_STATUS SnmpSetTranslateModeEx(HSNMP_ENTITY hEntity, smiUINT32 nTranslateMode) try {
  ExportFrame frame;
  if (frame.Ok() && (nTranslateMode > kMaxTranslateMode || nTranslateMode == SNMPAPI_TRANSLATED))
    frame.Fail(SNMPAPI_MODE_INVALID);
  Ref<CSnmpEntity> entity = frame.Ok() ? frame.BindEntity(hEntity) : nullptr;
  if (frame.Ok() && !entity->SetTranslateMode(nTranslateMode)) frame.Fail(SNMPAPI_MODE_INVALID);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetVendorInfo(smiLPVENDORINFO vendorInfo) try {
  ExportFrame frame(ExportFrame::Start::kNotRequired);
  if (vendorInfo == nullptr)
    frame.Fail(SNMPAPI_INPUT_EXCEPTION);
  else
    *vendorInfo = Engine().vendorInfo;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetVendorInfoW(smiLPVENDORINFOW vendorInfo) try {
  if (vendorInfo == nullptr) {
    ExportFrame frame(ExportFrame::Start::kNotRequired);
    frame.Fail(SNMPAPI_INPUT_EXCEPTION);
    return frame.Status();
  }
  *vendorInfo = smiVENDORINFOW{};
  smiVENDORINFO narrow{};
  SNMPAPI_STATUS status = SnmpGetVendorInfo(&narrow);
  if (status != SNMPAPI_SUCCESS) return status;
  AnsiToWide(narrow.vendorName, vendorInfo->vendorName, std::size(vendorInfo->vendorName));
  AnsiToWide(narrow.vendorContact, vendorInfo->vendorContact, std::size(vendorInfo->vendorContact));
  AnsiToWide(narrow.vendorVersionId, vendorInfo->vendorVersionId, std::size(vendorInfo->vendorVersionId));
  AnsiToWide(narrow.vendorVersionDate, vendorInfo->vendorVersionDate,
             std::size(vendorInfo->vendorVersionDate));
  vendorInfo->vendorEnterprise = narrow.vendorEnterprise;
  return status;
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetLastError(HSNMP_SESSION session) try {
  if (session != 0) {
    Ref<CSnmpSession> found = FindSnmpSession(session);
    if (found && found->LastError() != 0) return static_cast<SNMPAPI_STATUS>(found->LastError());
  }
  return static_cast<SNMPAPI_STATUS>(ThreadLastError());
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT LPWSTR SnmpGetErrorDescriptionW(SNMPAPI_STATUS code, LPWSTR buffer, smiUINT32 size) try {
  ExportFrame frame(ExportFrame::Start::kNotRequired);
  if (buffer == nullptr || size == 0) return nullptr;
  buffer[0] = u'\0';
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "[%d] ", static_cast<int32_t>(code));
  std::u16string text = kx::Utf8ToUtf16(prefix) + ErrorText(static_cast<int32_t>(code));
  // The text is cut to the buffer and always terminated inside it.
  size_t count = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.begin(), count, buffer);
  std::fill(buffer + count, buffer + size, u'\0');
  (void)frame.Status();
  return buffer;
} catch (...) {
  return ExportCaught<LPWSTR>();
}

KX_EXPORT LPSTR SnmpGetErrorDescription(SNMPAPI_STATUS code, LPSTR buffer, smiUINT32 size) try {
  if (buffer == nullptr || size == 0) {
    ExportFrame frame(ExportFrame::Start::kNotRequired);
    return nullptr;
  }
  WCHAR wide[512];
  if (SnmpGetErrorDescriptionW(code, wide, std::size(wide)) == nullptr) return nullptr;
  std::string narrow = kx::Utf16ToUtf8(wide);
  size_t count = std::min<size_t>(narrow.size(), size - 1);
  std::memcpy(buffer, narrow.data(), count);
  buffer[count] = '\0';
  return buffer;
} catch (...) {
  return ExportCaught<LPSTR>();
}

KX_EXPORT SNMPAPI_STATUS KxSnmpDebugOutputHandles(void) try {
  ExportFrame frame;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS KxSnmpDebugSetLevel(smiUINT32 level) try {
  ExportFrame frame(ExportFrame::Start::kNotRequired);
  (void)level;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
