// The trap server: engine session, engine settings, forwarding of caught
// notifications.
#include "server/snmp_trap_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <shared_mutex>

#include "platform/engine_id.h"
#include "platform/registry.h"
#include "platform/trap_port.h"

namespace beacon {

namespace {

// The engine's trap port (the engine reads the same setting).
smiUINT32 StandardTrapPort() {
  return kx::StandardTrapPort();
}

constexpr const char *kNotificationsKey = "Software\\Korinex\\WinSNMP\\Notifications";

// The engine's callbacks reach the server only while it is alive: Stop
// clears the pointer under the exclusive lock, so no callback can still be
// using a server that is being deleted.
std::shared_mutex gCallbackLock;
CSnmpTrapServer *gServer = nullptr;

SNMPAPI_STATUS CALLBACK SessionCallback(HSNMP_SESSION, HWND, UINT, WPARAM wParam, LPARAM, LPVOID) {
  std::shared_lock lock(gCallbackLock);
  if (gServer != nullptr) gServer->OnTrap(wParam);
  return SNMPAPI_SUCCESS;
}

}  // namespace

SNMPAPI_STATUS CALLBACK MonitorCallback(HSNMP_MONITOR hook, DWORD_PTR, UINT, WPARAM, LPARAM, LPVOID) {
  std::shared_lock lock(gCallbackLock);
  if (gServer != nullptr) gServer->OnMonitorData(hook);
  return SNMPAPI_SUCCESS;
}

namespace {

bool EngineDeliverySwitch(HSNMP_SESSION session, uint8_t options) {
  return KxSnmpRegister(session, &options) == SNMPAPI_SUCCESS;
}

}  // namespace

CSnmpTrapClientData *ClientDataOf(ClientRecord &record) {
  return static_cast<CSnmpTrapClientData *>(record.userData.get());
}

CSnmpTrapSession *CSnmpTrapClientData::FindSession(uint32_t id) {
  for (auto &session : sessions)
    if (session->id == id) return session.get();
  return nullptr;
}

size_t CSnmpTrapClientData::PortCount() const {
  size_t count = 0;
  for (const auto &session : sessions) count += session->ports.size();
  return count;
}

std::string DefaultEngineId() {
  return kx::DefaultEngineId();
}

CSnmpTrapServer::CSnmpTrapServer() : deliverySwitch_(EngineDeliverySwitch) {}

CSnmpTrapServer::~CSnmpTrapServer() {
  CSnmpTrapServer::Stop();
}

bool CSnmpTrapServer::Init() {
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) return false;
  ownsEngine_ = true;
  {
    std::unique_lock lock(gCallbackLock);
    gServer = this;
  }
  session_ = SnmpCreateSession(reinterpret_cast<HWND>(static_cast<intptr_t>(-1)), 0, SessionCallback, this);
  if (session_ == 0) return false;
  if (level > 2) {
    std::lock_guard lock(TranslateModeLock());
    SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V3);
    localEntity_ = SnmpStrToEntity(session_, "0.0.0.0");
    SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V1);
  }
  if (!deliverySwitch_(session_, 2)) return false;
  engineId_ = DefaultEngineId();
  if (engineId_.empty()) return false;
  LoadEngineSettings();
  if (localEntity_ != 0 && SnmpSetEngineBoots(localEntity_, engineBoots_) != SNMPAPI_SUCCESS) return false;
  return Start("/tmp/kxtrapd");
}

void CSnmpTrapServer::LoadEngineSettings() {
  // The 32- and 64-bit registry views are one store here, so each value is
  // read and written once.
  HKEY key = nullptr;
  DWORD disposition = 0;
  uint32_t boots = 0;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kNotificationsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                     &disposition) == ERROR_SUCCESS) {
    if (disposition == REG_CREATED_NEW_KEY) {
      DWORD one = 1;
      RegSetValueEx(key, "EngineBoots", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4);
    }
    DWORD type = 0, value = 0, size = 4;
    if (RegQueryValueEx(key, "EngineBoots", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == 4)
      boots = value;
    RegCloseKey(key);
  }
  engineBoots_ = boots;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kNotificationsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  DWORD next = boots + 1;
  RegSetValueEx(key, "EngineBoots", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&next), 4);
  BYTE override[250];
  DWORD type = 0, size = sizeof override;
  if (RegQueryValueEx(key, "OverrideEngineId", nullptr, &type, override, &size) == ERROR_SUCCESS &&
      type == REG_BINARY && size > 0)
    engineId_.assign(reinterpret_cast<const char *>(override), size);
  RegSetValueEx(key, "EngineIdUsed", 0, REG_BINARY, reinterpret_cast<const BYTE *>(engineId_.data()),
                static_cast<DWORD>(engineId_.size()));
  RegCloseKey(key);
}

void CSnmpTrapServer::Stop() {
  StopMonitor();
  {
    std::unique_lock lock(gCallbackLock);
    if (gServer == this) gServer = nullptr;
  }
  // The server thread reads the session when a client leaves (under the
  // client lock), so the handle is taken from it under that lock before it
  // is closed; the close itself runs outside the lock, since a trap in
  // flight on the engine's thread may wait for the lock while the close
  // waits for that trap.
  HSNMP_SESSION session = 0;
  {
    std::lock_guard lock(clientLock_);
    session = session_;
    session_ = 0;
  }
  if (session != 0 && ownsEngine_) {
    (void)deliverySwitch_(session, 0);
    SnmpClose(session);
  }
  CServer::Stop();  // drops every client, releasing its registrations
  if (localEntity_ != 0 && ownsEngine_) SnmpFreeEntity(localEntity_);
  localEntity_ = 0;
  if (ownsEngine_) SnmpCleanup();
  ownsEngine_ = false;
  engineId_.clear();
}

void CSnmpTrapServer::OnTrap(WPARAM wParam) {
  if (wParam != 0) return;
  HSNMP_ENTITY source = 0, destination = 0;
  HSNMP_CONTEXT context = 0;
  HSNMP_PDU pdu = 0;
  if (SnmpRecvMsg(session_, &source, &destination, &context, &pdu) != SNMPAPI_SUCCESS) return;
  ForwardTrap(source, destination, context, pdu);
  SnmpFreeEntity(source);
  SnmpFreeEntity(destination);
  SnmpFreeContext(context);
  FreePduWithList(pdu);
}

void CSnmpTrapServer::ForwardTrap(HSNMP_ENTITY source, HSNMP_ENTITY destination, HSNMP_CONTEXT context,
                                  HSNMP_PDU pdu) {
  CTrapPacket packet;
  packet.source = source;
  packet.destination = destination;
  packet.context = context;
  packet.pdu = pdu;
  // The frame is written before the lock is taken; writing also records
  // the SNMP version that the matching needs. Every client that wants the
  // notification gets it whole, community included: the service admits
  // only permitted users of this machine, and their notification consoles
  // show the community it came with.
  SByteValuePtr whole = StoreFrame(packet);
  if (!whole) return;
  SendEachItsForm(whole, nullptr, [&](CSnmpTrapClientData *data) { return IsTrapWanted(data, packet); });
}

void CSnmpTrapServer::SendEachItsForm(const SByteValuePtr &whole, const SByteValuePtr &withoutSecrets,
                                      const std::function<Wanted(CSnmpTrapClientData *)> &wanted) {
  std::lock_guard lock(clientLock_);
  for (auto &[socket, record] : clients_) {
    Wanted form = wanted(ClientDataOf(record));
    if (form == Wanted::kNo) continue;
    // A form that could not be written, or a client whose queue is full,
    // costs only the clients concerned.
    const SByteValuePtr &frame = form == Wanted::kWhole ? whole : withoutSecrets;
    if (frame) (void)Send(record, frame);
  }
}

CSnmpTrapServer::Wanted CSnmpTrapServer::IsTrapWanted(CSnmpTrapClientData *data, const CTrapPacket &packet) {
  if (data == nullptr || data->sessions.empty()) return Wanted::kNo;
  bool v3 = packet.snmpVersion == 3;
  if (v3) {
    bool matched = false;
    for (auto &session : data->sessions)
      for (auto &user : session->users)
        if (!matched && !user->contexts.empty() && IsSameContext(user->contexts.front(), packet.context))
          matched = true;
    if (!matched) return Wanted::kNo;
  }
  bool portRegistered = false;
  for (auto &session : data->sessions)
    for (auto &port : session->ports)
      if (!portRegistered && port->entity != 0 && port->ref != nullptr &&
          IsSamePort(port->entity, packet.destination))
        portRegistered = true;
  smiUINT32 port = 0;
  smiUINT16 transport = 0;
  bool standard = SnmpGetPort(packet.destination, &port) != SNMPAPI_SUCCESS ||
                  SnmpGetTransport(packet.destination, &transport) != SNMPAPI_SUCCESS || port == 0 ||
                  ((transport == 1 || transport == 3) && port == StandardTrapPort()) ||
                  (transport == 2 && port == 36880) || (transport != 1 && transport != 2 && transport != 3);
  if (!standard) return portRegistered ? Wanted::kWhole : Wanted::kNo;
  return Wanted::kWhole;
}

}  // namespace beacon
