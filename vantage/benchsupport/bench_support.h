// What the benchmarks of the query windows share: folders of the program's
// own, the corpus compiled and loaded, the engine with its thread, the
// snmpd of the program, and the comparison of a walk with net-snmp's
// snmpbulkwalk in the same run, the two taking turns.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "peer_compare.h"
#include "testsupport/peers.h"

class TSnmpEngineThread;
namespace kx {
class Process;
}

namespace kxbench {

// Points the program's settings, logs and caches (the XDG folders and the
// program's shared and machine folders) at folders under base.
void UseOwnFolders(const std::string &base);

// Copies the real-module corpus under base/src and compiles it with the anvil
// beside this benchmark into base/out, registered in the shared folder that
// UseOwnFolders(base) set, as an installation registers its modules.
// Returns anvil's output.
std::string CompileCorpus(const std::string &base);
// Loads every registered module into the MIB database, as a new
// installation has them loaded; the number loaded.
int LoadRegisteredModules();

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

// snmpbulkwalk of TheAgent()'s whole tree with max-repetitions 10 (see
// NetSnmpBulkWalk).
ItemRun NetSnmpBulkWalkOfTheAgent();

// Runs walk (which returns its bindings) in turns with
// NetSnmpBulkWalkOfTheAgent, once each an iteration, and reports the median
// ratios of time and CPU per binding, ours / snmpbulkwalk's, under "name
// beside snmpbulkwalk" (printed by PrintSummary). False when a run failed.
bool CompareWithSnmpBulkWalk(benchmark::State &state, const std::string &name,
                             const std::function<int64_t()> &walk);

}  // namespace kxbench
