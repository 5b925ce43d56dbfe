// The RFC extraction run over 100 RFC-like files made from the real-module
// corpus (58-line pages with footers, form feeds and headers, two modules a
// file), saved into a scratch folder with every question answered Yes to
// All. Reports the whole run's time and, as "longest_step_ms", the longest
// single step: the longest the wizard's page would keep the event loop
// waiting. Targets: the run at most 1 s, no step above 100 ms.
//
//   bench_rfc_extract [benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasrfc/RfcExtractRun.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ModuleSources() {
  std::vector<std::string> modules;
  for (const std::string &folder : kxtest::MibCorpusFolders()) {
    for (const auto &entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text.find(" DEFINITIONS ::= BEGIN") != std::string::npos) modules.push_back(text);
    }
  }
  return modules;
}

// The text paged as an RFC: 54 lines of text a page, two blank lines, the
// footer, a form feed, the next page's header and two blank lines.
std::string Paged(const std::string &text, int number) {
  std::string out;
  size_t line = 0, at = 0;
  int page = 1;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    out.append(text, at, end - at);
    at = end;
    if (++line % 54 == 0) {
      out += "\n\nAuthor            Standards Track                    [Page " + std::to_string(page++) +
             "]\n\f\n";
      out +=
          "RFC " + std::to_string(number) + "            SNMP Applications             December 2002\n\n\n";
    }
  }
  return out;
}

struct Scratch {
  fs::path root;
  CRFCWizardTemplate wizard;
  Scratch() {
    root = fs::temp_directory_path() / ("rfc-bench-" + std::to_string(getpid()));
    fs::create_directories(root / "rfcs");
    fs::create_directories(root / "out");
    std::vector<std::string> modules = ModuleSources();
    for (int i = 0; i < 100 && !modules.empty(); ++i) {
      std::string text = "Network Working Group\n\n" + modules[(2 * i) % modules.size()] + "\n\nProse.\n\n" +
                         modules[(2 * i + 1) % modules.size()];
      fs::path path = root / "rfcs" / ("rfc" + std::to_string(4000 + i) + ".txt");
      std::ofstream(path, std::ios::binary) << Paged(text, 4000 + i);
      wizard.m_files.push_back(path.string());
    }
    wizard.m_strDestination = (root / "out").string();
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

void BM_ExtractHundredRfcs(benchmark::State &state) {
  static Scratch scratch;
  if (scratch.wizard.m_files.size() != 100) {
    state.SkipWithError("the MIB corpus (erlang-snmp, snmp-mibs) is needed");
    return;
  }
  atlas::SetExportProfileReader([](const std::string &, const std::string &key, int fallback) {
    return key == "RFCExtractFileNames" ? 1 : fallback;
  });
  double longest = 0;
  int saved = 0;
  for (auto _ : state) {
    CRfcExtractRun run(&scratch.wizard, [](const std::string &) { return int(kOverwriteAll); });
    run.Begin();
    for (;;) {
      auto start = std::chrono::steady_clock::now();
      bool stepped = run.Step();
      longest = std::max(
          longest,
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (!stepped) break;
    }
    run.Complete();
    saved = run.SavedCount();
  }
  state.counters["longest_step_ms"] = longest;
  state.counters["files_saved"] = saved;
  atlas::SetExportProfileReader(nullptr);
}
BENCHMARK(BM_ExtractHundredRfcs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
