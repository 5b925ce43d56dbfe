// Forge's component tree view, shown, on the GUI thread:
//   BM_InsertIntoShownDocument   20,000 scalars (200 OID nodes of 100)
//                                inserted and numbered in a shown document,
//                                the event loop run until idle; counter
//                                seconds (the goal: at most 1 s);
//   BM_ExpandScrollSelect        Expand of the MIB tree root, scrolling the
//                                tree end to end a page at a time and 100
//                                selections each settled into its form;
//                                counter longest_stall_ms, the longest turn
//                                of the event loop (the goal: at most 100);
//   BM_CopySubtreeToAnotherDoc   a subtree of 2,000 scalars (20 OID nodes of
//                                100 below one node) copied into another
//                                shown document, the event loop run until
//                                idle; counter seconds (the goal: at most
//                                0.5 s).
// The counter within_budget is 1 when the goal is met.
//
//   bench_forge_view [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "conduit/conduit.h"
#include "forgemodel/ComponentFactory.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"

namespace fs = std::filesystem;

namespace {

using namespace forge;
using namespace forge::shell;
using Clock = std::chrono::steady_clock;

constexpr int kGroups = 200, kPerGroup = 100;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Folders of the benchmark's own for the settings and the registry, the
// engine started as the program starts it (OIDs are built through it: without
// it every numbering fails), and the program with its main window.
struct Workspace {
  Workspace() {
    smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
    if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) std::abort();
    std::string pattern = (fs::temp_directory_path() / "bench-forge-view-XXXXXX").string();
    root = mkdtemp(pattern.data());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "HOME"}) {
      const fs::path folder = root / name;
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_all);
      setenv(name, folder.c_str(), 1);
    }
    app = new CForgeApp;
    // No modal new-module wizard once the splash closes.
    (void)app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0);
    frame = app->InitInstance();
    app->SetSkipNextNew(false);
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

// Runs the event loop until done(); the longest turn.
template <class Done>
double RunLoop(Done done) {
  double longest = 0;
  auto turn = Clock::now();
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    longest = std::max(longest, Seconds(turn));
    turn = Clock::now();
  } while (!done());
  return longest;
}

// Groups of scalars with the clauses new components get, under one OID
// node below the MIB tree root; the node, or kNoItem when an insertion or a
// numbering failed.
ItemId Fill(TreeEditor &editor, int groups) {
  ComponentTree &tree = editor.Tree();
  auto make = [&editor](int kind, const std::string &name) {
    std::unique_ptr<CComponentNode> c = editor.CreateDefaultComponent(kind, kCreationDefined);
    c->SetName(name.c_str());
    return c;
  };
  bool failed = false;
  auto insert = [&tree, &failed](std::unique_ptr<CComponentNode> c, ItemId parent) {
    ItemId item = tree.InsertComponent(std::move(c), parent, kInsertLast, true, true, false).item;
    if (item == kNoItem || !tree.RenumberItem(item, false, true, -1)) failed = true;
    return item;
  };
  static int made = 0;
  ++made;
  ItemId top = insert(make(kKindOidNode, "top" + std::to_string(made)), tree.GetRootItem());
  for (int g = 0; g < groups; ++g) {
    ItemId group = insert(make(kKindOidNode, "g" + std::to_string(made) + "x" + std::to_string(g)), top);
    for (int i = 0; i < kPerGroup; ++i)
      insert(
          make(kKindScalar, "s" + std::to_string(made) + "x" + std::to_string(g) + "x" + std::to_string(i)),
          group);
  }
  return failed ? kNoItem : top;
}

void BM_InsertIntoShownDocument(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  double seconds = 0;
  for (auto _ : state) {
    ForgeView *view = workspace.NewView();
    if (view == nullptr) {
      state.SkipWithError("no view");
      return;
    }
    const auto start = Clock::now();
    if (Fill(*view->Editor(), kGroups) == kNoItem) {
      state.SkipWithError("the subtree was not numbered");
      return;
    }
    RunLoop([view] { return !view->SelectionTimer()->isActive(); });
    seconds = std::max(seconds, Seconds(start));
    state.PauseTiming();
    workspace.CloseAll();
    state.ResumeTiming();
  }
  state.counters["seconds"] = seconds;
  state.counters["within_budget"] = seconds <= 1.0 ? 1 : 0;
}
BENCHMARK(BM_InsertIntoShownDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExpandScrollSelect(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  double stall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgeView *view = workspace.NewView();
    ComponentTree &tree = view->Editor()->Tree();
    ItemId top = Fill(*view->Editor(), kGroups);
    if (top == kNoItem) {
      state.SkipWithError("the subtree was not numbered");
      return;
    }
    RunLoop([view] { return !view->SelectionTimer()->isActive(); });
    state.ResumeTiming();
    // Expand everything below the root.
    view->SelectItem(tree.GetRootItem());
    stall = std::max(stall, RunLoop([view] { return !view->SelectionTimer()->isActive(); }));
    auto turn = Clock::now();
    workspace.frame->ExecuteCommand(ID_EXPAND);
    stall = std::max(stall, Seconds(turn));
    stall = std::max(stall, RunLoop([] { return true; }));
    // End to end a page at a time.
    QScrollBar *bar = view->Tree()->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
      turn = Clock::now();
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      QApplication::processEvents();
      stall = std::max(stall, Seconds(turn));
    }
    // 100 selections, each settled into its form.
    ItemId at = tree.GetFirstChild(tree.GetFirstChild(top));
    for (int i = 0; i < 100 && at != kNoItem; ++i, at = tree.GetNextSibling(at)) {
      turn = Clock::now();
      view->SelectItem(at);
      stall = std::max(stall, Seconds(turn));
      stall = std::max(stall, RunLoop([view] { return !view->SelectionTimer()->isActive(); }));
    }
    state.PauseTiming();
    workspace.CloseAll();
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = stall * 1000;
  state.counters["within_budget"] = stall <= 0.100 ? 1 : 0;
}
BENCHMARK(BM_ExpandScrollSelect)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

void BM_CopySubtreeToAnotherDoc(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgeView *source = workspace.NewView();
    ItemId top = source ? Fill(*source->Editor(), 20) : kNoItem;
    ForgeView *target = workspace.NewView();
    if (top == kNoItem || target == nullptr) {
      state.SkipWithError("no source subtree or no target view");
      return;
    }
    RunLoop([source, target] { return !source->SelectionTimer()->isActive() && !target->SelectionTimer()->isActive(); });
    state.ResumeTiming();
    const auto start = Clock::now();
    TreeEditor &editor = *target->Editor();
    const ItemId copied =
        editor.CopySubtree(*source->Editor(), top, editor.Tree().GetRootItem(), kInsertLast, false);
    RunLoop([target] { return !target->SelectionTimer()->isActive(); });
    seconds = std::max(seconds, Seconds(start));
    if (copied == kNoItem) {
      state.SkipWithError("the subtree was not copied");
      return;
    }
    state.PauseTiming();
    workspace.CloseAll();
    state.ResumeTiming();
  }
  state.counters["seconds"] = seconds;
  state.counters["within_budget"] = seconds <= 0.5 ? 1 : 0;
}
BENCHMARK(BM_CopySubtreeToAnotherDoc)->Unit(benchmark::kMillisecond)->Iterations(3);
