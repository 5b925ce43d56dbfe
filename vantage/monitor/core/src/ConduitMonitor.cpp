// The process-wide binding of the engine's monitor operations and of the
// protocol decoder.
#include "monitor/ConduitMonitor.h"

#include <string>

#include "platform/library.h"

namespace {

constexpr char kDefaultDecoderFileName[] = "libsieve.so";

using DecodeEntry = INT (*)(DecodePacketExParams *);

// The module's state; everything runs on the user-interface thread.
struct MonitorBinding {
  bool monitorBound = false;
  KXSNMP_MONITOR_CREATE create = nullptr;
  KXSNMP_MONITOR_DESTROY destroy = nullptr;
  KXSNMP_MONITOR_SESSION addSession = nullptr;
  KXSNMP_MONITOR_SESSION removeSession = nullptr;
  KXSNMP_MONITOR_PAUSE pause = nullptr;
  KXSNMP_MONITOR_GET_DATA getData = nullptr;
  KXSNMP_MONITOR_GET_DATA_EX getDataEx = nullptr;
  bool decoderLoaded = false;
  HMODULE decoderLibrary = nullptr;
  DecodeEntry decodeEntry = nullptr;
  std::string decoderFileName = kDefaultDecoderFileName;
};

MonitorBinding &State() {
  static MonitorBinding state;
  return state;
}

}  // namespace

bool BindMonitorInterface() {
  MonitorBinding &s = State();
  LPVOID slots[7] = {};
  LPVOID scratch[3] = {};
  if (KxSnmpMonitor(&slots[0], &slots[1], &slots[2], &slots[3], &slots[4], &slots[5], &slots[6], &scratch[0],
                    &scratch[1], &scratch[2]) != SNMPAPI_SUCCESS) {
    // The engine cleared every slot before it failed.
    s.create = nullptr;
    s.destroy = nullptr;
    s.addSession = s.removeSession = nullptr;
    s.pause = nullptr;
    s.getData = nullptr;
    s.getDataEx = nullptr;
    return false;
  }
  s.create = reinterpret_cast<KXSNMP_MONITOR_CREATE>(slots[0]);
  s.destroy = reinterpret_cast<KXSNMP_MONITOR_DESTROY>(slots[1]);
  s.addSession = reinterpret_cast<KXSNMP_MONITOR_SESSION>(slots[2]);
  s.removeSession = reinterpret_cast<KXSNMP_MONITOR_SESSION>(slots[3]);
  s.pause = reinterpret_cast<KXSNMP_MONITOR_PAUSE>(slots[4]);
  s.getData = reinterpret_cast<KXSNMP_MONITOR_GET_DATA>(slots[5]);
  s.getDataEx = reinterpret_cast<KXSNMP_MONITOR_GET_DATA_EX>(slots[6]);
  s.monitorBound = true;
  return true;
}

bool LoadProtocolDecoder() {
  MonitorBinding &s = State();
  if (s.decoderLoaded) return true;
  s.decoderLoaded = false;
  HMODULE library = kx::LoadLibraryAbsolute(s.decoderFileName.c_str());
  if (!library) return false;
  if (s.decoderLibrary && s.decoderLibrary != library) FreeLibrary(s.decoderLibrary);
  s.decoderLibrary = library;
  s.decodeEntry = reinterpret_cast<DecodeEntry>(GetProcAddress(library, "decodePacketEx"));
  if (!s.decodeEntry) return false;
  s.decoderLoaded = true;
  return true;
}

bool UnloadProtocolDecoder() {
  MonitorBinding &s = State();
  s.decodeEntry = nullptr;
  if (s.decoderLibrary) FreeLibrary(s.decoderLibrary);
  s.decoderLibrary = nullptr;
  s.decoderLoaded = false;
  return true;
}

bool DecodePacket(DecodePacketExParams *params) {
  const MonitorBinding &s = State();
  if (!s.decoderLoaded || !s.decodeEntry) return false;
  return s.decodeEntry(params) != 0;
}

bool IsProtocolDecoderLoaded() {
  return State().decoderLoaded;
}

HMODULE ProtocolDecoderLibrary() {
  return State().decoderLibrary;
}

HMONITORHOOK CreateMonitorHook(UINT kind, DWORD_PTR target, UINT message, HSNMP_SESSION session) {
  const MonitorBinding &s = State();
  if (!s.monitorBound || !s.create) return nullptr;
  return s.create(kind, target, message, session);
}

SNMPAPI_STATUS DestroyMonitorHook(HMONITORHOOK hook) {
  const MonitorBinding &s = State();
  if (!s.monitorBound || !s.destroy) return 0;
  return s.destroy(hook);
}

SNMPAPI_STATUS AddMonitoredSession(HMONITORHOOK hook, HSNMP_SESSION session) {
  const MonitorBinding &s = State();
  if (!s.monitorBound || !s.addSession) return 0;
  return s.addSession(hook, session);
}

SNMPAPI_STATUS RemoveMonitoredSession(HMONITORHOOK hook, HSNMP_SESSION session) {
  const MonitorBinding &s = State();
  if (!s.monitorBound || !s.removeSession) return 0;
  return s.removeSession(hook, session);
}

SNMPAPI_STATUS SetMonitorPaused(HMONITORHOOK hook, UINT paused) {
  const MonitorBinding &s = State();
  if (!s.monitorBound || !s.pause) return 0;
  return s.pause(hook, paused & 0xFF);
}

SNMPAPI_STATUS GetMonitorPacketEx(HSNMP_MONITOR hMonitor, smiLPUINT32 timeStamp, smiLPOCTETS message,
                                  smiLPOCTETS encryptedPdu, smiLPOCTETS decryptedPdu,
                                  smiLPUINT32 decryptedPduOffset, smiLPUINT32 authPrivError,
                                  smiLPOCTETS community, smiLPUINT32 direction, smiLPUINT32 protocolVersion,
                                  smiLPUINT32 pduType, smiLPUINT32 transportType, smiLPUINT32 transportDomain,
                                  KXSNMP_MONITOR_DATA_TAIL) {
  const MonitorBinding &s = State();
  if (!s.monitorBound || !s.getDataEx) return 0;
  return s.getDataEx(hMonitor, timeStamp, message, encryptedPdu, decryptedPdu, decryptedPduOffset,
                     authPrivError, community, direction, protocolVersion, pduType, transportType,
                     transportDomain, destinationAddress, destinationPort, sourceAddress, sourcePort,
                     securityModel, securityLevel, localEngineBoots, localEngineTime, remoteEngineBoots,
                     remoteEngineTime, contextName, contextEngineId, securityName, securityEngineId,
                     localSecurityEngineId, authProtocol, authKey, localizedAuthKey, privProtocol, privKey,
                     localizedPrivKey, v1Trap, retransmission, requestId, messageId, errorStatus, errorIndex,
                     nonRepeaters, maxRepetitions, genericTrap, specificTrap, trapTimeStamp, enterprise,
                     agentAddress, milliseconds, reserved2, reserved3);
}

void SetProtocolDecoderFileName(const char *fileName) {
  State().decoderFileName = fileName ? fileName : kDefaultDecoderFileName;
}

void FinalizeConduitMonitor() {
  MonitorBinding &s = State();
  const std::string name = s.decoderFileName;
  s = MonitorBinding{};
  s.decoderFileName = name;
}
