// forgetool's check and conversion of a generated module of 20,000 objects
// (tables, groups, a compliance), each timed against a libsmi peer on the
// module's source in the same run (the two alternate; the counter ratio is
// the median of the per-round ratios, within_budget 1 when it is at most 1):
//   BM_CheckVsSmilint     forgetool check (import from the compiled database
//                         and the consistency check) against smilint -l 6.
//   BM_ConvertVsSmidump   forgetool convert to SMIv1 (import, check,
//                         conversion, saving the new document) against
//                         smidump -f smiv1.
//
//   bench_forge_checks [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forge_bench.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

struct Setup {
  fs::path root, bin, source;
  bool ok = false;
};

const Setup &Prepare() {
  static Setup s = [] {
    Setup s;
    s.root = kxbench::MakeForgeBenchFolders("/tmp/bench-forge-checks-XXXXXX");
    if (s.root.empty()) return s;
    s.bin = fs::read_symlink("/proc/self/exe").parent_path();
    fs::create_directories(s.root / "src");
    for (const std::string &folder : kxtest::MibCorpusFolders())
      for (const char *name : {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib"})
        if (fs::exists(fs::path(folder) / name))
          fs::copy_file(fs::path(folder) / name, s.root / "src" / name, fs::copy_options::skip_existing);
    s.source = s.root / "src" / "BENCH-FORGE-MIB.mib";
    std::ofstream(s.source) << kxbench::LargeForgeModule(true);
    (void)kxtest::CompileWithAnvil((s.bin / "anvil").string(), s.root / "src", s.root / "db");
    s.ok = fs::exists(s.root / "db" / "BENCH-FORGE-MIB.smidb");
    std::string path = (s.root / "src").string();
    for (const std::string &f : kxtest::MibCorpusFolders()) path += ":" + f;
    setenv("SMIPATH", path.c_str(), 1);
    return s;
  }();
  return s;
}

void Compare(benchmark::State &state, const std::vector<std::string> &ours,
             const std::vector<std::string> &peer) {
  std::vector<double> ratios;
  for (auto _ : state) {
    double mine = kxbench::SecondsOf(ours);
    double theirs = kxbench::SecondsOf(peer);
    ratios.push_back(mine / theirs);
    state.SetIterationTime(mine);
  }
  double ratio = kxbench::MedianOf(ratios);
  state.counters["ratio"] = ratio;
  state.counters["within_budget"] = ratio <= 1.0 ? 1 : 0;
}

void BM_CheckVsSmilint(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the generated module did not compile");
  Compare(state, {(s.bin / "forgetool").string(), "check", "BENCH-FORGE-MIB"},
          {"/usr/bin/smilint", "-l", "6", s.source.string()});
}
BENCHMARK(BM_CheckVsSmilint)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConvertVsSmidump(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the generated module did not compile");
  Compare(
      state,
      {(s.bin / "forgetool").string(), "convert", "BENCH-FORGE-MIB", (s.root / "converted.frgx").string()},
      {"/usr/bin/smidump", "-k", "-f", "smiv1", s.source.string()});
}
BENCHMARK(BM_ConvertVsSmidump)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
