// The custom report generator against libsmi's smidump: every module of the
// real-module corpus written by one generator in one process through
// templates of all twelve node types with every list in its full form,
// beside smidump -f smiv2 run once per module on the same sources; the two
// in turns, the median of 5 pairs of whole-corpus wall times (counter
// ratio; below 1: the generator is faster).
//
//   bench_custom_report [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "atlascustomrep/Smidb2CustomRep.h"
#include "mibhelpers/VaultHlp.h"
#include "peer_compare.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

namespace {

// Resolves the running binary through /proc/self/exe, so anvil is found beside this program
// whatever the working directory is. This ties the benchmark to Linux.
fs::path ProgramFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

struct Corpus {
  fs::path root;
  // The sources go to smidump and the databases to the generator. Both lists are in directory
  // order, which is unspecified, so equal indexes need not mean the same module.
  std::vector<fs::path> sources;
  std::vector<fs::path> databases;
};

// The static local runs the setup once, on the first call; later calls return the same folders and
// lists. If the setup throws, the next call runs it again.
const Corpus &TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    c.root = fs::temp_directory_path() / ("custom-report-bench-" + std::to_string(getpid()));
    // These must be set before anvil is started below, and they stay set for the rest of the
    // process.
    for (const char *variable :
         {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
      setenv(variable, (c.root / variable).c_str(), 1);
    kxtest::CopyMibCorpus(c.root / "src");
    // libsmi searches SMIPATH for imported modules, so smidump resolves imports from the same
    // copied sources that anvil compiles.
    setenv("SMIPATH", (c.root / "src").c_str(), 1);
    (void)kxtest::CompileWithAnvil((ProgramFolder() / "anvil").string(), c.root / "src", c.root / "out");
    for (const auto &entry : fs::directory_iterator(c.root / "src")) c.sources.push_back(entry.path());
    // Without an error_code argument the iterator throws when the folder does not exist.
    for (const auto &entry : fs::directory_iterator(c.root / "out")) c.databases.push_back(entry.path());
    fs::create_directories(c.root / "reports");
    return c;
  }();
  return corpus;
}

// Every node type with all its macros, each list in its full form.
std::vector<atlas::CCustomMIBRepTemplate> Templates() {
  // The first value becomes the template's node type, the second its format. The order here is the
  // order in which the templates are handed to the generator.
  const std::pair<int, const char *> formats[] = {
      {8, "$NAME $OID $MODULE"},
      {7, "$NAME $OID $MODULE $PRODUCTREL $STATUS $REFERENCE $DESCRIPTION $ACMODULES_ALL[$CRLF]"},
      {6, "$NAME $OID $MODULE $STATUS $REFERENCE $DESCRIPTION $MCMODULES_ALL[$CRLF]"},
      {1,
       "$NAME $OID $MODULE $LAST_UPDATED $ORGANIZATION $CONTACT $REFERENCE $DESCRIPTION "
       "$REVISIONS_ALL[$CRLF]"},
      {4, "$NAME $OID $MODULE $STATUS $REFERENCE $DESCRIPTION $OBJECTS_FULL[$CRLF]"},
      {10, "$NAME $OID $MODULE $STATUS $REFERENCE $DESCRIPTION $NOTIFICATIONS_FULL[$CRLF]"},
      {5, "$NAME $OID $MODULE $STATUS $REFERENCE $DESCRIPTION $OBJECTS_FULL[$CRLF]"},
      {2, "$NAME $OID $MODULE $STATUS $REFERENCE $DESCRIPTION"},
      {3,
       "$NAME $OID $MODULE $BASESYNTAX_ALL[$CRLF] $SYNTAX_ALL[$CRLF] $UNITS $MAXACCESS $STATUS $REFERENCE "
       "$DESCRIPTION $INDEXES_FULL[$CRLF] $AUGMENTS $DEFVAL"},
      {11,
       "$NAME $MODULE $BASESYNTAX_ALL[$CRLF] $SYNTAX_ALL[$CRLF] $STATUS $TEXTCONV_DISPHINT $REFERENCE "
       "$DESCRIPTION"},
      {9, "$NAME $MODULE $INTVALUE $ENTERPRISE $REFERENCE $DESCRIPTION $VARIABLES_FULL[$CRLF]"},
      {12, "$NAME $MODULE $BASESYNTAX_ALL[$CRLF] $SYNTAX_ALL[$CRLF]"},
  };
  std::vector<atlas::CCustomMIBRepTemplate> templates(std::size(formats));
  for (size_t i = 0; i < templates.size(); ++i) {
    templates[i].m_nNodeType = formats[i].first;
    templates[i].m_strFormat = formats[i].second;
    templates[i].m_bAutoNewLine = 1;
  }
  return templates;
}

double CustomReportsInProcess() {
  const Corpus &corpus = TheCorpus();
  static const std::vector<atlas::CCustomMIBRepTemplate> templates = Templates();
  std::vector<const atlas::CCustomMIBRepTemplate *> list;
  // The list holds bare pointers into the static vector, which must therefore not be resized or
  // destroyed while the generator uses them.
  for (const auto &t : templates) list.push_back(&t);
  // The clock starts after the corpus and the templates exist, so the first pass is not charged
  // for copying and compiling.
  const auto start = std::chrono::steady_clock::now();
  atlas::CSmidb2CustomRep generator;
  for (const fs::path &database : corpus.databases) {
    std::string text;
    // One module that fails ends the pass with -1 in place of a time, so a partial pass is never
    // reported as a fast one.
    if (!generator.ExportModule(database.string(), list, text, "", 1)) return -1;
    // The temporary stream closes at the end of the statement, so writing the report counts in the
    // measured time. Each pass overwrites the reports of the one before.
    std::ofstream(corpus.root / "reports" / (database.stem().string() + ".txt"), std::ios::binary) << text;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double SmidumpCorpus(const std::string &smidump) {
  const Corpus &corpus = TheCorpus();
  double wall = 0;
  for (const fs::path &source : corpus.sources) {
    // With -k smidump goes on after serious parse errors. Every run is given the same dump.txt, so
    // the dumps do not pile up.
    kxbench::ProcessCost cost = kxbench::RunProcess({smidump, "-k", "-f", "smiv2", source.string()},
                                                    (corpus.root / "dump.txt").string());
    if (cost.wall <= 0) return -1;
    // Only the wall times of the processes are summed; the loop's own work between them is left
    // out.
    wall += cost.wall;
  }
  return wall;
}

void BM_CorpusCustomReport(benchmark::State &state) {
  const std::string smidump = kxbench::FindProgram("smidump");
  if (smidump.empty()) {
    state.SkipWithError("smidump (libsmi) is not installed");
    return;
  }
  state.SetLabel("custom reports in one process vs smidump -f smiv2 per module");
  kxbench::PairedRatio ratio("corpus custom report", "ms", 1000);
  for (auto _ : state) {
    (void)kxbench::Alternate(
        kxbench::Pairs(5), ratio, [] { return CustomReportsInProcess(); },
        [&] { return SmidumpCorpus(smidump); });
  }
  ratio.Report(state);
  ratio.Remember();
}
// A single iteration is enough, since it already holds all the alternating pairs.
BENCHMARK(BM_CorpusCustomReport)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  const int status = kxbench::RunWithSummary(argc, argv);
  std::error_code ignored;
  // The folder goes only after the benchmarks have run, as they read from it. The error_code
  // overload keeps a failed removal from throwing, so the benchmark status is still returned.
  if (!TheCorpus().root.empty()) fs::remove_all(TheCorpus().root, ignored);
  return status;
}
