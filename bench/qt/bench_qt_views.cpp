// The owner-data list and the tree at 100,000 rows and nodes: filling and
// the first paint, and scrolling from one end to the other with a paint at
// each end; the rows of the list chosen again after a reset. Times are
// GUI-thread CPU time (aims: under 1 s for filling and first paint, under
// 200 ms for scrolling end to end).
//
//   bench_qt_views [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QStyleFactory>

#include "kxqt/ImageList.h"
#include "kxqt/OwnerDataList.h"
#include "kxqt/TreeModel.h"

namespace {

constexpr int kRows = 100000;

kx::qt::ImageList Images() {
  kx::qt::ImageList list(16, 16);
  for (int i = 0; i < 8; ++i) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(i * 40, 180, 220));
    list.Add(image);
  }
  return list;
}

// A list of 100,000 rows, filled, shown and painted once.
struct ListScreen {
  explicit ListScreen(const kx::qt::ImageList &images) {
    model.SetColumns({{"Name", 200}, {"OID", 250}, {"Value", 200}});
    model.SetTextCallback([](int row, int column) {
      switch (column) {
        case 0:
          return QStringLiteral("ifDescr.%1").arg(row);
        case 1:
          return QStringLiteral("1.3.6.1.2.1.2.2.1.2.%1").arg(row);
        default:
          return QStringLiteral("Interface %1").arg(row);
      }
    });
    model.SetImageCallback([](int row) { return row % 8; });
    model.SetColorCallback([](int row, int column) {
      kx::qt::CellColors c;
      if (column == 2 && row % 7 == 0) c.text = Qt::darkRed;
      return c;
    });
    model.SetImageList(&images);
    model.SetRowCount(kRows);
    view.SetListModel(&model);
    view.SetAlternateRowColor(QColor(0xF0, 0xF4, 0xFA));
    view.resize(800, 600);
    view.show();
    benchmark::DoNotOptimize(view.grab());
  }
  kx::qt::OwnerDataListModel model;
  kx::qt::OwnerDataListView view;
};

// A tree of 100 modules of 999 objects, all expanded, shown and painted once.
struct TreeScreen {
  explicit TreeScreen(const kx::qt::ImageList &images) {
    view.SetTreeModel(&model);
    view.SetImageLists(&images);
    view.resize(600, 800);
    {
      kx::qt::TreeModel::BulkUpdate bulk(model);
      for (int i = 0; i < 100; ++i) {
        auto parent = model.AppendItem(kx::qt::kTreeRoot,
                                       {QStringLiteral("module %1").arg(i), static_cast<quint32>(i), 0, 1});
        for (int j = 0; j < 999; ++j)
          model.AppendItem(parent, {QStringLiteral("object %1.%2").arg(i).arg(j), static_cast<quint32>(j), 4,
                                    5, j % 50 == 0 ? 3 : 0, 0, j % 9 == 0 ? QColor(Qt::darkBlue) : QColor()});
      }
    }
    view.expandAll();
    view.show();
    benchmark::DoNotOptimize(view.grab());
  }
  kx::qt::TreeModel model;
  kx::qt::TreeView view;
};

template <class Screen>
void FillAndFirstPaint(benchmark::State &state) {
  auto images = Images();
  images.SetOverlayImage(7, 3);
  for (auto _ : state) Screen screen(images);
}

// From the first row to the last and back, painting at each end.
template <class Screen>
void ScrollEndToEnd(benchmark::State &state) {
  auto images = Images();
  Screen screen(images);
  for (auto _ : state) {
    screen.view.scrollToBottom();
    benchmark::DoNotOptimize(screen.view.grab());
    screen.view.scrollToTop();
    benchmark::DoNotOptimize(screen.view.grab());
  }
}

void BM_ListFillAndFirstPaint(benchmark::State &state) {
  FillAndFirstPaint<ListScreen>(state);
}
void BM_ListScrollEndToEnd(benchmark::State &state) {
  ScrollEndToEnd<ListScreen>(state);
}
void BM_TreeFillAndFirstPaint(benchmark::State &state) {
  FillAndFirstPaint<TreeScreen>(state);
}
void BM_TreeScrollEndToEnd(benchmark::State &state) {
  ScrollEndToEnd<TreeScreen>(state);
}

// The rows of the list chosen (state.range(0) 0: all of them; 1: every
// other row, as the hits of a search among them stand), the list reset and
// the rows chosen again, read back and painted (aim: under 100 ms; before:
// 26 s for all of 32,000 rows, a range per row, and with a range per run
// still 2.7 s for 50,000 of 100,000 rows in 25,000 runs, each run merged
// with all before it).
void BM_ListChosenAgainAfterAReset(benchmark::State &state) {
  auto images = Images();
  ListScreen screen(images);
  const bool everyOther = state.range(0) != 0;
  const kx::qt::ChosenKeys<int>::KeyOfRow keyOfRow = [](int row) -> std::optional<int> { return row; };
  kx::qt::ChosenKeys<int> chosen;
  for (int row = 0; row < kRows; row += everyOther ? 2 : 1) chosen.selected.push_back(row);
  for (auto _ : state) {
    screen.model.SetRowCount(kRows);
    benchmark::DoNotOptimize(chosen.SelectAgain(screen.view, keyOfRow));
    benchmark::DoNotOptimize(screen.view.SelectedRows());
    benchmark::DoNotOptimize(screen.view.grab());
  }
}

BENCHMARK(BM_ListChosenAgainAfterAReset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFillAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListScrollEndToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFillAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeScrollEndToEnd)->Unit(benchmark::kMillisecond);

}  // namespace
