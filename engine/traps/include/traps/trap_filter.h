// One registration of a session that names a source entity, a destination
// entity, a context or a notification identifier, and what it tells the trap
// service (or, in source mode, the engine itself) so that the matching
// notifications reach the process.
#pragma once

#include <cstdint>
#include <vector>

#include "conduit/conduit.h"
#include "core/rc_object.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"

namespace conduit {

// The error of a registration that the service or the engine refused.
constexpr int32_t kRegistrationRefused = 99;

class CSnmpTrapFilter {
 public:
  enum Registered : uint32_t { kNothing = 0, kPort = 1, kUsers = 2 };

  explicit CSnmpTrapFilter(uint32_t trapSessionId) : trapSessionId_(trapSessionId) {}
  virtual ~CSnmpTrapFilter() = default;

  bool Set(CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context, const smiOID *notification,
           int32_t *code);
  bool Remove(CSnmpEntity *destination, int32_t *code);
  bool Resend();
  void SetTrapServiceSessionId(uint32_t id) { trapSessionId_ = id; }
  [[nodiscard]] bool IsSame(CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context) const {
    return source == source_.get() && destination == destination_.get() && context == context_.get();
  }
  [[nodiscard]] uint32_t RegisteredKind() const { return registered_; }
  [[nodiscard]] CSnmpEntity *Destination() const { return destination_.get(); }
  [[nodiscard]] const std::vector<smiUINT32> &Notification() const { return notification_; }

 private:
  bool SendPort(uint8_t action, int32_t *code);
  bool SendUsers(uint8_t action, int32_t *code);
  // Source mode: the agent's users made known to the engine, and withdrawn.
  void AddEngineUsers(CSnmpEntity *agent);
  void RemoveEngineUsers();

  uint32_t trapSessionId_;
  uint32_t registered_ = kNothing;
  Ref<CSnmpEntity> source_;
  Ref<CSnmpEntity> destination_;
  Ref<CSnmpContext> context_;
  std::vector<smiUINT32> notification_;
  std::vector<Ref<CSnmpContext>> engineUsers_;  // source mode: the users this filter added
  std::vector<Ref<CSnmpContext>> serviceUsers_;  // the users this filter registered with the service
};

// How a destination entity is registered: an agent port (nothing to
// register), an SNMPv3 agent (its users) or a listening port.
enum class DestinationClass { kAgent, kV3Agent, kListeningPort };
[[nodiscard]] DestinationClass ClassifyDestination(const CSnmpEntity &entity);

}  // namespace conduit
