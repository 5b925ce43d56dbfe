// The dependency walk over a chain of generated modules, each importing a
// convention from the one before it and items from SNMPv2-SMI, SNMPv2-TC
// and SNMPv2-CONF, with 200 objects of its own: the walk from the last
// module of chains of 50, 100 and 200 modules (all of them loaded and held,
// as the dependency window holds them). The counters cpu_s_N hold the
// seconds of one walk and growth_100 and growth_200 the ratios to the size
// before (linear growth gives 2). When the walk visited every node of every
// loaded module for each module it searched: 0.13 / 0.50 / 2.25 s (growth
// 3.9 and 4.5); stepping over the branches a module holds nothing of:
// 0.017 / 0.040 / 0.109 s (growth 2.4 and 2.7), at load 40 on 8 cores;
// reading each module's own conventions and types from the database instead
// of every loaded module's: 0.012 / 0.033 / 0.104 s before (growth 2.8 and
// 3.2), 0.008 / 0.016 / 0.038 s after (growth 2.0 and 2.4). A chain of 300
// modules with a dozen types each (atlas-inspect depends): 8.9 s before,
// 0.15 s after.
//
//   bench_atlas_depends [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "atlascommon/Dependence.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {50, 100, 200};
constexpr int kObjects = 200;

std::string ChainName(int i) {
  return "BENCH-CHAIN" + std::to_string(i) + "-MIB";
}

std::string ChainModule(int i) {
  const std::string id = "benchChain" + std::to_string(i);
  const std::string level = "BenchChainLevel" + std::to_string(i);
  std::string m =
      ChainName(i) +
      " DEFINITIONS ::= BEGIN\nIMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, Counter32, enterprises "
      "FROM SNMPv2-SMI\n  TEXTUAL-CONVENTION, DisplayString FROM SNMPv2-TC\n"
      "  OBJECT-GROUP FROM SNMPv2-CONF\n";
  const std::string used = i > 1 ? "BenchChainLevel" + std::to_string(i - 1) : "Integer32";
  if (i > 1) m += "  " + used + " FROM " + ChainName(i - 1) + "\n";
  m += "  ;\n" + id +
       " MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"bench\" CONTACT-INFO \"bench\" "
       "DESCRIPTION \"Generated.\" ::= { enterprises 32473 " +
       std::to_string(1000 + i) + " }\n" + level +
       " ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"A level.\" SYNTAX INTEGER { low(1), high(2) }\n";
  std::string members;
  for (int k = 1; k <= kObjects; ++k) {
    const std::string name = id + "O" + std::to_string(k);
    const char *syntax = k % 3 == 0 ? "Counter32" : k % 3 == 1 ? "DisplayString" : used.c_str();
    m += name + " OBJECT-TYPE SYNTAX " + syntax +
         " MAX-ACCESS read-only STATUS current DESCRIPTION \"A value.\" ::= { " + id + " " +
         std::to_string(k / 20 + 1) + " " + std::to_string(k) + " }\n";
    members += (k > 1 ? ", " : "") + name;
  }
  m += id + "Group OBJECT-GROUP OBJECTS { " + members + " } STATUS current DESCRIPTION \"All.\" ::= { " + id +
       " 99 }\n";
  return m + "END\n";
}

struct Setup {
  std::unique_ptr<kxtest::TempEnvironment> env;
  bool ok = false;
};

Setup &Prepare() {
  static Setup s = [] {
    Setup s;
    s.env = std::make_unique<kxtest::TempEnvironment>();
    const fs::path src = s.env->Path("src"), db = s.env->Path("db");
    fs::create_directories(src);
    const std::vector<std::string> folders = kxtest::MibCorpusFolders();
    if (folders.empty()) return s;
    for (const char *imported : {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib"}) {
      std::error_code error;
      fs::copy_file(fs::path(folders[0]) / imported, src / imported, error);
    }
    for (int i = 1; i <= kSizes[std::size(kSizes) - 1]; ++i)
      std::ofstream(src / (ChainName(i) + ".mib")) << ChainModule(i);
    (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, db);
    s.ok = fs::exists(db / (ChainName(kSizes[std::size(kSizes) - 1]) + ".smidb"));
    return s;
  }();
  return s;
}

std::map<int, double> &Seconds() {
  static std::map<int, double> seconds;
  return seconds;
}

void BM_DependsChain(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) {
    state.SkipWithError("the chain did not compile (is the MIB corpus installed?)");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    atlas::CDependence root;
    atlas::DependenceWalk walk;
    const bool shown = root.LoadDependencies(ChainName(n), false, walk);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    benchmark::DoNotOptimize(shown);
    state.PauseTiming();
    if (!shown || root.failed) state.SkipWithError("the walk failed");
    (void)CVaultHlp::Instance().UnloadAll();
    state.ResumeTiming();
  }
  const double seconds = runs ? total / runs : 0;
  Seconds()[n] = seconds;
  state.counters["cpu_s_" + std::to_string(n)] = seconds;
  const auto before = Seconds().find(n / 2);
  if (before != Seconds().end() && before->second > 0)
    state.counters["growth_" + std::to_string(n)] = seconds / before->second;
}
BENCHMARK(BM_DependsChain)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
