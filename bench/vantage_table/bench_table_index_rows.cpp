// The rows of the table-index window as a walk of a large table delivers
// them: BM_TableIndexRowsAdd adds N distinct instances, then each of them
// once more (a walk that repeats), as the window thread does per binding.
// Aim: the rate of Adds does not fall with N (compare the N=10k and N=100k
// runs' items_per_second).
//
//   bench_table_index_rows [benchmark flags]
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "table/TableIndexes.h"

namespace {

void BM_TableIndexRowsAdd(benchmark::State &state) {
  const auto n = static_cast<int>(state.range(0));
  std::vector<std::string> instances;
  instances.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) instances.push_back("1." + std::to_string(i));
  for (auto _ : state) {
    TTableIndexRows rows;
    for (const std::string &s : instances) rows.Add({s, "ifIndex." + s, "Integer", s});
    for (const std::string &s : instances) rows.Add({s, "ifIndex." + s, "Integer", s});
    benchmark::DoNotOptimize(rows.size());
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_TableIndexRowsAdd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
