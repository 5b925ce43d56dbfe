// Atlas's batch export against libsmi's smidump: every module of the
// real-module corpus exported by one process each, the two programs in turns
// (atlas, smidump, atlas, ...), the median of 5 pairs of whole-corpus wall
// times (counter ratio; below 1: atlas is faster). Each format is set beside
// smidump's nearest output once its exporter is part of the build: XML, MOSY
// and XML Schema beside smidump's output of the same format, the SMI text,
// HTML and Dynamic HTML exports beside smidump's SMI text of the same
// version (-f smiv1 for SMIv1 modules, -f smiv2 for the others), the YANG
// export beside smidump -f yang; a format
// whose exporter is not yet refuses at once and is set beside smidump's
// cheapest output (identifiers), which measures what a script pays for
// starting the program. A last pair sets the YANG translation of the whole
// corpus in one process beside smidump -f yang run once per module, and the
// PDF export of the whole corpus in one process beside smidump's SMI text.
// The MIB tree of every corpus module, loaded and written by the tree
// export in one process, is set beside smidump -u -f tree of all of them.
// The same formats once more with the start-up of a process charged to
// neither side: the batch export of every corpus module run in this process
// (the command line's own road, module by module, files written) beside one
// smidump process given all the sources (SMIv1 and SMIv2 sources in one
// process each for the SMI text).
//
//   bench_atlas_batch [benchmark flags]
//
// Where the in-process road spends its time (perf with DWARF call graphs
// and callgrind over the whole corpus, files on tmpfs): the exporters' own
// work, loading the module from its database (Vault) and writing the files.
// Since the XML Schema exporter answers its type look-ups once per export
// from one walk of each enumeration and writes its parts in place, the
// HTML marker reads the text in place with a hash index of the anchors and
// appends its spans and escaped runs directly, and the XML escaping and
// CDATA sections copy runs of plain text, the instructions of one pass over
// the corpus (callgrind, user space) went from 210 to 96 million for HTML,
// 234 to 117 for Dynamic HTML, 63 to 45 for XML and 73 to 47 for XML
// Schema (text 44 and MOSY 16, unchanged); CPU per pass on tmpfs (min of
// 15): HTML 30.4 to 19.5 ms, Dynamic HTML 37.4 to 25.2, XML 10.9 to 9.3,
// XML Schema 18.3 to 15.6. Three alternated runs of the previous and the
// new binary, load average 13 to 18 on 8 cores: median ratio to smidump
// Dynamic HTML 2.12, 1.65, 1.57 before against 0.66, 0.97, 1.22 after; XML
// Schema 0.70, 0.86, 1.30 against 0.52, 0.73, 0.46; HTML 0.68, 0.48, 0.44
// against 0.21, 0.46, 0.36; XML, MOSY and text inside the noise. Two more
// rounds at load 9 to 10 after the last changes: Dynamic HTML 1.10, 1.79
// before against 2.17, 1.81 after, XML Schema 0.93, 0.87 against 1.10,
// 0.48, HTML 0.71, 0.75 against 0.60, 0.45, text 0.45, 0.45 against 0.18,
// 0.28: the wall time of this road is mostly the files' writes, whose
// waits vary from run to run more than the exporters' CPU. What is
// left: each written file costs a scan of the output folder for stale
// temporaries and a rename over the old file, which on the test machine's
// ext4 (discard) waits for the old file's blocks to be freed; Dynamic HTML
// writes four files a module, smidump one stream for all. One process per
// module: an atlas run that exports nothing costs as much as a trivial C++
// program linked with the same three shared libraries (about 155 page
// faults, 10 to 14 ms CPU here), which is about a whole smidump run; two
// runs after the changes at load 16 to 18 gave XML 1.31 and 1.12, Dynamic
// HTML 1.13 and 1.50, XML Schema 1.00 and 1.43 times smidump.
// Later, with the file writes as they were: the HTML marker copies plain
// runs and whole words at once and tells most words from the anchors by
// first byte and length before hashing; the text export, the HTML anchors and
// tree page, and the XML and XML Schema exports read the tree and the
// module's trap, convention and type entries once per export; indented
// description lines are appended in place; the XML escaping, CDATA sections
// and tree script strings find their plain runs through byte tables; the
// corpus is compiled before the first in-process pass, outside its counts.
// Instructions of one in-process pass over the corpus (callgrind, user
// space) before and after: text 40.7 and 27.0 million, HTML 87.6 and 54.7,
// Dynamic HTML 106.8 and 64.5, XML 43.7 and 30.7, XML Schema 46.2 and 34.6,
// MOSY 15.8 and 15.8. Two alternated runs of the previous and the new
// binary at load 5 to 7 on 8 cores, median ratio to smidump before against
// after: text 0.28, 0.38 against 0.39, 0.36; HTML 0.49, 0.59 against 0.48,
// 0.52; Dynamic HTML 0.94, 1.16 against 0.91, 1.01; XML 0.63, 0.57 against
// 0.51, 0.55; XML Schema 0.84, 0.93 against 0.79, 0.80; MOSY 0.30, 0.45
// against 0.37, 0.47 (our wall per pass, HTML 27.6, 24.1 against 19.5, 20.4
// ms; Dynamic HTML 47.9, 47.3 against 38.5, 42.2 ms). What is left of the
// CPU is mostly the database's reads (every string item copied through a
// 2048-byte buffer, a lock per call); of the wall time, the files' writes:
// Dynamic HTML writes four files a module.
// Then the writes: an export file replaces the old one by exchanging the two
// names and removing the old file (a rename over it made ext4 allocate and
// start writing the new file's blocks at once, a VM exit per file here), the
// output folder is read for stale temporaries once per process instead of
// once per file, and texts are read through a 256-byte first buffer. Three
// alternated runs of the previous and the new platform library, same
// binary, load 4 to 7, median ratio to smidump before against after: XML
// 0.54, 0.55, 0.60 against 0.35, 0.22, 0.38; HTML 0.50, 0.55, 0.52 against
// 0.30, 0.23, 0.37; Dynamic HTML 0.90, 1.07, 1.04 against 0.46, 0.39, 0.38
// (our wall per pass 37.7, 38.5, 49.1 against 16.4, 18.2, 16.9 ms); XML
// Schema 0.84, 0.83, 0.87 against 0.45, 0.37, 0.34. One process per module
// stays near smidump's time: a C++ program linked with the three shared
// libraries the batch export needs, doing nothing, already costs about 4.5
// ms of CPU (7 ms wall) against smidump's 7 to 8 ms for a whole export, so
// half of smidump's time is below the floor of starting the program.
// On a quiet machine (load average below 3), in process, 5 pairs: XML
// 0.33, MOSY 0.23, text 0.19, HTML 0.31 to 0.47, Dynamic HTML 0.51 to 0.54
// (three runs; 17 to 19.6 ms a pass against smidump's 34 to 36 ms), XML
// Schema 0.38, the MIB tree 0.16. smidump's process starts are quicker on
// a quiet machine than at the loads above, which is where Dynamic HTML's
// ratio rose from 0.38 to 0.46; its four files a module and its CPU (64.5
// M instructions a pass) are what is left.
// Then the writes once more: an atomic write swaps the old file out without
// looking at it first (a folder swapped in by mistake cannot be unlinked and
// is swapped back), and the process id and the program's folder are read
// once a process, not once a file; a Dynamic HTML pass makes about 400
// system calls fewer (of about 2,070: the output folder's state is still
// read before and after each file, and each module's registration is read
// and the folder checked for unfinished saves). The system calls were 41 %
// of a pass (perf, in process), mostly creating, replacing and removing the
// files. One CPU of this machine (the one that takes the virtual machine's
// interrupts) runs a pass 45 % slower than the others (19.5 against 13.5
// ms), which is most of the spread between runs. Pinned to another CPU, 5
// alternated processes of 20 passes each, previous and new platform library:
// 14.55 against 13.7 ms a pass. The benchmark, quiet machine (smidump 35 ms):
// Dynamic HTML 0.45, 0.48, 0.43; previous and new library alternated while
// smidump took 45 to 50 ms: 0.52, 0.49 before against 0.35, 0.34 after.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "atlasbatch/BatchExport.h"
#include "atlashtml/Smidb2Html.h"
#include "atlasmosy/Smidb2Mosy.h"
#include "atlaspdf/PdfWriter.h"
#include "atlaspdf/Smidb2Pdf.h"
#include "atlassmi/Smidb2Txt.h"
#include "atlastree/TreeExport.h"
#include "atlasxml/Smidb2Xml.h"
#include "atlasxsd/Smidb2Schema.h"
#include "atlasyang/Smidb2Yang.h"
#include "mibhelpers/VaultHlp.h"
#include "peer_compare.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

// The corpus's sources in a scratch folder, compiled and registered there
// (the environment points the suite's folders at it); the module names.
struct Corpus {
  fs::path root;
  std::vector<fs::path> sources;
  std::vector<std::string> modules;
  std::vector<bool> smiV1;  // per source: written in SMIv1
};

// A module written in SMIv1 imports its macros from the SMIv1 modules.
bool IsSmiV1Source(const fs::path &source) {
  std::ifstream file(source, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const char *module : {"RFC1155-SMI", "RFC-1212", "RFC-1215"})
    if (text.find(std::string("FROM ") + module) != std::string::npos) return true;
  return false;
}

const Corpus &TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    c.root = fs::temp_directory_path() / ("atlas-bench-" + std::to_string(getpid()));
    for (const char *variable :
         {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
      setenv(variable, (c.root / variable).c_str(), 1);
    kxtest::CopyMibCorpus(c.root / "src");
    setenv("SMIPATH", (c.root / "src").c_str(), 1);
    (void)kxtest::CompileWithAnvil((ProgramFolder() / "anvil").string(), c.root / "src", c.root / "out");
    for (const auto &entry : fs::directory_iterator(c.root / "src")) {
      c.sources.push_back(entry.path());
      c.modules.push_back(entry.path().stem().string());
      c.smiV1.push_back(IsSmiV1Source(entry.path()));
    }
    fs::create_directories(c.root / "exports");
    return c;
  }();
  return corpus;
}

// Atlas's format, and smidump's format to set beside it ("smi": the SMI text
// of the module's own version).
struct Format {
  const char *atlas;
  const char *smidump;
};
constexpr Format kFormats[] = {{"xml", "xml"}, {"mosy", "mosy"}, {"yang", "yang"}, {"txt", "smi"},
                               {"html", "smi"}, {"dhtml", "smi"}, {"xsd", "xsd"}};

double AtlasCorpus(const char *format) {
  const Corpus &corpus = TheCorpus();
  double wall = 0;
  for (const std::string &module : corpus.modules) {
    kxbench::ProcessCost cost =
        kxbench::RunProcess({(ProgramFolder() / "atlas").string(), "-m:" + module,
                             std::string("-e:") + format, "-o:" + (corpus.root / "exports").string()});
    if (cost.wall <= 0) return -1;
    wall += cost.wall;
  }
  return wall;
}

double SmidumpCorpus(const std::string &smidump, const char *format) {
  const Corpus &corpus = TheCorpus();
  double wall = 0;
  for (size_t i = 0; i < corpus.sources.size(); ++i) {
    const std::string chosen =
        std::string(format) == "smi" ? (corpus.smiV1[i] ? "smiv1" : "smiv2") : std::string(format);
    kxbench::ProcessCost cost = kxbench::RunProcess({smidump, "-k", "-f", chosen, corpus.sources[i].string()},
                                                    (corpus.root / "dump.txt").string());
    if (cost.wall <= 0) return -1;
    wall += cost.wall;
  }
  return wall;
}

void BM_CorpusExport(benchmark::State &state) {
  const Format &format = kFormats[state.range(0)];
  const std::string smidump = kxbench::FindProgram("smidump");
  if (smidump.empty()) {
    state.SkipWithError("smidump (libsmi) is not installed");
    return;
  }
  state.SetLabel(std::string(format.atlas) + " vs smidump -f " +
                 (std::string(format.smidump) == "smi" ? "smiv1/smiv2" : format.smidump));
  kxbench::PairedRatio ratio(std::string("corpus export ") + format.atlas, "ms", 1000);
  for (auto _ : state) {
    (void)kxbench::Alternate(
        kxbench::Pairs(5), ratio, [&] { return AtlasCorpus(format.atlas); },
        [&] { return SmidumpCorpus(smidump, format.smidump); });
  }
  ratio.Report(state);
  ratio.Remember();
}
BENCHMARK(BM_CorpusExport)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every corpus module through the batch export's road in this process:
// the command line parsed, the module loaded, exported, written, unloaded.
double AtlasCorpusInProcess(const char *format) {
  static const bool installed = [] {
    atlas::InstallSmiTextExporter();
    atlas::InstallHtmlExporters();
    atlas::InstallXmlExporter();
    atlas::InstallMosyExporter();
    atlas::InstallSchemaExporter();
    return true;
  }();
  (void)installed;
  const Corpus &corpus = TheCorpus();
  const std::string folder = "-o:" + (corpus.root / "exports").string();
  const auto start = std::chrono::steady_clock::now();
  for (const std::string &module : corpus.modules) {
    const atlas::CAtlasCommandLineInfo info =
        atlas::ParseAtlasCommandLine({"-m:" + module, std::string("-e:") + format, folder});
    (void)atlas::RunBatch(info);  // a source anvil did not compile fails alike on every run
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// smidump given every source at once: one process per format (two for the
// SMI text: the SMIv1 sources and the SMIv2 sources).
double SmidumpCorpusOneProcess(const std::string &smidump, const char *format) {
  const Corpus &corpus = TheCorpus();
  double wall = 0;
  for (int version = 1; version <= 2; ++version) {
    const bool smi = std::string(format) == "smi";
    if (!smi && version == 2) break;
    std::vector<std::string> args = {smidump, "-k", "-f", smi ? (version == 1 ? "smiv1" : "smiv2") : format};
    for (size_t i = 0; i < corpus.sources.size(); ++i)
      if (!smi || corpus.smiV1[i] == (version == 1)) args.push_back(corpus.sources[i].string());
    const kxbench::ProcessCost cost = kxbench::RunProcess(args, (corpus.root / "dump.txt").string());
    if (cost.wall <= 0) return -1;
    wall += cost.wall;
  }
  return wall;
}

void BM_CorpusExportInProcess(benchmark::State &state) {
  const Format &format = kFormats[state.range(0)];
  const std::string smidump = kxbench::FindProgram("smidump");
  if (smidump.empty()) {
    state.SkipWithError("smidump (libsmi) is not installed");
    return;
  }
  (void)TheCorpus();  // compiled before the first pass, outside its time and instruction counts
  state.SetLabel(std::string(format.atlas) + " in one process vs one smidump -f " +
                 (std::string(format.smidump) == "smi" ? "smiv1/smiv2" : format.smidump) + " of all sources");
  kxbench::PairedRatio ratio(std::string("corpus export in process ") + format.atlas, "ms", 1000);
  for (auto _ : state) {
    (void)kxbench::Alternate(
        kxbench::Pairs(5), ratio, [&] { return AtlasCorpusInProcess(format.atlas); },
        [&] { return SmidumpCorpusOneProcess(smidump, format.smidump); });
  }
  ratio.Report(state);
  ratio.Remember();
}
// xml, mosy, txt, html, dhtml and xsd (YANG has its own pair below).
BENCHMARK(BM_CorpusExportInProcess)->Arg(0)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Iterations(1)->Unit(
    benchmark::kMillisecond);

// The YANG translation of every corpus module in one process (loaded,
// translated, written and unloaded per module) beside smidump -f yang run
// once per module.
double YangInProcess() {
  const Corpus &corpus = TheCorpus();
  const auto start = std::chrono::steady_clock::now();
  for (const std::string &module : corpus.modules) {
    CSmidb2Yang translator;
    if (!translator.LoadModule(module, true)) continue;  // a source anvil did not compile
    if (translator.TranslateModule())
      (void)translator.WriteModule((corpus.root / "exports" / (module + ".yang")).string());
    translator.UnloadModule(translator.LoadName());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CorpusYangInProcess(benchmark::State &state) {
  const std::string smidump = kxbench::FindProgram("smidump");
  if (smidump.empty()) {
    state.SkipWithError("smidump (libsmi) is not installed");
    return;
  }
  state.SetLabel("yang in one process vs smidump -f yang per module");
  kxbench::PairedRatio ratio("corpus yang in process", "ms", 1000);
  for (auto _ : state) {
    (void)kxbench::Alternate(
        kxbench::Pairs(5), ratio, [] { return YangInProcess(); },
        [&] { return SmidumpCorpus(smidump, "yang"); });
  }
  ratio.Report(state);
  ratio.Remember();
}
BENCHMARK(BM_CorpusYangInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

// The PDF export of every corpus module in one process (each document
// written to its file) beside smidump's SMI text run once per module.
double PdfInProcess() {
  const Corpus &corpus = TheCorpus();
  const auto start = std::chrono::steady_clock::now();
  CSmidb2Pdf exporter;
  for (const std::string &module : corpus.modules) {
    char *document = nullptr;
    unsigned length = 0;
    if (!exporter.Export(module, &document, &length, "", 0)) continue;  // a source anvil did not compile
    std::ofstream(corpus.root / "exports" / (module + ".pdf"), std::ios::binary).write(document, length);
    PdfFreeBuffer(&document);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CorpusPdfInProcess(benchmark::State &state) {
  const std::string smidump = kxbench::FindProgram("smidump");
  if (smidump.empty()) {
    state.SkipWithError("smidump (libsmi) is not installed");
    return;
  }
  state.SetLabel("pdf in one process vs smidump -f smiv1/smiv2 per module");
  kxbench::PairedRatio ratio("corpus pdf in process", "ms", 1000);
  for (auto _ : state) {
    (void)kxbench::Alternate(
        kxbench::Pairs(5), ratio, [] { return PdfInProcess(); }, [&] { return SmidumpCorpus(smidump, "smi"); });
  }
  ratio.Report(state);
  ratio.Remember();
}
BENCHMARK(BM_CorpusPdfInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tree export's default line of every construct.
double MibTreeInProcess() {
  const Corpus &corpus = TheCorpus();
  const auto start = std::chrono::steady_clock::now();
  CTreeExportWriter writer;
  for (int construct = 0; construct < atlas::kTreeConstructCount; ++construct)
    writer.SetTemplate(construct, "$NAME [$LASTOIDN]");
  for (const std::string &module : corpus.modules) (void)writer.AddModule(module);  // a source anvil did not compile
  if (!writer.Build() || !writer.SaveToFile((corpus.root / "exports" / "tree.txt").string())) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double SmidumpTree(const std::string &smidump) {
  const Corpus &corpus = TheCorpus();
  std::vector<std::string> args = {smidump, "-k", "-u", "-f", "tree"};
  for (const fs::path &source : corpus.sources) args.push_back(source.string());
  return kxbench::RunProcess(args, (corpus.root / "dump.txt").string()).wall;
}

void BM_CorpusMibTreeInProcess(benchmark::State &state) {
  const std::string smidump = kxbench::FindProgram("smidump");
  if (smidump.empty()) {
    state.SkipWithError("smidump (libsmi) is not installed");
    return;
  }
  state.SetLabel("MIB tree of the corpus in one process vs smidump -u -f tree");
  kxbench::PairedRatio ratio("corpus MIB tree", "ms", 1000);
  for (auto _ : state) {
    (void)kxbench::Alternate(
        kxbench::Pairs(5), ratio, [] { return MibTreeInProcess(); }, [&] { return SmidumpTree(smidump); });
  }
  ratio.Report(state);
  ratio.Remember();
}
BENCHMARK(BM_CorpusMibTreeInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  const int status = kxbench::RunWithSummary(argc, argv);
  std::error_code ignored;
  if (!TheCorpus().root.empty()) fs::remove_all(TheCorpus().root, ignored);
  return status;
}
