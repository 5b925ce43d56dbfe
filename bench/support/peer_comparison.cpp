// The alternated comparisons with a peer and snmpbulkwalk as a peer.
#include "peer_comparison.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "testsupport/peers.h"

namespace kxbench {

namespace {

double Seconds(const timeval &t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double OwnCpuSeconds() {
  timespec t{};
  (void)clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Rate(const SideRun &run) {
  return run.seconds > 0 ? static_cast<double>(run.items) / run.seconds : 0;
}

// One snmpbulkwalk run: its bindings (from its -Cp count), wall and CPU time.
SideRun RunSnmpBulkWalk(const std::string &agent, const std::string &subtree, int repetitions) {
  SideRun run;
  std::string out;
  const double cpuBefore = ChildrenCpuSeconds();
  const auto begin = std::chrono::steady_clock::now();
  const int code = kxtest::RunCommand(
      {"snmpbulkwalk", "-v2c", "-c", "public", "-Cr" + std::to_string(repetitions), "-Cp", agent, subtree},
      120000, &out);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  run.cpuSeconds = ChildrenCpuSeconds() - cpuBefore;
  const size_t found = out.rfind("Variables found: ");
  run.items = code != 0 || found == std::string::npos ? -1 : std::atoll(out.c_str() + found + 17);
  return run;
}

}  // namespace

double ChildrenCpuSeconds() {
  rusage usage{};
  (void)getrusage(RUSAGE_CHILDREN, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

SideRun TimeOwnRun(const std::function<int64_t()> &work) {
  SideRun run;
  const double cpuBefore = OwnCpuSeconds();
  const auto begin = std::chrono::steady_clock::now();
  run.items = work();
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  run.cpuSeconds = OwnCpuSeconds() - cpuBefore;
  return run;
}

SideRun NetSnmpBulkWalk(const std::string &agent, const std::string &subtree, int repetitions) {
  SideRun walk = RunSnmpBulkWalk(agent, subtree, repetitions);
  if (walk.items <= 0) return walk;
  const SideRun startUp = RunSnmpBulkWalk(agent, subtree + ".0", repetitions);
  if (startUp.items < 0) return SideRun{-1, 0, 0};
  walk.seconds = std::max(walk.seconds - startUp.seconds, 1e-6);
  walk.cpuSeconds = std::max(walk.cpuSeconds - startUp.cpuSeconds, 0.0);
  return walk;
}

std::vector<double> Comparison::RateRatios() const {
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.size() && i < peer.size(); ++i)
    if (Rate(peer[i]) > 0) ratios.push_back(Rate(ours[i]) / Rate(peer[i]));
  return ratios;
}

double Comparison::MedianRatio() const {
  return Median(RateRatios());
}

double Comparison::LowestRatio() const {
  const std::vector<double> r = RateRatios();
  return r.empty() ? 0 : *std::min_element(r.begin(), r.end());
}

double Comparison::HighestRatio() const {
  const std::vector<double> r = RateRatios();
  return r.empty() ? 0 : *std::max_element(r.begin(), r.end());
}

double Comparison::MedianRate(const std::vector<SideRun> &runs) {
  std::vector<double> rates;
  for (const SideRun &run : runs) rates.push_back(Rate(run));
  return Median(rates);
}

double Comparison::MedianCpuMicroseconds(const std::vector<SideRun> &runs) {
  std::vector<double> perBinding;
  for (const SideRun &run : runs)
    if (run.items > 0) perBinding.push_back(run.cpuSeconds * 1e6 / static_cast<double>(run.items));
  return Median(perBinding);
}

std::string Comparison::Summary(const std::string &ourName, const std::string &peerName,
                                const std::string &unit) const {
  char line[768];
  const char *u = unit.c_str();
  std::snprintf(line, sizeof line,
                "%s to %s, rate ratio over %zu alternated pairs: median %.2f (range %.2f-%.2f); "
                "%s %.0f %ss/s, %.1f us CPU a %s; %s %.0f %ss/s, %.1f us CPU a %s (start-up left out); "
                "load average %s",
                ourName.c_str(), peerName.c_str(), RateRatios().size(), MedianRatio(), LowestRatio(),
                HighestRatio(), ourName.c_str(), MedianRate(ours), u, MedianCpuMicroseconds(ours), u,
                peerName.c_str(), MedianRate(peer), u, MedianCpuMicroseconds(peer), u, LoadAverage().c_str());
  return line;
}

Comparison CompareAlternately(benchmark::State &state, const std::function<SideRun()> &ours,
                              const std::function<SideRun()> &peer) {
  Comparison c;
  for (auto _ : state) {
    const SideRun theirs = peer();
    const SideRun mine = ours();
    if (theirs.items <= 0 || mine.items <= 0) {
      state.SkipWithError(theirs.items <= 0 ? "the peer's run failed" : "our run failed");
      return {};
    }
    if (std::getenv("KX_BENCH_VERBOSE"))
      std::fprintf(stderr, "pair: ours %lld in %.3f s, peer %lld in %.3f s\n",
                   static_cast<long long>(mine.items), mine.seconds, static_cast<long long>(theirs.items),
                   theirs.seconds);
    state.SetIterationTime(mine.seconds);
    c.peer.push_back(theirs);
    c.ours.push_back(mine);
  }
  state.counters["rate_ratio"] = c.MedianRatio();
  state.counters["rate_ratio_low"] = c.LowestRatio();
  state.counters["rate_ratio_high"] = c.HighestRatio();
  state.counters["per_s"] = Comparison::MedianRate(c.ours);
  state.counters["peer_per_s"] = Comparison::MedianRate(c.peer);
  state.counters["cpu_us_each"] = Comparison::MedianCpuMicroseconds(c.ours);
  state.counters["peer_cpu_us_each"] = Comparison::MedianCpuMicroseconds(c.peer);
  return c;
}

int Pairs(int fallback) {
  const char *pairs = std::getenv("KX_BENCH_PAIRS");
  const int n = pairs ? std::atoi(pairs) : 0;
  return n > 0 ? n : fallback;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace kxbench
