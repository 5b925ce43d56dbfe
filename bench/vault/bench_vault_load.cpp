// Loading every module of the real-module corpus plus 200 generated SMIv2
// modules (compiled by anvil into a temporary shared folder), and resolving
// 10,000 names with the dump tool, each against net-snmp's snmptranslate on
// the same module sources in the same run:
//   BM_VaultLoadAll       the library loading every module, in process;
//   BM_VaultLoadAndResolve  the same, then looking up the 10,000 names, in process;
//   BM_SluiceLoadAll      "sluice -a" as a whole program run;
//   BM_SluiceResolve      "sluice -a NAME..." with 10,000 module-qualified names;
//   BM_Snmptranslate*     snmptranslate's whole run loading the same modules
//                         ("-m ALL"), for one name and for the 10,000 names ("-Td").
// The counter vs_snmptranslate of the library and sluice benchmarks is
// snmptranslate's time for the same work divided by ours (above 1: faster).
//
//   bench_vault_load [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corpus_support.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGeneratedModules = 200;
constexpr size_t kResolvedNames = 10000;
constexpr int kReferenceRuns = 3;

struct Setup {
  fs::path root;
  std::string sluice;
  std::vector<std::string> modules;           // registered names
  std::vector<std::string> vaultNames;        // MODULE.name
  std::vector<std::string> netSnmpNames;      // MODULE::name
  std::vector<std::string> snmptranslateOne;  // loading every module, one name
  std::vector<std::string> snmptranslateAll;  // every name with -Td
  double snmptranslateLoad = 0;               // seconds, fastest of a few runs
  double snmptranslateResolve = 0;
};

Setup g;

// One generated SMIv2 module: a module identity, 20 scalars, a table whose row
// has 25 columns, and a notification; about 50 objects.
std::string GeneratedModule(int n) {
  std::string p = "gen" + std::to_string(n);
  std::string entry = "Gen" + std::to_string(n) + "Entry";
  std::string m = "GEN-MIB-" + std::to_string(n) + " DEFINITIONS ::= BEGIN\n";
  m += "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, NOTIFICATION-TYPE, Integer32, Counter32, enterprises\n";
  m += "    FROM SNMPv2-SMI\n    DisplayString FROM SNMPv2-TC;\n";
  m += p + "Mib MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"Korinex\"\n";
  m += "    CONTACT-INFO \"bench\" DESCRIPTION \"Generated module " + std::to_string(n) + ".\"\n";
  m += "    ::= { enterprises 32473 100 " + std::to_string(n) + " }\n";
  m += p + "Objects OBJECT IDENTIFIER ::= { " + p + "Mib 1 }\n";
  for (int k = 1; k <= 20; ++k) {
    m += p + "Scalar" + std::to_string(k) + " OBJECT-TYPE SYNTAX Integer32 (0..1000) MAX-ACCESS read-only\n";
    m += "    STATUS current DESCRIPTION \"Scalar " + std::to_string(k) + ".\" ::= { " + p + "Objects " +
         std::to_string(k) + " }\n";
  }
  m += p + "Table OBJECT-TYPE SYNTAX SEQUENCE OF " + entry + " MAX-ACCESS not-accessible\n";
  m += "    STATUS current DESCRIPTION \"A table.\" ::= { " + p + "Objects 21 }\n";
  m += p + "Entry OBJECT-TYPE SYNTAX " + entry + " MAX-ACCESS not-accessible\n";
  m += "    STATUS current DESCRIPTION \"A row.\" INDEX { " + p + "Index } ::= { " + p + "Table 1 }\n";
  m += entry + " ::= SEQUENCE { " + p + "Index Integer32";
  for (int k = 1; k <= 25; ++k)
    m += ", " + p + "Column" + std::to_string(k) + (k % 2 ? " DisplayString" : " Counter32");
  m += " }\n";
  m += p + "Index OBJECT-TYPE SYNTAX Integer32 (1..65535) MAX-ACCESS not-accessible\n";
  m += "    STATUS current DESCRIPTION \"The index.\" ::= { " + p + "Entry 1 }\n";
  for (int k = 1; k <= 25; ++k) {
    m += p + "Column" + std::to_string(k) + " OBJECT-TYPE SYNTAX " + (k % 2 ? "DisplayString" : "Counter32");
    m += " MAX-ACCESS read-only\n    STATUS current DESCRIPTION \"Column " + std::to_string(k) +
         ".\" ::= { " + p + "Entry " + std::to_string(k + 1) + " }\n";
  }
  m += p + "Event NOTIFICATION-TYPE OBJECTS { " + p + "Scalar1 } STATUS current\n";
  m += "    DESCRIPTION \"An event.\" ::= { " + p + "Mib 2 }\n";
  m += "END\n";
  return m;
}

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
    std::string out = "\n" + kxtest::RunProgram(args).text;
    // Each name it resolves ends with its "::= { ... }" line.
    for (size_t at = out.find("\n::= "); at != std::string::npos; at = out.find("\n::= ", at + 1)) ++start;
    if (start >= g.netSnmpNames.size()) return;
    g.netSnmpNames.erase(g.netSnmpNames.begin() + static_cast<ptrdiff_t>(start));
    g.vaultNames.erase(g.vaultNames.begin() + static_cast<ptrdiff_t>(start));
  }
}

double Seconds(const std::vector<std::string> &args) {
  auto start = std::chrono::steady_clock::now();
  kxtest::RunProgram(args);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fastest of a few runs of snmptranslate.
double ReferenceSeconds(std::vector<std::string> args) {
  double best = 0;
  for (int i = 0; i < kReferenceRuns; ++i) {
    double s = Seconds(args);
    best = i == 0 ? s : std::min(best, s);
  }
  return best;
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
    std::ofstream(src / ("GEN-MIB-" + std::to_string(n) + ".mib")) << GeneratedModule(n);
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

  if (reference) {
    g.snmptranslateOne = base;
    g.snmptranslateOne.insert(g.snmptranslateOne.end(), {"-On", g.netSnmpNames.front()});
    g.snmptranslateLoad = ReferenceSeconds(g.snmptranslateOne);
    g.snmptranslateAll = base;
    g.snmptranslateAll.push_back("-Td");
    g.snmptranslateAll.insert(g.snmptranslateAll.end(), g.netSnmpNames.begin(), g.netSnmpNames.end());
    g.snmptranslateResolve = ReferenceSeconds(g.snmptranslateAll);
  }
  return true;
}

void Report(benchmark::State &state, double seconds, double reference) {
  state.counters["modules"] = static_cast<double>(g.modules.size());
  double perRun = seconds / static_cast<double>(state.iterations());
  if (reference > 0 && perRun > 0) {
    state.counters["snmptranslate_ms"] = reference * 1000;
    state.counters["vs_snmptranslate"] = reference / perRun;
  }
}

// Loading only: each iteration unloads again, outside the measured time.
void BM_VaultLoadAll(benchmark::State &state) {
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    LoadAll();
    double loaded = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(loaded);
    seconds += loaded;
    VltUnloadAllModules();
  }
  Report(state, seconds, g.snmptranslateLoad);
}
BENCHMARK(BM_VaultLoadAll)->Unit(benchmark::kMillisecond)->UseManualTime();

// Loading, then resolving the 10,000 names and reading each one's OID text.
void BM_VaultLoadAndResolve(benchmark::State &state) {
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    LoadAll();
    for (const std::string &name : g.vaultNames)
      benchmark::DoNotOptimize(NodeText(VltMapStrToNode(name.c_str()), VLT_ITEM_OID));
    double resolved = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(resolved);
    seconds += resolved;
    VltUnloadAllModules();
  }
  state.counters["names"] = static_cast<double>(g.vaultNames.size());
  Report(state, seconds, g.snmptranslateResolve);
}
BENCHMARK(BM_VaultLoadAndResolve)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SluiceLoadAll(benchmark::State &state) {
  double seconds = 0;
  for (auto _ : state) seconds += Seconds({g.sluice, "-a"});
  Report(state, seconds, g.snmptranslateLoad);
}
BENCHMARK(BM_SluiceLoadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SluiceResolve(benchmark::State &state) {
  std::vector<std::string> args = {g.sluice, "-a"};
  args.insert(args.end(), g.vaultNames.begin(), g.vaultNames.end());
  double seconds = 0;
  for (auto _ : state) seconds += Seconds(args);
  state.counters["names"] = static_cast<double>(g.vaultNames.size());
  Report(state, seconds, g.snmptranslateResolve);
}
BENCHMARK(BM_SluiceResolve)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SnmptranslateLoadAll(benchmark::State &state) {
  for (auto _ : state) Seconds(g.snmptranslateOne);
}
BENCHMARK(BM_SnmptranslateLoadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SnmptranslateResolve(benchmark::State &state) {
  for (auto _ : state) Seconds(g.snmptranslateAll);
}
BENCHMARK(BM_SnmptranslateResolve)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  bool ready = Prepare();
  if (!ready) fprintf(stderr, "bench_vault_load: the modules could not be compiled and loaded\n");
  if (ready) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g.root);
  return ready ? 0 : 1;
}
