// Comparing a run of ours with a peer's in the same run of a benchmark: the
// two take turns, process start-up is left out of both, and the result is
// the median of the pairs' rate ratios with its range.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kxbench {

// One run of one side of a comparison: the items it handled (bindings,
// names) and the wall-clock and CPU seconds they took; items 0 or less on
// failure.
struct SideRun {
  int64_t items = 0;
  double seconds = 0;
  double cpuSeconds = 0;
};

// Runs work (which returns its items) once, timing it by the clock and by
// this process's CPU time (all its threads).
SideRun TimeOwnRun(const std::function<int64_t()> &work);
// CPU seconds of this process's child processes that have ended and been
// waited for.
double ChildrenCpuSeconds();

// snmpbulkwalk -v2c -c public -Cr<repetitions> of the subtree at the agent
// ("127.0.0.1:port"), as a new user of Debian's net-snmp runs it: no MIB
// modules loaded (Debian's snmp.conf loads none) and the tool's default
// output. Its process start-up is left out: the time and CPU time of a run
// that ends after two requests (the empty subtree <subtree>.0, which the
// tool then asks for with a Get) are taken off.
SideRun NetSnmpBulkWalk(const std::string &agent, const std::string &subtree, int repetitions = 10);

// The pairs of a comparison of our runs with a peer's, in the order run.
struct Comparison {
  std::vector<SideRun> ours, peer;
  // Our rate divided by the peer's, pair by pair (above 1: ours is faster).
  [[nodiscard]] std::vector<double> RateRatios() const;
  // The median, smallest and largest of the pairs' rate ratios.
  [[nodiscard]] double MedianRatio() const;
  [[nodiscard]] double LowestRatio() const;
  [[nodiscard]] double HighestRatio() const;
  // Medians of one side's items per second and CPU microseconds per item.
  [[nodiscard]] static double MedianRate(const std::vector<SideRun> &runs);
  [[nodiscard]] static double MedianCpuMicroseconds(const std::vector<SideRun> &runs);
  // One line: the median ratio with its range, both sides' rates and CPU
  // per item (an item called unit: "varbind", "name"), and the machine's
  // load average.
  [[nodiscard]] std::string Summary(const std::string &ourName, const std::string &peerName,
                                    const std::string &unit = "varbind") const;
};

// Runs the peer and then ours once an iteration, so that the two take turns
// (peer, ours, peer, ours, ...) and share the machine's changing load. Our
// run's wall time is the iteration's time (use UseManualTime). Sets the
// counters rate_ratio (the median of the pairs' ratios, ours to the
// peer's), rate_ratio_low and rate_ratio_high (their range), per_s and
// peer_per_s (items per second), cpu_us_each and peer_cpu_us_each (CPU
// microseconds per item), all medians. A failed run of either side skips
// the benchmark with an error.
Comparison CompareAlternately(benchmark::State &state, const std::function<SideRun()> &ours,
                              const std::function<SideRun()> &peer);

// The number of pairs a comparison runs: KX_BENCH_PAIRS when set (a profile
// of one pair, say), else fallback.
int Pairs(int fallback);

// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg
// gives them.
std::string LoadAverage();

}  // namespace kxbench
