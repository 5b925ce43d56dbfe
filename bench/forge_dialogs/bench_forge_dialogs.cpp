// Forge's Find, node selection and table editor on a shown document of
// 20,000 objects (a MODULE-IDENTITY, 100 OBJECT IDENTIFIERs and 19,900
// scalars below them), GUI-thread CPU time, each with the goal of at most
// 1 s:
//   BM_FindNothing           a text search in every field (name,
//                            DESCRIPTION, REFERENCE, comments) that finds
//                            nothing, from the root to the end;
//   BM_SelectObjectsDialog   the selection dialog in mode 5 (the objects of
//                            a group) filled and shown;
//   BM_TableEditor200Columns the table editor's sheet on a table of 200
//                            columns built and shown.
// The counter within_budget is 1 when the goal is met.
//
//   bench_forge_dialogs [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conduit/conduit.h"
#include "forge_document_bench.h"
#include "forgemodel/ComponentFactory.h"
#include "forgeselect/ArborFindDlg.h"
#include "forgeselect/IndexSelectionDlg.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgetableedit/TableEdit.h"
#include "kxdocview/PropertySheet.h"

namespace fs = std::filesystem;

namespace {

using namespace forge;
using namespace forge::shell;

using namespace forgebench;

constexpr int kColumns = 200;

// The document every measurement shares, built once.
ForgeView *Document() {
  static ForgeView *view = [] {
    ForgeView *made = TheWorkspace().NewView();
    const ItemId identity = made != nullptr ? Identity(*made->Editor()) : kNoItem;
    if (identity == kNoItem || !Fill(*made->Editor(), identity, 0, kGroups))
      return static_cast<ForgeView *>(nullptr);
    RunUntilIdle(made);
    return made;
  }();
  return view;
}

void Report(benchmark::State &state, double seconds) {
  state.counters["seconds"] = seconds;
  state.counters["within_budget"] = seconds <= 1.0 ? 1 : 0;
  if (ForgeView *view = Document()) state.counters["objects"] = view->Editor()->Tree().GetNodeCount();
}

class QuietFindHost : public select::FindHost {
 public:
  explicit QuietFindHost(ForgeView &view) : view_(view) {}
  const ComponentTree &FindTree() const override { return view_.Editor()->Tree(); }
  ItemId FindSelectedItem() const override { return view_.Editor()->Tree().GetRootItem(); }
  void ShowFound(ItemId, int, int, bool) override { ++found; }
  ForgeQuestions *FindQuestions() override { return nullptr; }
  int found = 0;

 private:
  ForgeView &view_;
};

void BM_FindNothing(benchmark::State &state) {
  ForgeView *view = Document();
  if (view == nullptr) {
    state.SkipWithError("the document was not built");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    QuietFindHost host(*view);
    select::CArborFindDlg find(host, nullptr);
    find.searchText = "no such text anywhere";
    find.fieldName = find.fieldDescription = find.fieldReference = find.fieldComment = true;
    const double start = ThreadSeconds();
    (void)find.FindNext();
    seconds = std::max(seconds, ThreadSeconds() - start);
    if (host.found != 0) state.SkipWithError("the search found something");
  }
  Report(state, seconds);
}
BENCHMARK(BM_FindNothing)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectObjectsDialog(benchmark::State &state) {
  ForgeView *view = Document();
  if (view == nullptr) {
    state.SkipWithError("the document was not built");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    {
      select::CIndexSelectionDlg dialog(view->Editor()->Tree(), view->Editor()->Tree().GetRootItem(), false,
                                        select::kModeObjects);
      dialog.Populate();
      dialog.show();
      QApplication::processEvents();
      if (dialog.Available()->topLevelItemCount() == 0) state.SkipWithError("no objects offered");
    }
    seconds = std::max(seconds, ThreadSeconds() - start);
  }
  Report(state, seconds);
}
BENCHMARK(BM_SelectObjectsDialog)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TableEditor200Columns(benchmark::State &state) {
  ForgeView *view = Document();
  if (view == nullptr) {
    state.SkipWithError("the document was not built");
    return;
  }
  TreeEditor &editor = *view->Editor();
  ComponentTree &tree = editor.Tree();
  static ItemId table = [&] {
    const ItemId parent = tree.GetFirstChild(tree.GetRootItem());
    const ItemId column = editor.DropPaletteKind(kKindTable, parent, kDropInto);
    if (column == kNoItem) return kNoItem;
    const ItemId row = tree.GetParent(column);
    for (int i = 1; i < kColumns; ++i)
      if (editor.DropPaletteKind(kKindColumn, row, kDropInto) == kNoItem) return kNoItem;
    return tree.GetParent(row);
  }();
  if (table == kNoItem) {
    state.SkipWithError("the table was not built");
    return;
  }
  RunUntilIdle(view);
  double seconds = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    {
      tableedit::TableEditSession session(*view, table);
      session.Sheet().show();
      QApplication::processEvents();
      session.Sheet().reject();
      QApplication::processEvents();
    }
    seconds = std::max(seconds, ThreadSeconds() - start);
  }
  Report(state, seconds);
}
BENCHMARK(BM_TableEditor200Columns)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
