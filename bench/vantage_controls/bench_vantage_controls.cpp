// Vantage's list view and live search at 100,000 rows. Times are GUI-thread
// CPU time; aims: under 50 ms to show the list and paint its first page,
// under 100 ms for one live-search run over three columns.
//
//   bench_vantage_controls [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QLabel>
#include <QStyleFactory>
#include <array>
#include <vector>

#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"

namespace {

constexpr int kRows = 100000;

// Rows as a window keeps them: three texts per row.
const std::vector<std::array<QString, 3>> &Rows() {
  static const std::vector<std::array<QString, 3>> rows = [] {
    std::vector<std::array<QString, 3>> made;
    made.reserve(kRows);
    for (int row = 0; row < kRows; ++row)
      made.push_back({QStringLiteral("ifDescr.%1").arg(row),
                      QStringLiteral("1.3.6.1.2.1.2.2.1.2.%1").arg(row),
                      QStringLiteral("GigabitEthernet%1/%2 uplink").arg(row / 48).arg(row % 48)});
    return made;
  }();
  return rows;
}

void BM_ListViewShowAndFirstPaint(benchmark::State &state) {
  const auto &rows = Rows();
  for (auto _ : state) {
    TKxListView list;
    list.Model().SetColumns({{"Name", 200}, {"OID", 250}, {"Value", 250}});
    list.Model().SetTextCallback(
        [&rows](int row, int column) { return rows[static_cast<size_t>(row)][column]; });
    list.Model().SetRowCount(kRows);
    list.SetColumnSorted(1);
    list.resize(800, 600);
    list.show();
    benchmark::DoNotOptimize(list.viewport()->grab());
  }
}

// A window's search event: the ticked columns, matched without case.
void SearchRows(TLiveSearch *sender, const QString &pattern, const TBits &, TSearchList &found) {
  const bool caseSensitive = sender->GetSearchFilterOption(3);
  const bool wholeWord = sender->GetSearchFilterOption(4);
  const auto &rows = Rows();
  for (size_t row = 0; row < rows.size(); ++row)
    for (int column = 0; column < 3; ++column)
      if (sender->GetSearchFilterOption(column) &&
          TLiveSearch::CompareString(pattern, rows[row][column], caseSensitive, wholeWord)) {
        found.push_back(static_cast<intptr_t>(row));
        break;
      }
}

void BM_LiveSearchRun(benchmark::State &state) {
  Rows();
  QWidget window;
  auto *edit = new TButtonedEdit(&window);
  auto *panel = new QLabel(&window);
  auto *search = new TLiveSearch(&window);
  search->Initialize(edit, panel);
  for (int column = 0; column < 3; ++column)
    search->AddFilterItem(QStringLiteral("Column %1").arg(column),
                          QStringLiteral("LiveSearch_%1").arg(column), column, true);
  search->AddFilterItem("Match Case", "LiveSearch_04_OPT_CaseSensitive", 3, false);
  search->AddFilterItem("Match Whole Word Only", "LiveSearch_05_OPT_WholeWordOnly", 4, false);
  search->OnLiveSearch = SearchRows;
  edit->setText(QStringLiteral("ethernet20/"));
  size_t found = 0;
  for (auto _ : state) {
    search->RestartSearchNoDelay();
    found = search->SearchList().size();
  }
  state.counters["found"] = static_cast<double>(found);
}

BENCHMARK(BM_ListViewShowAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveSearchRun)->Unit(benchmark::kMillisecond);

}  // namespace
