// The session side of the engine's timer thread: pending requests are
// scheduled for retransmission and time-out, found again by an answer, and
// taken back when their session closes.
#pragma once

#include <cstdint>

#include "session/timer_handler.h"

namespace conduit {

class CSnmpSession;

// Schedules the request to expire after delayMs; the timer owns it from
// here on (and frees it at once when it cannot take it: false then).
[[nodiscard]] bool ScheduleRequest(CSnmpSession *session, PendingRequestPtr request, int32_t requestId,
                                   uint32_t delayMs);
// Takes the request of (requestId, session) away; none when it is not armed.
[[nodiscard]] PendingRequestPtr CancelRequest(int32_t requestId, CSnmpSession *session);
// Takes one entry of the session (requests and housekeeping); false when none is left.
[[nodiscard]] bool TakeNextOfSession(CSnmpSession *session, PendingRequestPtr *request);

}  // namespace conduit
