// The session side of the engine's timer thread: pending requests keyed by
// (request identifier, session) in the timer's index, each with a message
// identifier of its own.
#include "session/request_timer.h"

#include "core/snmp_pdu.h"
#include "session/pending_request.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"

namespace conduit {

bool ScheduleRequest(CSnmpSession *session, PendingRequestPtr request, int32_t requestId, uint32_t delayMs) {
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  if (!timer || session->Closing()) return false;
  if (request->messageId == 0) request->messageId = static_cast<uint32_t>(NextMessageId());
  uint32_t messageId = request->messageId;
  return timer->Schedule(session, std::move(request), requestId, messageId, session, delayMs,
                         Ref<CSnmpSession>::Retain(session));
}

PendingRequestPtr CancelRequest(int32_t requestId, CSnmpSession *session) {
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  PendingRequestPtr request;
  if (!timer || !timer->CancelByRequestId(requestId, session, &request)) return nullptr;
  return request;
}

bool TakeNextOfSession(CSnmpSession *session, PendingRequestPtr *request) {
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  return timer && timer->TakeNextOfSession(session, request);
}

void PendingRequestDeleter::operator()(PendingRequest *request) const {
  delete request;
}

}  // namespace conduit
