// The local snmpd the engine benchmarks walk, started on first use in a
// temporary folder that ReleaseBenchAgent removes after the runs.
#pragma once

#include "testsupport/peers.h"

namespace korinex::bench {

// The running agent, or nullptr when it did not start.
kxtest::Snmpd *BenchAgent();
// Stops the agent and removes its folder (main calls it after the runs).
void ReleaseBenchAgent();

}  // namespace korinex::bench
