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
//   BM_F12Through10000Messages    Next Error through an output of 10,000
//                                 error lines of one source; counter
//                                 longest_step_ms (the goal: at most 50 ms).
//
//   bench_loom_window [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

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
#include "loombuild/Build.h"
#include "loombuild/CompileList.h"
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
