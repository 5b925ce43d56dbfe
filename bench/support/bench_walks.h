// What the walk benchmarks share: the snmpd of the program, the rate of a
// benchmark's walks, and net-snmp's snmpbulkwalk -Cr10 of the whole tree
// measured in the same run as the walks it is compared with.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "testsupport/peers.h"

namespace kxbench {

// The program's snmpd on loopback, started at the first call.
kxtest::Snmpd &TheAgent();
// False (and the benchmark skipped with an error) when snmpd did not start.
bool RequireAgent(benchmark::State &state);

// Runs walk once an iteration; walk returns the bindings it got, 0 or less
// on failure, which skips the benchmark with an error. Sets the counters
// "varbinds_per_s" and "varbinds_per_walk"; returns the bindings per second
// (0 on failure).
double MeasureWalks(benchmark::State &state, const std::function<int64_t()> &walk);

// snmpbulkwalk -v2c -Cr10 of TheAgent()'s tree from .1, once an iteration;
// its bindings per second (0 on failure).
double MeasureNetSnmpBulkWalk(benchmark::State &state);

}  // namespace kxbench
