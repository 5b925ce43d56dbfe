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
#include "forge_document_bench.h"
#include "forgemodel/ComponentFactory.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/ViewRevisions.h"

namespace fs = std::filesystem;

namespace {

using namespace forge;
using namespace forge::shell;

using namespace forgebench;

// The program without the lock confirmation while measured.
Workspace &RevisionWorkspace() {
  Workspace &workspace = TheWorkspace();
  workspace.frame->Options().showLockMessage = 0;
  return workspace;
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
  Workspace &workspace = RevisionWorkspace();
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
  Workspace &workspace = RevisionWorkspace();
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
