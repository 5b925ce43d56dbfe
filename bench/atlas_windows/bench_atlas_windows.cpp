// Atlas's windows over every corpus module, set beside the peers:
//  - a MIB group window made of every registered corpus module, the GUI
//    thread's CPU time from the request to the filled window, beside
//    snmptranslate -m ALL -Tp over the same sources (the two in turns, the
//    median of the pairs' ratios; aim: at most 4);
//  - then every node of that window's MIB tree selected in turn, the time
//    from the selection to its page shown (median aim 20 ms, none above
//    100 ms);
//  - the dependency window of each corpus module, opened while the group
//    window holds every module, beside smidump -k -f imports of the same
//    module (in turns; aim: at most 2).
//
//   bench_atlas_windows [benchmark flags]   (KX_BENCH_PAIRS=n sets the pairs)
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QStyleFactory>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "atlasdepends/DependDoc.h"
#include "atlasdepends/DependFrame.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlasdocs/MibGroupViews.h"
#include "atlasshell/AtlasApp.h"
#include "atlasshell/MainFrame.h"
#include "kxdocview/ChildFrame.h"
#include "kxqt/MessagePump.h"
#include "kxqt/TreeModel.h"
#include "mibhelpers/VaultHlp.h"
#include "peer_compare.h"
#include "roster/roster.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using namespace atlas;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The corpus compiled and registered in folders of the benchmark's own, and
// Atlas started on them without a visible window.
struct Setup {
  kxtest::TempEnvironment env;
  std::vector<std::string> modules;  // every registered corpus module
  std::string output, error;
  std::unique_ptr<kx::qt::MessagePump> pump;
  std::unique_ptr<CAtlasApp> app;

  Setup() {
    const fs::path src = env.Path("src");
    if (kxtest::CopyMibCorpus(src) == 0) {
      error = "the MIB corpus is not installed";
      return;
    }
    output = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env.Path("db"));
    for (const auto &entry : fs::directory_iterator(env.Path("db")))
      if (entry.path().extension() == ".smidb") modules.push_back(entry.path().stem().string());
    std::sort(modules.begin(), modules.end());
    if (modules.empty()) {
      error = "anvil compiled nothing: " + output;
      return;
    }
    pump = std::make_unique<kx::qt::MessagePump>();
    (void)PrismMibInit();
    (void)PrismMibReInit();
    app = std::make_unique<CAtlasApp>();
    CAtlasApp::Options options;
    options.programFile = QString::fromStdString(env.Path("bin/atlas").string());
    options.show = false;
    options.copyTemplate = [](int *code) {
      *code = 1;
      return 1;
    };
    if (!app->InitInstance({}, options)) error = "Atlas did not start";
  }
  ~Setup() {
    app.reset();
    Settle();
    pump.reset();
    PrismMibDestroy();
  }

  // A group window of every module; null when it did not open.
  CMibGroupDoc *OpenGroup() {
    QStringList names;
    for (const std::string &module : modules) names << QString::fromStdString(module);
    if (!app->OpenNewGroup(names, false)) return nullptr;
    auto *frame = dynamic_cast<CMibGroupChildFrame *>(app->Frame()->MDIGetActive());
    return frame ? dynamic_cast<CMibGroupDoc *>(frame->GetActiveDocument()) : nullptr;
  }
  static void Close(CMibGroupDoc *doc) {
    if (!doc) return;
    doc->GetChildFrame()->close();
    Settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

Setup &TheSetup() {
  static Setup setup;
  return setup;
}

std::vector<std::string> SnmptranslateAll(const Setup &setup) {
  return {kxbench::FindProgram("snmptranslate"), "-M", setup.env.Path("src").string(), "-m", "ALL", "-Tp"};
}

void BM_GroupOfEveryModule(benchmark::State &state) {
  Setup &setup = TheSetup();
  if (!setup.error.empty()) return state.SkipWithError(setup.error.c_str());
  if (kxbench::FindProgram("snmptranslate").empty()) return state.SkipWithError("snmptranslate is not installed");
  kxbench::PairedRatio ratio("group window of every corpus module (GUI-thread CPU) beside snmptranslate -m ALL -Tp",
                             "ms", 1000);
  for (auto _ : state) {
    const int failed = kxbench::Alternate(
        kxbench::Pairs(7), ratio,
        [&] {
          const auto start = std::chrono::steady_clock::now();
          const double cpu = ThreadCpuSeconds();
          CMibGroupDoc *doc = setup.OpenGroup();
          Settle();
          const double used = ThreadCpuSeconds() - cpu;
          state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
          if (!doc) return -1.0;
          Setup::Close(doc);
          return used;
        },
        [&] {
          const kxbench::ProcessCost cost = kxbench::RunProcess(SnmptranslateAll(setup));
          return cost.ok ? cost.wall : -1.0;
        });
    if (failed) state.SkipWithError("a run failed");
  }
  ratio.Report(state);
  ratio.Remember();
}
BENCHMARK(BM_GroupOfEveryModule)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Every node of the group's MIB tree selected in turn: the time from the
// selection to its page in the pane, the events it queued handled.
void BM_EveryNodesPage(benchmark::State &state) {
  Setup &setup = TheSetup();
  if (!setup.error.empty()) return state.SkipWithError(setup.error.c_str());
  CMibGroupDoc *doc = setup.OpenGroup();
  if (!doc) return state.SkipWithError("the group window did not open");
  doc->GetChildFrame()->SelectTab(1);
  CMibGroupTreeView &tree = *doc->GetTreeView();
  const kx::qt::TreeModel &model = *tree.GetTreeCtrl()->Model();
  std::vector<kx::qt::TreeItem> items;
  std::vector<kx::qt::TreeItem> stack{tree.GetMibTreeRoot()};
  while (!stack.empty()) {
    const kx::qt::TreeItem item = stack.back();
    stack.pop_back();
    if (item == kx::qt::kTreeNone) continue;
    items.push_back(item);
    for (kx::qt::TreeItem child = model.FirstChild(item); child != kx::qt::kTreeNone; child = model.NextSibling(child))
      stack.push_back(child);
  }
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (kx::qt::TreeItem item : items) {
      const auto start = std::chrono::steady_clock::now();
      tree.SelectItem(item);
      QApplication::processEvents();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  const kxbench::Spread spread = kxbench::SpreadOf(ms);
  state.counters["nodes"] = static_cast<double>(items.size());
  state.counters["median_ms"] = spread.median;
  state.counters["longest_ms"] = spread.most;
  std::printf("  every node's page of the group window: %zu nodes, median %.2f ms (aim 20), longest %.1f ms (aim 100)\n",
              items.size(), spread.median, spread.most);
  Setup::Close(doc);
}
BENCHMARK(BM_EveryNodesPage)->Unit(benchmark::kMillisecond)->Iterations(1);

// The dependency window of each module while a group window holds them all,
// beside smidump -k -f imports of the module's source.
void BM_DependencyWindows(benchmark::State &state) {
  Setup &setup = TheSetup();
  if (!setup.error.empty()) return state.SkipWithError(setup.error.c_str());
  const std::string smidump = kxbench::FindProgram("smidump");
  if (smidump.empty()) return state.SkipWithError("smidump is not installed");
  CMibGroupDoc *group = setup.OpenGroup();
  if (!group) return state.SkipWithError("the group window did not open");
  // The modules with a source of the same name (the peer needs the file).
  std::vector<std::pair<std::string, fs::path>> modules;
  for (const auto &entry : fs::directory_iterator(setup.env.Path("src"))) {
    const std::string stem = entry.path().stem().string();
    if (std::binary_search(setup.modules.begin(), setup.modules.end(), stem)) modules.emplace_back(stem, entry.path());
  }
  std::sort(modules.begin(), modules.end());
  kxbench::PairedRatio ratio("dependency window of each corpus module beside smidump -k -f imports", "ms", 1000);
  const std::string path = "SMIPATH=" + setup.env.Path("src").string();
  for (auto _ : state) {
    int failed = 0;
    for (const auto &[module, source] : modules) {
      failed += kxbench::Alternate(
          1, ratio,
          [&] {
            const auto start = std::chrono::steady_clock::now();
            auto *doc = new CDependDoc;
            auto frame = std::make_unique<CDependChildFrame>();
            kx::docview::CreateContext context;
            context.document = doc;
            if (!frame->OnCreateClient(context)) return -1.0;
            const int shown = doc->LoadDependencies(module, false);
            Settle();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            doc->Clear();
            frame.reset();
            delete doc;
            return shown == 1 ? seconds : -1.0;
          },
          [&] {
            const kxbench::ProcessCost cost = kxbench::RunProcess(
                {"/usr/bin/env", path, smidump, "-k", "-p", "SNMPv2-SMI", "-f", "imports", source.string()});
            return cost.wall > 0 ? cost.wall : -1.0;
          });
    }
    state.counters["failed"] = failed;
  }
  ratio.Report(state);
  ratio.Remember();
  Setup::Close(group);
}
BENCHMARK(BM_DependencyWindows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kxbench::PrintSummary();
  return 0;
}
