// The owner-drawn tree control at 100,000 items, in GUI-thread time. Aims:
// filling under the redraw lock and releasing it under 300 ms, filling
// without the lock (repaints coalesced) under 1 s, ExpandSubtree of
// everything under 200 ms, one scroll step with the repaint of a 1000 x 800
// view under 5 ms, HitTest under 20 us, DeleteAllItems under 200 ms. Shapes:
// 100 roots of 1,000 children ("wide"), and the same count five levels deep
// ("deep": 10 roots, each level ten children, the last level 1,000).
// Appending one item to a level that holds 10, 1,000 or 100,000 items, at
// the top level and under an expanded item, with the view scrolled to the
// end and the redraw lock off (every append updates the scroll bar): the
// same cost at every size. Deleting the first of 10, 1,000 or 100,000 rows
// of one width: the same cost too (the content width is measured afresh
// only when no row as wide stays). Release build, shared machine: one
// append 0.2-0.5 us at every size (before: 0.2 us, 2.5 us and 333 us at
// 10, 1,000 and 100,000 with the view at the end); one delete 0.3 us
// (before: 0.36 us, 18.5 us, 1.8 ms). The Up key on the top row of 10, 1,000
// or 100,000 rows: 0.1 us at every size (before: 0.1 us, 0.6 us, 85 us, the
// item above the top looked for down to the last row first).
//
//   bench_tree_ctrl [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <chrono>
#include <memory>

#include "kxui/TreeCtrl.h"
#include "kxui/TreeView.h"

namespace {

using namespace kx::ui;

std::unique_ptr<CKXTreeView> MakeView() {
  auto view = std::make_unique<CKXTreeView>();
  view->resize(1000, 800);
  view->GetTreeCtrl().SetWindowStyle(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  view->show();
  return view;
}

void FillWide(CKXTreeCtrl &tree) {
  for (int r = 0; r < 100; ++r) {
    HTREEITEM root = tree.InsertItem(QStringLiteral("module%1").arg(r));
    for (int c = 0; c < 1000; ++c) tree.InsertItem(QStringLiteral("object%1").arg(c), root);
  }
}

void FillDeep(CKXTreeCtrl &tree, HTREEITEM parent = TviRoot(), int level = 0) {
  // 10 x 10 x 10 x 10 x 10: 100,000 items on the fifth level, 111,110 in all.
  for (int i = 0; i < 10; ++i) {
    HTREEITEM item = tree.InsertItem(QStringLiteral("node%1.%2").arg(level).arg(i), parent);
    if (level < 4) FillDeep(tree, item, level + 1);
  }
}

void BM_InsertLocked(benchmark::State &state) {
  for (auto _ : state) {
    auto view = MakeView();
    CKXTreeCtrl &tree = view->GetTreeCtrl();
    tree.SetUpdateLock(1, 0);
    state.range(0) ? FillDeep(tree) : FillWide(tree);
    tree.SetUpdateLock(0, 1);
    QApplication::processEvents();
  }
}

void BM_InsertUnlocked(benchmark::State &state) {
  for (auto _ : state) {
    auto view = MakeView();
    CKXTreeCtrl &tree = view->GetTreeCtrl();
    state.range(0) ? FillDeep(tree) : FillWide(tree);
    QApplication::processEvents();
  }
}

void BM_ExpandSubtreeAll(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto view = MakeView();
    CKXTreeCtrl &tree = view->GetTreeCtrl();
    tree.SetUpdateLock(1, 0);
    state.range(0) ? FillDeep(tree) : FillWide(tree);
    tree.SetUpdateLock(0, 1);
    state.ResumeTiming();
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
      tree.ExpandSubtree(root, TVE_EXPAND);
    QApplication::processEvents();
  }
}

struct Expanded {
  std::unique_ptr<CKXTreeView> view = MakeView();
  Expanded() {
    CKXTreeCtrl &tree = view->GetTreeCtrl();
    tree.SetUpdateLock(1, 0);
    FillWide(tree);
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
      tree.ExpandSubtree(root, TVE_EXPAND);
    tree.SetUpdateLock(0, 1);
  }
};

void BM_ScrollStepAndRepaint(benchmark::State &state) {
  Expanded fixture;
  CKXTreeCtrl &tree = fixture.view->GetTreeCtrl();
  QImage target(1000, 800, QImage::Format_RGB32);
  int thumb = 0;
  for (auto _ : state) {
    thumb = (thumb + 7919) % 25000;
    tree.OnVScroll(CKXTreeCtrl::SB_THUMBTRACK, thumb);
    tree.render(&target);
  }
}

void BM_HitTest(benchmark::State &state) {
  Expanded fixture;
  CKXTreeCtrl &tree = fixture.view->GetTreeCtrl();
  tree.OnVScroll(CKXTreeCtrl::SB_THUMBTRACK, 12000);
  QImage target(1000, 800, QImage::Format_RGB32);
  tree.render(&target);
  int y = 0;
  for (auto _ : state) {
    y = (y + 37) % 780;
    UINT flags = 0;
    benchmark::DoNotOptimize(tree.HitTest(QPoint(60, y), &flags));
  }
}

void BM_DeleteAllItems(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    Expanded fixture;
    state.ResumeTiming();
    fixture.view->GetTreeCtrl().DeleteAllItems();
    QApplication::processEvents();
  }
}

// One append to a level of state.range(0) items (state.range(1): 0 the top
// level, 1 under an expanded item followed by another root), measured
// alone; the item is deleted again outside the measured time.
void BM_AppendToLevel(benchmark::State &state) {
  const int existing = static_cast<int>(state.range(0));
  const bool child = state.range(1) != 0;
  auto view = MakeView();
  CKXTreeCtrl &tree = view->GetTreeCtrl();
  tree.SetUpdateLock(1, 0);
  HTREEITEM parent = child ? tree.InsertItem(QStringLiteral("parent")) : TviRoot();
  for (int i = 0; i < existing; ++i) tree.InsertItem(QStringLiteral("item%1").arg(i), parent);
  if (child) {
    tree.Expand(parent, TVE_EXPAND);
    HTREEITEM next = tree.InsertItem(QStringLiteral("next"));
    for (int i = 0; i < 100; ++i) tree.InsertItem(QStringLiteral("tail%1").arg(i), next);
    tree.Expand(next, TVE_EXPAND);
  }
  tree.SetUpdateLock(0, 1);
  tree.OnVScroll(CKXTreeCtrl::SB_BOTTOM, 0);
  tree.OnVScroll(CKXTreeCtrl::SB_THUMBTRACK, tree.VScroll().GetMax());
  QApplication::processEvents();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    HTREEITEM item = tree.InsertItem(QStringLiteral("x"), parent);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    tree.DeleteItem(item);
  }
  state.counters["items"] = existing;
}

// Deleting the first of state.range(0) top-level items of one width (the
// oldest line of a list that keeps its newest), the redraw lock off; one is
// appended again outside the measured time.
void BM_DeleteFirstOfEqualRows(benchmark::State &state) {
  const int existing = static_cast<int>(state.range(0));
  auto view = MakeView();
  CKXTreeCtrl &tree = view->GetTreeCtrl();
  tree.SetUpdateLock(1, 0);
  for (int i = 0; i < existing; ++i) tree.InsertItem(QStringLiteral("row"));
  tree.SetUpdateLock(0, 1);
  QApplication::processEvents();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    tree.DeleteItem(tree.GetRootItem());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    tree.InsertItem(QStringLiteral("row"));
  }
  state.counters["items"] = existing;
}

// The Up key on the selected top row of state.range(0) top-level items,
// scrolled to the middle: the selection and the top move one row up. The
// top row and the selection go back outside the measured time.
void BM_UpFromTheTopRow(benchmark::State &state) {
  const int existing = static_cast<int>(state.range(0));
  auto view = MakeView();
  CKXTreeCtrl &tree = view->GetTreeCtrl();
  tree.SetUpdateLock(1, 0);
  for (int i = 0; i < existing; ++i) tree.InsertItem(QStringLiteral("row%1").arg(i));
  tree.SetUpdateLock(0, 1);
  tree.SetTopIndex(existing / 2);
  HTREEITEM middle = tree.GetFirstVisibleItem();
  QApplication::processEvents();
  for (auto _ : state) {
    tree.SetFirstVisibleItem(middle, 1);
    auto start = std::chrono::steady_clock::now();
    tree.HandleNavigationKey(Qt::Key_Up);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["items"] = existing;
}

}  // namespace

BENCHMARK(BM_UpFromTheTopRow)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteFirstOfEqualRows)->Arg(10)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendToLevel)
    ->ArgsProduct({{10, 1000, 100000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertLocked)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertUnlocked)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandSubtreeAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStepAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteAllItems)->Unit(benchmark::kMillisecond);
