// GUI-thread times of the tree control: UpdateTv of a view holding every
// module of the real-module corpus (target 200 ms) and of a view holding one
// generated module of 20,000 objects compiled by anvil (target 1 s), and a
// text search over that tree that finds nothing (target 1 s).
//
//   bench_arbor [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QComboBox>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FindDlg.h"
#include "arbor/arbor.h"
#include "corpus_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kObjects = 20000;

// A module of 20,000 objects: 100 groups, each an OBJECT IDENTIFIER with 199
// scalars under it.
std::string LargeModule() {
  // A module of its own definitions, importing only from SNMPv2-SMI. The benchLarge node is not
  // counted in made.
  std::string m =
      "BENCH-LARGE-MIB DEFINITIONS ::= BEGIN\nIMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, "
      "enterprises FROM SNMPv2-SMI;\n";
  m += "benchLarge MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"bench\" CONTACT-INFO "
       "\"bench\" "
       "DESCRIPTION \"Generated.\" ::= { enterprises 32473 900 }\n";
  int made = 0;
  // Each full group adds 1 + 199 = 200 to made, so group 100 starts at 19,800 and ends at exactly
  // 20,000. With a kObjects that is no multiple of 200, the inner condition cuts the last group
  // short.
  for (int g = 1; made < kObjects; ++g) {
    const std::string group = "benchGroup" + std::to_string(g);
    m += group + " OBJECT IDENTIFIER ::= { benchLarge " + std::to_string(g) + " }\n";
    ++made;
    for (int i = 1; i <= 199 && made < kObjects; ++i, ++made) {
      // The x keeps names unique: without it, group 1 scalar 11 and group 11 scalar 1 would both
      // be benchScalar111.
      m += "benchScalar" + std::to_string(g) + "x" + std::to_string(i) +
           " OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION \"A value of the "
           "generated module.\" ::= { " +
           group + " " + std::to_string(i) + " }\n";
    }
  }
  return m + "END\n";
}

std::vector<std::string> g_corpus;
fs::path g_root;

// Every benchmark calls this first. A filled g_corpus marks the work as done, so one process
// compiles the corpus once; after a failure the next call starts over in a new folder.
bool Prepare() {
  if (!g_corpus.empty()) return true;
  // A writable array, because mkdtemp replaces the X characters in place.
  char templ[] = "/tmp/bench-arbor-XXXXXX";
  if (!mkdtemp(templ)) return false;
  g_root = templ;
  // Set before anvil runs and before InitializeStatic, so that both work with the scratch folders.
  for (const char *var : {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    fs::create_directories(g_root / var);
    setenv(var, (g_root / var).c_str(), 1);
  }
  const std::string anvil = (fs::read_symlink("/proc/self/exe").parent_path() / "anvil").string();
  kxtest::CopyMibCorpus(g_root / "src");
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before anvil reads the folder.
  std::ofstream(g_root / "src" / "BENCH-LARGE-MIB.mib") << LargeModule();
  (void)kxtest::CompileWithAnvil(anvil, g_root / "src", g_root / "out");
  (void)CArborView::InitializeStatic();
  char name[256];
  VltEnumRegisteredModule(0, name, sizeof name);
  // The generated module is left out here so that the corpus benchmark measures real modules
  // alone; the other two load it by name.
  for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i)
    if (std::string(name) != "BENCH-LARGE-MIB") g_corpus.push_back(name);
  return !g_corpus.empty();
}

// A view whose searches report nothing when they find nothing.
class QuietView : public CArborView {
 public:
  QuietView() { m_bShowNotFound = FALSE; }
};

// Loads the modules but does not call UpdateTv, which callers either time or run beforehand.
std::unique_ptr<CArborView> ViewOf(const std::vector<std::string> &modules) {
  auto view = std::make_unique<QuietView>();
  (void)view->Create(nullptr, QRect(0, 0, 400, 600), 0);
  (void)view->DisplayCompleteTree(1);
  (void)view->Init();
  for (const std::string &m : modules) (void)view->AddModule(m.c_str(), 0, 1);
  return view;
}

void BM_UpdateTvCorpus(benchmark::State &state) {
  if (!Prepare()) {
    state.SkipWithError("corpus not compiled");
    return;
  }
  // Built outside the loop, so loading is not timed; every iteration updates this same view.
  auto view = ViewOf(g_corpus);
  for (auto _ : state) benchmark::DoNotOptimize(view->UpdateTv());
  state.counters["nodes"] = view->GetNodeCount();
}
BENCHMARK(BM_UpdateTvCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateTvLargeModule(benchmark::State &state) {
  if (!Prepare()) {
    state.SkipWithError("corpus not compiled");
    return;
  }
  auto view = ViewOf({"BENCH-LARGE-MIB"});
  for (auto _ : state) benchmark::DoNotOptimize(view->UpdateTv());
  state.counters["nodes"] = view->GetNodeCount();
}
BENCHMARK(BM_UpdateTvLargeModule)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchFindsNothing(benchmark::State &state) {
  if (!Prepare()) {
    state.SkipWithError("corpus not compiled");
    return;
  }
  auto view = ViewOf({"BENCH-LARGE-MIB"});
  (void)view->UpdateTv();
  for (auto _ : state) {
    // Built anew in each iteration, so the time includes making and destroying the dialog.
    CFindDlg dialog(*view, nullptr);
    // Matches none of the generated names or descriptions, so no hit can end the search early.
    dialog.FindText()->setEditText(QStringLiteral("noSuchNameAnywhere"));
    benchmark::DoNotOptimize(dialog.Search());
  }
}
BENCHMARK(BM_SearchFindsNothing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
