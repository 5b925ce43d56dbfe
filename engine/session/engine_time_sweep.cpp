// The periodic sweep of the engine-time map on the engine's timer thread.
#include "session/engine_time_sweep.h"

#include <memory>
#include <mutex>

#include "security/engine_time_map.h"
#include "session/pending_request.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"

namespace conduit {

namespace {

// Key of the sweep in the timer's index (no session, no message identifier).
constexpr int32_t kSweepRequestId = 0x7E7E0001;
constexpr uint32_t kSweepMessageId = 0x7E7E0001;

class CEngineTimeSweep : public CTimerHandler {
 public:
  void Arm(CSnmpTimer &timer) {
    std::lock_guard lock(armLock_);
    if (timer.Armed(kSweepMessageId, nullptr)) return;
    (void)timer.Schedule(this, nullptr, kSweepRequestId, kSweepMessageId, nullptr,
                         CEngineTimeNotionMap::kSweepPeriodMs, Ref<CSnmpSession>());
  }
  void OnTimer(PendingRequestPtr) override {
    EngineTimeMap().Sweep();
    if (std::shared_ptr<CSnmpTimer> timer = EngineTimer()) Arm(*timer);
  }

 private:
  std::mutex armLock_;
};

CEngineTimeSweep &Sweeper() {
  static auto *sweep = new CEngineTimeSweep();  // the timer thread may outlive exit handlers
  return *sweep;
}

}  // namespace

void ArmEngineTimeSweep(CSnmpTimer &timer) {
  Sweeper().Arm(timer);
}

bool EngineTimeSweepArmed() {
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  return timer != nullptr && timer->Armed(kSweepMessageId, nullptr);
}

}  // namespace conduit
