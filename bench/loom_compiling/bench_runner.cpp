// Loom's compiler runner under load:
//   BM_CorpusBatchThroughRunner  a compiler-mode batch job over the erlang-snmp
//                                and net-snmp modules through the job list and
//                                the runner (output posted to the receiving
//                                thread, databases collected), alternated in
//                                one run with the same argument vector started
//                                directly; counters runner_s, direct_s and the
//                                median runner_per_direct (the goal: at most 1.1);
//   BM_FloodOfOutput             a fake compiler printing 20 MB; counter
//                                longest_dispatch_ms, the longest time the
//                                receiving thread spent on one message (the
//                                goal: at most 50 ms), the same in the thread's
//                                own processor time (longest_dispatch_cpu_ms,
//                                free of waits for a busy machine's
//                                processors), and mb_per_s.
//
//   bench_loom_runner [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "loomcompiling/Build.h"
#include "loomcompiling/CompileList.h"
#include "platform/messages.h"
#include "platform/sync.h"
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

// The Output window as the runner sees it: the text collected, nothing drawn.
class OutputHost : public loom::IBuildHost {
 public:
  void AppendOutput(std::string_view text) override { output.append(text); }
  void SetStatusText(std::string_view) override {}
  void SetReady(bool) override {}
  void RemoveModuleFromMibWindows(const std::string &, bool) override {}
  void RefreshMibWindows(bool) override {}
  bool OpenMibTreeWindow() override { return false; }
  bool AddModuleToMibWindow(const std::string &, const std::string &) override { return false; }
  void RefreshModuleList() override {}
  void SaveMibs() override {}
  loom::MissingModuleAnswer AskMissingModule(const std::string &) override { return {}; }
  void ShowMessage(std::string_view, std::string_view, loom::MessageIcon) override {}
  void LocateHelpFiles() override {}
  void SettingsApplied(const std::string &, bool) override {}

  std::string output;
};

// A folder of the benchmark's own for the settings and the module registry,
// with the corpus copied and registered once.
struct Workspace {
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "bench-loom-XXXXXX").string();
    root = mkdtemp(pattern.data());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "HOME"}) {
      const fs::path folder = root / name;
      fs::create_directories(folder);
      setenv(name, folder.c_str(), 1);
    }
    kxtest::CopyMibCorpus(root / "src");
    kxtest::RunProgram({Anvil(), (root / "src" / "*").string(), "-Lc", "-Rso", "-Pe"});
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static std::string Anvil() { return (ProgramFolder() / "anvil").string(); }

  fs::path root;
};

Workspace &TheWorkspace() {
  static Workspace workspace;
  return workspace;
}

// The receiving thread's own processor time, in seconds: on a shared
// machine a dispatch may wait for a processor, which is not the runner's doing.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The longest single dispatch, by the clock and in the thread's processor time.
struct Stalls {
  double wall = 0, cpu = 0;
};

// Serves the thread's messages until done() holds, noting the longest dispatch.
template <class Done>
void Pump(Done done, Stalls *stalls = nullptr) {
  while (!done()) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      const auto start = Clock::now();
      const double cpu = stalls ? ThreadSeconds() : 0;
      DispatchMessage(&msg);
      if (stalls) {
        stalls->wall = std::max(stalls->wall, Seconds(start));
        stalls->cpu = std::max(stalls->cpu, ThreadSeconds() - cpu);
      }
    }
    if (done()) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_CorpusBatchThroughRunner(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  OutputHost host;
  loom::CBuild build(host);
  build.InitPaths((ProgramFolder() / "loom").string());
  build.LoadSettings();
  build.settings.compilerPath = Workspace::Anvil();
  if (!build.CreateCompilerPipes()) {
    state.SkipWithError("the runner could not be prepared");
    return;
  }
  std::vector<double> runner, direct, ratios;
  for (auto _ : state) {
    host.output.clear();
    auto job = std::make_shared<loom::CBatchCompile>(build);
    job->SetShowResults(false);
    job->SetBatchOptions(true, false, false, false);
    job->AddFile((workspace.root / "src" / "*").string());
    build.Jobs().Clear();
    auto start = Clock::now();
    build.Jobs().Append(job);
    build.Jobs().Start();
    Pump([&] { return !build.Jobs().IsRunning() && !build.IsCompilerRunning(); });
    runner.push_back(Seconds(start));

    std::vector<std::string> args = {job->CommandLine().program};
    args.insert(args.end(), job->CommandLine().args.begin(), job->CommandLine().args.end());
    start = Clock::now();
    kxtest::RunProgram(args);
    direct.push_back(Seconds(start));
    ratios.push_back(runner.back() / direct.back());
    state.SetIterationTime(runner.back());
  }
  state.counters["runner_s"] = Median(runner);
  state.counters["direct_s"] = Median(direct);
  state.counters["runner_per_direct"] = Median(ratios);
  state.counters["databases"] = build.Jobs().Databases().GetCount();
  build.RemoveTemporaryFolder();
}
BENCHMARK(BM_CorpusBatchThroughRunner)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_FloodOfOutput(benchmark::State &state) {
  TheWorkspace();
  const fs::path huge = TheWorkspace().root / "huge";
  std::error_code ec;
  fs::create_symlink(ProgramFolder().parent_path() / "test-helpers" / "loom_fake_compiler", huge, ec);
  OutputHost host;
  // Room for the whole output, so that the host's own buffer growth does not
  // count as the runner's stall.
  host.output.reserve(24u << 20);
  loom::CBuild build(host);
  build.InitPaths((ProgramFolder() / "loom").string());
  build.LoadSettings();
  if (!build.CreateCompilerPipes()) {
    state.SkipWithError("the runner could not be prepared");
    return;
  }
  Stalls stalls;
  size_t bytes = 0;
  for (auto _ : state) {
    host.output.clear();
    const auto start = Clock::now();
    if (!build.StartCompilerProcess({huge.string(), {}}, true, loom::kOutputText)) {
      state.SkipWithError("the fake compiler did not start");
      return;
    }
    Pump([&] { return !build.IsCompilerRunning(); }, &stalls);
    state.SetIterationTime(Seconds(start));
    bytes += host.output.size();
  }
  state.counters["longest_dispatch_ms"] = stalls.wall * 1000;
  state.counters["longest_dispatch_cpu_ms"] = stalls.cpu * 1000;
  state.counters["mb_per_s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
  build.RemoveTemporaryFolder();
}
BENCHMARK(BM_FloodOfOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
