// A three-condition MIB query over every module of the compiled corpus in
// the registered scope, nothing loaded before: the wall time of the whole
// run (loading, the node walk, the three enumerations, unloading) and the
// longest gap between two events the run takes from the event loop, in
// milliseconds. The run is meant to end within 1000 ms with no gap above
// 100 ms; a run over either limit is reported as an error.
// BM_QueryGrowth: a name query over 500 and over 2,000 generated modules of
// some 20 definitions each, under OIDs of their own, in a custom scope: the
// time per module at each size and their ratio (growth, 1 where the run
// grows with the modules, 4 where it grows with their square).
// Figures (Release, one run each): every node asking every module of the
// scope whether it defines the node, 0.21 and 0.72 ms a module (growth 3.5;
// at 4,800 modules 1.71 ms, 8.2 s in all); the modules that held the node
// before it asked first and the rest in ranges halved only where one holds
// it, 0.09 and 0.19 (2.1; at 4,800 0.44 ms, 2.1 s); with the database's
// entries held by many modules (those every module imports) indexed by
// module and its enumerations no longer looking for a module on every call,
// 0.06 and 0.10 (1.6). What grows yet is the database's check of the node
// against the scope's names, one string compare per module and node: its
// interface names a scope's modules with each question, and has none that
// lists a node's modules. The whole query over 4,849 registered modules of
// some 60 definitions each: 28 s at first, 12 s, then 2.3 s.
//
//   bench_atlas_query [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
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

// Modules GROW1-MIB .. GROW2000-MIB, compiled and registered beside the
// corpus: a module identity under an enterprise arc of its own, four
// scalars and a table of four columns.
const std::vector<std::string> &GrownModules() {
  static const std::vector<std::string> names = [] {
    (void)Corpus();
    const fs::path root = fs::path(getenv("KORINEX_SHARED_DIR")).parent_path();
    const fs::path src = root / "grow";
    fs::create_directories(src);
    std::vector<std::string> list;
    for (int n = 1; n <= 2000; ++n) {
      const std::string name = "GROW" + std::to_string(n) + "-MIB", p = "g" + std::to_string(n);
      std::ofstream(src / (name + ".mib"))
          << name << " DEFINITIONS ::= BEGIN\n"
          << "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
          << p << "Mib MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"o\" CONTACT-INFO \"c\"\n"
          << "  DESCRIPTION \"d\" ::= { enterprises " << 60000 + n << " }\n"
          << p << "Objects OBJECT IDENTIFIER ::= { " << p << "Mib 1 }\n"
          <<
          [&] {
            std::string text;
            for (int i = 1; i <= 4; ++i)
              text += p + "Scalar" + std::to_string(i) +
                      " OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current\n"
                      "  DESCRIPTION \"the number of things\" ::= { " +
                      p + "Objects " + std::to_string(i) + " }\n";
            text += p + "Table OBJECT-TYPE SYNTAX SEQUENCE OF " + "GEntry" + std::to_string(n) +
                    " MAX-ACCESS not-accessible STATUS current DESCRIPTION \"t\" ::= { " + p +
                    "Objects 9 }\n";
            text += p + "Entry OBJECT-TYPE SYNTAX GEntry" + std::to_string(n) +
                    " MAX-ACCESS not-accessible STATUS current DESCRIPTION \"e\" INDEX { " + p +
                    "Index } ::= { " + p + "Table 1 }\n";
            text += "GEntry" + std::to_string(n) + " ::= SEQUENCE { " + p + "Index Integer32, " + p +
                    "C2 Integer32, " + p + "C3 Integer32, " + p + "C4 Integer32 }\n";
            const char *columns[] = {"Index", "C2", "C3", "C4"};
            for (int i = 0; i < 4; ++i)
              text += p + columns[i] + " OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS " +
                      (i == 0 ? "not-accessible" : "read-only") + " STATUS current DESCRIPTION \"c\" ::= { " +
                      p + "Entry " + std::to_string(i + 1) + " }\n";
            return text;
          }()
          << "END\n";
      list.push_back(name);
    }
    (void)kxtest::CompileWithAnvil((ProgramFolder() / "anvil").string(), src, root / "growout");
    return list;
  }();
  return names;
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

double MillisecondsPerModule(size_t count) {
  const std::vector<std::string> &names = GrownModules();
  atlas::CMibQueryFilterContainer query;
  query.AddFilter(Condition("scalar", 2, {}, "Scalar3"));
  query.expression = "$scalar";
  query.scope = atlas::CMibQueryFilterContainer::kCustom;
  query.modules.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count));
  GapHooks hooks;
  const Clock::time_point start = Clock::now();
  atlas::QueryRunResult result = atlas::RunQuery(query, {}, hooks);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (result.rows.size() != count) return -1;
  return ms / static_cast<double>(count);
}

void BM_QueryGrowth(benchmark::State &state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = MillisecondsPerModule(500);
    large = MillisecondsPerModule(2000);
  }
  state.counters["ms_per_module_500"] = small;
  state.counters["ms_per_module_2000"] = large;
  state.counters["growth"] = small > 0 ? large / small : 0;
  if (small < 0 || large < 0) state.SkipWithError("a query missed modules");
}
BENCHMARK(BM_QueryGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
