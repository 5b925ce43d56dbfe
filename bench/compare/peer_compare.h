// Setting the suite beside a peer: both sides run in turns (ours, the peer's,
// ours, ...), each pair gives one ratio ours / peer's, and the benchmark
// reports the median of those ratios with its spread. Above 1 means the suite
// is slower (or costs more); a process's start-up is either paid by both
// sides (whole-process runs) or taken off both (a short run subtracted).
#pragma once

#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kxbench {

// What one run of a program cost, from its start to its exit.
struct ProcessCost {
  bool ok = false;    // it ran and exited with status 0
  int exitCode = -1;  // its exit status; -1 when it did not exit normally
  double wall = 0;    // seconds
  double cpu = 0;     // user + system seconds, all its threads
  double user = 0;    // user seconds
  long switches = 0;  // voluntary and involuntary context switches
  long maxRssKb = 0;  // its largest resident set, kilobytes
};

// Runs args[0] (a path) with args, standard output into stdoutPath and the
// error output thrown away, in the environment of this process; what it cost.
ProcessCost RunProcess(const std::vector<std::string> &args, const std::string &stdoutPath = "/dev/null");

// CPU seconds that a running process's threads have used so far (the
// threads running now; one that ended no longer counts); negative when they
// cannot be read.
double ProcessCpuSeconds(pid_t pid);
// CPU seconds of this process, all threads.
double OwnCpuSeconds();

// The median of a set of samples and where the middle half of them lie
// (first and third quartiles), with the smallest and largest.
struct Spread {
  double median = 0, low = 0, high = 0, least = 0, most = 0;
  size_t count = 0;
};
Spread SpreadOf(std::vector<double> values);

// Pairs of measurements, ours beside the peer's, taken in turns.
class PairedRatio {
 public:
  // name: what is compared ("system walk wall"); unit and scale say how the
  // two sides' medians are printed (for example "ms", 1000 for seconds).
  PairedRatio(std::string name, std::string unit, double scale);

  void Add(double ours, double peer);
  [[nodiscard]] Spread Ratio() const;
  [[nodiscard]] Spread Ours() const { return SpreadOf(ours_); }
  [[nodiscard]] Spread Peer() const { return SpreadOf(peer_); }
  [[nodiscard]] size_t Pairs() const { return ours_.size(); }

  // Sets the counters PREFIX"ratio" (the median ratio), PREFIX"ratio_q1",
  // PREFIX"ratio_q3", and PREFIX"ours_UNIT" and PREFIX"peer_UNIT" (medians).
  void Report(benchmark::State &state, const std::string &prefix = "") const;
  // One line: "name: ours 12.3 ms, peer 11.0 ms; ratio 1.12 (1.08-1.15, 0.99-1.21 over 9 pairs)".
  [[nodiscard]] std::string Line() const;
  // Keeps the line for PrintSummary (again under the same name: replaced).
  void Remember() const;

 private:
  std::string name_, unit_;
  double scale_;
  std::vector<double> ours_, peer_;
};

// Runs ours and the peer's measure in turns, pairs times; each returns its
// sample, or a negative value when it failed (the pair is then left out and
// counted). The number of failed pairs.
int Alternate(int pairs, PairedRatio &ratio, const std::function<double()> &ours,
              const std::function<double()> &peer);

// Prints every remembered line (main calls it after the runs).
void PrintSummary();
// A benchmark program's main: the benchmarks the arguments select, then the
// summary; the exit status.
int RunWithSummary(int argc, char **argv);

// The number of pairs a comparison runs: KX_BENCH_PAIRS when it is set (one
// pair under a profiler, say), else fallback.
int Pairs(int fallback);

// The path of a program in /usr/bin, /usr/local/bin or /bin; empty when
// there is none.
std::string FindProgram(const std::string &name);

// One run that handled items (bindings, names): its wall and CPU seconds;
// items 0 or less when it failed.
struct ItemRun {
  int64_t items = 0;
  double wall = 0;
  double cpu = 0;
};

// Runs work (which returns its items) in this process, timed by the clock
// and by this process's CPU time, all its threads.
ItemRun TimeOwnRun(const std::function<int64_t()> &work);

// snmpbulkwalk -v2c -c public -Cr<repetitions> -Cp of the subtree at the
// agent ("127.0.0.1:port") as a new user runs it: the tool's default output
// and the MIB modules the system's configuration loads. Its start-up is
// taken off: the wall and CPU time of a walk of the empty subtree
// <subtree>.0 (two requests) are subtracted. items: the bindings it counted.
ItemRun NetSnmpBulkWalk(const std::string &agent, const std::string &subtree, int repetitions = 10);

// Runs ours and the peer in turns once an iteration of state, the two
// taking turns at going first (ours and the peer's, then the peer's and
// ours, ...), adding each pair's wall seconds per item to time and CPU seconds
// per item to cpu, and reports both (cpu under the prefix "cpu_"). Our wall
// time is the iteration's time (use UseManualTime). False, the benchmark
// skipped with an error, when a run of either side failed.
bool ComparePerItem(benchmark::State &state, PairedRatio &time, PairedRatio &cpu,
                    const std::function<ItemRun()> &ours, const std::function<ItemRun()> &peer);

}  // namespace kxbench
