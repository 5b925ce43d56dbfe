// The engine's walks as whole processes next to net-snmp's tools, against the
// same local snmpd, the two run in turns (ours, the tool, ours, ...); every
// comparison prints the median of the pairs' ratios ours / the tool's and
// its spread (above 1: the engine costs more).
//  - BM_OneBindingProcess, BM_SystemWalkProcess: "engine_walk_once PORT ROOT"
//    against "snmpwalk -v2c -c public"; both pay their start-up and
//    shut-down; wall time and CPU time (user + system, all threads).
//  - BM_GetNextPerRequest/{callback,waiting,thread_message}: CPU time per
//    GetNext request of a walk of the whole tree (.1): a whole-tree walk
//    less a one-binding walk of the same program, over the bindings between
//    them, which takes start-up and shut-down off both sides. "callback":
//    engine_walk_once sends each next request from the engine's callback;
//    "waiting": the main thread waits for each answer (woken by the
//    callback) and sends the next one itself (one more thread woken per
//    request); "thread_message": the same with the session in thread-message
//    mode, the main thread waiting in the platform's message wait, as the
//    manager's engine and polling threads wait.
//  - BM_EngineGetNextCpu/{waiting,from_callback}: the same walk of mib-2 in
//    this process, CPU time and context switches per request (no peer).
//
// System calls per GetNext request, strace -c -f of a whole-tree walk of
// snmpd (about 9,100 requests; all calls of the process over the requests):
//   engine_walk_once, driven from the callback   3.0  poll, recvmmsg, sendto
//   engine_walk_once, main thread waiting         5.0  the same and futex twice
//                                                       (the walker's wait and its wake)
//   engine_walk_once, waiting for thread messages 6.4  poll, and read and write (the
//                                                       queue's eventfd) 1.46 times each;
//                                                       recvmmsg, sendto
//   snmpwalk                                      4.2  pselect6, recvmsg, sendmsg, getsockname
// The engine asks for no timer, eventfd or other thread per request: the
// request leaves on the thread that sends it when the socket is idle, and the
// I/O thread reads up to four datagrams in one call. (An epoll loop in place
// of the poll was measured: no difference above the noise in 15 alternated
// pairs.)
// Context switches per request: 1 from the callback, 2 waiting, 1 snmpwalk.
// The waiting walk's second switch is the price of the interface: the answer
// reaches the application through its callback or a posted message, on the
// I/O thread that read it, and the waiting thread is woken from there; it
// cannot read the socket itself. That switch (futex wake, sleep and wake-up)
// is most of what the waiting walk costs beyond the one driven from its
// callback, which is why it stays above snmpwalk's CPU per request.
// On a quiet machine (load average below 1, 9 pairs): CPU per request 0.92
// of snmpwalk's from the callback (23.2 us against 28.1) and 1.22 with the
// main thread waiting (37.9 us against 29.3); the system walk as a process
// 0.77 of snmpwalk's wall time and 0.76 of its CPU. Under a load average of
// about 4 (15 pairs): 1.01 from the callback (34.4 us against 34.7) and 1.46
// waiting (51.0 us against 33.8).
// Where the waiting walk's extra CPU goes: the same whole-tree walk with the
// walker held on one CPU (taskset -c N) costs 1.10 of snmpwalk's, against
// 1.41 unpinned and 0.91 from the callback (means of 5 runs each, user +
// system time). Most of it is the waiting thread being woken on another CPU
// that had gone idle (the futex wake interrupts it, and the answer's objects
// cross caches: 0.27 CPU migrations a request waiting, none from the
// callback or in snmpwalk), not the second switch itself; the scheduler, not
// the engine, picks that CPU, as the waiter's wait is the application's.
// Pinned to two free CPUs (taskset -c 12,13, which snmpd inherits), load
// average 4 to 7, 9 pairs, four runs: 0.98, 0.96, 1.02 and 1.01 from the
// callback; 1.41, 1.40, 1.50 and 1.50 waiting; 1.49 and 1.62 waiting for thread
// messages (55.8 us against 34.3, 32.6 against 20.1): the platform's message
// wait costs about what the walker's own futex costs; the second switch is
// the difference. (A message wait that skips the eventfd's read when nothing
// was signalled, and does not signal again for a message it leaves in the
// queue, makes 6.0 calls a request instead of 6.4; no difference in CPU
// showed above the noise in 8 alternated walks, so it was left out.)
// Measured and left out (whole-tree walks of engine_walk_once in turns,
// same two CPUs, task-clock medians):
//  - a spin before the waiter sleeps: 20 us costs 1.46 and 60 us 2.2 of
//    the plain wait's CPU, with 10 to 100 times the CPU migrations; the
//    answer takes 30 us or more to come, and the spinning thread takes the
//    CPU that the agent and the I/O thread need meanwhile;
//  - a pipe in place of the futex, whose wake tells the scheduler that the
//    waker is about to sleep: 1.5 of the futex's CPU; the scheduler still
//    puts the waiter on its previous CPU when that one is idle.
// Allocations: 25 a request (4 of them the walker's own), snmpwalk's 8; at
// some 40 ns an allocation and its free, about 1 us, 3 % of a request.
// User-space instructions a request (callgrind, a whole-tree walk of 9,285
// requests less a one-binding walk): 22.9 thousand driven from the callback,
// snmpwalk's 29.9 thousand. Of ours, some 14 handle look-ups through the
// session table's shared lock (7 %) and some 40 uncontended mutex locks
// (3 %); a look-up cached past the lock would race with a session's close.
// What reaching snmpwalk's CPU with a waiting thread takes is one thread
// woken per request, as from the callback: the waiting thread reading the
// answer from the socket itself. The interface has no call that waits
// (SnmpRecvMsg returns at once). The platform's message wait could read the
// session's socket, but the I/O thread polls it too: both wake for the
// answer unless the I/O thread stops polling it, and telling it so costs
// the wake it saves, unless the socket stays with the waiting thread
// between its waits, where answers it does not wait for, reports and Inform
// acknowledgements would wait too, and callback sessions on the same socket
// would be told on the wrong thread.
// Where the kernel time goes (perf, cpu-clock, both walkers, three pairs):
// about four fifths of each walker's CPU is in the kernel, and two thirds of
// that falls where the two wake paths enable interrupts again, the
// datagram's wake of the agent in sendto and the end of the wait (poll's
// in ours, select's in snmpwalk's): the machine's price of a wake, not the
// walker's own work. Measured and left out: the I/O loop waiting in an
// epoll set in place of poll (the set made again when its instances
// change): whole-tree walks from the callback at 1.08 and 1.00 of poll's
// CPU (21 and 15 alternated pairs, quartiles 0.76 to 1.23).
//
// Pairs: 21 for the short whole-process walks, 9 for the per-request
// figures (four whole-tree and one-binding walks a pair); KX_BENCH_PAIRS
// sets both.
//
//   bench_engine_process [benchmark flags]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_agent.h"
#include "engine_walker.h"
#include "peer_compare.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

constexpr const char *kOneBinding = ".1.3.6.1.2.1.1.1";
constexpr const char *kSystem = ".1.3.6.1.2.1.1";
constexpr const char *kMib2 = ".1.3.6.1.2.1";
constexpr const char *kWholeTree = ".1";
// The process runs are short and their spread on a loaded machine wide:
// more pairs for them.
const int kProcessPairs = kxbench::Pairs(21);
const int kRequestPairs = kxbench::Pairs(9);

using korinex::bench::BenchAgent;
using kxbench::PairedRatio;
using kxbench::ProcessCost;

// Where a walker's output goes, to count its bindings.
std::string OutputFile() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("bench_engine_process." + std::to_string(getpid())))
          .string();
  return path;
}

enum class Walker { kEngineCallback, kEngineWaiting, kEngineThreadMessage, kSnmpWalk };

std::vector<std::string> WalkCommand(Walker walker, const char *root) {
  const std::string port = std::to_string(BenchAgent()->Port());
  switch (walker) {
    case Walker::kEngineCallback:
      return {kxtest::TestHelper("engine_walk_once"), port, root, "callback"};
    case Walker::kEngineWaiting:
      return {kxtest::TestHelper("engine_walk_once"), port, root};
    case Walker::kEngineThreadMessage:
      return {kxtest::TestHelper("engine_walk_once"), port, root, "thread"};
    case Walker::kSnmpWalk:
      break;
  }
  return {kxtest::FindTool("snmpwalk"), "-v2c", "-c", kxtest::kReadCommunity, "-On",
          BenchAgent()->Udp4(),         root};
}

// The bindings a walker wrote: engine_walk_once prints their number,
// snmpwalk -On one line for each that starts with the OID (a long value goes
// on over further lines).
long long CountBindings(Walker walker) {
  std::ifstream in(OutputFile());
  std::string line;
  long long count = 0;
  while (std::getline(in, line)) {
    if (walker != Walker::kSnmpWalk) return std::stoll(line);
    if (!line.empty() && line[0] == '.') ++count;
  }
  return count;
}

struct Walk {
  ProcessCost cost;
  long long bindings = 0;
};

Walk RunWalk(Walker walker, const char *root) {
  Walk w;
  w.cost = kxbench::RunProcess(WalkCommand(walker, root), OutputFile());
  if (w.cost.ok) w.bindings = CountBindings(walker);
  return w;
}

bool Ready(benchmark::State &state) {
  // A new user's net-snmp loads no MIB files (Debian's snmp.conf says "mibs :").
  setenv("MIBS", "", 1);
  if (BenchAgent() != nullptr && !kxtest::FindTool("snmpwalk").empty()) return true;
  state.SkipWithError("snmpd or snmpwalk is missing");
  return false;
}

// Whole-process walks of root by the engine (driven from its callback) and
// by snmpwalk, in turns: wall and CPU time. Every other pair starts with
// snmpwalk, so that neither side always runs right after the other.
void WholeProcess(benchmark::State &state, const char *name, const char *root) {
  if (!Ready(state)) return;
  PairedRatio wall(std::string(name) + " wall", "ms", 1e3), cpu(std::string(name) + " CPU", "ms", 1e3);
  bool peerFirst = false;
  for (auto _ : state) {
    Walk ours, peer;
    if (peerFirst) peer = RunWalk(Walker::kSnmpWalk, root);
    ours = RunWalk(Walker::kEngineCallback, root);
    if (!peerFirst) peer = RunWalk(Walker::kSnmpWalk, root);
    peerFirst = !peerFirst;
    if (!ours.cost.ok || !peer.cost.ok) {
      state.SkipWithError("a walk failed");
      return;
    }
    wall.Add(ours.cost.wall, peer.cost.wall);
    cpu.Add(ours.cost.cpu, peer.cost.cpu);
  }
  wall.Report(state, "wall_");
  cpu.Report(state, "cpu_");
}

void BM_OneBindingProcess(benchmark::State &state) {
  WholeProcess(state, "one-binding walk as a process", kOneBinding);
}
void BM_SystemWalkProcess(benchmark::State &state) {
  WholeProcess(state, "system walk as a process", kSystem);
}
BENCHMARK(BM_OneBindingProcess)->Iterations(kProcessPairs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SystemWalkProcess)->Iterations(kProcessPairs)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU seconds per binding (one request each) of a whole-tree walk less a
// one-binding walk; negative when a walk failed.
double CpuPerRequest(Walker walker) {
  const Walk whole = RunWalk(walker, kWholeTree);
  const Walk one = RunWalk(walker, kOneBinding);
  if (!whole.cost.ok || !one.cost.ok || whole.bindings <= one.bindings) return -1;
  return (whole.cost.cpu - one.cost.cpu) / static_cast<double>(whole.bindings - one.bindings);
}

void BM_GetNextPerRequest(benchmark::State &state, Walker ours, const char *name) {
  if (!Ready(state)) return;
  PairedRatio cpu(name, "us", 1e6);
  for (auto _ : state) {
    const double a = CpuPerRequest(ours);
    const double b = CpuPerRequest(Walker::kSnmpWalk);
    if (a < 0 || b < 0) {
      state.SkipWithError("a walk failed");
      return;
    }
    cpu.Add(a, b);
  }
  cpu.Report(state, "cpu_per_request_");
}
BENCHMARK_CAPTURE(BM_GetNextPerRequest, callback, Walker::kEngineCallback,
                  "GetNext CPU per request, whole tree (engine driven from its callback)")
    ->Iterations(kRequestPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_GetNextPerRequest, waiting, Walker::kEngineWaiting,
                  "GetNext CPU per request, whole tree (engine, main thread waiting)")
    ->Iterations(kRequestPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_GetNextPerRequest, thread_message, Walker::kEngineThreadMessage,
                  "GetNext CPU per request, whole tree (engine, main thread waiting for thread messages)")
    ->Iterations(kRequestPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double Seconds(const timeval &t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// CPU of this whole process (all engine threads) per GetNext request, with
// the application's thread waiting for each answer ("waiting") or with the
// walk driven from the engine's callback ("from_callback").
void BM_EngineGetNextCpu(benchmark::State &state, bool fromCallback) {
  if (!Ready(state)) return;
  korinex::bench::EngineWalker walker(static_cast<uint16_t>(BenchAgent()->Port()));
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const int64_t requestsBefore = walker.Requests();
  for (auto _ : state) {
    if ((fromCallback ? walker.WalkFromCallback(kMib2, 0) : walker.Walk(kMib2, 0)) < 0) {
      state.SkipWithError("the walk failed");
      return;
    }
  }
  getrusage(RUSAGE_SELF, &after);
  const auto requests = static_cast<double>(walker.Requests() - requestsBefore);
  const double user = Seconds(after.ru_utime) - Seconds(before.ru_utime);
  const double system = Seconds(after.ru_stime) - Seconds(before.ru_stime);
  const auto switches =
      static_cast<double>(after.ru_nvcsw + after.ru_nivcsw - before.ru_nvcsw - before.ru_nivcsw);
  state.counters["requests"] = requests / static_cast<double>(state.iterations());
  state.counters["cpu_us_per_request"] = (user + system) * 1e6 / requests;
  state.counters["user_us_per_request"] = user * 1e6 / requests;
  state.counters["switches_per_request"] = switches / requests;
}
BENCHMARK_CAPTURE(BM_EngineGetNextCpu, waiting, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EngineGetNextCpu, from_callback, true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kxbench::PrintSummary();
  korinex::bench::ReleaseBenchAgent();
  std::error_code ec;
  std::filesystem::remove(OutputFile(), ec);
  return 0;
}
