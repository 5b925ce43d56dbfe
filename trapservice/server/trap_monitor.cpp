// The relay of the engine's traffic-monitor data: the hook on Beacon's
// session that a client's session operation 3 sets up, and the kind-6 frames
// sent for each recorded message to the clients that turned monitoring on.
#include <mutex>

#include "server/snmp_trap_server.h"

namespace beacon {

CSnmpTrapClientData *ClientDataOf(ClientRecord &record);

namespace {

// The engine's monitor callbacks, obtained once for the process (on the
// server thread) and used by the engine's threads afterwards.
struct MonitorTable {
  KXSNMP_MONITOR_CREATE create = nullptr;
  KXSNMP_MONITOR_DESTROY destroy = nullptr;
  KXSNMP_MONITOR_PAUSE pause = nullptr;
  KXSNMP_MONITOR_GET_DATA getData = nullptr;
};

std::mutex gTableLock;
MonitorTable gTable;
bool gTableObtained = false;

bool ObtainMonitorTable(MonitorTable *table) {
  std::lock_guard lock(gTableLock);
  if (!gTableObtained) {
    LPVOID p[10] = {};
    if (KxSnmpMonitor(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9]) !=
            SNMPAPI_SUCCESS ||
        p[0] == nullptr || p[1] == nullptr || p[4] == nullptr || p[5] == nullptr)
      return false;  // the next request tries again
    gTable.create = reinterpret_cast<KXSNMP_MONITOR_CREATE>(p[0]);
    gTable.destroy = reinterpret_cast<KXSNMP_MONITOR_DESTROY>(p[1]);
    gTable.pause = reinterpret_cast<KXSNMP_MONITOR_PAUSE>(p[4]);
    gTable.getData = reinterpret_cast<KXSNMP_MONITOR_GET_DATA>(p[5]);
    gTableObtained = true;
  }
  *table = gTable;
  return true;
}

bool ObtainedTable(MonitorTable *table) {
  std::lock_guard lock(gTableLock);
  *table = gTable;
  return gTableObtained;
}

// The local side of a recorded message: where it arrived, or where it left.
bool LocalPort(const MonitorPacketData &packet, smiUINT32 *port) {
  smiINT32 local = packet.direction == KXSNMP_MONITOR_RECEIVED ? packet.destinationPort : packet.sourcePort;
  if (local <= 0) return false;
  *port = static_cast<smiUINT32>(local);
  return true;
}

}  // namespace

int32_t CSnmpTrapServer::TurnMonitorOn(CSnmpTrapClientData *data, uint32_t sessionId) {
  MonitorTable table;
  if (!ObtainMonitorTable(&table)) return -1;
  CSnmpTrapSession *session = data != nullptr ? data->FindSession(sessionId) : nullptr;
  if (session == nullptr) return -1;
  if (monitorHook_ == nullptr) {
    HSNMP_MONITOR hook =
        table.create(KXSNMP_MONITOR_CALLBACK, reinterpret_cast<DWORD_PTR>(&MonitorCallback), 1178, session_);
    if (hook == nullptr) return -1;
    if (table.pause(hook, 0) != SNMPAPI_SUCCESS) {
      table.destroy(hook);
      return -1;
    }
    monitorHook_ = hook;
  }
  session->monitor = 1;
  return 1;
}

void CSnmpTrapServer::StopMonitor() {
  MonitorTable table;
  std::lock_guard lock(clientLock_);
  if (monitorHook_ == nullptr || !ObtainedTable(&table)) return;
  table.pause(monitorHook_, 1);
  table.destroy(monitorHook_);
  monitorHook_ = nullptr;
}

void CSnmpTrapServer::OnMonitorData(HSNMP_MONITOR hook) {
  MonitorTable table;
  if (!ObtainedTable(&table)) return;
  MonitorPacketData packet;
  if (!packet.Fetch(table.getData, hook)) return;
  // Both forms are written before the lock is taken.
  CTrapMonitorDescriptor whole(&packet), hidden(&packet);
  hidden.withoutSecrets = true;
  SByteValuePtr wholeFrame = StoreFrame(whole), hiddenFrame = StoreFrame(hidden);
  if (!wholeFrame && !hiddenFrame) return;
  SendEachItsForm(wholeFrame, hiddenFrame,
                  [&](CSnmpTrapClientData *data) { return IsMonitorWanted(data, packet); });
}

CSnmpTrapServer::Wanted CSnmpTrapServer::IsMonitorWanted(CSnmpTrapClientData *data,
                                                         const MonitorPacketData &packet) {
  if (data == nullptr) return Wanted::kNo;
  bool monitoring = false;
  for (auto &session : data->sessions) monitoring = monitoring || session->monitor == 1;
  if (!monitoring) return Wanted::kNo;
  if (packet.snmpVersion == 3) {
    // The keys go to a client that registered the user they belong to.
    for (auto &session : data->sessions)
      for (auto &user : session->users)
        if (!user->contexts.empty() && HasSecurityName(user->contexts.front(), packet.securityName))
          return Wanted::kWhole;
    return Wanted::kWithoutSecrets;
  }
  // The community goes to a client that registered the port it concerns.
  smiUINT32 local = 0;
  if (!LocalPort(packet, &local)) return Wanted::kWithoutSecrets;
  for (auto &session : data->sessions)
    for (auto &port : session->ports) {
      smiUINT32 number = 0;
      smiUINT16 transport = 0;
      if (port->entity == 0 || port->ref == nullptr ||
          SnmpGetPort(port->entity, &number) != SNMPAPI_SUCCESS ||
          SnmpGetTransport(port->entity, &transport) != SNMPAPI_SUCCESS)
        continue;
      if (number == local && transport == packet.transportType) return Wanted::kWhole;
    }
  return Wanted::kWithoutSecrets;
}

}  // namespace beacon
