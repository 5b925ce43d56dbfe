// The engine's fixed costs next to net-snmp's, in the same run against the
// same local snmpd:
//  - whole-process walks (engine_walk_once against snmpwalk) of a subtree of
//    one binding and of the system group: start-up, the walk, shut-down;
//  - CPU time and context switches per GetNext request of an in-process walk
//    of mib-2, the application's thread waiting for each answer or the walk
//    driven from the engine's callback;
//  - the same per request of whole walking processes measured alike:
//    snmpwalk and engine_walk_once in both ways (a walk of mib-2 less a walk
//    of one binding, which takes off start-up and shut-down).
//
//   bench_engine_process [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_agent.h"
#include "engine_walker.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

extern char **environ;

namespace {

constexpr const char *kOneBinding = "1.3.6.1.2.1.1.1";
constexpr const char *kSystem = "1.3.6.1.2.1.1";
constexpr const char *kMib2 = "1.3.6.1.2.1";

using korinex::bench::BenchAgent;

struct ProcessCost {
  bool ok = false;
  double seconds = 0;      // wall time, spawn to exit
  double cpuSeconds = 0;   // user + system of the child
  double userSeconds = 0;  // user of the child
  long switches = 0;       // voluntary + involuntary
};

double Seconds(const timeval &t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs argv with its output thrown away and MIBS empty; the child's costs.
ProcessCost RunProcess(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ProcessCost cost;
  auto begin = std::chrono::steady_clock::now();
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return cost;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return cost;
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  cost.userSeconds = Seconds(usage.ru_utime);
  cost.cpuSeconds = cost.userSeconds + Seconds(usage.ru_stime);
  cost.switches = usage.ru_nvcsw + usage.ru_nivcsw;
  return cost;
}

std::vector<std::string> EngineWalkCommand(const char *root) {
  return {kxtest::TestHelper("engine_walk_once"), std::to_string(BenchAgent()->Port()), root};
}

// The same walk driven from the engine's callback.
std::vector<std::string> EngineCallbackWalkCommand(const char *root) {
  std::vector<std::string> command = EngineWalkCommand(root);
  command.emplace_back("callback");
  return command;
}

std::vector<std::string> SnmpWalkCommand(const char *root) {
  return {kxtest::FindTool("snmpwalk"), "-v2c", "-c", kxtest::kReadCommunity, "-On",
          BenchAgent()->Udp4(),         root};
}

bool Ready(benchmark::State &state) {
  setenv("MIBS", "", 1);
  if (BenchAgent() != nullptr && !kxtest::FindTool("snmpwalk").empty()) return true;
  state.SkipWithError("snmpd or snmpwalk is missing");
  return false;
}

void TimeProcess(benchmark::State &state, const std::vector<std::string> &command) {
  double cpu = 0;
  long switches = 0;
  for (auto _ : state) {
    ProcessCost cost = RunProcess(command);
    if (!cost.ok) {
      state.SkipWithError("the walk failed");
      return;
    }
    state.SetIterationTime(cost.seconds);
    cpu += cost.cpuSeconds;
    switches += cost.switches;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = cpu * 1e3 / runs;
  state.counters["switches"] = static_cast<double>(switches) / runs;
}

void BM_EngineWalkProcess(benchmark::State &state, const char *root) {
  if (Ready(state)) TimeProcess(state, EngineWalkCommand(root));
}

void BM_SnmpWalkProcess(benchmark::State &state, const char *root) {
  if (Ready(state)) TimeProcess(state, SnmpWalkCommand(root));
}

BENCHMARK_CAPTURE(BM_EngineWalkProcess, one_binding, kOneBinding)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SnmpWalkProcess, one_binding, kOneBinding)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EngineWalkProcess, system, kSystem)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SnmpWalkProcess, system, kSystem)->UseManualTime()->Unit(benchmark::kMillisecond);

struct OwnCost {
  double user = 0;    // seconds in user mode, all threads
  double system = 0;  // seconds in the kernel, all threads
  long voluntary = 0;
  long involuntary = 0;
};

OwnCost OwnProcessCost() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {Seconds(usage.ru_utime), Seconds(usage.ru_stime), usage.ru_nvcsw, usage.ru_nivcsw};
}

// CPU of this whole process (all engine threads) per GetNext request, with
// the application's thread waiting for each answer ("waiting") or with the
// walk driven from the engine's callback ("from_callback").
void BM_EngineGetNextCpu(benchmark::State &state, bool fromCallback) {
  if (!Ready(state)) return;
  korinex::bench::EngineWalker walker(static_cast<uint16_t>(BenchAgent()->Port()));
  const OwnCost costBefore = OwnProcessCost();
  int64_t before = walker.Requests();
  for (auto _ : state) {
    if ((fromCallback ? walker.WalkFromCallback(kMib2, 0) : walker.Walk(kMib2, 0)) < 0) {
      state.SkipWithError("the walk failed");
      return;
    }
  }
  const OwnCost costAfter = OwnProcessCost();
  const auto requests = static_cast<double>(walker.Requests() - before);
  const double user = costAfter.user - costBefore.user;
  const double system = costAfter.system - costBefore.system;
  const long voluntary = costAfter.voluntary - costBefore.voluntary;
  const long involuntary = costAfter.involuntary - costBefore.involuntary;
  state.counters["requests"] = requests / static_cast<double>(state.iterations());
  state.counters["cpu_us_per_request"] = (user + system) * 1e6 / requests;
  state.counters["user_us_per_request"] = user * 1e6 / requests;
  state.counters["switches_per_request"] = static_cast<double>(voluntary + involuntary) / requests;
  state.counters["involuntary_per_request"] = static_cast<double>(involuntary) / requests;
}

// CPU per request of a walking process (snmpwalk, or engine_walk_once with
// either way of waiting): a walk of mib-2 less a walk of one binding, over
// the requests between them. The same measure for every walker.
void BM_ProcessGetNextCpu(benchmark::State &state, std::vector<std::string> (*command)(const char *)) {
  if (!Ready(state)) return;
  int64_t requests = 0;
  {
    korinex::bench::EngineWalker counter(static_cast<uint16_t>(BenchAgent()->Port()));
    requests = counter.Walk(kMib2, 0);  // one request per binding and one past the end
  }
  double cpu = 0, user = 0;
  long switches = 0;
  for (auto _ : state) {
    ProcessCost whole = RunProcess(command(kMib2));
    ProcessCost one = RunProcess(command(kOneBinding));
    if (!whole.ok || !one.ok || requests <= 0) {
      state.SkipWithError("the walk failed");
      return;
    }
    cpu += whole.cpuSeconds - one.cpuSeconds;
    user += whole.userSeconds - one.userSeconds;
    switches += whole.switches - one.switches;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["requests"] = static_cast<double>(requests + 1);
  state.counters["cpu_us_per_request"] = cpu * 1e6 / runs / static_cast<double>(requests - 1);
  state.counters["user_us_per_request"] = user * 1e6 / runs / static_cast<double>(requests - 1);
  state.counters["switches_per_request"] =
      static_cast<double>(switches) / runs / static_cast<double>(requests - 1);
}

BENCHMARK_CAPTURE(BM_EngineGetNextCpu, waiting, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EngineGetNextCpu, from_callback, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ProcessGetNextCpu, snmpwalk, SnmpWalkCommand)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProcessGetNextCpu, engine_waiting, EngineWalkCommand)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProcessGetNextCpu, engine_from_callback, EngineCallbackWalkCommand)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  korinex::bench::ReleaseBenchAgent();
  return 0;
}
