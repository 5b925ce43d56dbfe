// The session side of the engine's timer thread: pending requests keyed by
// (request identifier, session) in the timer's index, each with a message
// identifier of its own.
#include "core/request_timer.h"

#include "core/pending_request.h"
#include "core/snmp_pdu.h"
#include "core/snmp_session.h"
#include "core/snmp_timer.h"

namespace conduit {

bool ScheduleRequest(CSnmpSession *session, PendingRequest *request, int32_t requestId, uint32_t delayMs) {
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  if (!timer || session->Closing()) return false;
  if (request && request->messageId == 0) request->messageId = static_cast<uint32_t>(NextMessageId());
  return timer->Schedule(session, request, requestId, request ? request->messageId : kHousekeepingMessageId,
                         session, delayMs, Ref<CSnmpSession>::Retain(session));
}

PendingRequest *CancelRequest(int32_t requestId, CSnmpSession *session) {
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  PendingRequest *request = nullptr;
  if (!timer || !timer->CancelByRequestId(requestId, session, &request)) return nullptr;
  return request;
}

bool TakeNextOfSession(CSnmpSession *session, PendingRequest **request) {
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  return timer && timer->TakeNextOfSession(session, request);
}

void DestroyPendingRequest(PendingRequest *request) {
  delete request;
}

}  // namespace conduit
