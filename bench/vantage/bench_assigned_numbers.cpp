// The IEEE hardware-address table over Debian's ieee-data lists (oui.txt,
// oui36.txt, iab.txt):
//   BM_FindOctets100k         100,000 lookups of addresses in and between the blocks (aim: under 50 ms)
//   BM_MergeThreeLists        merging the three lists into an empty table (aim: under 1 s)
//   BM_LoadWithoutLongNames   loading the saved table as the main window does at start-up (aim: under 0.5 s)
//
//   bench_assigned_numbers [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/StaticTypes.h"
#include "preferences/IeeeAssignedNumbersHwAddress.h"
#include "quill/quill.h"

namespace {

namespace fs = std::filesystem;

const char *const kLists[][2] = {{"/usr/share/ieee-data/oui.txt", "0"},
                                 {"/usr/share/ieee-data/oui36.txt", "1"},
                                 {"/usr/share/ieee-data/iab.txt", "1"}};

bool ListsPresent() {
  for (const auto &list : kLists)
    if (!fs::exists(list[0])) return false;
  return true;
}

void MergeAll(TIeeeAssignedNumbersHwAddress &table) {
  for (const auto &list : kLists) {
    std::string error;
    int32_t added = 0, modified = 0, duplicated = 0;
    table.ParseIeeeFileAndMerge(list[0], error, added, modified, duplicated, list[1][0] == '1');
  }
}

// A table file in a temporary user folder, made once.
std::string SavedTable() {
  static std::string path = [] {
    char folder[] = "/tmp/bench-assigned-numbers-XXXXXX";
    if (!mkdtemp(folder)) return std::string();
    GlobalParameters.szApplicationCurrentuserRootPath = folder;
    fs::create_directories(fs::path(folder) / "Ieee");
    TIeeeAssignedNumbersHwAddress table;
    MergeAll(table);
    return table.SaveToFileXml("") ? table.sXmlFileName() : std::string();
  }();
  return path;
}

void BM_FindOctets100k(benchmark::State &state) {
  if (!ListsPresent()) return state.SkipWithError("install Debian's ieee-data");
  TIeeeAssignedNumbersHwAddress table;
  MergeAll(table);
  // Half the addresses inside known blocks, half anywhere.
  std::vector<std::array<BYTE, 6>> addresses;
  std::mt19937_64 random(42);
  std::vector<int64_t> starts;
  for (auto *node = table.Entries().First(); node; node = table.Entries().Next(node))
    starts.push_back(TObjectRBTree<TKxString>::ValueOf(node)->TagInt64);
  for (int i = 0; i < 100000; ++i) {
    int64_t address = (i % 2) ? static_cast<int64_t>(random() & 0xFFFFFFFFFFFF)
                              : starts[random() % starts.size()] + static_cast<int64_t>(random() & 0xFFF);
    std::array<BYTE, 6> bytes;
    for (int k = 0; k < 6; ++k) bytes[k] = static_cast<BYTE>(address >> (40 - 8 * k));
    addresses.push_back(bytes);
  }
  size_t found = 0;
  std::string text;
  for (auto _ : state) {
    for (auto &bytes : addresses) found += table.FindOctets(smiOCTETS{6, bytes.data()}, text);
  }
  state.counters["found_per_100k"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.counters["entries"] = table.Count();
}

void BM_MergeThreeLists(benchmark::State &state) {
  if (!ListsPresent()) return state.SkipWithError("install Debian's ieee-data");
  size_t entries = 0;
  for (auto _ : state) {
    TIeeeAssignedNumbersHwAddress table;
    MergeAll(table);
    entries = table.Count();
  }
  state.counters["entries"] = static_cast<double>(entries);
}

void BM_LoadWithoutLongNames(benchmark::State &state) {
  if (!ListsPresent()) return state.SkipWithError("install Debian's ieee-data");
  const std::string path = SavedTable();
  if (path.empty()) return state.SkipWithError("the table could not be saved");
  size_t entries = 0;
  for (auto _ : state) {
    TIeeeAssignedNumbersHwAddress table;
    table.LoadFromFileXml(path, false);
    entries = table.Count();
  }
  state.counters["entries"] = static_cast<double>(entries);
}

BENCHMARK(BM_FindOctets100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeThreeLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWithoutLongNames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  QuillInit();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!SavedTable().empty()) fs::remove_all(fs::path(SavedTable()).parent_path().parent_path());
  QuillCleanup();
  return 0;
}
