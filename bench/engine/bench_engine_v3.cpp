// An SNMPv3 authPriv (HMAC-SHA-96, AES-CFB-128) GetBulk walk of a local
// snmpd's whole tree (max-repetitions 20) as a whole process:
// "engine_walk_once -v3 USER AUTH PRIV -Cr20 PORT .1 [callback]" (driven
// from the engine's callback, or with the main thread waiting) next to
// net-snmp's "snmpbulkwalk -v3 -l authPriv -a SHA -x AES -Cr20" for the same
// user, the two run in turns (15 pairs; KX_BENCH_PAIRS sets another number). Both pay
// their start-up, the keys made from the passwords, the engine discovery and
// the shut-down. Prints the median of the pairs' ratios ours / snmpbulkwalk's
// for wall and CPU time, with their spread (above 1: the engine costs more).
//
//   bench_engine_v3 [benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_agent.h"
#include "peer_compare.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

const int kPairs = kxbench::Pairs(15);
constexpr const char *kMaxRepetitions = "20";

std::string OutputFile() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("bench_engine_v3." + std::to_string(getpid()))).string();
  return path;
}

// The bindings engine_walk_once reported; 0 when it printed none.
long long EngineBindings() {
  std::ifstream in(OutputFile());
  long long count = 0;
  in >> count;
  return count;
}

// The bindings snmpbulkwalk -On printed: one line each that starts with the OID.
long long ToolBindings() {
  std::ifstream in(OutputFile());
  std::string line;
  long long count = 0;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '.') ++count;
  return count;
}

// fromCallback: engine_walk_once sends each next request from the engine's
// callback (one thread woken per request, as snmpbulkwalk's one thread);
// else its main thread waits for each answer (a second thread woken).
void BM_V3BulkWalkProcess(benchmark::State &state, bool fromCallback, const char *name) {
  kxtest::Snmpd *agent = korinex::bench::BenchAgent();
  if (agent == nullptr || kxtest::FindTool("snmpbulkwalk").empty()) {
    state.SkipWithError("snmpd or snmpbulkwalk is missing");
    return;
  }
  setenv("MIBS", "", 1);
  std::vector<std::string> ours = {kxtest::TestHelper("engine_walk_once"),
                                   "-v3",
                                   kxtest::kShaUser,
                                   kxtest::kShaAuthPassword,
                                   kxtest::kAesPassword,
                                   std::string("-Cr") + kMaxRepetitions,
                                   std::to_string(agent->Port()),
                                   ".1"};
  if (fromCallback) ours.emplace_back("callback");
  const std::vector<std::string> peer = {kxtest::FindTool("snmpbulkwalk"),
                                         "-v3",
                                         "-l",
                                         "authPriv",
                                         "-u",
                                         kxtest::kShaUser,
                                         "-a",
                                         "SHA",
                                         "-A",
                                         kxtest::kShaAuthPassword,
                                         "-x",
                                         "AES",
                                         "-X",
                                         kxtest::kAesPassword,
                                         std::string("-Cr") + kMaxRepetitions,
                                         "-On",
                                         agent->Udp4(),
                                         ".1"};
  kxbench::PairedRatio wall(std::string(name) + ", wall", "ms", 1e3);
  kxbench::PairedRatio cpu(std::string(name) + ", CPU", "ms", 1e3);
  long long ourBindings = 0, peerBindings = 0;
  // Every other pair starts with snmpbulkwalk, so that neither side always
  // runs right after the other.
  bool peerFirst = false;
  for (auto _ : state) {
    kxbench::ProcessCost a, b;
    const auto runPeer = [&] {
      b = kxbench::RunProcess(peer, OutputFile());
      peerBindings = ToolBindings();
    };
    if (peerFirst) runPeer();
    a = kxbench::RunProcess(ours, OutputFile());
    ourBindings = EngineBindings();
    if (!peerFirst) runPeer();
    peerFirst = !peerFirst;
    if (!a.ok || !b.ok || ourBindings <= 0 || peerBindings <= 0) {
      state.SkipWithError("a walk failed");
      return;
    }
    wall.Add(a.wall, b.wall);
    cpu.Add(a.cpu, b.cpu);
  }
  wall.Report(state, "wall_");
  cpu.Report(state, "cpu_");
  state.counters["bindings"] = static_cast<double>(ourBindings);
  state.counters["tool_bindings"] = static_cast<double>(peerBindings);
}
BENCHMARK_CAPTURE(BM_V3BulkWalkProcess, callback, true,
                  "SNMPv3 authPriv bulk walk as a process (engine driven from its callback)")
    ->Iterations(kPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_V3BulkWalkProcess, waiting, false,
                  "SNMPv3 authPriv bulk walk as a process (engine, main thread waiting)")
    ->Iterations(kPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kxbench::PrintSummary();
  korinex::bench::ReleaseBenchAgent();
  std::error_code ec;
  std::filesystem::remove(OutputFile(), ec);
  return 0;
}
