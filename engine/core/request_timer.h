// The session side of the engine's timer thread: pending requests are
// scheduled for retransmission and time-out, found again by an answer, and
// taken back when their session closes.
#pragma once

#include <cstdint>

namespace conduit {

class CSnmpSession;
struct PendingRequest;

// Schedules the request to expire after delayMs; true when the timer now
// owns the request.
[[nodiscard]] bool ScheduleRequest(CSnmpSession *session, PendingRequest *request, int32_t requestId,
                                   uint32_t delayMs);
// Takes the request of (requestId, session) away; none when it is not armed.
[[nodiscard]] PendingRequest *CancelRequest(int32_t requestId, CSnmpSession *session);
// Takes one entry of the session (requests and housekeeping); false when none is left.
[[nodiscard]] bool TakeNextOfSession(CSnmpSession *session, PendingRequest **request);

}  // namespace conduit
