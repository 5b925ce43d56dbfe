// Forge's document roads, each timed against a peer on the same input in the
// same run. The two take turns, each going first every other round; the
// counters ratio (wall) and cpu_ratio are the medians of the rounds' ratios
// ours / peer's with their quartiles (ratio_q1, ratio_q3), the summary line
// at the end gives the spread; within_budget 1 when ratio stays at or below
// the budget:
//   BM_ExportVsSmidump/0   forgetool export of erlang's RFC1213-MIB (import
//                          from its compiled database and SMI export) against
//                          smidump -f smiv2 on its source, whole processes;
//                          budget 1.
//   BM_ExportVsSmidump/1   the same for a generated module of 20,000 objects
//                          (scalars under 100 branches, with tables and
//                          groups); budget 1.
//   BM_OpenVsXmllint       opening the generated module's saved document in
//                          this process against xmllint --noout on it, less
//                          xmllint's start-up; budget 4.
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
// Where that start went, one processor, alternated runs: a C++ program that
// only uses std::string 3.9 ms and 102 page faults with the shared C++
// library, 2.2 ms and 54 with it linked in; forgetool's three libraries
// added 1.0 ms more. The loader's own work (relocations, 0.3 ms) is not the
// cost; each library mapped is (files, segments, page faults at about 11 us
// each on the test machine). forgetool now links the code of its libraries
// and the C++ run-time into itself (anvil does the same) and maps libc and
// libm only: forgetool without arguments 3.4 ms against smidump -V's 4.5 ms.
// Export of RFC1213-MIB, 20 alternated runs pinned to one processor: 9.4 ms
// and 277 page faults before, 6.95 ms and 227 after; smidump 7.3 ms and 143;
// ratio 1.27 before, 0.95 after. This benchmark (21 pairs, processors 2-5):
// 0.98, 1.03, 1.01, 1.04, 1.01, 0.99. Tried and not kept: a program that is
// not position-independent (0.89, but it gives up address randomisation);
// the SMI text written to the file in 16 KB pieces instead of whole (13 page
// faults fewer, 2 %).
// What was left was the page faults of the heap: about 90 of the export's
// 227 were fresh heap pages (11 us each here). forgetool's operator new now
// hands out its first 2 MB from one region marked for transparent huge
// pages (src/HugePageArena.cpp): 134 page faults, 6.55 ms against
// smidump's 7.95 ms, ratio 0.81 (20 alternated runs, one processor); a
// bump region without the huge page gave 285 faults and 1.13, so the
// region is used only where the system offers huge pages. This benchmark
// (processors 2-5): 0.89, 0.85, 0.84; the 20,000-object export unchanged
// (357 against 358 ms, 8,220 page faults against 8,240).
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

std::string SmiPath() {
  std::string path;
  for (const std::string &f : kxtest::MibCorpusFolders()) path += ":" + f;
  return path;
}

void BM_ExportVsSmidump(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the corpus did not compile");
  bool large = state.range(0) == 1;
  std::string module = large ? "BENCH-FORGE-MIB" : "RFC1213-MIB";
  fs::path source = large ? s.large : s.rfc1213;
  std::string out = (s.root / (module + ".my")).string();
  setenv("SMIPATH", ((s.root / "src").string() + SmiPath()).c_str(), 1);
  kxbench::PairedRatio time("export of " + module + " against smidump, wall", "ms", 1e3);
  kxbench::PairedRatio cpu("export of " + module + " against smidump, CPU", "ms", 1e3);
  const std::vector<std::string> ours = {(s.bin / "forgetool").string(), "export", "-v1", "-o", "Run Anvil=0",
                                         module, out};
  const std::vector<std::string> peer = {"/usr/bin/smidump", "-k", "-f", "smiv2", source.string()};
  if (!kxbench::ComparePerItem(
          state, time, cpu, [&ours] { return kxbench::ProgramRun(ours); },
          [&peer] { return kxbench::ProgramRun(peer); }))
    return;
  kxbench::ReportBudget(state, time, 1.0);
}
BENCHMARK(BM_ExportVsSmidump)->Arg(0)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportVsSmidump)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opening the saved document in this process against xmllint's run less
// its start-up (xmllint --version), so that neither side pays a start.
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
  kxbench::PairedRatio time("open of the saved document against xmllint --noout, wall", "ms", 1e3);
  kxbench::PairedRatio cpu("open of the saved document against xmllint --noout, CPU", "ms", 1e3);
  (void)kxbench::ComparePerItem(
      state, time, cpu,
      [&frgx] {
        return kxbench::TimeOwnRun([&frgx]() -> int64_t {
          forge::CForgeDoc doc;
          return forge::LoadDocumentXml(doc, frgx.string()) ? 1 : 0;
        });
      },
      [&frgx] {
        return kxbench::ProgramRunLessStart({"/usr/bin/xmllint", "--noout", frgx.string()},
                                            {"/usr/bin/xmllint", "--version"});
      });
  SnmpCleanup();
  kxbench::ReportBudget(state, time, 4.0);
}
BENCHMARK(BM_OpenVsXmllint)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return kxbench::RunWithSummary(argc, argv); }
