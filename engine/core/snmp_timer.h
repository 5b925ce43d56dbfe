// The engine's timer thread: started by SnmpStartup, stopped by SnmpCleanup.
#pragma once

#include <cstdint>

namespace conduit {

// Creates the timer thread and starts it; false when that fails.
[[nodiscard]] bool StartSnmpTimer();
// Waits up to timeoutMs for the thread's ready signal.
void WaitSnmpTimerReady(uint32_t timeoutMs);
// Stops and deletes the timer thread.
void StopSnmpTimer();

}  // namespace conduit
