// forgetool's check and conversion of a generated module of 20,000 objects
// (tables, groups, a compliance), each timed against a libsmi peer on the
// module's source in the same run (whole processes in turns, each side going
// first every other round; the counters ratio (wall) and cpu_ratio are the
// medians of the rounds' ratios with their quartiles, the summary line the
// spread; within_budget 1 when ratio is at most 1):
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

// Our program against the peer's, whole processes in turns; either may
// exit with 1 (there were messages).
void Compare(benchmark::State &state, const std::string &name, const std::vector<std::string> &ours,
             const std::vector<std::string> &peer) {
  kxbench::PairedRatio time(name + ", wall", "ms", 1e3), cpu(name + ", CPU", "ms", 1e3);
  if (!kxbench::ComparePerItem(
          state, time, cpu, [&ours] { return kxbench::ProgramRun(ours, 1); },
          [&peer] { return kxbench::ProgramRun(peer, 1); }))
    return;
  kxbench::ReportBudget(state, time, 1.0);
}

void BM_CheckVsSmilint(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the generated module did not compile");
  Compare(state, "check against smilint", {(s.bin / "forgetool").string(), "check", "BENCH-FORGE-MIB"},
          {"/usr/bin/smilint", "-l", "6", s.source.string()});
}
BENCHMARK(BM_CheckVsSmilint)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConvertVsSmidump(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the generated module did not compile");
  Compare(
      state, "convert against smidump",
      {(s.bin / "forgetool").string(), "convert", "BENCH-FORGE-MIB", (s.root / "converted.frgx").string()},
      {"/usr/bin/smidump", "-k", "-f", "smiv1", s.source.string()});
}
BENCHMARK(BM_ConvertVsSmidump)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return kxbench::RunWithSummary(argc, argv); }
