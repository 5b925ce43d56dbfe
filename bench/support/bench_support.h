// What the benchmarks of the query windows share: folders of the program's
// own, the engine with its thread, the snmpd of the program, the rate of a
// benchmark's walks, and net-snmp's snmpbulkwalk -Cr10 of the whole tree
// measured in the same run as the walks it is compared with.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

#include "testsupport/peers.h"

class TSnmpEngineThread;
namespace kx {
class Process;
}

namespace kxbench {

// Points the program's settings, logs and caches (the XDG folders and the
// program's shared and machine folders) at folders under base.
void UseOwnFolders(const std::string &base);

// The engine, Quill and the query unit started, and the engine thread the
// queries run on, for the life of the object; made on the GUI thread after
// the Qt application and the message pump.
class EngineThreadScope {
 public:
  EngineThreadScope();
  ~EngineThreadScope();
  EngineThreadScope(const EngineThreadScope &) = delete;
  EngineThreadScope &operator=(const EngineThreadScope &) = delete;

 private:
  TSnmpEngineThread *thread_;
};

// The program's snmpd on loopback, started at the first call.
kxtest::Snmpd &TheAgent();
// False (and the benchmark skipped with an error) when snmpd did not start.
bool RequireAgent(benchmark::State &state);

// beacon from beside the benchmark as the trap service of this process, on a
// free high port; true once it has published itself.
bool StartTrapService(kx::Process &beacon);

// mimic from beside the benchmark serving its built-in sample on a free
// loopback port; the port once it answers, 0 when it did not start.
int StartMimic(kx::Process &mimic);

// Runs walk once an iteration; walk returns the bindings it got, 0 or less
// on failure, which skips the benchmark with an error. Sets the counters
// "varbinds_per_s" and "varbinds_per_walk"; returns the bindings per second
// (0 on failure).
double MeasureWalks(benchmark::State &state, const std::function<int64_t()> &walk);

// snmpbulkwalk -v2c -Cr10 of TheAgent()'s tree from .1, once an iteration;
// its bindings per second (0 on failure).
double MeasureNetSnmpBulkWalk(benchmark::State &state);

}  // namespace kxbench
