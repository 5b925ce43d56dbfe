// Opening the tree control benchmark's generated module of 20,000 objects
// (100 OBJECT IDENTIFIER nodes of 199 scalars each) compiled by anvil:
//   BM_ToolOpenVsSave   forgetool open of its database against forgetool
//                       save of the registered module, alternating in the
//                       same run; counters open_s and save_s (medians) and
//                       within_budget 1 when open_s <= save_s + 0.5;
//   BM_ToolOpenSourceVsAnvil forgetool open of the module's source (compiled
//                       by anvil, then imported and saved), forgetool open of
//                       its compiled database (imported and saved) and anvil
//                       compiling the source alone, in turns; counters
//                       open_source_s, open_database_s, anvil_s (medians),
//                       source_over_database_s (what starting from the source
//                       adds) and within_budget 1 when that is at most
//                       anvil_s + 0.5;
//   BM_ToolOpenVsPeers  forgetool open of a corpus module (RFC1213-MIB), whole
//                       processes in turns with libsmi: from its compiled
//                       database against smidump -f smiv2 of its source
//                       (counter ratio, the goal: at most 3), and from its
//                       source against smilint of the source plus one anvil
//                       compile of it (counter source_ratio, the goal: at
//                       most 3); medians of the pairs' ratios;
//   BM_OpenInProgram    the program's own open of the database, from the
//                       event loop until the tree shows the module; counters
//                       seconds and longest_stall_ms (the longest wait
//                       between two ticks of a zero-interval timer, in
//                       whichever event loop turns; the goal: at most 100 ms);
//   BM_ImportWithoutView the same database imported into a document that no
//                       view shows: the share of the open that the import
//                       itself takes (counter seconds).
//
// BM_ToolOpenVsPeers measured (release build, 15 pairs each): from the
// database 72.6 ms against smidump's 4.1 ms (17.8) before, 57.6 ms against
// 3.8 ms (15.5) after; from the source 278.8 ms against smilint + anvil's
// 7.9 ms (34.5) before, 63.0 ms against 6.8 ms (9.6) after. The compiler
// run's worker looked for the compiler's end every 200 ms; it now wakes on
// it. What is left is the start of a windowed program: a minimal offscreen
// Qt program showing a QMainWindow alone takes 24 ms here.
//
// forgetool open then left the windowed program's start behind: the open
// road runs without Qt, the main frame or the document/view machinery, and
// the XML library loads on a thread of its own while the module loads and
// imports (or while anvil compiles). Release build, pinned to two free
// cores (taskset -c 12,13), load average about 5, 15 pairs each: from the
// database 64.5 ms against smidump's 5.1 ms (13.4) before, 27.4 ms against
// 4.2 ms (6.1) after; from the source 68.9 ms against smilint + anvil's
// 7.4 ms (9.1) before, 36.3 ms against 8.6 ms (4.0) after. What is left is
// the XML library: the save writes through libquill.so over the system's
// Xerces-C, which brings libcurl, GnuTLS, Kerberos, LDAP and ICU, about 40
// libraries; loading them takes 16 ms and starting the parser 4 ms here,
// more than smidump's whole run.
// The load on its thread was also made serial with the main thread's work:
// the thread that takes the compiler's records started while the library
// loaded, and a thread's start waits for a library load in progress (the
// loader's lock). It now starts before the load: the main thread's open
// then runs beside the load. Quiet machine, 15 pairs: 23.6 ms against
// smidump's 3.7 (6.5), from the source 25.6 against 6.2 (4.1). What the
// main thread does after the load (the document built in Xerces's DOM and
// serialized, about 15 ms of profile time, a quarter of it the library's
// own dynamic casts) follows the load (about 15 ms, two thirds of it
// mapping and binding the libraries).
//
// The save now writes the document's text itself (the XML library's own
// serialisation, byte for byte; tests compare the two), so the open road
// never loads the XML library. Same machine, 31 pairs, two runs: 5.7 ms
// against smidump's 4.9 (1.15 to 1.19), from the source 10.0 to 11.3 ms
// against smilint + anvil's 7.9 to 8.7 (1.26 to 1.32).
//
//   bench_forge_open [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "forgefiles/ModuleImport.h"
#include "forgemodel/Questions.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "peer_compare.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kObjects = 20000;

// The same module as the tree control's benchmark.
std::string LargeModule() {
  std::string m =
      "BENCH-LARGE-MIB DEFINITIONS ::= BEGIN\nIMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, "
      "enterprises FROM SNMPv2-SMI;\n";
  m += "benchLarge MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"bench\" CONTACT-INFO "
       "\"bench\" DESCRIPTION \"Generated.\" ::= { enterprises 32473 900 }\n";
  int made = 0;
  for (int g = 1; made < kObjects; ++g) {
    const std::string group = "benchGroup" + std::to_string(g);
    m += group + " OBJECT IDENTIFIER ::= { benchLarge " + std::to_string(g) + " }\n";
    ++made;
    for (int i = 1; i <= 199 && made < kObjects; ++i, ++made) {
      m += "benchScalar" + std::to_string(g) + "x" + std::to_string(i) +
           " OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION \"A value of the "
           "generated module.\" ::= { " +
           group + " " + std::to_string(i) + " }\n";
    }
  }
  return m + "END\n";
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Folders of the benchmark's own (settings, registry, databases), removed at
// the end; the module and the corpus compiled and registered there.
struct Setup {
  fs::path root, bin, database;
  bool ok = false;
};

const Setup &Prepare() {
  static Setup s = [] {
    Setup s;
    std::string pattern = (fs::temp_directory_path() / "bench-forge-open-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return s;
    s.root = pattern;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Prepare().root, ignored);
    });
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "HOME"}) {
      fs::create_directories(s.root / name);
      fs::permissions(s.root / name, fs::perms::owner_all);
      setenv(name, (s.root / name).c_str(), 1);
    }
    s.bin = fs::read_symlink("/proc/self/exe").parent_path();
    kxtest::CopyMibCorpus(s.root / "src");
    std::ofstream(s.root / "src" / "BENCH-LARGE-MIB.mib") << LargeModule();
    (void)kxtest::CompileWithAnvil((s.bin / "anvil").string(), s.root / "src", s.root / "db");
    s.database = s.root / "db" / "BENCH-LARGE-MIB.smidb";
    s.ok = fs::exists(s.database);
    return s;
  }();
  return s;
}

void BM_ToolOpenVsSave(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the module did not compile");
  const std::string tool = (s.bin / "forgetool").string();
  std::vector<double> opens, saves;
  for (auto _ : state) {
    auto start = Clock::now();
    kxtest::ProgramOutput open = kxtest::RunProgram({tool, "open", s.database.string(), (s.root / "open.frgx").string()});
    const double openSeconds = Seconds(start);
    start = Clock::now();
    kxtest::ProgramOutput save = kxtest::RunProgram({tool, "save", "BENCH-LARGE-MIB", (s.root / "save.frgx").string()});
    const double saveSeconds = Seconds(start);
    if (open.exitCode != 0 || save.exitCode != 0) return state.SkipWithError((open.text + save.text).c_str());
    opens.push_back(openSeconds);
    saves.push_back(saveSeconds);
    state.SetIterationTime(openSeconds);
  }
  const double open = MedianOf(opens), save = MedianOf(saves);
  state.counters["open_s"] = open;
  state.counters["save_s"] = save;
  state.counters["within_budget"] = open <= save + 0.5 ? 1 : 0;
}
BENCHMARK(BM_ToolOpenVsSave)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ToolOpenSourceVsAnvil(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the module did not compile");
  const std::string tool = (s.bin / "forgetool").string(), anvil = (s.bin / "anvil").string();
  const fs::path source = s.root / "src" / "BENCH-LARGE-MIB.mib", scratch = s.root / "alone.smidb";
  std::vector<double> sources, databases, compiles, extras;
  for (auto _ : state) {
    auto start = Clock::now();
    kxtest::ProgramOutput open = kxtest::RunProgram({tool, "open", source.string(), (s.root / "source.frgx").string()});
    const double sourceSeconds = Seconds(start);
    start = Clock::now();
    kxtest::ProgramOutput database =
        kxtest::RunProgram({tool, "open", s.database.string(), (s.root / "database.frgx").string()});
    const double databaseSeconds = Seconds(start);
    std::error_code ignored;
    fs::remove(scratch, ignored);
    start = Clock::now();
    // Imports resolved through the registered modules, as the program's compiler run asks.
    kxtest::ProgramOutput compile = kxtest::RunProgram({anvil, "-rr", source.string(), "-sc" + scratch.string(), "-ok"});
    const double compileSeconds = Seconds(start);
    if (open.exitCode != 0 || database.exitCode != 0 || !fs::exists(scratch))
      return state.SkipWithError((open.text + database.text + compile.text).c_str());
    sources.push_back(sourceSeconds);
    databases.push_back(databaseSeconds);
    compiles.push_back(compileSeconds);
    extras.push_back(sourceSeconds - databaseSeconds);
    state.SetIterationTime(sourceSeconds);
  }
  const double compile = MedianOf(compiles), extra = MedianOf(extras);
  state.counters["open_source_s"] = MedianOf(sources);
  state.counters["open_database_s"] = MedianOf(databases);
  state.counters["anvil_s"] = compile;
  state.counters["source_over_database_s"] = extra;
  state.counters["within_budget"] = extra <= compile + 0.5 ? 1 : 0;
}
BENCHMARK(BM_ToolOpenSourceVsAnvil)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The corpus folders, for libsmi's search path.
std::string CorpusSmiPath(const fs::path &first) {
  std::string path = first.string();
  for (const std::string &folder : kxtest::MibCorpusFolders()) path += ":" + folder;
  return path;
}

// The wall seconds of one whole run, negative when it failed (exit status
// above highestStatus).
double RunSeconds(const std::vector<std::string> &args, int highestStatus = 0) {
  const kxbench::ProcessCost cost = kxbench::RunProcess(args);
  return cost.exitCode >= 0 && cost.exitCode <= highestStatus ? cost.wall : -1;
}

void BM_ToolOpenVsPeers(benchmark::State &state) {
  const Setup &s = Prepare();
  const std::string smidump = kxbench::FindProgram("smidump"), smilint = kxbench::FindProgram("smilint");
  if (smidump.empty() || smilint.empty()) return state.SkipWithError("libsmi's smidump and smilint are not installed");
  const fs::path source = s.root / "src" / "RFC1213-MIB.mib", database = s.root / "db" / "RFC1213-MIB.smidb";
  if (!s.ok || !fs::exists(database)) return state.SkipWithError("the corpus did not compile");
  setenv("SMIPATH", CorpusSmiPath(s.root / "src").c_str(), 1);
  const std::string tool = (s.bin / "forgetool").string(), anvil = (s.bin / "anvil").string();
  const std::string frgx = (s.root / "peers.frgx").string(), scratch = (s.root / "peers.smidb").string();
  kxbench::PairedRatio fromDatabase("forgetool open of RFC1213-MIB.smidb against smidump -f smiv2", "ms", 1e3);
  kxbench::PairedRatio fromSource("forgetool open of RFC1213-MIB.mib against smilint + anvil", "ms", 1e3);
  for (auto _ : state) {
    (void)kxbench::Alternate(
        kxbench::Pairs(15), fromDatabase, [&] { return RunSeconds({tool, "open", database.string(), frgx}); },
        [&] { return RunSeconds({smidump, "-k", "-f", "smiv2", source.string()}); });
    (void)kxbench::Alternate(
        kxbench::Pairs(15), fromSource, [&] { return RunSeconds({tool, "open", source.string(), frgx}); },
        [&] {
          // smilint reports its warnings with status 1 or more; anvil's
          // successful compile exits with 1.
          const double lint = RunSeconds({smilint, source.string()}, 255);
          std::error_code ignored;
          fs::remove(scratch, ignored);
          const double compile = RunSeconds({anvil, "-rr", source.string(), "-sc" + scratch, "-ok"}, 1);
          return lint < 0 || compile < 0 || !fs::exists(scratch) ? -1 : lint + compile;
        });
    state.SetIterationTime(fromDatabase.Ours().median);
  }
  fromDatabase.Report(state);
  fromSource.Report(state, "source_");
  fromDatabase.Remember();
  fromSource.Remember();
  state.counters["within_budget"] =
      fromDatabase.Pairs() > 0 && fromSource.Pairs() > 0 && fromDatabase.Ratio().median <= 3 &&
              fromSource.Ratio().median <= 3
          ? 1
          : 0;
}
BENCHMARK(BM_ToolOpenVsPeers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenInProgram(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the module did not compile");
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS)
    return state.SkipWithError("no engine");
  // Questions of the model are answered and kept; any other window that
  // waits for an answer is closed and named in the error.
  static forge::PolicyQuestions questions;
  forge::shell::MessageBoxQuestions::SetAnswerer(&questions);
  static auto *app = new forge::shell::CForgeApp;
  // No modal new-module wizard once the splash closes.
  static const bool noWizard =
      app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0);
  (void)noWizard;
  static forge::shell::CMainFrame *frame = app->InitInstance();
  app->SetSkipNextNew(false);
  // The program shown and idle before the open.
  QApplication::processEvents();
  double longest = 0, seconds = 0;
  for (auto _ : state) {
    forge::shell::ForgeDocument *opened = nullptr;
    bool done = false;
    const auto start = Clock::now();
    QTimer::singleShot(0, [&] {
      opened = dynamic_cast<forge::shell::ForgeDocument *>(
          app->OpenDocumentFile(QString::fromStdString(s.database.string())));
      // The tree shows once the view's first fill has run.
      QTimer::singleShot(0, [&] { done = true; });
    });
    std::string modal;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&modal] {
      if (QWidget *box = QApplication::activeModalWidget()) {
        modal = box->metaObject()->className() + std::string(" ") + box->windowTitle().toStdString();
        box->close();
      }
    });
    watchdog.start(1000);
    // The open may turn the event loop itself: a timer ticking at every turn
    // sees the longest wait, wherever the loop turns.
    auto tick = Clock::now();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      longest = std::max(longest, Seconds(tick));
      tick = Clock::now();
    });
    ticker.start(0);
    while (!done) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ticker.stop();
    seconds = std::max(seconds, Seconds(start));
    if (!modal.empty()) return state.SkipWithError(("a window waited for an answer: " + modal).c_str());
    if (!questions.Asked().empty()) return state.SkipWithError(questions.Asked().front().text.c_str());
    if (opened == nullptr) return state.SkipWithError("the database did not open");
    state.PauseTiming();
    for (kx::docview::Document *doc : app->AllDocuments()) doc->SetModifiedFlag(false);
    frame->CloseAllChildren(false);
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["seconds"] = seconds;
  state.counters["longest_stall_ms"] = longest * 1000;
  state.counters["within_budget"] = longest <= 0.1 ? 1 : 0;
  SnmpCleanup();
}
BENCHMARK(BM_OpenInProgram)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportWithoutView(benchmark::State &state) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the module did not compile");
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS)
    return state.SkipWithError("no engine");
  const std::string load = "SmiFile:" + s.database.string();
  if (!VltLoadModule(load.c_str())) return state.SkipWithError("the database did not load");
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    forge::PolicyQuestions questions;
    forge::CForgeDoc doc(&questions);
    forge::ModuleImporter importer(doc);
    if (importer.ImportModule(load) != 1) return state.SkipWithError("the import failed");
    seconds = std::max(seconds, Seconds(start));
  }
  VltUnloadModule(load.c_str());
  state.counters["seconds"] = seconds;
  SnmpCleanup();
}
BENCHMARK(BM_ImportWithoutView)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
