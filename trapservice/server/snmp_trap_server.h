// The trap server: Beacon's engine session in source mode, the clients'
// sessions and registrations, and the forwarding of every caught
// notification to the clients whose registrations want it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/trap_packets.h"
#include "server/server.h"
#include "server/trap_compactor.h"

namespace beacon {

// One engine session that a client opened with the service.
struct CSnmpTrapSession {
  explicit CSnmpTrapSession(uint32_t id) : id(id) {}
  uint32_t id;
  std::vector<std::unique_ptr<CSnmpTrapUsmUser>> users;
  std::vector<std::unique_ptr<CSnmpTrapPort>> ports;
  uint8_t monitor = 0;
  // Users leave before ports when the session ends.
  ~CSnmpTrapSession() {
    users.clear();
    ports.clear();
  }
};

// Port registrations one client may hold over all its sessions (those that
// failed included): an engine process registers the few ports it listens
// on, while every distinct port costs the service's engine descriptors of
// its own. A registration beyond answers 99.
constexpr size_t kMaxPortsPerClient = 64;

class CSnmpTrapClientData : public ClientData {
 public:
  std::vector<std::unique_ptr<CSnmpTrapSession>> sessions;
  CSnmpTrapSession *FindSession(uint32_t id);
  size_t PortCount() const;
};

// The engine's notification delivery switch (KxSnmpRegister), replaceable so
// that the server can be driven without a catcher.
using DeliverySwitch = bool (*)(HSNMP_SESSION session, uint8_t options);

class CSnmpTrapServer : public CServer {
 public:
  CSnmpTrapServer();
  ~CSnmpTrapServer() override;

  // Starts the engine session, the engine settings and the server.
  [[nodiscard]] virtual bool Init();
  void Stop() override;

  void SetServiceThread(DWORD thread) { serviceThread_ = thread; }
  // Performs one port registration handed over to the service thread.
  void OnPortRegistration(WPARAM frameCopy, LPARAM client);
  static void DiscardPortRegistration(WPARAM frameCopy);

  // One message that Beacon's engine recorded for its session: sent to every
  // client that turned monitoring on.
  void OnMonitorData(HSNMP_MONITOR hook);

  // One notification from the engine: sent to every client that wants it.
  void ForwardTrap(HSNMP_ENTITY source, HSNMP_ENTITY destination, HSNMP_CONTEXT context, HSNMP_PDU pdu);
  void OnTrap(WPARAM wParam);

  HSNMP_SESSION Session() const { return session_; }
  const std::string &EngineId() const { return engineId_; }
  uint32_t EngineBoots() const { return engineBoots_; }

  // Test seams: an engine session made by the caller, and the switch.
  void UseSession(HSNMP_SESSION session) { session_ = session; }
  void SetDeliverySwitch(DeliverySwitch change) { deliverySwitch_ = change; }
  // Reads and updates "EngineBoots", "OverrideEngineId" and "EngineIdUsed".
  void LoadEngineSettings();
  void SetEngineId(std::string id) { engineId_ = std::move(id); }

 protected:
  bool OnConnect(ClientRecord &record) override;
  void OnDisconnect(ClientRecord &record) override;
  void OnReceive(ClientRecord &record, CKxArchive &archive) override;

 private:
  void OnSessionPacket(ClientRecord &record, CKxArchive &archive);
  void OnUsmUserRegistration(ClientRecord &record, CKxArchive &archive);
  void SendResponse(int32_t result, uint32_t id, ClientRecord &record);
  // Session operation 3: 1 when monitoring is on for the client's session.
  int32_t TurnMonitorOn(CSnmpTrapClientData *data, uint32_t sessionId);
  void StopMonitor();
  // Which form of a notification a client gets: none, the form without the
  // community, or the whole one.
  enum class Wanted { kNo, kWithoutSecrets, kWhole };
  Wanted IsTrapWanted(CSnmpTrapClientData *data, const CTrapPacket &packet);
  // Monitor data goes to clients with a monitoring session; its community
  // and keys only to those that registered the port or the user it concerns.
  Wanted IsMonitorWanted(CSnmpTrapClientData *data, const MonitorPacketData &packet);
  // Under the client lock, sends each client the form of a frame that
  // `wanted` says it wants; a missing (null) form is skipped.
  void SendEachItsForm(const SByteValuePtr &whole, const SByteValuePtr &withoutSecrets,
                       const std::function<Wanted(CSnmpTrapClientData *)> &wanted);

  // The engine's monitor hook for Beacon's session, none until a client
  // turns monitoring on.
  HSNMP_MONITOR monitorHook_ = nullptr;

  HSNMP_SESSION session_ = 0;
  HSNMP_ENTITY localEntity_ = 0;
  uint32_t engineBoots_ = 0;
  std::string engineId_;
  DWORD serviceThread_ = 0;
  DeliverySwitch deliverySwitch_;
  bool ownsEngine_ = false;
};

// The engine's monitor hook calls this for every message recorded on
// Beacon's session; it relays the message when a server exists.
SNMPAPI_STATUS CALLBACK MonitorCallback(HSNMP_MONITOR hook, DWORD_PTR target, UINT message, WPARAM wParam,
                                        LPARAM lParam, LPVOID userData);

// The default engine identifier: the enterprise number with its top bit set,
// format 1 and the host's first IPv4 address.
std::string DefaultEngineId();

}  // namespace beacon
