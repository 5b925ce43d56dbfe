// Variable bindings per second of a GetBulk walk of mib-2 of a local snmpd
// through the engine's exported interface, measured in the same run as
// net-snmp's snmpbulkwalk of the same subtree. Both are steady-state rates:
// the engine walks in one started process, and snmpbulkwalk's time is less
// that of a one-binding snmpbulkwalk, its start-up and shut-down. The
// "vs_snmpbulkwalk" counter is the engine's rate divided by snmpbulkwalk's.
//
//   bench_engine_walk [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_agent.h"
#include "engine_walker.h"
#include "testsupport/peers.h"

namespace {

constexpr int kMaxRepetitions = 50;
constexpr const char *kMib2 = "1.3.6.1.2.1";
constexpr const char *kOneBinding = "1.3.6.1.2.1.1.1";

using korinex::bench::BenchAgent;

double gEngineRate = 0;
double gNetSnmpRate = 0;

void BM_EngineBulkWalk(benchmark::State &state) {
  if (BenchAgent() == nullptr) {
    state.SkipWithError("snmpd did not start");
    return;
  }
  korinex::bench::EngineWalker walker(static_cast<uint16_t>(BenchAgent()->Port()));
  int64_t bindings = 0;
  auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int64_t n = walker.Walk(kMib2, kMaxRepetitions);
    if (n < 0) {
      state.SkipWithError("walk failed");
      return;
    }
    bindings += n;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  gEngineRate = static_cast<double>(bindings) / seconds;
  state.SetItemsProcessed(bindings);
  state.counters["varbinds_per_s"] = gEngineRate;
  state.counters["varbinds_per_walk"] =
      static_cast<double>(bindings) / static_cast<double>(state.iterations());
}

// Wall time of one snmpbulkwalk of root; negative when it failed.
double BulkWalkSeconds(const char *root) {
  std::vector<std::string> argv = {"snmpbulkwalk",
                                   "-v2c",
                                   "-c",
                                   kxtest::kReadCommunity,
                                   "-Cr" + std::to_string(kMaxRepetitions),
                                   "-On",
                                   BenchAgent()->Udp4(),
                                   root};
  auto begin = std::chrono::steady_clock::now();
  std::string out;
  if (kxtest::RunCommand(argv, 30000, &out) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_NetSnmpBulkWalk(benchmark::State &state) {
  if (BenchAgent() == nullptr || kxtest::FindTool("snmpbulkwalk").empty()) {
    state.SkipWithError("snmpd or snmpbulkwalk is missing");
    return;
  }
  // The bindings of one walk, counted once through the engine.
  int64_t perWalk = 0;
  {
    korinex::bench::EngineWalker counter(static_cast<uint16_t>(BenchAgent()->Port()));
    perWalk = counter.Walk(kMib2, kMaxRepetitions);
  }
  int64_t bindings = 0;
  double seconds = 0;
  for (auto _ : state) {
    double whole = BulkWalkSeconds(kMib2);
    double fixed = BulkWalkSeconds(kOneBinding);
    if (whole < 0 || fixed < 0 || perWalk <= 0) {
      state.SkipWithError("snmpbulkwalk failed");
      return;
    }
    seconds += std::max(whole - fixed, 1e-6);
    bindings += perWalk;
  }
  gNetSnmpRate = static_cast<double>(bindings) / seconds;
  state.SetItemsProcessed(bindings);
  state.counters["varbinds_per_s"] = gNetSnmpRate;
  if (gEngineRate > 0) state.counters["vs_snmpbulkwalk"] = gEngineRate / gNetSnmpRate;
}

BENCHMARK(BM_EngineBulkWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NetSnmpBulkWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (gEngineRate > 0 && gNetSnmpRate > 0)
    std::printf("engine %.0f varbinds/s, snmpbulkwalk %.0f varbinds/s, ratio %.2f\n", gEngineRate,
                gNetSnmpRate, gEngineRate / gNetSnmpRate);
  benchmark::Shutdown();
  korinex::bench::ReleaseBenchAgent();
  return 0;
}
