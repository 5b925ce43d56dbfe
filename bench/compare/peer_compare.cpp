// Whole-process runs, CPU time read from the system, and paired ratios.
#include "peer_compare.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

// Handed to posix_spawn so that the measured programs inherit this process's environment.
extern char **environ;

namespace kxbench {

namespace {

// Joins whole seconds and microseconds: 2 s and 500000 us give 2.5.
double Seconds(const timeval &t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// The value at fraction q of sorted values, between neighbours.
double Quantile(const std::vector<double> &sorted, double q) {
  if (sorted.empty()) return 0;
  // The position may fall between two values. With four values and q = 0.25 it is 0.75, so the
  // result takes a quarter of the first value and three quarters of the second.
  const double at = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<size_t>(at);
  // Clamped to the last index, which matters for q = 1 and for a single value.
  const size_t above = std::min(below + 1, sorted.size() - 1);
  const double part = at - static_cast<double>(below);
  return sorted[below] * (1 - part) + sorted[above] * part;
}

// The format may use up to five conversions, all for doubles; arguments it does not use are
// ignored. Text beyond 255 characters is cut off.
std::string Format(const char *format, double a, double b = 0, double c = 0, double d = 0, double e = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c, d, e);
  return text;
}

// The map finds a line by name, and the separate vector keeps the order in which names first
// appeared, since a map would sort them. The lock guards both.
struct Summary {
  std::mutex lock;
  std::vector<std::string> order;
  std::map<std::string, std::string> lines;
};

Summary &TheSummary() {
  static Summary summary;
  return summary;
}

// One snmpbulkwalk run: the bindings of its -Cp count, its wall and CPU time.
ItemRun OneBulkWalk(const std::string &agent, const std::string &subtree, int repetitions) {
  // One path per process, reused by each call: a run truncates the file, reads it and removes it,
  // so two walks must not overlap within the process.
  static const std::string out =
      (std::filesystem::temp_directory_path() / ("kx-bench-snmpbulkwalk." + std::to_string(getpid())))
          .string();
  const ProcessCost cost = RunProcess({FindProgram("snmpbulkwalk"), "-v2c", "-c", "public",
                                       "-Cr" + std::to_string(repetitions), "-Cp", agent, subtree},
                                      out);
  // The count starts at -1 and stays there if the program failed or printed no count, so callers
  // can tell failure from a walk that found 0.
  ItemRun run{-1, cost.wall, cost.cpu};
  std::ifstream in(out);
  std::string line;
  // The prefix is 17 characters long, so the number starts at offset 17: "Variables found: 250"
  // gives 250.
  while (cost.ok && std::getline(in, line))
    if (line.rfind("Variables found: ", 0) == 0) run.items = std::atoll(line.c_str() + 17);
  std::filesystem::remove(out);
  return run;
}

}  // namespace

// The first argument must be a path, because posix_spawn does not search PATH. An empty list, a
// failed spawn or a failed wait returns the default cost with nothing measured.
ProcessCost RunProcess(const std::vector<std::string> &args, const std::string &stdoutPath) {
  ProcessCost cost;
  if (args.empty()) return cost;
  std::vector<char *> argv;
  // The pointers refer to the caller's strings, which outlive the call; posix_spawn takes
  // non-const pointers but does not modify the text.
  for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Taken before the spawn, so wall time includes process creation and program start-up.
  const auto begin = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return cost;
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, where getrusage with RUSAGE_CHILDREN would add up
  // all children waited for so far.
  if (wait4(pid, &status, 0, &usage) != pid) return cost;
  cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // A child ended by a signal gets ok false and exit code -1. Times are filled in for unsuccessful
  // exits as well, so a caller may still use them.
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  cost.user = Seconds(usage.ru_utime);
  cost.cpu = cost.user + Seconds(usage.ru_stime);
  cost.switches = usage.ru_nvcsw + usage.ru_nivcsw;
  cost.maxRssKb = usage.ru_maxrss;
  return cost;
}

double ProcessCpuSeconds(pid_t pid) {
  // The scheduler's nanoseconds on a processor of each of its threads: finer
  // than the clock ticks of /proc/PID/stat, which a short phase of a fast
  // agent would round away.
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  double seconds = 0;
  bool any = false;
  for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    unsigned long long nanoseconds = 0;
    // The first field of schedstat is the thread's time on a processor, in nanoseconds. A thread
    // that ended meanwhile fails to read and is passed over.
    if (in >> nanoseconds) {
      seconds += static_cast<double>(nanoseconds) / 1e9;
      any = true;
    }
  }
  // -1 means that no thread could be read, as opposed to a process that has used no time.
  return any ? seconds : -1;
}

// User and system time of all threads of this process; child processes are not included.
double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// Takes its argument by value because it sorts it; the caller's order stays intact.
Spread SpreadOf(std::vector<double> values) {
  Spread s;
  s.count = values.size();
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.median = Quantile(values, 0.5);
  s.low = Quantile(values, 0.25);
  s.high = Quantile(values, 0.75);
  s.least = values.front();
  s.most = values.back();
  return s;
}

// The scale affects only the displayed medians, such as 1000 for seconds shown as ms; the ratio is
// independent of it.
PairedRatio::PairedRatio(std::string name, std::string unit, double scale)
    : name_(std::move(name)), unit_(std::move(unit)), scale_(scale) {}

// Both vectors grow together, so the same index in each belongs to one pair.
void PairedRatio::Add(double ours, double peer) {
  ours_.push_back(ours);
  peer_.push_back(peer);
}

// Divides pair by pair and then takes the spread, so a disturbance that hits both runs of a pair
// largely cancels out. Pairs with a peer value of 0 are left out, and the count may therefore be
// smaller than the number of pairs added.
Spread PairedRatio::Ratio() const {
  std::vector<double> ratios;
  for (size_t i = 0; i < ours_.size(); ++i)
    if (peer_[i] > 0) ratios.push_back(ours_[i] / peer_[i]);
  return SpreadOf(ratios);
}

// The prefix lets two ratios share one benchmark state: "cpu_" gives "cpu_ratio" beside "ratio".
void PairedRatio::Report(benchmark::State &state, const std::string &prefix) const {
  const Spread ratio = Ratio();
  state.counters[prefix + "ratio"] = ratio.median;
  state.counters[prefix + "ratio_q1"] = ratio.low;
  state.counters[prefix + "ratio_q3"] = ratio.high;
  state.counters[prefix + "ours_" + unit_] = Ours().median * scale_;
  state.counters[prefix + "peer_" + unit_] = Peer().median * scale_;
  Remember();
}

std::string PairedRatio::Line() const {
  const Spread ratio = Ratio();
  std::string line = name_ + ": ours " + Format("%.4g ", Ours().median * scale_) + unit_ + ", peer " +
                     Format("%.4g ", Peer().median * scale_) + unit_ + "; ours/peer median " +
                     Format("%.3f (quartiles %.3f-%.3f, range %.3f-%.3f", ratio.median, ratio.low, ratio.high,
                            ratio.least, ratio.most) +
                     " over " + std::to_string(ratio.count) + " pairs)";
  return line;
}

// Remembering a name again replaces its line but keeps its place, so repeated calls print one
// line. Two ratios need different names to both appear.
void PairedRatio::Remember() const {
  Summary &s = TheSummary();
  std::lock_guard lock(s.lock);
  if (s.lines.count(name_) == 0) s.order.push_back(name_);
  s.lines[name_] = Line();
}

// A negative result marks a failed run. Both functions are called even if the first fails, and the
// whole pair is then dropped, so the return value counts failed pairs.
int Alternate(int pairs, PairedRatio &ratio, const std::function<double()> &ours,
              const std::function<double()> &peer) {
  int failed = 0;
  for (int i = 0; i < pairs; ++i) {
    const double a = ours();
    const double b = peer();
    if (a < 0 || b < 0) {
      ++failed;
      continue;
    }
    ratio.Add(a, b);
  }
  return failed;
}

void PrintSummary() {
  Summary &s = TheSummary();
  std::lock_guard lock(s.lock);
  if (s.order.empty()) return;
  std::printf(
      "\nOurs beside the peer (median of alternated pairs; above 1: ours is slower or costs more):\n");
  for (const std::string &name : s.order) std::printf("  %s\n", s.lines[name].c_str());
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3) std::printf("  load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::fflush(stdout);
}

int RunWithSummary(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}

// Unset, non-numeric, zero and negative values all give the fallback, since atoi yields 0 for text
// without a number.
int Pairs(int fallback) {
  const char *pairs = std::getenv("KX_BENCH_PAIRS");
  const int n = pairs ? std::atoi(pairs) : 0;
  return n > 0 ? n : fallback;
}

// Looks in a fixed list of folders, not in PATH, and returns the full path that RunProcess needs,
// or an empty string if nothing executable is found.
std::string FindProgram(const std::string &name) {
  for (const char *dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// The CPU figure covers the whole process, so work done by other threads during the call counts
// too.
ItemRun TimeOwnRun(const std::function<int64_t()> &work) {
  ItemRun run;
  const double cpuBefore = OwnCpuSeconds();
  const auto begin = std::chrono::steady_clock::now();
  run.items = work();
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  run.cpu = OwnCpuSeconds() - cpuBefore;
  return run;
}

ItemRun NetSnmpBulkWalk(const std::string &agent, const std::string &subtree, int repetitions) {
  ItemRun walk = OneBulkWalk(agent, subtree, repetitions);
  if (walk.items <= 0) return walk;
  // A second walk, of the subtree's ".0", estimates the fixed cost of starting the program. Its
  // item count may be 0; only a negative one is a failure. A walk of 0.050 s with a start-up of
  // 0.010 s leaves 0.040 s.
  const ItemRun startUp = OneBulkWalk(agent, subtree + ".0", repetitions);
  if (startUp.items < 0) return ItemRun{-1, 0, 0};
  // Noise can make the start-up look longer than the walk. The floor keeps wall time above 0, so
  // Ratio() does not drop the pair; CPU time may become 0.
  walk.wall = std::max(walk.wall - startUp.wall, 1e-6);
  walk.cpu = std::max(walk.cpu - startUp.cpu, 0.0);
  return walk;
}

bool ComparePerItem(benchmark::State &state, PairedRatio &time, PairedRatio &cpu,
                    const std::function<ItemRun()> &ours, const std::function<ItemRun()> &peer) {
  // The two take turns at going first (ours, peer; peer, ours; ...): the
  // first run after a pause pays for whatever the agent or the system
  // lets expire meanwhile (snmpd refreshes its cached tables), which would
  // otherwise always fall on the same side.
  bool peerFirst = false;
  for (auto _ : state) {
    ItemRun mine, theirs;
    if (peerFirst) {
      theirs = peer();
      mine = ours();
    } else {
      mine = ours();
      theirs = peer();
    }
    peerFirst = !peerFirst;
    // Rejects runs without items, which also keeps the division below from meeting zero. The early
    // return reports no ratios.
    if (mine.items <= 0 || theirs.items <= 0) {
      state.SkipWithError(mine.items <= 0 ? "our run failed" : "the peer's run failed");
      return false;
    }
    if (std::getenv("KX_BENCH_VERBOSE"))
      std::fprintf(stderr, "pair: ours %lld in %.3f s, peer %lld in %.3f s\n",
                   static_cast<long long>(mine.items), mine.wall, static_cast<long long>(theirs.items),
                   theirs.wall);
    // Google Benchmark uses this value only for benchmarks registered with UseManualTime.
    state.SetIterationTime(mine.wall);
    const auto each = [](double seconds, const ItemRun &run) {
      return seconds / static_cast<double>(run.items);
    };
    // Compares time per item, so the two sides may handle different counts: 2 s for 1000 items is
    // 0.002 s each.
    time.Add(each(mine.wall, mine), each(theirs.wall, theirs));
    cpu.Add(each(mine.cpu, mine), each(theirs.cpu, theirs));
  }
  time.Report(state);
  cpu.Report(state, "cpu_");
  return true;
}

}  // namespace kxbench
