// Compile times of the anvil program against libsmi's smilint on the same
// files in the same run, each as a new user runs it (smilint at its default
// level). The two programs run in turns (anvil, smilint, anvil, ...), both
// paying their start-up; every benchmark reports anvil's time as its time,
// and the median of the pairs' ratios anvil / smilint of wall and CPU time
// with their spread (counters ratio*, below 1: anvil is faster):
//   BM_ProcessStart        a run that does no work (anvil -h, smilint -V): the cost of
//                          starting the program, which a compile per file pays each time;
//   BM_CorpusPerFile       each module of erlang-snmp and net-snmp, one process per file;
//   BM_CorpusBatch         the same modules in one batch (-B with the file list -F) and
//                          in one smilint run;
//   BM_GeneratedBatch/N    N generated SMIv2 modules of about 50 objects each, with a
//                          shallow import graph (each imports a root module, and one in
//                          ten modules another one), in one batch; per_module_ms shows
//                          that a batch stays linear;
//   BM_CompileWithRegistered/N  one compile, save and registration of a generated module
//                          with N more modules registered that it does not import;
//   BM_LargeModule/N/K     a module of N sibling nodes (K 0) or of N named numbers (K 1);
//                          smilint only for 10,000 (for 100,000 it takes minutes), so
//                          the 10,000 case is the comparison, and 100,000 against it
//                          shows that anvil's cost grows linearly (per_1000_ms).
//
//   bench_anvil [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peer_compare.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

namespace {

std::string Anvil() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "anvil").string();
}

void WriteText(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The generated modules: GEN-ROOT-MIB, and GEN-MODULE-<n>-MIB for n from 1.
std::string ModuleName(size_t n) {
  std::string number = std::to_string(n);
  return "GEN-MODULE-" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number + "-MIB";
}

std::string Lower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string ObjectType(const std::string &name, const std::string &syntax, const char *access,
                       const std::string &parent, size_t arc, const std::string &extra = "") {
  return name + " OBJECT-TYPE\n    SYNTAX " + syntax + "\n    MAX-ACCESS " + access +
         "\n    STATUS current\n    DESCRIPTION \"The " + name + " object.\"\n" + extra + "    ::= { " +
         parent + " " + std::to_string(arc) + " }\n\n";
}

const char *kRootModule =
    "GEN-ROOT-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-IDENTITY, Integer32, enterprises FROM SNMPv2-SMI\n"
    "        TEXTUAL-CONVENTION FROM SNMPv2-TC;\n\n"
    "genRoot MODULE-IDENTITY\n    LAST-UPDATED \"202401010000Z\"\n    ORGANIZATION \"Korinex\"\n"
    "    CONTACT-INFO \"The Korinex developers\"\n    DESCRIPTION \"The root of the generated modules.\"\n"
    "    REVISION \"202401010000Z\"\n    DESCRIPTION \"First version.\"\n    ::= { enterprises 99990 }\n\n"
    "GenIndex ::= TEXTUAL-CONVENTION\n    DISPLAY-HINT \"d\"\n    STATUS current\n"
    "    DESCRIPTION \"An index.\"\n    SYNTAX Integer32 (1..2147483647)\n\n"
    "GenState ::= TEXTUAL-CONVENTION\n    STATUS current\n    DESCRIPTION \"A state.\"\n"
    "    SYNTAX INTEGER { up(1), down(2), testing(3) }\n\n"
    "genModules OBJECT-IDENTITY\n    STATUS current\n    DESCRIPTION \"Where the modules go.\"\n"
    "    ::= { genRoot 1 }\n\nEND\n";

// Module n: 8 scalars, a table of 20 columns, a table of 10 columns, three
// notifications, two groups and a compliance: 50 definitions.
std::string GeneratedModule(size_t n) {
  const std::string p = "g" + std::to_string(n);
  const bool importsHead = n % 10 != 1 && n > 1;
  const size_t head = (n - 1) / 10 * 10 + 1;
  std::string text = ModuleName(n) + " DEFINITIONS ::= BEGIN\nIMPORTS\n";
  text += "    MODULE-IDENTITY, OBJECT-TYPE, NOTIFICATION-TYPE, Integer32, Unsigned32, Gauge32,\n";
  text += "    Counter32, Counter64, TimeTicks, IpAddress FROM SNMPv2-SMI\n";
  text += "    DisplayString, TruthValue, RowStatus FROM SNMPv2-TC\n";
  text += "    MODULE-COMPLIANCE, OBJECT-GROUP, NOTIFICATION-GROUP FROM SNMPv2-CONF\n";
  text += "    GenIndex, GenState, genModules FROM GEN-ROOT-MIB";
  if (importsHead) text += "\n    g" + std::to_string(head) + "Count FROM " + ModuleName(head);
  text += ";\n\n";
  text += p + "Module MODULE-IDENTITY\n    LAST-UPDATED \"202401010000Z\"\n    ORGANIZATION \"Korinex\"\n";
  text += "    CONTACT-INFO \"The Korinex developers\"\n    DESCRIPTION \"Generated module.\"\n";
  text += "    REVISION \"202401010000Z\"\n    DESCRIPTION \"First version.\"\n";
  text += "    ::= { genModules " + std::to_string(n) + " }\n\n";
  text += p + "Objects OBJECT IDENTIFIER ::= { " + p + "Module 1 }\n";
  text += p + "Notifications OBJECT IDENTIFIER ::= { " + p + "Module 2 }\n";
  text += p + "Events OBJECT IDENTIFIER ::= { " + p + "Notifications 0 }\n";
  text += p + "Conformance OBJECT IDENTIFIER ::= { " + p + "Module 3 }\n\n";
  const char *scalarSyntax[] = {"Integer32 (0..65535)",
                                "DisplayString (SIZE (0..255))",
                                "TimeTicks",
                                "Counter32",
                                "Gauge32",
                                "TruthValue",
                                "GenState",
                                "IpAddress"};
  std::vector<std::string> objects;
  const char *scalarNames[] = {"Count", "Name", "Uptime", "Errors", "Load", "Enabled", "State", "Address"};
  for (size_t i = 0; i < 8; ++i) {
    std::string name = p + scalarNames[i];
    text += ObjectType(name, scalarSyntax[i], i == 5 ? "read-write" : "read-only", p + "Objects", i + 1);
    objects.push_back(name);
  }
  struct Column {
    const char *member, *syntax;
  };
  const Column columns[] = {
      {"GenIndex", "GenIndex"},
      {"DisplayString", "DisplayString (SIZE (0..64))"},
      {"INTEGER", "Integer32 (0..2147483647)"},
      {"Unsigned32", "Unsigned32"},
      {"Counter32", "Counter32"},
      {"Counter64", "Counter64"},
      {"TimeTicks", "TimeTicks"},
      {"IpAddress", "IpAddress"},
      {"TruthValue", "TruthValue"},
      {"GenState", "GenState"},
  };
  auto table = [&](const std::string &stem, size_t arc, size_t width) {
    std::string entryType = stem;
    entryType[0] = static_cast<char>(entryType[0] - 'a' + 'A');
    text += ObjectType(stem + "Table", "SEQUENCE OF " + entryType + "Entry", "not-accessible", p + "Objects",
                       arc);
    text += ObjectType(stem + "Entry", entryType + "Entry", "not-accessible", stem + "Table", 1,
                       "    INDEX { " + stem + "C1 }\n");
    std::string sequence = entryType + "Entry ::= SEQUENCE {\n";
    for (size_t c = 1; c <= width; ++c) {
      const Column &column = columns[(c - 1) % 10];
      std::string name = stem + "C" + std::to_string(c);
      sequence +=
          "    " + name + " " + (c == width ? "RowStatus" : column.member) + (c == width ? "\n" : ",\n");
      std::string syntax = c == width ? "RowStatus" : column.syntax;
      bool counter = syntax.rfind("Counter", 0) == 0;
      text += ObjectType(name, syntax,
                         c == 1    ? "not-accessible"
                         : counter ? "read-only"
                                   : "read-create",
                         stem + "Entry", c);
      if (c > 1) objects.push_back(name);
    }
    text += sequence + "}\n\n";
  };
  table(p + "port", 9, 20);
  table(p + "peer", 10, 10);
  std::vector<std::string> notifications;
  for (size_t i = 1; i <= 3; ++i) {
    std::string name = p + "Event" + std::to_string(i);
    std::string objectsOf = p + "State, " + p + "Count";
    if (importsHead && i == 1) objectsOf += ", g" + std::to_string(head) + "Count";
    text += name + " NOTIFICATION-TYPE\n    OBJECTS { " + objectsOf + " }\n    STATUS current\n";
    text += "    DESCRIPTION \"An event.\"\n    ::= { " + p + "Events " + std::to_string(i) + " }\n\n";
    notifications.push_back(name);
  }
  auto list = [](const std::vector<std::string> &names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
  };
  text += p + "Group OBJECT-GROUP\n    OBJECTS { " + list(objects) + " }\n    STATUS current\n";
  text += "    DESCRIPTION \"The objects.\"\n    ::= { " + p + "Conformance 1 }\n\n";
  text += p + "EventGroup NOTIFICATION-GROUP\n    NOTIFICATIONS { " + list(notifications) + " }\n";
  text += "    STATUS current\n    DESCRIPTION \"The events.\"\n    ::= { " + p + "Conformance 2 }\n\n";
  text += p + "Compliance MODULE-COMPLIANCE\n    STATUS current\n    DESCRIPTION \"Agents.\"\n";
  text += "    MODULE\n        MANDATORY-GROUPS { " + p + "Group, " + p + "EventGroup }\n";
  text += "    ::= { " + p + "Conformance 4 }\n\nEND\n";
  return text;
}

std::string LargeModuleName(size_t count, bool namedNumbers) {
  return (namedNumbers ? "LARGE-ENUM-" : "LARGE-TREE-") + std::to_string(count) + "-MIB";
}

std::string LargeModule(size_t count, bool namedNumbers) {
  std::string text = LargeModuleName(count, namedNumbers);
  text += " DEFINITIONS ::= BEGIN\nIMPORTS OBJECT-TYPE, enterprises FROM SNMPv2-SMI;\n";
  text += "large OBJECT IDENTIFIER ::= { enterprises 99991 }\n";
  if (namedNumbers) {
    text += "largeValue OBJECT-TYPE\n    SYNTAX INTEGER {\n";
    for (size_t i = 1; i <= count; ++i)
      text += "        v" + std::to_string(i) + "(" + std::to_string(i) + "),\n";
    text.resize(text.size() - 2);
    text += "\n    }\n    MAX-ACCESS read-only\n    STATUS current\n    DESCRIPTION \"Many values.\"\n";
    text += "    ::= { large 1 }\n";
  } else {
    for (size_t i = 1; i <= count; ++i)
      text += "node" + std::to_string(i) + " OBJECT IDENTIFIER ::= { large " + std::to_string(i) + " }\n";
  }
  return text + "END\n";
}

// The run's folders: its own shared data folder (the registrations), the
// generated modules and the databases; SMIPATH names every module folder.
struct Setup {
  fs::path root, generated, large, out, registrations;
  std::vector<std::string> corpusFolders, corpusFiles;
  size_t generatedCount = 0;
};

void FillerRegistrations(const Setup &s, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    char name[40];
    snprintf(name, sizeof name, "FILLER-%05zu-MIB", i);
    WriteText(s.registrations / (std::string(name) + ".ini"),
              std::string("\r\n[Module]\r\nModule Identity=") + name + "\r\nRoot OID=1.3.6.1.4.1.99992." +
                  std::to_string(i) + "\r\nDatabase Path=/nowhere/" + name +
                  ".smidb\r\nSource Path=/nowhere/" + Lower(name) + ".mib\r\n\r\n");
  }
}

Setup &Prepared() {
  static Setup s = [] {
    Setup s;
    char templ[] = "/tmp/bench-anvil-XXXXXX";
    s.root = mkdtemp(templ);
    static fs::path removeAtExit = s.root;
    atexit([] {
      std::error_code ignored;
      fs::remove_all(removeAtExit, ignored);
    });
    for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "KORINEX_SHARED_DIR",
                            "KORINEX_MACHINE_DIR", "HOME"}) {
      fs::create_directories(s.root / var);
      setenv(var, (s.root / var).c_str(), 1);
    }
    s.registrations = s.root / "KORINEX_SHARED_DIR" / "SMI Modules" / "Module Registrations";
    s.generated = s.root / "generated";
    s.large = s.root / "large";
    s.out = s.root / "out";
    fs::create_directories(s.out);
    s.corpusFolders = kxtest::MibCorpusFolders();
    for (const auto &dir : s.corpusFolders)
      for (const auto &e : fs::directory_iterator(dir)) {
        std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".mib" || ext == ".txt"))
          s.corpusFiles.push_back(e.path().string());
      }
    s.generatedCount = 1000;
    WriteText(s.generated / "GEN-ROOT-MIB.mib", kRootModule);
    for (size_t n = 1; n <= s.generatedCount; ++n)
      WriteText(s.generated / (ModuleName(n) + ".mib"), GeneratedModule(n));
    for (size_t count : {10000, 100000})
      for (bool namedNumbers : {false, true})
        WriteText(s.large / (LargeModuleName(count, namedNumbers) + ".mib"),
                  LargeModule(count, namedNumbers));
    std::string smipath;
    for (const auto &dir : s.corpusFolders) smipath += dir + ":";
    smipath += s.generated.string() + ":" + s.large.string();
    setenv("SMIPATH", smipath.c_str(), 1);
    // The corpus and the generated modules are registered by their sources.
    for (const auto &dir : s.corpusFolders) {
      std::string pattern = dir + (dir.find("/usr/share") == 0 ? "/*.txt" : "/*.mib");
      kxtest::RunProgram({Anvil(), pattern, "-Lc", "-Rsn"});
    }
    kxtest::RunProgram({Anvil(), (s.generated / "*.mib").string(), "-Lc", "-Rsn"});
    return s;
  }();
  return s;
}

// Anvil's and smilint's runs of one benchmark, in turns.
class Race {
 public:
  explicit Race(const std::string &name)
      : wall_(name + ", wall", "ms", 1e3), cpu_(name + ", CPU", "ms", 1e3) {}

  // One run of each, anvil first; anvil's wall seconds.
  double Pair(const std::vector<std::string> &anvil, const std::vector<std::string> &smilint) {
    const kxbench::ProcessCost a = kxbench::RunProcess(anvil);
    anvil_ += a.wall;
    if (smilint.empty()) return a.wall;
    const kxbench::ProcessCost b = kxbench::RunProcess(smilint);
    Add(a, b);
    return a.wall;
  }
  // Sums of runs of each side taken in turns, as one pair.
  void Add(const kxbench::ProcessCost &anvil, const kxbench::ProcessCost &smilint) {
    wall_.Add(anvil.wall, smilint.wall);
    cpu_.Add(anvil.cpu, smilint.cpu);
  }
  void Report(benchmark::State &state) const {
    state.counters["anvil_s"] = benchmark::Counter(anvil_, benchmark::Counter::kAvgIterations);
    if (wall_.Pairs() == 0) return;
    wall_.Report(state, "wall_");
    cpu_.Report(state, "cpu_");
  }
  [[nodiscard]] double AnvilSeconds() const { return anvil_; }

 private:
  kxbench::PairedRatio wall_, cpu_;
  double anvil_ = 0;
};

// Runs anvil and then smilint (when given) once per iteration; anvil's time is the iteration's.
void RunRace(benchmark::State &state, Race &race, const std::vector<std::string> &anvilArgs,
             const std::vector<std::string> &smilintArgs) {
  for (auto _ : state) state.SetIterationTime(race.Pair(anvilArgs, smilintArgs));
  race.Report(state);
}

const char *const kSmilint = "/usr/bin/smilint";

void BM_ProcessStart(benchmark::State &state) {
  Prepared();
  Race race("start without work");
  RunRace(state, race, {Anvil(), "-h"}, {kSmilint, "-V"});
}
BENCHMARK(BM_ProcessStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_CorpusPerFile(benchmark::State &state) {
  Setup &s = Prepared();
  if (s.corpusFiles.empty()) {
    state.SkipWithError("no MIB sources installed");
    return;
  }
  Race race("corpus, one process per file");
  for (auto _ : state) {
    kxbench::ProcessCost anvil, smilint;
    for (const auto &file : s.corpusFiles) {
      const kxbench::ProcessCost a = kxbench::RunProcess({Anvil(), file, "-Rr"});
      const kxbench::ProcessCost b = kxbench::RunProcess({kSmilint, file});
      anvil.wall += a.wall;
      anvil.cpu += a.cpu;
      smilint.wall += b.wall;
      smilint.cpu += b.cpu;
    }
    race.Add(anvil, smilint);
    state.SetIterationTime(anvil.wall);
  }
  state.counters["files"] = static_cast<double>(s.corpusFiles.size());
  race.Report(state);
}
BENCHMARK(BM_CorpusPerFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CorpusBatch(benchmark::State &state) {
  Setup &s = Prepared();
  if (s.corpusFiles.empty()) {
    state.SkipWithError("no MIB sources installed");
    return;
  }
  fs::path list = s.root / "corpus.list";
  std::string text;
  for (const auto &file : s.corpusFiles) text += file + "\n";
  WriteText(list, text);
  std::vector<std::string> smilint{kSmilint};
  smilint.insert(smilint.end(), s.corpusFiles.begin(), s.corpusFiles.end());
  Race race("corpus in one batch");
  RunRace(state, race, {Anvil(), list.string(), "-B", "-F", "-Rr"}, smilint);
  state.counters["files"] = static_cast<double>(s.corpusFiles.size());
}
BENCHMARK(BM_CorpusBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The first N generated modules (and their root), copied to a folder of their own.
fs::path GeneratedSet(const Setup &s, size_t n) {
  fs::path folder = s.root / ("set-" + std::to_string(n));
  if (fs::exists(folder)) return folder;
  fs::create_directories(folder);
  fs::copy_file(s.generated / "GEN-ROOT-MIB.mib", folder / "GEN-ROOT-MIB.mib");
  for (size_t i = 1; i <= n; ++i)
    fs::copy_file(s.generated / (ModuleName(i) + ".mib"), folder / (ModuleName(i) + ".mib"));
  return folder;
}

void BM_GeneratedBatch(benchmark::State &state) {
  Setup &s = Prepared();
  const size_t n = static_cast<size_t>(state.range(0));
  fs::path folder = GeneratedSet(s, n);
  std::vector<std::string> files;
  for (const auto &e : fs::directory_iterator(folder)) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  std::vector<std::string> smilint{kSmilint};
  smilint.insert(smilint.end(), files.begin(), files.end());
  Race race(std::to_string(n) + " generated modules in one batch");
  RunRace(state, race, {Anvil(), (folder / "*.mib").string(), "-B", "-Rr"}, smilint);
  state.counters["modules"] = static_cast<double>(n);
  state.counters["per_module_ms"] = benchmark::Counter(race.AnvilSeconds() * 1000 / static_cast<double>(n),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GeneratedBatch)
    ->Arg(250)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One compile with save and registration; the registration folder holds the
// corpus, the generated modules and N fillers that nothing imports.
void BM_CompileWithRegistered(benchmark::State &state) {
  Setup &s = Prepared();
  const size_t fillers = static_cast<size_t>(state.range(0));
  std::error_code ignored;
  for (const auto &e : fs::directory_iterator(s.registrations, ignored))
    if (e.path().filename().string().rfind("FILLER-", 0) == 0) fs::remove(e.path(), ignored);
  FillerRegistrations(s, fillers);
  const std::string source = (s.generated / (ModuleName(12) + ".mib")).string();
  const std::string database = "-Sc" + (s.out / "compiled.smidb").string();
  Race race("one compile with " + std::to_string(fillers) + " fillers registered");
  RunRace(state, race, {Anvil(), source, "-Rr", database, "-Rdo"}, {kSmilint, source});
  state.counters["registered"] =
      static_cast<double>(std::distance(fs::directory_iterator(s.registrations), fs::directory_iterator()));
}
BENCHMARK(BM_CompileWithRegistered)
    ->Arg(0)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_LargeModule(benchmark::State &state) {
  Setup &s = Prepared();
  const size_t count = static_cast<size_t>(state.range(0));
  const bool namedNumbers = state.range(1) != 0;
  const std::string source = (s.large / (LargeModuleName(count, namedNumbers) + ".mib")).string();
  const bool withSmilint = count <= 10000;
  std::vector<std::string> smilint;
  if (withSmilint) smilint = {kSmilint, source};
  const std::string label = std::to_string(count) + (namedNumbers ? " named numbers" : " sibling nodes");
  Race race("a module of " + label);
  RunRace(state, race, {Anvil(), source, "-Rr"}, smilint);
  state.SetLabel(label);
  state.counters["per_1000_ms"] = benchmark::Counter(
      race.AnvilSeconds() * 1000 * 1000 / static_cast<double>(count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LargeModule)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char **argv) {
  return kxbench::RunWithSummary(argc, argv);
}
