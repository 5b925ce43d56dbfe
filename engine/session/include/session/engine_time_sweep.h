// The periodic sweep of the engine-time map on the engine's timer thread.
#pragma once

namespace conduit {

class CSnmpTimer;

// Arms the sweep on a timer thread unless it is armed there already; every
// expiry sweeps the map once and arms the next.
void ArmEngineTimeSweep(CSnmpTimer &timer);
// True while the sweep is armed on the engine's timer thread.
[[nodiscard]] bool EngineTimeSweepArmed();

}  // namespace conduit
