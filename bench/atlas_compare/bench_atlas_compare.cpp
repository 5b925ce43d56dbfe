// The comparison of two compiled modules (load both, compare, release) beside
// libsmi's smidiff on their two sources: the largest corpus module against a
// revision with one DESCRIPTION edited, the two sides in turns, the median of
// the pairs' wall-time ratios (counter ratio; below 1: the comparison is
// faster). A second benchmark compares a generated pair of modules of 20,000
// objects each and reports the CPU seconds the comparison took on the
// calling thread (counter cpu_s).
//
//   bench_atlas_compare [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "atlascompare/CompareDocument.h"
#include "generated_pair.h"
#include "peer_compare.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::string ReadFile(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Each side's sources compiled into a folder of its own: the corpus, with
// the edited revision of the largest module on the right, and the generated
// pair.
struct Pairs {
  fs::path root;
  std::string module;        // the largest corpus module
  fs::path leftSource, rightSource;
  std::string generated = "KX-GENERATED-MIB";
};

const Pairs &ThePairs() {
  static const Pairs pairs = [] {
    Pairs p;
    p.root = fs::temp_directory_path() / ("atlas-compare-bench-" + std::to_string(getpid()));
    for (const char *variable :
         {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
      setenv(variable, (p.root / variable).c_str(), 1);
    for (const char *side : {"left", "right"}) kxtest::CopyMibCorpus(p.root / (std::string("src-") + side));
    uintmax_t largest = 0;
    for (const auto &entry : fs::directory_iterator(p.root / "src-left")) {
      if (entry.file_size() > largest) {
        largest = entry.file_size();
        p.leftSource = entry.path();
      }
    }
    p.module = p.leftSource.stem().string();
    p.rightSource = p.root / "src-right" / p.leftSource.filename();
    std::string text = ReadFile(p.leftSource);
    size_t at = text.find("DESCRIPTION");
    if (at != std::string::npos) at = text.find('"', at);
    if (at != std::string::npos) text.insert(at + 1, "Edited. ");
    std::ofstream(p.rightSource, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(p.root / "src-left" / "KX-GENERATED-MIB.mib", std::ios::binary) << kxbench::GeneratedCompareModule(false);
    std::ofstream(p.root / "src-right" / "KX-GENERATED-MIB.mib", std::ios::binary) << kxbench::GeneratedCompareModule(true);
    for (const char *side : {"left", "right"})
      (void)kxtest::CompileWithAnvil((ProgramFolder() / "anvil").string(), p.root / (std::string("src-") + side),
                                     p.root / (std::string("out-") + side));
    setenv("SMIPATH", (p.root / "src-left").c_str(), 1);
    return p;
  }();
  return pairs;
}

std::string Database(const char *side, const std::string &module) {
  return (ThePairs().root / (std::string("out-") + side) / (module + ".smidb")).string();
}

// Seconds of one load-compare-release; negative when a module did not load.
double CompareOnce(const std::string &module, bool cpu) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = kxbench::OwnCpuSeconds();
  atlas::CompareDocumentCore document;
  std::string error;
  if (!document.SetModules(Database("left", module), true, Database("right", module), true, error)) return -1;
  document.Close();
  if (cpu) return kxbench::OwnCpuSeconds() - cpuStart;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CompareLargestCorpusModule(benchmark::State &state) {
  const std::string smidiff = kxbench::FindProgram("smidiff");
  if (smidiff.empty()) {
    state.SkipWithError("smidiff (libsmi) is not installed");
    return;
  }
  const Pairs &pairs = ThePairs();
  state.SetLabel(pairs.module + " vs smidiff");
  kxbench::PairedRatio ratio("compare " + pairs.module, "ms", 1000);
  for (auto _ : state) {
    (void)kxbench::Alternate(
        kxbench::Pairs(9), ratio, [&] { return CompareOnce(pairs.module, false); },
        [&] {
          kxbench::ProcessCost cost =
              kxbench::RunProcess({smidiff, pairs.leftSource.string(), pairs.rightSource.string()});
          return cost.wall > 0 ? cost.wall : -1.0;
        });
  }
  ratio.Report(state);
  ratio.Remember();
}
BENCHMARK(BM_CompareLargestCorpusModule)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CompareGeneratedPair(benchmark::State &state) {
  double seconds = 0;
  for (auto _ : state) seconds = CompareOnce(ThePairs().generated, true);
  if (seconds < 0) {
    state.SkipWithError("the generated modules did not compile");
    return;
  }
  state.counters["cpu_s"] = seconds;
}
BENCHMARK(BM_CompareGeneratedPair)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  const int status = kxbench::RunWithSummary(argc, argv);
  std::error_code ignored;
  if (!ThePairs().root.empty()) fs::remove_all(ThePairs().root, ignored);
  return status;
}
