// Loading every module of the real-module corpus plus 200 generated SMIv2
// modules (compiled by anvil into a temporary shared folder), and resolving
// names with the dump tool, against net-snmp's snmptranslate on the same
// module sources (names that both resolve):
//   BM_VaultLoadAll         the library loading every module, in process;
//   BM_VaultLoadAndResolve  the same, then looking up 10,000 names, in process;
//   BM_SluiceLoadAll        "sluice -a NAME" as a whole program, in turns with
//                           "snmptranslate -m ALL -On NAME" (one object each);
//   BM_SluiceResolve/N      "sluice -a NAME..." with N module-qualified names,
//                           in turns with "snmptranslate -m ALL -Td NAME...".
// Both programs pay their start-up. Each comparison prints the median of the
// pairs' ratios of CPU and wall time, sluice / snmptranslate, with their
// spread (above 1: sluice costs more); the resolving ones also print each
// side's cost per 1,000 names beyond the load (flat when the cost per name
// is), pair by pair against the median load, with its spread.
//
//   bench_vault_load [benchmark flags]
//
// With KX_BENCH_KEEP_FOLDER set, the compiled folder is kept and its path and
// the environment that finds its registrations printed, for running sluice by
// hand under a profiler (names.txt and peer-names.txt in it: the names the
// resolving runs give each program, one a line).
//
// Notes from runs on the shared 8-core machine (load average 9 to 15, other
// builds running; medians of 11 to 15 alternated pairs, CPU): on this
// machine a page of fresh memory costs far more than the work done in it, so
// the cuts went where the profile put the page faults and system calls.
// Databases are mapped instead of read (kept mapped after an unload for the
// next load of the same file), a module-qualified name is found in its
// module's own names without indexing every loaded name, nodes, elements
// and tree entries are smaller, list elements come from shared blocks, and a
// load after the enumeration does not read its registration again. One
// "sluice -a" run: 2,375 -> 942 page faults, 5,532 -> 4,577 system calls;
// with 10,000 names 3,297 -> 2,037 and 5,768 -> 4,804. Old build against
// new, alternated: the load 0.59 to 0.61 of the old CPU, 10,000 names 0.72
// to 0.76. Against snmptranslate, seven runs: the load 0.71 to 1.04 (median
// of the runs 0.94, one above 1); 10,000 names 0.84 to 1.36 (median of the
// runs 1.06, five above 1; quartiles within 0.78-1.61); the cost per 1,000
// names beyond the load 6 to 16 ms against the peer's 8 to 11. Before: the
// load 1.43 to 1.61, 10,000 names 1.83. The ratios move by a third between
// runs with the machine's load, sluice's side more: it touches more fresh
// memory (the list elements of each node reported stay with its module).
//
// The cost per name, next round (the machine at load average 3 to 7; each
// figure per name is the difference between the 10,000- and the 1,000-name
// runs over 9,000). Under callgrind (cache and branch simulation), before ->
// after, snmptranslate -Td in brackets: instructions 44,500 -> 28,500
// (42,400), first-level instruction cache misses 756 -> 221 (96),
// mispredicted conditional branches 316 -> 154 (278), data cache misses 51
// -> 44 (428); calls into the library 55 -> 47. Page faults: the load alone
// 934 -> 174 (snmptranslate -m ALL: 1,148), per 1,000 names 109 -> 8 (22);
// a fault costs 12 to 35 us of CPU here, making a page present in bulk about
// 1.5 us. The load's instructions are unchanged: 32.8 million (185 million).
// Where it went: a text the library does not have is asked for once, not
// again with the larger buffer (that answer does not depend on the size);
// the node's OID is read once for its OID and full path lines; the report is
// gathered without function wrappers or printf-style formatting, its lines
// sharing their steps out of line so that its code stays in the instruction
// cache from one node to the next; every library call takes the interface
// lock only in a thread's outermost call, with plain stores while the
// process has one thread (one atomic operation each way otherwise), reaches
// its thread's cell once, checks handles without a division against the
// four blocks checked last, reads node fields by reference and copies OIDs
// from the stack; siblings are compared after their parent's OID; a module's
// list elements lie in one block sized by its element records, made and
// registered as handed out; arrays filled at once and element slots ahead of
// use have their pages made present in one call, and sluice does the same
// for the heap a run is going to need. Old build against new, alternated
// (task-clock, 11 pairs, two sets): CPU per 1,000 names beyond the load 6.7
// -> 4.7 ms and 8.7 -> 5.6 ms, 10,000 names 0.79 and 0.82 of the old, the
// load 0.87. Against snmptranslate, three runs of 11 pairs after the last
// change (CPU, ours / peer): the load 0.71 to 0.90; 1,000 names 0.70 to
// 0.89; 10,000 names 0.68 to 0.86 (the quietest run 0.68, quartiles
// 0.68-0.70); the cost per 1,000 names beyond the load 0.43 to 0.96 of the
// peer's (2.2 against 5.3 ms in the quietest run, quartiles 0.41-0.46; the
// other two 0.94 and 0.96, quartiles within 0.80-1.36). The per-name ratios
// still move most with the machine's load.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corpus_support.h"
#include "generated_modules.h"
#include "peer_compare.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGeneratedModules = 200;
constexpr size_t kResolvedNames = 10000;

struct Setup {
  fs::path root;
  std::string sluice;
  std::vector<std::string> modules;        // registered names
  std::vector<std::string> vaultNames;     // MODULE.name
  std::vector<std::string> netSnmpNames;   // MODULE::name
  std::vector<std::string> snmptranslate;  // the program loading every module ("-m ALL")
  // CPU seconds of the load-only runs of each side (medians), for the cost per name.
  double sluiceLoadCpu = 0, snmptranslateLoadCpu = 0;
};

Setup g;

std::string NodeText(hVltNode node, int item) {
  char buffer[512] = "";
  DWORD length = sizeof buffer;
  return VltGetNodeString(node, item, &length, buffer) ? buffer : "";
}

void LoadAll() {
  for (const std::string &name : g.modules) VltLoadModule(name.c_str());
}

// The names of the definitions of the loaded modules, each module's own ones,
// taken through the whole tree.
void CollectNames() {
  std::vector<hVltNode> stack;
  for (hVltNode n = VltMapStrToNode(nullptr); n; n = VltFindNodeNextSibling(n)) stack.push_back(n);
  while (!stack.empty() && g.vaultNames.size() < kResolvedNames) {
    hVltNode n = stack.back();
    stack.pop_back();
    for (hVltNode c = VltFindNodeChild(n); c; c = VltFindNodeNextSibling(c)) stack.push_back(c);
    std::string module = NodeText(n, VLT_ITEM_MODULE), name = NodeText(n, VLT_ITEM_NAME);
    if (module.empty() || name.empty()) continue;
    g.vaultNames.push_back(module + "." + name);
    g.netSnmpNames.push_back(module + "::" + name);
  }
}

// snmptranslate stops at the first name it cannot resolve (net-snmp keeps a
// few nodes such as iso as its own, not as SNMPv2-SMI's, and does not know
// the names the compiler gives the implicit nodes of an OID value with
// several arcs): names it refuses are left out of both lists, so that both
// programs resolve the same names.
void KeepNamesBothResolve(const std::vector<std::string> &base) {
  size_t start = 0;  // the names before it resolve
  for (int round = 0; round < 100 && start < g.netSnmpNames.size(); ++round) {
    std::vector<std::string> args = base;
    args.push_back("-Td");
    args.insert(args.end(), g.netSnmpNames.begin() + static_cast<ptrdiff_t>(start), g.netSnmpNames.end());
    std::string out(1, '\n');
    out += kxtest::RunProgram(args).text;
    // Each name it resolves ends with its "::= { ... }" line.
    for (size_t at = out.find("\n::= "); at != std::string::npos; at = out.find("\n::= ", at + 1)) ++start;
    if (start >= g.netSnmpNames.size()) return;
    g.netSnmpNames.erase(g.netSnmpNames.begin() + static_cast<ptrdiff_t>(start));
    g.vaultNames.erase(g.vaultNames.begin() + static_cast<ptrdiff_t>(start));
  }
}

bool Prepare() {
  char templ[] = "/tmp/bench-vault-load-XXXXXX";
  if (!mkdtemp(templ)) return false;
  g.root = templ;
  for (const char *var : {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    fs::create_directories(g.root / var);
    setenv(var, (g.root / var).c_str(), 1);
  }
  fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
  g.sluice = (self / "sluice").string();
  fs::path src = g.root / "src";
  kxtest::CopyMibCorpus(src);
  for (int n = 1; n <= kGeneratedModules; ++n)
    std::ofstream(src / ("GEN-MIB-" + std::to_string(n) + ".mib")) << kxbench::GeneratedModule(n);
  kxtest::CompileWithAnvil((self / "anvil").string(), src, g.root / "out");

  char name[256];
  VltEnumRegisteredModule(0, name, sizeof name);
  for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) g.modules.push_back(name);
  LoadAll();
  CollectNames();
  VltUnloadAllModules();
  const std::string snmptranslate = "/usr/bin/snmptranslate";
  std::vector<std::string> base = {snmptranslate, "-M", src.string(), "-m", "ALL"};
  bool reference = access(snmptranslate.c_str(), X_OK) == 0;
  if (reference) KeepNamesBothResolve(base);
  if (g.vaultNames.empty()) return false;
  // Cycle through the names until there are 10,000.
  for (size_t i = 0; g.vaultNames.size() < kResolvedNames; ++i) {
    g.vaultNames.push_back(g.vaultNames[i]);
    g.netSnmpNames.push_back(g.netSnmpNames[i]);
  }
  if (reference) g.snmptranslate = base;
  // A new user's net-snmp reads no MIB list of its own beyond the command line.
  setenv("MIBS", "", 1);
  return true;
}

void ReportModules(benchmark::State &state) {
  state.counters["modules"] = static_cast<double>(g.modules.size());
}

// Loading only: each iteration unloads again, outside the measured time.
void BM_VaultLoadAll(benchmark::State &state) {
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    LoadAll();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    VltUnloadAllModules();
  }
  ReportModules(state);
}
BENCHMARK(BM_VaultLoadAll)->Unit(benchmark::kMillisecond)->UseManualTime();

// Loading, then resolving the 10,000 names and reading each one's OID text.
void BM_VaultLoadAndResolve(benchmark::State &state) {
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    LoadAll();
    for (const std::string &name : g.vaultNames)
      benchmark::DoNotOptimize(NodeText(VltMapStrToNode(name.c_str()), VLT_ITEM_OID));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    VltUnloadAllModules();
  }
  state.counters["names"] = static_cast<double>(g.vaultNames.size());
  ReportModules(state);
}
BENCHMARK(BM_VaultLoadAndResolve)->Unit(benchmark::kMillisecond)->UseManualTime();

// Pairs per comparison (KX_BENCH_PAIRS sets another number).
const int kPairs = kxbench::Pairs(7);

// The load runs name one object on both sides: sluice links its OID tree and
// builds its name index when the first name is looked up, which
// snmptranslate does while it loads, so the cost per name beyond the load
// holds only the names' own work.
std::vector<std::string> SluiceCommand(size_t names) {
  std::vector<std::string> args = {g.sluice, "-a"};
  args.insert(args.end(), g.vaultNames.begin(),
              g.vaultNames.begin() + static_cast<ptrdiff_t>(std::max<size_t>(names, 1)));
  return args;
}

std::vector<std::string> SnmptranslateCommand(size_t names) {
  std::vector<std::string> args = g.snmptranslate;
  if (names == 0) {
    args.insert(args.end(), {"-On", g.netSnmpNames.front()});
  } else {
    args.push_back("-Td");
    args.insert(args.end(), g.netSnmpNames.begin(), g.netSnmpNames.begin() + static_cast<ptrdiff_t>(names));
  }
  return args;
}

// The CPU seconds of each side's runs, pair by pair.
struct CpuSamples {
  std::vector<double> ours, peer;
};

// Sluice and snmptranslate in turns on the same names (none: the load only);
// false when snmptranslate is missing or a run failed.
bool Pairs(benchmark::State &state, size_t names, kxbench::PairedRatio *cpu, kxbench::PairedRatio *wall,
           CpuSamples *samples) {
  if (g.snmptranslate.empty()) {
    state.SkipWithError("snmptranslate is missing");
    return false;
  }
  const std::vector<std::string> ours = SluiceCommand(names), peer = SnmptranslateCommand(names);
  for (auto _ : state) {
    const kxbench::ProcessCost a = kxbench::RunProcess(ours);
    const kxbench::ProcessCost b = kxbench::RunProcess(peer);
    // sluice ends with status 1 by design; a run that did not end normally failed.
    if (a.wall <= 0 || !b.ok) {
      state.SkipWithError("a run failed");
      return false;
    }
    cpu->Add(a.cpu, b.cpu);
    wall->Add(a.wall, b.wall);
    samples->ours.push_back(a.cpu);
    samples->peer.push_back(b.cpu);
  }
  cpu->Report(state, "cpu_");
  wall->Report(state, "wall_");
  ReportModules(state);
  return true;
}

void BM_SluiceLoadAll(benchmark::State &state) {
  kxbench::PairedRatio cpu("load every module, CPU", "ms", 1e3), wall("load every module, wall", "ms", 1e3);
  CpuSamples samples;
  if (!Pairs(state, 0, &cpu, &wall, &samples)) return;
  g.sluiceLoadCpu = cpu.Ours().median;
  g.snmptranslateLoadCpu = cpu.Peer().median;
}
BENCHMARK(BM_SluiceLoadAll)->Iterations(kPairs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SluiceResolve(benchmark::State &state) {
  const auto names = static_cast<size_t>(state.range(0));
  const std::string what = "load and resolve " + std::to_string(names) + " names";
  kxbench::PairedRatio cpu(what + ", CPU", "ms", 1e3), wall(what + ", wall", "ms", 1e3);
  CpuSamples samples;
  if (!Pairs(state, names, &cpu, &wall, &samples)) return;
  state.counters["names"] = static_cast<double>(names);
  if (g.sluiceLoadCpu > 0 && g.snmptranslateLoadCpu > 0) {
    // Each pair's CPU beyond the median of its side's load-only runs, per
    // 1,000 names: flat when the cost per name is, with the pairs' spread.
    kxbench::PairedRatio perName(what + ", CPU per 1,000 names beyond the load", "ms", 1e3);
    const double scale = 1000 / static_cast<double>(names);
    for (size_t i = 0; i < samples.ours.size(); ++i)
      perName.Add((samples.ours[i] - g.sluiceLoadCpu) * scale,
                  (samples.peer[i] - g.snmptranslateLoadCpu) * scale);
    perName.Report(state, "per_1000_names_");
  }
}
BENCHMARK(BM_SluiceResolve)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Iterations(kPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  bool ready = Prepare();
  if (!ready) fprintf(stderr, "bench_vault_load: the modules could not be compiled and loaded\n");
  if (ready) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kxbench::PrintSummary();
  if (getenv("KX_BENCH_KEEP_FOLDER") && ready) {
    std::ofstream names(g.root / "names.txt"), peerNames(g.root / "peer-names.txt");
    for (const std::string &name : g.vaultNames) names << name << '\n';
    for (const std::string &name : g.netSnmpNames) peerNames << name << '\n';
    printf("kept %s: KORINEX_SHARED_DIR=%s KORINEX_MACHINE_DIR=%s XDG_CONFIG_HOME=%s XDG_DATA_HOME=%s\n",
           g.root.c_str(), (g.root / "KORINEX_SHARED_DIR").c_str(), (g.root / "KORINEX_MACHINE_DIR").c_str(),
           (g.root / "XDG_CONFIG_HOME").c_str(), (g.root / "XDG_DATA_HOME").c_str());
  } else {
    fs::remove_all(g.root);
  }
  return ready ? 0 : 1;
}
