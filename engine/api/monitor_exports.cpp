// The traffic monitor's callback table: creating, destroying and pausing
// hooks, the sessions they watch (with the trap service's monitor data for
// sessions registered there), and taking the recorded messages.
#include <cstring>

#include "api/export_frame.h"
#include "core/engine_heap.h"
#include "session/snmp_session.h"
#include "session/traffic_monitor.h"
#include "traps/trap_catcher.h"
#include "traps/trap_client.h"
#include "traps/trap_packets.h"

using namespace conduit;

namespace {

// A hook handle that is null or names no live hook.
constexpr int32_t kInvalidHook = 1050;

std::shared_ptr<MonitorHook> FindHook(HSNMP_MONITOR handle) {
  CMonitorList *list = CMonitorList::Instance();
  return list != nullptr ? list->Find(handle) : nullptr;
}

enum class Told { kFailed, kNotRegistered, kDone };

// Asks the trap service to start (3) or stop (4) sending the monitor data of
// a session registered there.
Told TellTrapService(CSnmpSession *session, uint8_t operation) {
  SessionRegistration &registration = RegistrationOf(*session);
  uint32_t trapSessionId;
  {
    std::lock_guard lock(registration.lock);
    if (!registration.registered || registration.trapSessionId == 0) return Told::kNotRegistered;
    trapSessionId = registration.trapSessionId;
  }
  CTrapSessionPacket packet(NextRequestId(RequestSpace::kMonitor), operation, trapSessionId);
  int32_t result = 0;
  return TrapClient().Request(packet, &result) && result >= 0 ? Told::kDone : Told::kFailed;
}

// One octet field to the caller's descriptor. The buffer is replaced when
// its length differs; an empty field leaves the descriptor empty, so a
// descriptor reused from an earlier entry never shows that entry's bytes.
bool CopyOctets(const MonitorEntry::Octets &from, smiLPOCTETS to) {
  if (to == nullptr) return true;
  if (from.empty()) {
    if (to->ptr != nullptr) EngineFree(to->ptr);
    to->ptr = nullptr;
    to->len = 0;
    return true;
  }
  if (to->len != from.size() || to->ptr == nullptr) {
    if (to->ptr != nullptr) EngineFree(to->ptr);
    to->len = 0;
    to->ptr = static_cast<smiLPBYTE>(EngineAlloc(from.size()));
    if (to->ptr == nullptr) return false;
  }
  std::memcpy(to->ptr, from.data(), from.size());
  to->len = static_cast<smiUINT32>(from.size());
  return true;
}

bool CopyOid(const std::vector<uint32_t> &from, smiLPOID to) {
  if (to == nullptr) return true;
  if (from.empty()) {
    if (to->ptr != nullptr) EngineFree(to->ptr);
    to->ptr = nullptr;
    to->len = 0;
    return true;
  }
  if (to->len != from.size() || to->ptr == nullptr) {
    if (to->ptr != nullptr) EngineFree(to->ptr);
    to->len = 0;
    to->ptr = static_cast<smiLPUINT32>(EngineAllocArray(from.size(), sizeof(smiUINT32)));
    if (to->ptr == nullptr) return false;
  }
  std::memcpy(to->ptr, from.data(), from.size() * sizeof(smiUINT32));
  to->len = static_cast<smiUINT32>(from.size());
  return true;
}

template <class T, class V>
void Put(T *to, V value) {
  if (to != nullptr) *to = static_cast<T>(value);
}

// Every output of the two get-data forms.
struct DataOut {
  smiLPUINT32 timeStamp;
  smiLPOCTETS message, encryptedPdu, decryptedPdu;
  smiLPUINT32 decryptedPduOffset, authPrivError;
  smiLPOCTETS community;
  smiLPUINT32 direction, protocolVersion, pduType, transportType, transportDomain;
  smiLPOCTETS destinationAddress;
  smiLPINT32 destinationPort;
  smiLPOCTETS sourceAddress;
  smiLPINT32 sourcePort;
  smiLPUINT32 securityModel, securityLevel, localEngineBoots, localEngineTime, remoteEngineBoots,
      remoteEngineTime;
  smiLPOCTETS contextName, contextEngineId, securityName, securityEngineId;
  smiLPUINT32 authProtocol;
  smiLPOCTETS authKey, localizedAuthKey;
  smiLPUINT32 privProtocol;
  smiLPOCTETS privKey, localizedPrivKey;
  smiLPBYTE v1Trap, retransmission;
  smiLPUINT32 requestId, messageId, errorStatus, errorIndex, nonRepeaters, maxRepetitions, genericTrap,
      specificTrap, trapTimeStamp;
  smiLPOID enterprise;
  smiLPOCTETS agentAddress;
  smiLPUINT32 milliseconds, reserved2;
  smiLPOCTETS reserved3;
};

bool CopyEntry(const MonitorEntry &e, const DataOut &o) {
  Put(o.timeStamp, static_cast<uint32_t>(e.timeStamp));
  bool ok = CopyOctets(e.message, o.message) && CopyOctets(e.encryptedPdu, o.encryptedPdu) &&
            CopyOctets(e.decryptedPdu, o.decryptedPdu) && CopyOctets(e.community, o.community) &&
            CopyOctets(e.destinationAddress, o.destinationAddress) &&
            CopyOctets(e.sourceAddress, o.sourceAddress) && CopyOctets(e.contextName, o.contextName) &&
            CopyOctets(e.contextEngineId, o.contextEngineId) && CopyOctets(e.securityName, o.securityName) &&
            CopyOctets(e.securityEngineId, o.securityEngineId) && CopyOctets(e.authKey, o.authKey) &&
            CopyOctets(e.localizedAuthKey, o.localizedAuthKey) && CopyOctets(e.privKey, o.privKey) &&
            CopyOctets(e.localizedPrivKey, o.localizedPrivKey) && CopyOid(e.enterprise, o.enterprise) &&
            CopyOctets(e.agentAddress, o.agentAddress);
  if (!ok) return false;
  Put(o.decryptedPduOffset, e.decryptedPduOffset);
  Put(o.authPrivError, e.authPrivError);
  Put(o.direction, e.direction);
  Put(o.protocolVersion, e.protocolVersion);
  Put(o.pduType, e.pduType);
  Put(o.transportType, e.transportType);
  Put(o.transportDomain, e.transportDomain);
  Put(o.destinationPort, e.destinationPort);
  Put(o.sourcePort, e.sourcePort);
  Put(o.securityModel, e.securityModel);
  Put(o.securityLevel, e.securityLevel);
  Put(o.localEngineBoots, e.localEngineBoots);
  Put(o.localEngineTime, e.localEngineTime);
  Put(o.remoteEngineBoots, e.remoteEngineBoots);
  Put(o.remoteEngineTime, e.remoteEngineTime);
  Put(o.authProtocol, e.authProtocol);
  Put(o.privProtocol, e.privProtocol);
  Put(o.v1Trap, e.v1Trap);
  Put(o.retransmission, e.retransmission);
  for (auto [to, value] : {std::pair{o.requestId, e.requestId},
                           {o.messageId, e.messageId},
                           {o.errorStatus, e.errorStatus},
                           {o.errorIndex, e.errorIndex},
                           {o.nonRepeaters, e.nonRepeaters},
                           {o.maxRepetitions, e.maxRepetitions},
                           {o.genericTrap, e.genericTrap},
                           {o.specificTrap, e.specificTrap},
                           {o.trapTimeStamp, e.trapTimeStamp},
                           {o.milliseconds, e.milliseconds},
                           {o.reserved2, e.reserved2}})
    Put(to, value);
  if (o.reserved3 != nullptr) {
    if (o.reserved3->ptr != nullptr) EngineFree(o.reserved3->ptr);
    o.reserved3->ptr = nullptr;
    o.reserved3->len = 0;
  }
  return true;
}

SNMPAPI_STATUS GetData(HSNMP_MONITOR hook, const DataOut &out) {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  std::shared_ptr<MonitorHook> found = FindHook(hook);
  if (!found) {
    frame.Fail(kInvalidHook);
    return frame.Status();
  }
  std::unique_ptr<MonitorEntry> entry = found->TakeOldest();
  if (!entry) {
    frame.Fail(SNMPAPI_NOOP);
    return frame.Status();
  }
  if (!CopyEntry(*entry, out)) frame.Fail(SNMPAPI_ALLOC_ERROR);
  if (CMonitorList *list = CMonitorList::Instance()) list->Recycle(std::move(entry));
  return frame.Status();
}

HSNMP_MONITOR CALLBACK SnmpMonitorCreate(smiUINT32 kind, DWORD_PTR target, UINT message,
                                         HSNMP_SESSION session) {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Result<HSNMP_MONITOR>(nullptr);
  CMonitorList *list = CMonitorList::Ensure();
  MonitorHook *hook = list != nullptr ? list->Create(kind, target, message) : nullptr;
  if (hook == nullptr) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Result<HSNMP_MONITOR>(nullptr);
  }
  if (Ref<CSnmpSession> watched = FindSnmpSession(session)) hook->AddSession(watched->Number());
  return frame.Result<HSNMP_MONITOR>(hook);
}

SNMPAPI_STATUS CALLBACK SnmpMonitorDestroy(HSNMP_MONITOR hook) {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  CMonitorList *list = CMonitorList::Instance();
  if (list == nullptr || !list->Destroy(hook)) frame.Fail(kInvalidHook);
  return frame.Status();
}

SNMPAPI_STATUS ChangeSession(HSNMP_MONITOR hook, HSNMP_SESSION session, bool add) {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  std::shared_ptr<MonitorHook> found = FindHook(hook);
  if (!found) {
    frame.Fail(kInvalidHook);
    return frame.Status();
  }
  CSnmpSession *s = frame.Session();
  bool changed = add ? found->AddSession(s->Number()) : found->RemoveSession(s->Number());
  if (changed) {
    Told told = TellTrapService(s, add ? kMonitorOn : kMonitorOff);
    if (told == Told::kFailed)
      frame.Fail(SNMPAPI_OTHER_ERROR);
    else if (told == Told::kDone)
      found->SetTrapServiceMonitoring(add);
  }
  return frame.Status();
}

SNMPAPI_STATUS CALLBACK SnmpMonitorAddSession(HSNMP_MONITOR hook, HSNMP_SESSION session) {
  return ChangeSession(hook, session, true);
}

SNMPAPI_STATUS CALLBACK SnmpMonitorRemoveSession(HSNMP_MONITOR hook, HSNMP_SESSION session) {
  return ChangeSession(hook, session, false);
}

SNMPAPI_STATUS CALLBACK SnmpMonitorPause(HSNMP_MONITOR hook, smiUINT32 pause) {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  std::shared_ptr<MonitorHook> found = FindHook(hook);
  if (!found)
    frame.Fail(kInvalidHook);
  else
    found->SetPaused(pause == 1);
  return frame.Status();
}

// The out-parameters of both data calls, in DataOut's order; the extended
// call adds the transport domain between them.
#define KX_MONITOR_OUT_HEAD                                                                                \
  timeStamp, message, encryptedPdu, decryptedPdu, decryptedPduOffset, authPrivError, community, direction, \
      protocolVersion, pduType, transportType
#define KX_MONITOR_OUT_TAIL                                                                                  \
  destinationAddress, destinationPort, sourceAddress, sourcePort, securityModel, securityLevel,              \
      localEngineBoots, localEngineTime, remoteEngineBoots, remoteEngineTime, contextName, contextEngineId,  \
      securityName, securityEngineId, authProtocol, authKey, localizedAuthKey, privProtocol, privKey,        \
      localizedPrivKey, v1Trap, retransmission, requestId, messageId, errorStatus, errorIndex, nonRepeaters, \
      maxRepetitions, genericTrap, specificTrap, trapTimeStamp, enterprise, agentAddress, milliseconds,      \
      reserved2, reserved3

SNMPAPI_STATUS CALLBACK SnmpMonitorGetData(KXSNMP_MONITOR_DATA_HEAD, KXSNMP_MONITOR_DATA_TAIL) {
  (void)localSecurityEngineId;  // not kept by the monitor
  return GetData(hMonitor, DataOut{KX_MONITOR_OUT_HEAD, nullptr, KX_MONITOR_OUT_TAIL});
}

SNMPAPI_STATUS CALLBACK SnmpMonitorGetDataEx(KXSNMP_MONITOR_DATA_HEAD, smiLPUINT32 transportDomain,
                                             KXSNMP_MONITOR_DATA_TAIL) {
  (void)localSecurityEngineId;
  return GetData(hMonitor, DataOut{KX_MONITOR_OUT_HEAD, transportDomain, KX_MONITOR_OUT_TAIL});
}

#undef KX_MONITOR_OUT_HEAD
#undef KX_MONITOR_OUT_TAIL

}  // namespace

KX_EXPORT SNMPAPI_STATUS KxSnmpMonitor(LPVOID *create, LPVOID *destroy, LPVOID *addSession,
                                       LPVOID *removeSession, LPVOID *pause, LPVOID *getData,
                                       LPVOID *getDataEx, LPVOID *reserved1, LPVOID *reserved2,
                                       LPVOID *reserved3) try {
  LPVOID *outputs[] = {create,  destroy,   addSession, removeSession, pause,
                       getData, getDataEx, reserved1,  reserved2,     reserved3};
  for (LPVOID *out : outputs)
    if (out != nullptr) *out = nullptr;
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  LPVOID table[] = {
      reinterpret_cast<LPVOID>(&SnmpMonitorCreate),     reinterpret_cast<LPVOID>(&SnmpMonitorDestroy),
      reinterpret_cast<LPVOID>(&SnmpMonitorAddSession), reinterpret_cast<LPVOID>(&SnmpMonitorRemoveSession),
      reinterpret_cast<LPVOID>(&SnmpMonitorPause),      reinterpret_cast<LPVOID>(&SnmpMonitorGetData),
      reinterpret_cast<LPVOID>(&SnmpMonitorGetDataEx)};
  for (size_t i = 0; i < 7; ++i)
    if (outputs[i] != nullptr) *outputs[i] = table[i];
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
