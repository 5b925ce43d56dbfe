// Registrations of listening ports and SNMPv3 users with the trap service.
#include "traps/trap_filter.h"

#include "core/sec_name_map.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "security/usm.h"
#include "traps/trap_catcher.h"
#include "traps/trap_client.h"
#include "traps/trap_packets.h"

namespace conduit {

DestinationClass ClassifyDestination(const CSnmpEntity &entity) {
  uint32_t kind = entity.Kind();
  bool agentPort = ((kind == kKindIpv4 || kind == kKindIpv6) && entity.Port() == kAgentPort) ||
                   (kind == kKindIpx && entity.Port() == kIpxAgentSocket);
  if (!agentPort) return DestinationClass::kListeningPort;
  return entity.TranslateMode() == 3 ? DestinationClass::kV3Agent : DestinationClass::kAgent;
}

namespace {

bool InSourceMode() {
  CSnmpTrapCatcher *catcher = TrapCatcher();
  return catcher != nullptr && catcher->SourceMode();
}

// A request that succeeds with the result 0; otherwise its result is the error.
bool RequestOk(CIdPacket &packet, int32_t *code) {
  int32_t result = 0;
  if (!TrapClient().Request(packet, &result) || result != 0) {
    *code = result != 0 ? result : kRegistrationRefused;
    return false;
  }
  return true;
}

}  // namespace

// Source mode: the agent's users become known to the engine's own security
// model. The users added are kept: the ones withdrawn later are exactly
// these, whatever the entity holds by then (its owner may already have
// taken its contexts away).
void CSnmpTrapFilter::AddEngineUsers(CSnmpEntity *agent) {
  CSecName2ContextMap *users = agent->SecurityNameMap();
  if (users == nullptr) return;
  for (const Ref<CSnmpContext> &user : users->Contexts()) {
    int32_t ignored = 0;
    if (ProcessSecurityNameMap().Add(user.get(), &ignored)) engineUsers_.push_back(user);
  }
}

void CSnmpTrapFilter::RemoveEngineUsers() {
  for (const Ref<CSnmpContext> &user : engineUsers_) {
    int32_t ignored = 0;
    (void)ProcessSecurityNameMap().Remove(user.get(), &ignored);
  }
  engineUsers_.clear();
}

bool CSnmpTrapFilter::SendPort(uint8_t action, int32_t *code) {
  CTrapPortRegistration packet(NextRequestId(RequestSpace::kRegistration), trapSessionId_, action,
                               destination_);
  return RequestOk(packet, code);
}

// The users registered with the service are kept: a withdrawal names
// exactly these, whatever the entity holds by then (the notification console
// takes the context off its entity before it unregisters it, which left
// nothing to send, and the old user stayed accepted).
bool CSnmpTrapFilter::SendUsers(uint8_t action, int32_t *code) {
  CTrapV3UserRegistration packet(NextRequestId(RequestSpace::kRegistration), trapSessionId_, action,
                                 destination_);
  if (action == 0) {
    packet.users = serviceUsers_;
  } else if (destination_ != nullptr) {
    if (CSecName2ContextMap *map = destination_->SecurityNameMap()) {
      std::vector<Ref<CSnmpContext>> users = map->Contexts();
      if (!users.empty()) serviceUsers_ = std::move(users);
    }
    packet.users = serviceUsers_;
  }
  const bool ok = RequestOk(packet, code);
  if (ok && action == 0) serviceUsers_.clear();
  return ok;
}

bool CSnmpTrapFilter::Set(CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context,
                          const smiOID *notification, int32_t *code) {
  *code = 0;
  source_ = Ref<CSnmpEntity>::Retain(source);
  destination_ = Ref<CSnmpEntity>::Retain(destination);
  context_ = Ref<CSnmpContext>::Retain(context);
  notification_.clear();
  if (destination != nullptr) {
    uint32_t kind = destination->Kind();
    if (kind != kKindIpv4 && kind != kKindIpx && kind != kKindIpv6) {
      *code = SNMPAPI_TL_NOT_SUPPORTED;
      return false;
    }
  }
  if (notification != nullptr && notification->ptr != nullptr)
    notification_.assign(notification->ptr, notification->ptr + notification->len);
  if (destination == nullptr) return true;
  CSnmpTrapCatcher *catcher = TrapCatcher();
  switch (ClassifyDestination(*destination)) {
    case DestinationClass::kAgent:
      return true;
    case DestinationClass::kV3Agent:
      if (InSourceMode()) {
        AddEngineUsers(destination);
        return true;
      }
      if (!SendUsers(1, code)) return false;
      registered_ = kUsers;
      return true;
    case DestinationClass::kListeningPort:
      if (InSourceMode()) return catcher->AddPortListener(destination->Port(), destination->Kind(), code);
      if (!SendPort(1, code)) return false;
      registered_ = kPort;
      return true;
  }
  return true;
}

bool CSnmpTrapFilter::Remove(CSnmpEntity *destination, int32_t *code) {
  *code = 0;
  if (destination == nullptr) return true;
  CSnmpTrapCatcher *catcher = TrapCatcher();
  switch (ClassifyDestination(*destination)) {
    case DestinationClass::kAgent:
      return true;
    case DestinationClass::kV3Agent:
      if (InSourceMode()) {
        RemoveEngineUsers();
        return true;
      }
      return SendUsers(0, code);
    case DestinationClass::kListeningPort:
      if (InSourceMode()) return catcher->RemovePortListener(destination->Port(), destination->Kind(), code);
      return SendPort(0, code);
  }
  return true;
}

bool CSnmpTrapFilter::Resend() {
  int32_t code = 0;
  switch (registered_) {
    case kPort:
      return SendPort(1, &code);
    case kUsers:
      return SendUsers(1, &code);
    default:
      return true;
  }
}

}  // namespace conduit
