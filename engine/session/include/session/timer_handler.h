// The interface through which the timer thread delivers expiries, and the
// owning pointer of a pending request that passes between the session and
// the timer's index.
#pragma once

#include <memory>

namespace conduit {

struct PendingRequest;

// Frees a pending request; the request machinery, which owns the record's
// type, defines it, so that the owning pointer works where the type is
// only declared.
struct PendingRequestDeleter {
  void operator()(PendingRequest *request) const;
};
using PendingRequestPtr = std::unique_ptr<PendingRequest, PendingRequestDeleter>;

class CTimerHandler {
 public:
  virtual ~CTimerHandler() = default;
  // The expiry of a request's timer, which hands the request back, or of
  // the periodic entry (no request).
  virtual void OnTimer(PendingRequestPtr request) = 0;
};

}  // namespace conduit
