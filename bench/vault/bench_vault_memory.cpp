// Memory per loaded module: the dump tool printing the whole MIB tree of
// every registered module ("sluice -a -f") in a shared folder holding the
// real-module corpus alone and in one holding the corpus plus 200 generated
// SMIv2 modules, against net-snmp's snmptranslate printing its tree of the
// same module sources ("snmptranslate -M SRC -m ALL -Tp"). Each pair runs
// the four programs in turn; its slope per side is the difference of the
// largest resident sets over the difference in modules. Printed: each
// side's slope in KB per module (median of the pairs) and their ratio (above
// 1: sluice grows faster), with the resident sets themselves as counters.
//
//   bench_vault_memory [benchmark flags]     (KX_BENCH_PAIRS: pairs, 7 by default)
//
// The largest resident set counts the pages of the mapped databases that
// were read (the tree touches every record; database_KB_per_module says how
// many KB a module's database adds in whole pages), and the heap sluice
// makes present at its start (4 MB with -a, which the nodes and tree of the
// larger set still fit in, so the slope holds little of the heap).
//
// Measured on the shared 15-core machine (load average about 4; 29 and 229
// modules, 5 to 7 pairs): sluice 9.7 -> 13.8 MB, 20.0-20.1 KB a module, of
// which the databases' pages are 20 KB; snmptranslate 7.1 -> 9.8 MB,
// 13.4 KB a module; ratio 1.46-1.51. Under massif the heap of the same runs
// grows by 14.1 KB a module (0.38 -> 3.2 MB: the nodes 96 bytes and the tree
// entries 96 bytes each, about 54 of each a generated module, the OID index,
// the module records); a run without the heap made present at the start
// grows by 34.7 KB a module (ratio 2.6), as a process that loads without it
// (atlas-inspect, Vantage) does.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generated_modules.h"
#include "peer_compare.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGeneratedModules = 200;

// One module set: its shared folder's environment, its sources, and how
// many modules it registers.
struct ModuleSet {
  fs::path root;
  size_t modules = 0;
  double databaseKb = 0;  // the compiled databases in whole pages, the pages a full read maps
};

struct Setup {
  fs::path base;
  std::string sluice, snmptranslate;
  ModuleSet small, large;
} g;

const char *const kEnvironment[] = {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME",
                                    "XDG_DATA_HOME"};

void UseSet(const ModuleSet &set) {
  for (const char *var : kEnvironment) setenv(var, (set.root / var).c_str(), 1);
}

bool PrepareSet(ModuleSet &set, const fs::path &root, int generated, const fs::path &anvil) {
  set.root = root;
  for (const char *var : kEnvironment) fs::create_directories(root / var);
  UseSet(set);
  const fs::path src = root / "src";
  kxtest::CopyMibCorpus(src);
  for (int n = 1; n <= generated; ++n)
    std::ofstream(src / ("GEN-MIB-" + std::to_string(n) + ".mib")) << kxbench::GeneratedModule(n);
  kxtest::CompileWithAnvil(anvil.string(), src, root / "out");
  // The registered modules as sluice lists them: "N: NAME" lines.
  set.modules = 0;
  std::istringstream listed(kxtest::RunProgram({g.sluice, "-e"}).text);
  for (std::string line; std::getline(listed, line);) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos && colon > 0 &&
        line.find_first_not_of("0123456789") == colon)
      ++set.modules;
  }
  const double page = static_cast<double>(sysconf(_SC_PAGESIZE));
  for (const auto &entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".smidb")
      set.databaseKb += std::ceil(static_cast<double>(entry.file_size()) / page) * page / 1024;
  return set.modules > 0;
}

bool Prepare() {
  char templ[] = "/tmp/bench-vault-memory-XXXXXX";
  if (!mkdtemp(templ)) return false;
  g.base = templ;
  const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
  g.sluice = (self / "sluice").string();
  g.snmptranslate = kxbench::FindProgram("snmptranslate");
  if (!PrepareSet(g.small, g.base / "small", 0, self / "anvil")) return false;
  if (!PrepareSet(g.large, g.base / "large", kGeneratedModules, self / "anvil")) return false;
  // A new user's net-snmp reads no MIB list of its own beyond the command line.
  setenv("MIBS", "", 1);
  return g.large.modules > g.small.modules;
}

long SluiceRss(const ModuleSet &set) {
  UseSet(set);
  const kxbench::ProcessCost cost = kxbench::RunProcess({g.sluice, "-a", "-f"});
  return cost.wall > 0 && cost.exitCode == 1 ? cost.maxRssKb : -1;  // sluice ends with 1 by design
}

long SnmptranslateRss(const ModuleSet &set) {
  const kxbench::ProcessCost cost =
      kxbench::RunProcess({g.snmptranslate, "-M", (set.root / "src").string(), "-m", "ALL", "-Tp"});
  return cost.ok ? cost.maxRssKb : -1;
}

void BM_MemoryPerModule(benchmark::State &state) {
  if (g.snmptranslate.empty()) {
    state.SkipWithError("snmptranslate is missing");
    return;
  }
  kxbench::PairedRatio slope("largest resident set per loaded module (sluice -a -f)", "KB", 1);
  std::vector<double> rss[4];
  const double more = static_cast<double>(g.large.modules - g.small.modules);
  for (auto _ : state) {
    const long ours[2] = {SluiceRss(g.small), SluiceRss(g.large)};
    const long peer[2] = {SnmptranslateRss(g.small), SnmptranslateRss(g.large)};
    if (ours[0] < 0 || ours[1] < 0 || peer[0] < 0 || peer[1] < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    slope.Add(static_cast<double>(ours[1] - ours[0]) / more, static_cast<double>(peer[1] - peer[0]) / more);
    rss[0].push_back(static_cast<double>(ours[0]));
    rss[1].push_back(static_cast<double>(ours[1]));
    rss[2].push_back(static_cast<double>(peer[0]));
    rss[3].push_back(static_cast<double>(peer[1]));
  }
  slope.Report(state, "slope_");
  slope.Remember();
  const char *names[4] = {"sluice_small_KB", "sluice_large_KB", "peer_small_KB", "peer_large_KB"};
  for (int i = 0; i < 4; ++i) state.counters[names[i]] = kxbench::SpreadOf(rss[i]).median;
  // How much of a slope the mapped databases' pages make.
  state.counters["database_KB_per_module"] = (g.large.databaseKb - g.small.databaseKb) / more;
  state.counters["modules_small"] = static_cast<double>(g.small.modules);
  state.counters["modules_large"] = static_cast<double>(g.large.modules);
}
BENCHMARK(BM_MemoryPerModule)->Iterations(kxbench::Pairs(7))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  const bool ready = Prepare();
  if (!ready) fprintf(stderr, "bench_vault_memory: the module sets could not be compiled\n");
  if (ready) {
    printf("modules: %zu and %zu\n", g.small.modules, g.large.modules);
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  kxbench::PrintSummary();
  fs::remove_all(g.base);
  return ready ? 0 : 1;
}
