// Messages per second that Sieve decodes from a capture of real SNMP traffic
// (net-snmp v1, v2c and v3 gets, walks, sets, traps and informs), measured in
// the same run as tshark's full dissection (-V) of the same capture; the
// "vs_tshark" counter is Sieve's rate divided by tshark's.
//
//   bench_decoder [--capture=FILE.pcapng[.gz]] [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sieve/sieve.h"

extern char **environ;

namespace {

// The agent and trap receiver ports of the stored capture, dissected as SNMP.
const char *const kDecodeAs[] = {"-d", "udp.port==17261,snmp", "-d", "udp.port==17262,snmp"};

std::string g_capture = SIEVE_BENCH_CAPTURE;
std::vector<std::vector<uint8_t>> g_messages;
double g_tsharkRate = 0;  // messages per second of tshark -r -V

std::string FindTshark() {
  for (const char *dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string path = std::string(dir) + "/tshark";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Runs tshark with the given arguments, its standard output into a file; returns the exit status.
int RunTshark(const std::vector<std::string> &args, const std::string &out) {
  std::vector<std::string> argv = {FindTshark()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char *> argp;
  for (std::string &a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> CaptureArgs(std::vector<std::string> extra) {
  std::vector<std::string> args = {"-r", g_capture};
  args.insert(args.end(), std::begin(kDecodeAs), std::end(kDecodeAs));
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

bool LoadMessages() {
  char path[] = "/tmp/sieve-bench-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return false;
  close(fd);
  bool ok = RunTshark(CaptureArgs({"-T", "fields", "-e", "udp.payload"}), path) == 0;
  std::ifstream in(path);
  std::string hex;
  while (ok && std::getline(in, hex)) {
    std::vector<uint8_t> message;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      message.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    if (!message.empty() && message.size() <= 65535) g_messages.push_back(std::move(message));
  }
  unlink(path);
  return ok && !g_messages.empty();
}

double TimeTsharkDissection() {
  auto start = std::chrono::steady_clock::now();
  if (RunTshark(CaptureArgs({"-V"}), "/dev/null") != 0) return 0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void DecodeAll(benchmark::State &state, BYTE level) {
  std::vector<uint8_t> buffer(1 << 18);
  size_t elements = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const std::vector<uint8_t> &message : g_messages) {
      DecodePacketExParams p{};
      p.size = kSieveParamsSize;
      p.message = message.data();
      p.messageLength = static_cast<WORD>(message.size());
      p.output = buffer.data();
      p.outputSize = static_cast<DWORD>(buffer.size());
      p.levelOption = level;
      if (decodePacketEx(&p) != 1 || p.status != SIEVE_STATUS_COMPLETE) {
        state.SkipWithError("a captured message did not decode");
        return;
      }
      elements += p.elementCount;
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double messages = static_cast<double>(state.iterations() * g_messages.size());
  state.SetItemsProcessed(static_cast<int64_t>(messages));
  state.counters["messages/s"] = messages / seconds;
  state.counters["elements/msg"] = static_cast<double>(elements) / messages;
  // How many times faster than tshark's dissection of the same capture.
  if (g_tsharkRate > 0) state.counters["vs_tshark"] = messages / seconds / g_tsharkRate;
}

void BM_SieveDetailed(benchmark::State &state) {
  DecodeAll(state, 2);
}
void BM_SieveCompact(benchmark::State &state) {
  DecodeAll(state, 1);
}

void BM_TsharkDissect(benchmark::State &state) {
  double seconds = 0;
  for (auto _ : state) {
    double t = TimeTsharkDissection();
    if (t <= 0) {
      state.SkipWithError("tshark -r failed");
      return;
    }
    seconds += t;
  }
  const double messages = static_cast<double>(state.iterations() * g_messages.size());
  state.counters["messages/s"] = messages / seconds;
  state.SetItemsProcessed(static_cast<int64_t>(messages));
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<char *> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--capture=", 10) == 0) {
      g_capture = argv[i] + 10;
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (FindTshark().empty() || !LoadMessages()) {
    std::fprintf(stderr, "bench_decoder: cannot read the capture %s with tshark\n", g_capture.c_str());
    return 1;
  }
  // tshark's rate: the best of three full dissections of the same capture.
  double best = 0;
  for (int i = 0; i < 3; ++i) {
    double t = TimeTsharkDissection();
    if (t > 0 && (best == 0 || t < best)) best = t;
  }
  if (best > 0) g_tsharkRate = static_cast<double>(g_messages.size()) / best;
  std::fprintf(stderr, "capture: %s, %zu messages; tshark -r -V: %.0f messages/s\n", g_capture.c_str(),
               g_messages.size(), g_tsharkRate);
  benchmark::RegisterBenchmark("BM_SieveDetailed", BM_SieveDetailed)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SieveCompact", BM_SieveCompact)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_TsharkDissect", BM_TsharkDissect)
      ->Iterations(3)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
