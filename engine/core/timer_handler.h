// The interface through which the timer thread delivers expiries.
#pragma once

namespace conduit {

struct PendingRequest;

// Frees a pending request that was taken back from the timer thread when its
// session closed. The request machinery, which owns the record's type,
// provides the definition; until it does, a default that frees nothing stands in.
void DestroyPendingRequest(PendingRequest *request);

class CTimerHandler {
 public:
  virtual ~CTimerHandler() = default;
  // The expiry of a request's timer, or of the periodic entry (no request).
  virtual void OnTimer(PendingRequest *request) = 0;
};

}  // namespace conduit
