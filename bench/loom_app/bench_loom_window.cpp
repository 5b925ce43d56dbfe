// Loom's main window under load:
//   BM_CorpusBatchInOutputWindow  a compiler-mode batch over the erlang-snmp
//                                 and net-snmp modules started by the main
//                                 frame and shown in its Output window,
//                                 alternated in one run with the same anvil
//                                 argument vector run alone; counters
//                                 window_s, direct_s, the median
//                                 window_per_direct (the goal: at most 1.2)
//                                 and longest_stall_ms, the longest turn of
//                                 the event loop (the goal: at most 100 ms);
//   BM_CompileModeAgainstAnvil    loom -c FILE as a whole process, from its
//                                 start until the compile's database is in
//                                 its temporary folder, alternated with the
//                                 same two anvil runs (the scan, then the
//                                 compile) alone; counters loom_ms, anvil_ms
//                                 (medians), extra_ms (their difference, the
//                                 goal: at most 60) and ratio (the pairs'
//                                 median);
//   BM_F12Through10000Messages    Next Error through an output of 10,000
//                                 error lines of one source; counter
//                                 longest_step_ms (the goal: at most 50 ms).
//
//   bench_loom_window [benchmark flags]
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kxqt/MessagePump.h"
#include "loomapp/AnvilApp.h"
#include "loomapp/MainCommands.h"
#include "loomapp/MainFrame.h"
#include "loomcompiling/Build.h"
#include "loomcompiling/CompileList.h"
#include "peer_compare.h"
#include "platform/process.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

fs::path ProgramFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

// Folders of the benchmark's own for the settings and the registry, with the
// corpus copied and registered once.
struct Workspace {
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "bench-loom-window-XXXXXX").string();
    root = mkdtemp(pattern.data());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "HOME"}) {
      const fs::path folder = root / name;
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_all);
      setenv(name, folder.c_str(), 1);
    }
    kxtest::CopyMibCorpus(root / "src");
    kxtest::RunProgram({Anvil(), (root / "src" / "*").string(), "-Lc", "-Rso", "-Pe"});
    pump = new kx::qt::MessagePump;
    app = new loom::CAnvilGUIApp;
    loom::CAnvilGUIApp::Options options;
    options.programFile = (ProgramFolder() / "loom").string();
    options.singleInstance = false;
    (void)app->InitInstance({}, options);
    app->Frame()->Build().settings.warnNotSaved = 0;
  }
  static std::string Anvil() { return (ProgramFolder() / "anvil").string(); }
  loom::CMainFrame &Frame() { return *app->Frame(); }

  fs::path root;
  kx::qt::MessagePump *pump = nullptr;
  loom::CAnvilGUIApp *app = nullptr;
};

Workspace &TheWorkspace() {
  static Workspace *workspace = new Workspace;
  return *workspace;
}

// Runs the event loop and the message pump until done(); the longest turn.
template <class Done>
double RunLoop(Done done) {
  double longest = 0;
  auto turn = Clock::now();
  while (!done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    kx::qt::MessagePump::Instance()->Pump();
    longest = std::max(longest, Seconds(turn));
    turn = Clock::now();
  }
  return longest;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_CorpusBatchInOutputWindow(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  loom::CMainFrame &frame = workspace.Frame();
  std::vector<double> window, direct, ratios;
  double stall = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    if (!frame.BatchCompile(QString::fromStdString((workspace.root / "src").string()), false, true, false,
                            false)) {
      state.SkipWithError("the batch did not start");
      return;
    }
    std::shared_ptr<loom::CCompile> job = frame.Build().Jobs().JobAt(0);
    stall = std::max(stall, RunLoop([&] {
                       return frame.IsReady() && !frame.Build().IsCompilerRunning() &&
                              !frame.Build().Jobs().IsRunning();
                     }));
    window.push_back(Seconds(start));

    std::vector<std::string> args = {job->CommandLine().program};
    args.insert(args.end(), job->CommandLine().args.begin(), job->CommandLine().args.end());
    start = Clock::now();
    kxtest::RunProgram(args);
    direct.push_back(Seconds(start));
    ratios.push_back(window.back() / direct.back());
    state.SetIterationTime(window.back());
  }
  state.counters["window_s"] = Median(window);
  state.counters["direct_s"] = Median(direct);
  state.counters["window_per_direct"] = Median(ratios);
  state.counters["longest_stall_ms"] = stall * 1000;
}
BENCHMARK(BM_CorpusBatchInOutputWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Seconds from loom's start with -c file until the compile's database has
// been written into loom's temporary folder (a folder of its own under tmp,
// which becomes TMPDIR), seen through inotify as it is renamed or closed
// there; negative when it did not come within a minute. Loom is then ended
// as a log-out ends it.
double LoomCompileSeconds(const fs::path &tmp, const std::string &file) {
  std::error_code ignored;
  fs::remove_all(tmp, ignored);
  fs::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || inotify_add_watch(watch, tmp.c_str(), IN_CREATE) < 0) return -1;
  kx::Process loom;
  kx::ProcessOptions options;
  options.pipeStdout = options.pipeStderr = true;  // a few warnings, never read
  const auto start = Clock::now();
  if (!loom.Start((ProgramFolder() / "loom").string(), {"-c", file}, options)) {
    close(watch);
    return -1;
  }
  double seconds = -1;
  alignas(inotify_event) char buffer[8192];
  while (seconds < 0) {
    const int left = 60000 - static_cast<int>(Seconds(start) * 1000);
    pollfd p{watch, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) break;
    const ssize_t n = read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; n > 0 && at < n;) {
      const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const std::string name = event->len > 0 ? event->name : "";
      if ((event->mask & IN_CREATE) && (event->mask & IN_ISDIR) && name.rfind("Anvil-", 0) == 0)
        (void)inotify_add_watch(watch, (tmp / name).c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
      else if ((event->mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) && name.size() > 6 &&
               name.compare(name.size() - 6, 6, ".smidb") == 0)
        seconds = Seconds(start);
    }
  }
  close(watch);
  (void)loom.Kill(SIGTERM);
  if (!loom.Wait(20000)) {
    (void)loom.Kill(SIGKILL);
    (void)loom.Wait(INFINITE);
  }
  return seconds;
}

// The wall seconds of one whole run; negative when it failed (an exit
// status above 1: anvil ends a good run with 1).
double AnvilSeconds(const std::vector<std::string> &args) {
  const kxbench::ProcessCost cost = kxbench::RunProcess(args);
  return cost.exitCode >= 0 && cost.exitCode <= 1 ? cost.wall : -1;
}

void BM_CompileModeAgainstAnvil(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  const std::string file = (workspace.root / "src" / "SNMPv2-MIB.mib").string();
  const fs::path scratch = workspace.root / "alone";
  const std::string oldTmp = getenv("TMPDIR") != nullptr ? getenv("TMPDIR") : "";
  // The two runs of a compile-mode start with the default settings: the
  // scan that lists the file's modules, then the compile into the folder.
  const std::vector<std::string> scan = {Workspace::Anvil(), "-e100", "-rr", "-rsn", file, "-li"};
  const std::vector<std::string> compile = {Workspace::Anvil(), "-e100", "-rr", "-rso", file,
                                            "-sc" + scratch.string() + "/"};
  kxbench::PairedRatio ratio("loom -c SNMPv2-MIB.mib against its anvil runs alone", "ms", 1e3);
  std::vector<double> extra;
  int run = 0;
  for (auto _ : state) {
    (void)kxbench::Alternate(
        kxbench::Pairs(11), ratio,
        [&] { return LoomCompileSeconds(workspace.root / ("tmp" + std::to_string(run++)), file); },
        [&] {
          std::error_code ignored;
          fs::remove_all(scratch, ignored);
          fs::create_directories(scratch);
          const double first = AnvilSeconds(scan), second = AnvilSeconds(compile);
          return first < 0 || second < 0 ? -1 : first + second;
        });
    state.SetIterationTime(ratio.Ours().median);
  }
  if (oldTmp.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", oldTmp.c_str(), 1);
  ratio.Report(state);
  ratio.Remember();
  state.counters["loom_ms"] = ratio.Ours().median * 1e3;
  state.counters["anvil_ms"] = ratio.Peer().median * 1e3;
  state.counters["extra_ms"] = (ratio.Ours().median - ratio.Peer().median) * 1e3;
  state.counters["within_budget"] = ratio.Pairs() > 0 && ratio.Ours().median - ratio.Peer().median <= 0.060 ? 1 : 0;
}
BENCHMARK(BM_CompileModeAgainstAnvil)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_F12Through10000Messages(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  loom::CMainFrame &frame = workspace.Frame();
  constexpr int kMessages = 10000;
  const fs::path source = workspace.root / "BIG-MIB.mib";
  {
    std::ofstream out(source);
    out << "BIG-MIB DEFINITIONS ::= BEGIN\n";
    for (int i = 0; i < kMessages; ++i) out << "-- line " << i << "\n";
    out << "END\n";
  }
  std::string output;
  for (int i = 0; i < kMessages; ++i)
    output += source.string() + "(" + std::to_string(i + 2) + ") : Error 23 : Item \"x" + std::to_string(i) +
              "\" is not defined or imported\n";
  frame.OutputView().Clear();
  frame.OutputView().AppendOutput(output);
  frame.OutputView().ResetMessageLine();
  double longest = 0;
  int steps = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    (void)frame.ExecuteCommand(loom::ID_NEXT_ERROR);
    QApplication::processEvents();
    const double step = Seconds(start);
    // The first step opens the source; the walk is what the others measure.
    if (steps++ > 0) longest = std::max(longest, step);
    state.SetIterationTime(step);
  }
  state.counters["longest_step_ms"] = longest * 1000;
}
BENCHMARK(BM_F12Through10000Messages)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
