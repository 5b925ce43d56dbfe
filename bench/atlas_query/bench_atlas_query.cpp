// A three-condition MIB query over every module of the compiled corpus in
// the registered scope, nothing loaded before: the wall time of the whole
// run (loading, the node walk, the three enumerations, unloading) and the
// longest gap between two events the run takes from the event loop, in
// milliseconds. The run is meant to end within 1000 ms with no gap above
// 100 ms; a run over either limit is reported as an error.
//
//   bench_atlas_query [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "atlasquery/QueryRun.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "vault/vault.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The corpus compiled and registered in a scratch folder; its registered names.
const std::vector<atlas::RegisteredModule> &Corpus() {
  static const std::vector<atlas::RegisteredModule> modules = [] {
    fs::path root = fs::temp_directory_path() / ("atlas-query-bench-" + std::to_string(getpid()));
    for (const char *variable :
         {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
      setenv(variable, (root / variable).c_str(), 1);
    kxtest::CopyMibCorpus(root / "src");
    (void)kxtest::CompileWithAnvil((ProgramFolder() / "anvil").string(), root / "src", root / "out");
    std::vector<atlas::RegisteredModule> list;
    char name[1024];
    for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) list.push_back({name, "registered"});
    return list;
  }();
  return modules;
}

// Measures the gaps between the events the run takes.
class GapHooks : public atlas::QueryRunHooks {
 public:
  void PumpOneEvent() override {
    Clock::time_point now = Clock::now();
    longest = std::max(longest, now - last);
    last = now;
  }
  Clock::time_point last = Clock::now();
  Clock::duration longest{};
};

atlas::CMibQueryFilter *Condition(const char *name, uint32_t attribute, std::vector<uint32_t> values,
                                  const char *text = "") {
  auto *filter = new atlas::CMibQueryFilter;
  filter->SetName(name);
  filter->Element(0)->itemType = -1;
  filter->Element(1)->attribute = attribute;
  filter->Element(1)->valueKind = atlas::ValueKindOf(attribute);
  filter->Element(1)->values = std::move(values);
  filter->Element(1)->text = text;
  return filter;
}

void BM_QueryCorpus(benchmark::State &state) {
  const auto &registered = Corpus();
  atlas::CMibQueryFilterContainer query;
  query.AddFilter(Condition("current", 9, {5}));
  query.AddFilter(Condition("readOnly", 20, {1}));
  query.AddFilter(Condition("counter", 7, {}, "the number of"));
  query.expression = "$current & ($readOnly | $counter)";
  double worstRun = 0, worstGap = 0;
  size_t rows = 0;
  for (auto _ : state) {
    GapHooks hooks;
    Clock::time_point start = Clock::now();
    atlas::QueryRunResult result = atlas::RunQuery(query, registered, hooks);
    Clock::time_point end = Clock::now();
    hooks.PumpOneEvent();  // the gap up to the run's end counts too
    rows = result.rows.size();
    worstRun = std::max(worstRun, std::chrono::duration<double, std::milli>(end - start).count());
    worstGap = std::max(worstGap, std::chrono::duration<double, std::milli>(hooks.longest).count());
    benchmark::DoNotOptimize(result);
  }
  state.counters["modules"] = static_cast<double>(registered.size());
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["run_ms"] = worstRun;
  state.counters["max_gap_ms"] = worstGap;
  if (worstRun > 1000 || worstGap > 100) state.SkipWithError("the query run is over its time limits");
}
BENCHMARK(BM_QueryCorpus)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
