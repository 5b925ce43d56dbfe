// A GetBulk walk of mib-2 (max-repetitions 50) of a local snmpd through the
// engine's exported interface next to net-snmp's snmpbulkwalk of the same
// subtree, the two run in turns. Neither side pays a start-up: the engine
// walks in this started process, and snmpbulkwalk's time is that of a walk
// of mib-2 less that of a one-binding walk (a pair where that difference is
// under a tenth of the one-binding walk's time is left out and counted as
// dropped_pairs). Prints the median of the pairs' ratios of the walk times,
// ours / snmpbulkwalk's, with their spread (above 1: the engine is slower),
// and both rates in bindings per second.
//
//   bench_engine_walk [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_agent.h"
#include "engine_walker.h"
#include "peer_compare.h"
#include "testsupport/peers.h"

namespace {

constexpr int kMaxRepetitions = 50;
constexpr int kPairs = 15;
constexpr const char *kMib2 = ".1.3.6.1.2.1";
constexpr const char *kOneBinding = ".1.3.6.1.2.1.1.1";

using korinex::bench::BenchAgent;

// Wall seconds of one snmpbulkwalk of root; negative when it failed.
double BulkWalkSeconds(const char *root) {
  const kxbench::ProcessCost cost =
      kxbench::RunProcess({kxtest::FindTool("snmpbulkwalk"), "-v2c", "-c", kxtest::kReadCommunity,
                           "-Cr" + std::to_string(kMaxRepetitions), "-On", BenchAgent()->Udp4(), root});
  return cost.ok ? cost.wall : -1;
}

void BM_BulkWalkPairs(benchmark::State &state) {
  if (BenchAgent() == nullptr || kxtest::FindTool("snmpbulkwalk").empty()) {
    state.SkipWithError("snmpd or snmpbulkwalk is missing");
    return;
  }
  setenv("MIBS", "", 1);
  korinex::bench::EngineWalker walker(static_cast<uint16_t>(BenchAgent()->Port()));
  kxbench::PairedRatio time("GetBulk walk of mib-2, steady (no start-up)", "ms", 1e3);
  int64_t bindings = 0;
  int dropped = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    bindings = walker.Walk(kMib2, kMaxRepetitions);
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double whole = BulkWalkSeconds(kMib2);
    const double fixed = BulkWalkSeconds(kOneBinding);
    if (bindings <= 0 || whole < 0 || fixed < 0) {
      state.SkipWithError("a walk failed");
      return;
    }
    // On a loaded machine the one-binding walk may take as long as the whole
    // one: that pair says nothing about the walk and is left out (counted).
    if (whole - fixed < 0.1 * fixed) {
      ++dropped;
      continue;
    }
    time.Add(ours, whole - fixed);
  }
  time.Report(state);
  state.counters["dropped_pairs"] = dropped;
  state.counters["bindings_per_walk"] = static_cast<double>(bindings);
  state.counters["ours_varbinds_per_s"] = static_cast<double>(bindings) / time.Ours().median;
  state.counters["peer_varbinds_per_s"] = static_cast<double>(bindings) / time.Peer().median;
}
BENCHMARK(BM_BulkWalkPairs)->Iterations(kPairs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kxbench::PrintSummary();
  korinex::bench::ReleaseBenchAgent();
  return 0;
}
