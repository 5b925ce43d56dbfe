// Loom's module bar and property panel, on the GUI thread:
//   BM_ModuleListRefresh  the registered-module rows read afresh over the
//                         corpus plus 11,000 registrations, and sorted;
//   BM_RootOidSort        those rows sorted by root OID;
//   BM_PropertyTexts      the property text of every node of the loaded
//                         corpus, in turns with one "snmptranslate -Td" over
//                         the same nodes (the median ratio of wall times,
//                         ours / snmptranslate's, as "ratio").
//
//   bench_loom_modules [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "loommibview/MibPropText.h"
#include "loommodules/ModuleRows.h"
#include "mibhelpers/NodeInfo.h"
#include "peer_compare.h"
#include "roster/roster.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRegistrations = 11000;

struct Corpus {
  fs::path root;
  std::vector<hVltNode> nodes;
  std::vector<std::string> names;  // MODULE::name of each node
  bool ready = false;
};

// The shared folders in a temporary folder, the corpus compiled and
// registered there, 11,000 more registrations, and the corpus loaded.
Corpus &TheCorpus() {
  static Corpus corpus;
  if (corpus.ready) return corpus;
  char templ[] = "/tmp/bench-loom-modules-XXXXXX";
  if (!mkdtemp(templ)) return corpus;
  corpus.root = templ;
  // The folder goes when the benchmarks have run.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(TheCorpus().root, ec);
  });
  for (const char *var : {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    fs::create_directories(corpus.root / var);
    setenv(var, (corpus.root / var).c_str(), 1);
  }
  const std::string anvil = (fs::read_symlink("/proc/self/exe").parent_path() / "anvil").string();
  kxtest::CopyMibCorpus(corpus.root / "src");
  (void)kxtest::CompileWithAnvil(anvil, corpus.root / "src", corpus.root / "out");
  (void)PrismMibInit();
  for (int i = 0; i < kRegistrations; ++i) {
    const std::string name = "BENCH-" + std::to_string(i) + "-MIB";
    const std::string oid = "1.3.6.1.4.1." + std::to_string(i % 977) + "." + std::to_string(i);
    (void)PrismRegisterMibModule(name.c_str(), ("/nowhere/" + name + ".mib").c_str(),
                                 i % 3 ? ("/nowhere/" + name + ".smidb").c_str() : nullptr,
                                 i % 50 ? oid.c_str() : nullptr, nullptr, 1, 1);
  }
  (void)PrismWriteToRegistry();

  char module[256];
  (void)VltEnumRegisteredModule(0, module, sizeof module);
  for (int i = 1; VltEnumRegisteredModule(i, module, sizeof module); ++i) (void)VltLoadModule(module);
  for (hVltNode node = VltMapStrToNode(nullptr); node;) {
    const mibhelpers::NodeText owner = mibhelpers::FormatNodeModule(node);
    const mibhelpers::NodeText name = mibhelpers::FormatNodeSyntaxText(node);
    if (owner.ok && name.ok) {
      corpus.nodes.push_back(node);
      corpus.names.push_back(owner.text + "::" + name.text);
    }
    hVltNode next = VltFindNodeChild(node);
    for (hVltNode up = node; !next && up; up = VltFindNodeParent(up)) next = VltFindNodeNextSibling(up);
    node = next;
  }
  corpus.ready = true;
  return corpus;
}

void BM_ModuleListRefresh(benchmark::State &state) {
  if (!TheCorpus().ready) return state.SkipWithError("the corpus could not be prepared");
  loom::CModuleRows rows;
  for (auto _ : state) {
    (void)rows.ReloadModules();
    rows.SortByColumn(-1);
  }
  state.counters["rows"] = rows.rowCount();
}
BENCHMARK(BM_ModuleListRefresh)->Unit(benchmark::kMillisecond);

void BM_RootOidSort(benchmark::State &state) {
  if (!TheCorpus().ready) return state.SkipWithError("the corpus could not be prepared");
  loom::CModuleRows rows;
  (void)rows.ReloadModules();
  for (auto _ : state) rows.SortByColumn(1);  // each run turns the order round
  state.counters["rows"] = rows.rowCount();
}
BENCHMARK(BM_RootOidSort)->Unit(benchmark::kMillisecond);

void BM_PropertyTexts(benchmark::State &state) {
  Corpus &corpus = TheCorpus();
  if (!corpus.ready || corpus.nodes.empty()) return state.SkipWithError("the corpus could not be prepared");
  const std::string translate = kxbench::FindProgram("snmptranslate");
  if (translate.empty()) return state.SkipWithError("snmptranslate is not installed");
  std::vector<std::string> args = {translate, "-M", (corpus.root / "src").string(), "-m", "ALL", "-Td"};
  args.insert(args.end(), corpus.names.begin(), corpus.names.end());
  kxbench::PairedRatio wall("property texts of every node beside snmptranslate -Td, wall", "ms", 1e3);
  size_t characters = 0;
  for (auto _ : state) {
    (void)kxbench::Alternate(
        1, wall,
        [&] {
          const auto start = std::chrono::steady_clock::now();
          for (hVltNode node : corpus.nodes) {
            loom::CMibPropText text;
            text.FormatNode(node);
            characters += text.Runs().size();
          }
          return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        [&] { return kxbench::RunProcess(args).wall; });
  }
  wall.Report(state);
  wall.Remember();
  state.counters["nodes"] = static_cast<double>(corpus.nodes.size());
  benchmark::DoNotOptimize(characters);
}
BENCHMARK(BM_PropertyTexts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
