// Client sessions and registrations: dispatch of the clients' requests,
// session operations, port and SNMPv3 user registrations, responses, and
// the engine's delivery switch on connect and disconnect.
#include <atomic>

#include "platform/messages.h"
#include "server/snmp_trap_server.h"
#include "server/trap_compactor.h"
#include "service/nt_service.h"

namespace beacon {

CSnmpTrapClientData *ClientDataOf(ClientRecord &record);

namespace {

// Session identifiers are never reused in a run of the service.
std::atomic<uint32_t> gNextSessionId{1};

// A port registration on its way to the service thread.
struct PortRegistrationWork {
  uint64_t client;
  std::vector<uint8_t> body;
};

}  // namespace

bool CSnmpTrapServer::OnConnect(ClientRecord &record) {
  record.userData = std::make_unique<CSnmpTrapClientData>();
  return deliverySwitch_(session_, 3);
}

void CSnmpTrapServer::OnDisconnect(ClientRecord &record) {
  record.userData.reset();  // releases every session's users and ports
  if (clients_.size() == 1) (void)deliverySwitch_(session_, 1);
}

void CSnmpTrapServer::OnReceive(ClientRecord &record, CKxArchive &archive) {
  if (archive.File().Remaining() == 0) return;
  switch (archive.PeekByte()) {
    case kKindSession:
      OnSessionPacket(record, archive);
      break;
    case kKindPortRegistration: {
      const CKxFile &file = archive.File();
      auto *work = new PortRegistrationWork{record.serial, {file.Cursor(), file.Cursor() + file.Remaining()}};
      if (!PostThreadMessage(serviceThread_, kPortRegistrationMessage, reinterpret_cast<WPARAM>(work), 0))
        delete work;  // the client's wait for an answer runs out
      break;
    }
    case kKindUserRegistration:
      OnUsmUserRegistration(record, archive);
      break;
    default:
      break;
  }
}

void CSnmpTrapServer::SendResponse(int32_t result, uint32_t id, ClientRecord &record) {
  CResponsePacket response;
  response.id = id;
  response.result = result;
  if (SByteValuePtr frame = StoreFrame(response)) (void)Send(record, frame);
}

void CSnmpTrapServer::OnSessionPacket(ClientRecord &record, CKxArchive &archive) {
  CTrapSessionPacket packet;
  int32_t result = -1;
  CSnmpTrapClientData *data = ClientDataOf(record);
  if (LoadPacket(packet, archive) && data != nullptr) {
    switch (packet.operation) {
      case kOperationOpen: {
        uint32_t id = gNextSessionId++;
        data->sessions.push_back(std::make_unique<CSnmpTrapSession>(id));
        result = static_cast<int32_t>(id);
        break;
      }
      case kOperationClose:
        for (auto at = data->sessions.begin(); at != data->sessions.end(); ++at) {
          if ((*at)->id != packet.parameter) continue;
          data->sessions.erase(at);
          result = 1;
          break;
        }
        break;
      case kOperationMonitorOn:
        result = TurnMonitorOn(data, packet.parameter);
        break;
      default:
        break;  // monitor off and unknown operations answer -1
    }
  }
  SendResponse(result, packet.id, record);
}

void CSnmpTrapServer::OnUsmUserRegistration(ClientRecord &record, CKxArchive &archive) {
  CTrapV3UserRegistration packet(session_);
  int32_t result = 99;
  bool read = LoadPacket(packet, archive);
  CSnmpTrapClientData *data = ClientDataOf(record);
  CSnmpTrapSession *session = data != nullptr && read ? data->FindSession(packet.sessionId) : nullptr;
  if (session == nullptr) {
    if (packet.entity != 0) SnmpFreeEntity(packet.entity);
    SendResponse(result, packet.id, record);
    return;
  }
  if (packet.registerFlag == 0) {
    // The client withdraws a user (its notification user was changed or
    // deleted): the session's users with these credentials stop being
    // accepted now, not only when the session ends.
    std::vector<HSNMP_CONTEXT> withdrawn;
    try {
      for (uint32_t i = 0; i < packet.contextCount; ++i)
        if (HSNMP_CONTEXT context = archive.ReadContext(session_, engineId_)) withdrawn.push_back(context);
    } catch (const CKXException &) {
    }
    std::erase_if(session->users, [&](const std::unique_ptr<CSnmpTrapUsmUser> &user) {
      if (withdrawn.empty() || user->contexts.size() != withdrawn.size()) return false;
      for (size_t i = 0; i < withdrawn.size(); ++i)
        if (!IsSameContext(user->contexts[i], withdrawn[i])) return false;
      return true;
    });
    for (HSNMP_CONTEXT context : withdrawn) SnmpFreeContext(context);
    if (packet.entity != 0) SnmpFreeEntity(packet.entity);
    SendResponse(0, packet.id, record);
    return;
  }
  auto user = std::make_unique<CSnmpTrapUsmUser>(session_, packet.entity);
  CSnmpTrapUsmUser &added = *user;
  session->users.push_back(std::move(user));
  bool all = true;
  try {
    for (uint32_t i = 0; i < packet.contextCount && all; ++i) {
      HSNMP_CONTEXT context = archive.ReadContext(session_, engineId_);
      if (SnmpAddContextToEntity(added.entity, context) == SNMPAPI_SUCCESS) {
        added.contexts.push_back(context);
      } else {
        SnmpFreeContext(context);
        all = false;
      }
    }
  } catch (const CKXException &) {
    all = false;
  }
  if (all && added.Register()) result = 0;
  SendResponse(result, packet.id, record);
}

void CSnmpTrapServer::DiscardPortRegistration(WPARAM frameCopy) {
  delete reinterpret_cast<PortRegistrationWork *>(frameCopy);
}

void CSnmpTrapServer::OnPortRegistration(WPARAM frameCopy, LPARAM) {
  std::unique_ptr<PortRegistrationWork> work(reinterpret_cast<PortRegistrationWork *>(frameCopy));
  std::lock_guard lock(clientLock_);
  ClientRecord *record = FindBySerial(work->client);
  if (record == nullptr) return;  // the client has gone
  CKxFile file(work->body.data(), work->body.size());
  CKxArchive archive(file, CKxArchive::kLoad);
  CTrapPortRegistration packet(session_);
  int32_t result = 99;
  bool read = LoadPacket(packet, archive);
  CSnmpTrapClientData *data = ClientDataOf(*record);
  CSnmpTrapSession *session = data != nullptr && read ? data->FindSession(packet.sessionId) : nullptr;
  if (session == nullptr) {
    if (packet.entity != 0) SnmpFreeEntity(packet.entity);
  } else if (packet.registerFlag != 0 && data->PortCount() >= kMaxPortsPerClient) {
    SnmpFreeEntity(packet.entity);
  } else if (packet.registerFlag != 0) {
    auto port = std::make_unique<CSnmpTrapPort>(session_, packet.entity);
    uint32_t error = 0;
    // A port whose registration failed holds nothing and never matches: it
    // is not kept, so that retrying a port another program holds does not
    // use up the client's room for registrations.
    if (port->Register(&error)) {
      result = 0;
      session->ports.push_back(std::move(port));
    } else if (error != 0) {
      result = static_cast<int32_t>(error);
    }
  } else {
    for (auto at = session->ports.begin(); at != session->ports.end(); ++at) {
      if ((*at)->entity == 0 || !IsSamePort((*at)->entity, packet.entity)) continue;
      session->ports.erase(at);
      result = 0;
      break;
    }
    SnmpFreeEntity(packet.entity);
  }
  SendResponse(result, packet.id, *record);
}

}  // namespace beacon
