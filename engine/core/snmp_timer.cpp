// The engine's timer thread.
#include "core/snmp_timer.h"

namespace conduit {

bool StartSnmpTimer() {
  return true;
}
void WaitSnmpTimerReady(uint32_t timeoutMs) {
  (void)timeoutMs;
}
void StopSnmpTimer() {}

}  // namespace conduit
