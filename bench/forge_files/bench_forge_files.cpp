// Forge's document roads, each timed against a peer on the same input in the
// same run (the two alternate; the counter ratio is the median of the
// per-round ratios, within_budget 1 when it stays at or below the budget):
//   BM_ExportVsSmidump/0   forgetool export of erlang's RFC1213-MIB (import
//                          from its compiled database and SMI export) against
//                          smidump -f smiv2 on its source; budget 1.
//   BM_ExportVsSmidump/1   the same for a generated module of 20,000 objects
//                          (scalars under 100 branches, with tables and
//                          groups); budget 1.
//   BM_OpenVsXmllint       opening the generated module's saved document
//                          against xmllint --noout on it; budget 4.
//
//   bench_forge_files [benchmark flags]
//
// RFC1213-MIB's export is mostly process start: forgetool export takes
// about 18 ms of CPU (perf stat, 20 runs), of which a trivial C++ program
// linked with the same three shared libraries takes 11 to 12 ms; smidump's
// whole run takes about 12 ms. The export no longer waits for the disk
// (fsync, 1.5 to 5.6 ms a run on the test machine's ext4; the file is
// still written beside and renamed): median of 100 alternated runs 37.1
// ms before, 36.2 ms after, load average 9 to 10. Two runs of this pair at
// load 18: ratio 1.84 and 1.18 (five iterations each).
//
// Whole-process cost of that export, callgrind instructions (robust on a
// loaded machine): 24.2 M before, 11.0 M after, against 16.3 M for smidump's
// run; forgetool without arguments (loader and start-up) 2.2 M. The cuts:
// database texts read through a 256-byte first buffer instead of a cleared
// 5120-byte one (memset was 5.7 M), imported texts normalised and SMI texts
// quoted and escaped in runs (NormalizeImportedText 2.1 M and Quoted 4.0 M
// before, 0.25 M each after), definitions written straight into a text with
// room reserved, one OID read per node, sibling OIDs compared in place, the
// built-in type count taken once per writer, and no teardown of the document
// and the loaded modules at exit (0.45 M). The output of export, html and save
// of every corpus module and of the generated module, by name and by database
// file, is byte for byte the same as before (atlas's exports too).
// CPU time, 150 alternated single runs at load 5.4 to 5.9 (medians, perf stat
// task-clock): forgetool export 21.1 ms before, 18.9 ms after; smidump 14.3 ms;
// ratio 1.48 before, 1.32 after. The floor is the process start: forgetool
// without arguments takes 11.0 ms in the same runs. At load 5.6 to 6.6 a C
// program takes 4.3 to 5.6 ms, a C++ one using the standard library 11.1 ms
// (1.7 M instructions, nearly all the loader binding the C++ library to
// itself) and with our three shared libraries 11.3 to 12.6 ms. smidump is a C
// program, so at this module's size the C++ start-up alone is most of the
// budget. The generated module (/1): 2.19 G instructions before, 1.21 G
// after. This benchmark, old and new programs alternated, load 4.2 to 5.8:
// /0 ratio 1.63 and 1.50 before, 1.19 and 1.34 after; /1 ratio 0.118 and
// 0.132 before, 0.069 and 0.082 after.
// On a quiet machine (load average below 1; 40 alternated single runs of
// each, median task-clock): a C program that does nothing 2.1 ms, a C++ one
// 4.2 ms, forgetool without arguments 6.1 ms, smidump -V 5.6 ms; forgetool
// export of RFC1213-MIB 11.3 ms against smidump -f smiv2's 9.9 ms (1.14).
// The export's own work is 5.2 ms over forgetool's start, smidump's 4.3 ms
// over its own; starting a C++ program costs twice a C program's start
// here, 2.1 ms more, a fifth of smidump's whole run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "forge_bench.h"
#include "forgefiles/XmlDocument.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Setup {
  fs::path root, bin, rfc1213, large;
  bool ok = false;
};

const Setup &Prepare() {
  static Setup s = [] {
    Setup s;
    s.root = kxbench::MakeForgeBenchFolders("/tmp/bench-forge-files-XXXXXX");
    if (s.root.empty()) return s;
    s.bin = fs::read_symlink("/proc/self/exe").parent_path();
    kxtest::CopyMibCorpus(s.root / "src");
    s.large = s.root / "src" / "BENCH-FORGE-MIB.mib";
    std::ofstream(s.large) << kxbench::LargeForgeModule(false);
    s.rfc1213 = s.root / "src" / "RFC1213-MIB.mib";
    (void)kxtest::CompileWithAnvil((s.bin / "anvil").string(), s.root / "src", s.root / "db");
    s.ok = fs::exists(s.root / "db" / "BENCH-FORGE-MIB.smidb") &&
           fs::exists(s.root / "db" / "RFC1213-MIB.smidb");
    return s;
  }();
  return s;
}

using kxbench::MedianOf;
using kxbench::SecondsOf;

std::string SmiPath() {
  std::string path;
  for (const std::string &f : kxtest::MibCorpusFolders()) path += ":" + f;
  return path;
}

void Report(benchmark::State &state, const std::vector<double> &ratios, double budget) {
  double ratio = MedianOf(ratios);
  state.counters["ratio"] = ratio;
  state.counters["within_budget"] = ratio <= budget ? 1 : 0;
}

void BM_ExportVsSmidump(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the corpus did not compile");
  bool large = state.range(0) == 1;
  std::string module = large ? "BENCH-FORGE-MIB" : "RFC1213-MIB";
  fs::path source = large ? s.large : s.rfc1213;
  std::string out = (s.root / (module + ".my")).string();
  setenv("SMIPATH", ((s.root / "src").string() + SmiPath()).c_str(), 1);
  std::vector<double> ratios;
  for (auto _ : state) {
    double ours =
        SecondsOf({(s.bin / "forgetool").string(), "export", "-v1", "-o", "Run Anvil=0", module, out});
    double peer = SecondsOf({"/usr/bin/smidump", "-k", "-f", "smiv2", source.string()});
    ratios.push_back(ours / peer);
    state.SetIterationTime(ours);
  }
  Report(state, ratios, 1.0);
}
BENCHMARK(BM_ExportVsSmidump)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenVsXmllint(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the corpus did not compile");
  fs::path frgx = s.root / "large.frgx";
  if (!fs::exists(frgx) &&
      kxtest::RunProgram({(s.bin / "forgetool").string(), "save", "BENCH-FORGE-MIB", frgx.string()})
              .exitCode != 0)
    return state.SkipWithError("forgetool save failed");
  smiUINT32 a = 0, b = 0, c = 0, d = 0, e = 0;
  SnmpStartup(&a, &b, &c, &d, &e);
  std::vector<double> ratios;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    {
      forge::CForgeDoc doc;
      benchmark::DoNotOptimize(forge::LoadDocumentXml(doc, frgx.string()));
    }
    double ours = std::chrono::duration<double>(Clock::now() - start).count();
    double peer = SecondsOf({"/usr/bin/xmllint", "--noout", frgx.string()});
    ratios.push_back(ours / peer);
    state.SetIterationTime(ours);
  }
  SnmpCleanup();
  Report(state, ratios, 4.0);
}
BENCHMARK(BM_OpenVsXmllint)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
