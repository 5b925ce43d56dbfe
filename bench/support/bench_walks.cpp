// The snmpd, the walk rates and snmpbulkwalk of the walk benchmarks.
#include "bench_walks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kxbench {

// Runs walks against one shared snmpd and reports their binding rate. MeasureNetSnmpBulkWalk
// checks the agent through RequireAgent, then hands MeasureWalks a callback that runs the command
// and counts the bindings in its output. The functions here have the same names and signatures as
// those in bench_support.cpp, so a program can link only one of the two files.
kxtest::Snmpd &TheAgent() {
  static kxtest::Snmpd agent;
  // The static's initializer runs Start once, however often TheAgent is called, and after agent is
  // constructed.
  static const bool started = agent.Start();
  (void)started;
  return agent;
}

bool RequireAgent(benchmark::State &state) {
  if (TheAgent().Port() != 0 && TheAgent().Error().empty()) return true;
  state.SkipWithError("snmpd did not start");
  return false;
}

double MeasureWalks(benchmark::State &state, const std::function<int64_t()> &walk) {
  int64_t bindings = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int64_t n = walk();
    // A walk of 0 bindings, such as a command that succeeds but prints nothing, fails just as -1
    // does.
    if (n <= 0) {
      state.SkipWithError("walk failed");
      return 0;
    }
    bindings += n;
    if (std::getenv("KX_BENCH_VERBOSE"))
      std::fprintf(stderr, "walk: %lld bindings\n", static_cast<long long>(n));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  state.SetItemsProcessed(bindings);
  const double rate = static_cast<double>(bindings) / seconds;
  state.counters["varbinds_per_s"] = rate;
  state.counters["varbinds_per_walk"] =
      static_cast<double>(bindings) / static_cast<double>(state.iterations());
  return rate;
}

double MeasureNetSnmpBulkWalk(benchmark::State &state) {
  if (!RequireAgent(state)) return 0;
  return MeasureWalks(state, [] {
    std::string out;
    if (kxtest::RunCommand({"snmpbulkwalk", "-v2c", "-c", "public", "-Cr10", "-On", "-Ox", "-Ot", "-Oe",
                            TheAgent().Udp4(), ".1"},
                           60000, &out) != 0)
      return int64_t{-1};
    // One binding a line that starts with its OID (long hex values go on
    // over further lines).
    int64_t lines = 0;
    for (size_t at = 0; at < out.size();) {
      // The lines ".1.3 = Hex-STRING: 00 01", "02 03" and ".1.4 = INTEGER: 1" count as 2 bindings.
      if (out[at] == '.') ++lines;
      const size_t end = out.find('\n', at);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return lines;
  });
}

}  // namespace kxbench
