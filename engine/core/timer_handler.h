// The interface through which the timer thread delivers expiries.
#pragma once

namespace conduit {

struct PendingRequest;

class CTimerHandler {
 public:
  virtual ~CTimerHandler() = default;
  // The expiry of a request's timer, or of the periodic entry (no request).
  virtual void OnTimer(PendingRequest *request) = 0;
};

}  // namespace conduit
