// The wizards' walks over every registered module of the compiled corpus,
// each timed against smidump -f identifiers over all the corpus sources in
// the same run, its start-up (smidump -V) taken off (the two take turns,
// each going first every other round; the counters ratio (wall) and
// cpu_ratio are the medians of the rounds' ratios with their quartiles, the
// summary line the spread; within_budget 1 when ratio stays at or below 0.5):
//   BM_VendorSearch   the new-module wizard's search for the modules rooted
//                     at an enterprise OID (each module loaded, its root OID
//                     read, released).
//   BM_ImportSearch   the consistency wizard's page 5: every registered
//                     module loaded, the definitions of a name searched,
//                     every module released.
// Each also reports longest_stall_ms, the longest time between two steps of
// its walk (the pages give the event loop a turn at each step), and
// stall_within_budget 1 when that stays at or below 100 ms.
//
//   bench_forge_wizards [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "forge_bench.h"
#include "forgewizards/ConsistencyRepairs.h"
#include "forgewizards/ModuleSkeleton.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Setup {
  fs::path root;
  std::vector<std::string> sources;
  bool ok = false;
};

const Setup &Prepare() {
  static Setup s = [] {
    Setup s;
    s.root = kxbench::MakeForgeBenchFolders("/tmp/bench-forge-wizards-XXXXXX");
    if (s.root.empty()) return s;
    fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    kxtest::CopyMibCorpus(s.root / "src");
    (void)kxtest::CompileWithAnvil((bin / "anvil").string(), s.root / "src", s.root / "db");
    for (const auto &entry : fs::directory_iterator(s.root / "src")) s.sources.push_back(entry.path().string());
    smiUINT32 a = 0, b = 0, c = 0, d = 0, e = 0;
    SnmpStartup(&a, &b, &c, &d, &e);
    s.ok = forge::RegisteredModuleNames().size() > 10;
    return s;
  }();
  return s;
}

// smidump over every corpus source, its start-up (smidump -V) taken off.
kxbench::ItemRun PeerRun(const Setup &s) {
  std::vector<std::string> args = {"/usr/bin/smidump", "-k", "-f", "identifiers"};
  args.insert(args.end(), s.sources.begin(), s.sources.end());
  setenv("SMIPATH", (s.root / "src").c_str(), 1);
  return kxbench::ProgramRunLessStart(args, {"/usr/bin/smidump", "-V"});
}

// The longest time between two steps of a walk: the pages hand the event
// loop one turn at each step, so this is the longest the window can stall.
class StallWatch {
 public:
  void Step() {
    Clock::time_point now = Clock::now();
    longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
    last_ = now;
  }
  void Start() { last_ = Clock::now(); }
  double Longest() const { return longest_; }

 private:
  Clock::time_point last_ = Clock::now();
  double longest_ = 0;
};

void Compare(benchmark::State &state, const std::string &name, const std::function<void(StallWatch &)> &walk) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the corpus did not compile");
  StallWatch stalls;
  kxbench::PairedRatio time(name + " against smidump -f identifiers, wall", "ms", 1e3);
  kxbench::PairedRatio cpu(name + " against smidump -f identifiers, CPU", "ms", 1e3);
  if (!kxbench::ComparePerItem(
          state, time, cpu,
          [&] {
            return kxbench::TimeOwnRun([&]() -> int64_t {
              stalls.Start();
              walk(stalls);
              stalls.Step();
              return 1;
            });
          },
          [&s] { return PeerRun(s); }))
    return;
  kxbench::ReportBudget(state, time, 0.5);
  state.counters["longest_stall_ms"] = stalls.Longest() * 1000;
  state.counters["stall_within_budget"] = stalls.Longest() <= 0.1 ? 1 : 0;
}

// What the walks saw, so that a fast figure is known to be a whole walk:
// the modules walked and what the last walk found.
void Count(benchmark::State &state, size_t found) {
  state.counters["modules"] = static_cast<double>(forge::RegisteredModuleNames().size());
  state.counters["found"] = static_cast<double>(found);
}

void BM_VendorSearch(benchmark::State &state) {
  size_t found = 0;
  Compare(state, "vendor search", [&found](StallWatch &stalls) {
    found = forge::SearchVendorModules(forge::RegisteredModuleNames(), "1.3.6.1.4.1.193",
                                       [&stalls](size_t, const std::string &) {
                                         stalls.Step();
                                         return true;
                                       })
                .size();
  });
  Count(state, found);
}
BENCHMARK(BM_VendorSearch)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImportSearch(benchmark::State &state) {
  size_t found = 0;
  Compare(state, "import search", [&found](StallWatch &stalls) {
    auto step = [&stalls](int) { stalls.Step(); };
    forge::LoadRegisteredModules(step);
    found = forge::SearchDefinitions("FORGE-BENCH-MIB", "DisplayString", true, step).size();
    forge::UnloadRegisteredModules(step);
  });
  Count(state, found);
}
BENCHMARK(BM_ImportSearch)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return kxbench::RunWithSummary(argc, argv); }
