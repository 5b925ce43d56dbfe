// Compiles the MIB modules of erlang-snmp and net-snmp with "anvil -B" and
// checks the same files with smilint in the same run; reports both times and
// their ratio (anvil time / smilint time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char **environ;
namespace fs = std::filesystem;

namespace {

int Spawn(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path SelfDir() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

struct Corpus {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  fs::path temp;
};

Corpus Setup() {
  Corpus c;
  std::error_code ec;
  for (const auto &e : fs::directory_iterator("/usr/lib/erlang/lib", ec))
    if (e.path().filename().string().rfind("snmp-", 0) == 0) {
      c.folders.push_back((e.path() / "mibs").string());
      c.folders.push_back((e.path() / "mibs" / "v1").string());
    }
  c.folders.push_back("/usr/share/snmp/mibs");
  for (const auto &dir : c.folders)
    for (const auto &e : fs::directory_iterator(dir, ec)) {
      std::string ext = e.path().extension().string();
      if (ext == ".mib" || ext == ".txt") c.files.push_back(e.path().string());
    }
  // Registrations go to a folder of the benchmark's own.
  char templ[] = "/tmp/bench_anvil-XXXXXX";
  c.temp = mkdtemp(templ);
  static fs::path removeAtExit = c.temp;
  atexit([] {
    std::error_code ignored;
    fs::remove_all(removeAtExit, ignored);
  });
  for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "KORINEX_SHARED_DIR",
                          "KORINEX_MACHINE_DIR", "HOME"}) {
    fs::create_directories(c.temp / var);
    setenv(var, (c.temp / var).c_str(), 1);
  }
  std::string smipath;
  for (const auto &dir : c.folders) smipath += (smipath.empty() ? "" : ":") + dir;
  setenv("SMIPATH", smipath.c_str(), 1);
  const std::string anvil = (SelfDir() / "anvil").string();
  for (const auto &dir : c.folders) {
    std::string pattern = dir + (dir.find("/usr/share") == 0 ? "/*.txt" : "/*.mib");
    Spawn({anvil, pattern, "-Lc", "-Rsn"});
  }
  return c;
}

void BM_AnvilAgainstSmilint(benchmark::State &state) {
  static Corpus corpus = Setup();
  if (corpus.files.empty()) {
    state.SkipWithError("no MIB sources installed");
    return;
  }
  const std::string anvil = (SelfDir() / "anvil").string();
  double anvilSeconds = 0, smilintSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (const auto &dir : corpus.folders) {
      std::string pattern = dir + (dir.find("/usr/share") == 0 ? "/*.txt" : "/*.mib");
      Spawn({anvil, pattern, "-B", "-Rr"});
    }
    auto t1 = std::chrono::steady_clock::now();
    std::vector<std::string> args{"smilint", "-l", "3"};
    args.insert(args.end(), corpus.files.begin(), corpus.files.end());
    Spawn(args);
    auto t2 = std::chrono::steady_clock::now();
    double a = std::chrono::duration<double>(t1 - t0).count();
    double s = std::chrono::duration<double>(t2 - t1).count();
    anvilSeconds += a;
    smilintSeconds += s;
    state.SetIterationTime(a);
  }
  state.counters["files"] = static_cast<double>(corpus.files.size());
  state.counters["anvil_s"] = benchmark::Counter(anvilSeconds, benchmark::Counter::kAvgIterations);
  state.counters["smilint_s"] = benchmark::Counter(smilintSeconds, benchmark::Counter::kAvgIterations);
  state.counters["anvil_per_smilint"] = smilintSeconds > 0 ? anvilSeconds / smilintSeconds : 0;
}
BENCHMARK(BM_AnvilAgainstSmilint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
