// Forge's revision control in a shown document, GUI-thread CPU time:
//   BM_AddRevision           Add Revision on a document shaped as the tree
//                            control benchmark's module: a MODULE-IDENTITY,
//                            100 OBJECT IDENTIFIERs and 19,900 scalars below
//                            them; the stamping, lock marks,
//                            colours, title, revision box and form, the event
//                            loop run until idle; counter seconds (the goal:
//                            at most 1 s);
//   BM_SwitchToOneAndBack    the same document with revision 1 over its first
//                            half and revision 2 over all of it: revision 1
//                            shown (the second half taken out) and the
//                            current state again; counter seconds (the goal:
//                            at most 1 s).
// The counter within_budget is 1 when the goal is met.
//
//   bench_forge_revisions [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conduit/conduit.h"
#include "forgemodel/ComponentFactory.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/ViewRevisions.h"

namespace fs = std::filesystem;

namespace {

using namespace forge;
using namespace forge::shell;

constexpr int kGroups = 100, kPerGroup = 199;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Folders of the benchmark's own, the engine started as the program starts
// it (OIDs are numbered through it), and the program with its main window.
struct Workspace {
  Workspace() {
    smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
    if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) std::abort();
    std::string pattern = (fs::temp_directory_path() / "bench-forge-revisions-XXXXXX").string();
    root = mkdtemp(pattern.data());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "HOME"}) {
      const fs::path folder = root / name;
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_all);
      setenv(name, folder.c_str(), 1);
    }
    app = new CForgeApp;
    frame = app->InitInstance();
    app->SetSkipNextNew(false);
    // No confirmations while measured.
    frame->Options().showLockMessage = 0;
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  ForgeView *NewView() {
    ForgeDocument *doc = frame->NewDocument(kSmiV2);
    QApplication::processEvents();
    return doc != nullptr ? dynamic_cast<ForgeView *>(frame->GetActiveView()) : nullptr;
  }
  void CloseAll() {
    for (kx::docview::Document *doc : app->AllDocuments()) doc->SetModifiedFlag(false);
    frame->CloseAllChildren(false);
    QApplication::processEvents();
  }
  fs::path root;
  CForgeApp *app = nullptr;
  CMainFrame *frame = nullptr;
};

Workspace &TheWorkspace() {
  static Workspace *workspace = new Workspace;
  return *workspace;
}

void RunUntilIdle(ForgeView *view) {
  do QApplication::processEvents(QEventLoop::AllEvents, 10);
  while (view->SelectionTimer()->isActive());
}

// Groups [from, to) of the module: an OBJECT IDENTIFIER each under the
// MODULE-IDENTITY with its scalars; false when a numbering failed.
bool Fill(TreeEditor &editor, ItemId identity, int from, int to) {
  ComponentTree &tree = editor.Tree();
  bool ok = true;
  auto insert = [&](int kind, const std::string &name, ItemId parent) {
    std::unique_ptr<CComponentNode> c = editor.CreateDefaultComponent(kind, kCreationDefined);
    c->SetName(name.c_str());
    ItemId item = tree.InsertComponent(std::move(c), parent, kInsertLast, true, true, false).item;
    if (item == kNoItem || !tree.RenumberItem(item, false, true, -1)) ok = false;
    return item;
  };
  for (int g = from; g < to; ++g) {
    ItemId group = insert(kKindOidNode, "benchGroup" + std::to_string(g + 1), identity);
    for (int i = 1; i <= kPerGroup; ++i)
      insert(kKindScalar, "benchScalar" + std::to_string(g + 1) + "x" + std::to_string(i), group);
  }
  return ok;
}

ItemId Identity(TreeEditor &editor) {
  ComponentTree &tree = editor.Tree();
  return editor.DropPaletteKind(kKindModuleIdentity, tree.GetRootItem(), kDropInto);
}

void Add(ForgeView *view, const char *name) {
  RevisionControl::NewRevision answers;
  answers.name = name;
  answers.comment = "Measured.";
  answers.when = COleDateTime::Now();
  (void)view->Revisions()->Control().AddRevision(answers);
  view->Revisions()->RevisionStateChanged();
  RunUntilIdle(view);
}

void BM_AddRevision(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgeView *view = workspace.NewView();
    const ItemId identity = view != nullptr ? Identity(*view->Editor()) : kNoItem;
    if (identity == kNoItem || !Fill(*view->Editor(), identity, 0, kGroups)) {
      state.SkipWithError("the document was not built");
      return;
    }
    RunUntilIdle(view);
    state.ResumeTiming();
    const double start = ThreadSeconds();
    Add(view, "Measured");
    seconds = std::max(seconds, ThreadSeconds() - start);
    state.PauseTiming();
    state.counters["objects"] = view->Editor()->Tree().GetNodeCount();
    workspace.CloseAll();
    state.ResumeTiming();
  }
  state.counters["seconds"] = seconds;
  state.counters["within_budget"] = seconds <= 1.0 ? 1 : 0;
}
BENCHMARK(BM_AddRevision)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SwitchToOneAndBack(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgeView *view = workspace.NewView();
    const ItemId identity = view != nullptr ? Identity(*view->Editor()) : kNoItem;
    if (identity == kNoItem || !Fill(*view->Editor(), identity, 0, kGroups / 2)) {
      state.SkipWithError("the document was not built");
      return;
    }
    Add(view, "Half");
    if (!Fill(*view->Editor(), identity, kGroups / 2, kGroups)) {
      state.SkipWithError("the document was not built");
      return;
    }
    view->Editor()->Tree().SetModifiedAfterRevision(true);
    Add(view, "Whole");
    ViewRevisions &revisions = *view->Revisions();
    const int current = revisions.Control().GetNextRevisionNumber();
    state.ResumeTiming();
    const double start = ThreadSeconds();
    revisions.OnRevisionBox(1);
    RunUntilIdle(view);
    revisions.OnRevisionBox(current);
    RunUntilIdle(view);
    seconds = std::max(seconds, ThreadSeconds() - start);
    state.PauseTiming();
    if (revisions.Control().KeptAsideCount() != 0) state.SkipWithError("not every component came back");
    workspace.CloseAll();
    state.ResumeTiming();
  }
  state.counters["seconds"] = seconds;
  state.counters["within_budget"] = seconds <= 1.0 ? 1 : 0;
}
BENCHMARK(BM_SwitchToOneAndBack)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
