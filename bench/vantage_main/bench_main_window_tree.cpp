// The main window's MIB tree rebuilt from the MIB database: with every module
// of the real-module corpus loaded, and with one generated module of 100,000
// objects compiled by anvil. Each rebuild runs inside the event loop, which
// a 10 ms timer watches: the counters give the tree's nodes per second and
// the longest stall of the loop. Beside it, the database's own pre-order walk
// of the same nodes (first child, next sibling, parent), the least any tree
// over it can cost. Aims: corpus under 0.5 s, 100,000 nodes under 3 s.
//
//   bench_main_window_tree [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "bench_window.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/Vantage.h"
#include "testsupport/run_program.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

constexpr int kObjects = 100000;
constexpr char kLargeModule[] = "BENCH-TREE-100K-MIB";

// 100,000 objects in 400 tables of 249 columns each (tables, entries and
// columns count as objects), all under one enterprise arc.
std::string LargeModule() {
  std::string m = std::string(kLargeModule) +
                  " DEFINITIONS ::= BEGIN\nIMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises "
                  "FROM SNMPv2-SMI;\n"
                  "benchTree MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"bench\" "
                  "CONTACT-INFO \"bench\" DESCRIPTION \"Generated.\" ::= { enterprises 32473 901 }\n";
  int made = 1;
  for (int t = 1; made < kObjects; ++t) {
    const std::string table = "benchTable" + std::to_string(t), entry = "benchEntry" + std::to_string(t);
    const std::string type = "BenchEntry" + std::to_string(t);
    const int columns = std::min(247, kObjects - made - 2);
    std::string sequence, objects;
    for (int c = 1; c <= columns; ++c) {
      const std::string column = "benchColumn" + std::to_string(t) + "x" + std::to_string(c);
      sequence += (c > 1 ? ", " : "") + column + " Integer32";
      objects += column + " OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS " +
                 (c == 1 ? "not-accessible" : "read-only") +
                 " STATUS current DESCRIPTION \"A column of the generated module.\" ::= { " + entry + " " +
                 std::to_string(c) + " }\n";
    }
    m += table + " OBJECT-TYPE SYNTAX SEQUENCE OF " + type +
         " MAX-ACCESS not-accessible STATUS current DESCRIPTION \"A table.\" ::= { benchTree " +
         std::to_string(t) + " }\n";
    m += entry + " OBJECT-TYPE SYNTAX " + type +
         " MAX-ACCESS not-accessible STATUS current DESCRIPTION \"A row.\" INDEX { benchColumn" +
         std::to_string(t) + "x1 } ::= { " + table + " 1 }\n";
    m += type + " ::= SEQUENCE { " + sequence + " }\n" + objects;
    made += columns + 2;
  }
  return m + "END\n";
}

// The folders, the compiled modules and the running program.
struct Program {
  std::vector<std::string> corpus;
  std::string compileOutput;
  kxbench::WindowProgram program{[this](const std::string &folder) {
    const fs::path base = folder;
    (void)kxtest::CopyMibCorpus(base / "src");
    std::ofstream(base / "src" / (std::string(kLargeModule) + ".mib")) << LargeModule();
    const std::string anvil = (fs::read_symlink("/proc/self/exe").parent_path() / "anvil").string();
    compileOutput = kxtest::CompileWithAnvil(anvil, base / "src", base / "out");
  }};

  Program() {
    TZormVT32 *w = program.Window();
    if (!w) return;
    w->resize(1000, 700);
    w->show();
    char name[256];
    if (VltEnumRegisteredModule(0, name, sizeof name))
      for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i)
        if (std::string(name) != kLargeModule) corpus.emplace_back(name);
  }
  TZormVT32 *Window() const { return program.Window(); }
};

std::unique_ptr<Program> gProgram;
int gLoadedSet = -1;
struct Result {
  double rebuildMs = 0, walkMs = 0;
  int64_t nodes = 0, walked = 0, stallMs = 0;
};
Result gResults[2];

// The program with set 0 (the corpus) or set 1 (the large module) loaded.
TZormVT32 *UseSet(benchmark::State &state, int set) {
  if (!gProgram) gProgram = std::make_unique<Program>();
  TZormVT32 *w = gProgram->Window();
  if (!w || gProgram->corpus.empty()) {
    state.SkipWithError(
        ("the program did not start or nothing compiled: " + gProgram->compileOutput).c_str());
    return nullptr;
  }
  if (gLoadedSet != set) {
    (void)VltUnloadAllModules();
    const std::vector<std::string> modules =
        set == 0 ? gProgram->corpus : std::vector<std::string>{kLargeModule};
    bool loaded = true;
    for (const std::string &m : modules) loaded = VltLoadModule(m.c_str()) && loaded;
    w->MibParts().RefreshLists();
    gLoadedSet = set;
    if (set == 1 && !loaded) {
      state.SkipWithError("the generated module did not load");
      return nullptr;
    }
  }
  return w;
}

// The database's pre-order walk of every loaded node; the nodes it met.
int64_t VaultWalk() {
  int64_t count = 0;
  for (hVltNode node = VltMapStrToNode(nullptr); node;) {
    ++count;
    if (hVltNode child = VltFindNodeChild(node)) {
      node = child;
      continue;
    }
    hVltNode next = nullptr;
    for (hVltNode up = node; up && !next; up = VltFindNodeParent(up)) next = VltFindNodeNextSibling(up);
    node = next;
  }
  return count;
}

// One rebuild run from the event loop; its milliseconds, and the longest
// time past its interval that a 10 ms timer waited around it.
double TimedRebuild(TZormVT32 &w, int64_t *stallMs) {
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout,
                   [&] { *stallMs = std::max<int64_t>(*stallMs, sinceTick.restart() - 10); });
  double ms = -1;
  QTimer::singleShot(15, [&] {
    QElapsedTimer clock;
    clock.start();
    w.MibParts().Arbor().InitializeArborView();
    ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  });
  sinceTick.start();
  ticker.start();
  QElapsedTimer after;
  while (ms < 0 || after.elapsed() < 40) {
    if (ms >= 0 && !after.isValid()) after.start();
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::WaitForMoreEvents);
  }
  return ms;
}

void BM_MainWindowTreeRebuild(benchmark::State &state) {
  const int set = static_cast<int>(state.range(0));
  TZormVT32 *w = UseSet(state, set);
  if (!w) return;
  Result &r = gResults[set];
  std::vector<double> times;
  for (auto _ : state) {
    const double ms = TimedRebuild(*w, &r.stallMs);
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  r.rebuildMs = times.empty() ? 0 : times[times.size() / 2];
  r.nodes = w->MibParts().Model().Count();
  state.counters["nodes"] = static_cast<double>(r.nodes);
  state.counters["nodes_per_s"] =
      benchmark::Counter(static_cast<double>(r.nodes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["longest_stall_ms"] = static_cast<double>(r.stallMs);
}

void BM_VaultPreorderWalk(benchmark::State &state) {
  const int set = static_cast<int>(state.range(0));
  if (!UseSet(state, set)) return;
  Result &r = gResults[set];
  std::vector<double> times;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    r.walked = VaultWalk();
    benchmark::DoNotOptimize(r.walked);
    times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  r.walkMs = times.empty() ? 0 : times[times.size() / 2];
  state.counters["nodes"] = static_cast<double>(r.walked);
  state.counters["nodes_per_s"] =
      benchmark::Counter(static_cast<double>(r.walked), benchmark::Counter::kIsIterationInvariantRate);
}

// Argument 0: every corpus module; 1: the generated module of 100,000 objects.
BENCHMARK(BM_VaultPreorderWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowTreeRebuild)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const char *names[] = {"corpus", "100,000 objects"};
  for (int set = 0; set < 2; ++set) {
    const Result &r = gResults[set];
    if (r.rebuildMs <= 0) continue;
    std::printf(
        "%s: tree rebuild %.1f ms (median) for %lld items, %.0f items/s, longest stall %lld ms; "
        "database walk %.1f ms for %lld nodes; rebuild / walk %.1f\n",
        names[set], r.rebuildMs, static_cast<long long>(r.nodes), r.nodes / (r.rebuildMs / 1000.0),
        static_cast<long long>(r.stallMs), r.walkMs, static_cast<long long>(r.walked),
        r.walkMs > 0 ? r.rebuildMs / r.walkMs : 0.0);
  }
  benchmark::Shutdown();
  gProgram.reset();
  return 0;
}
