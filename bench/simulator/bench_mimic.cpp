// Requests per second that Mimic answers on loopback (GetNext, GetBulk and
// the costliest GetBulk one datagram can carry, SNMPv2c), measured with the same synchronous client against
// Debian's snmpd serving its own MIB-II in the same run. The "vs_snmpd" counter of the Mimic benchmarks is
// Mimic's rate divided by snmpd's.
//
//   bench_mimic [benchmark flags]     (mimic is taken from beside this program)
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/ber_builder.h"

extern char **environ;

namespace {

using kxber::Bytes;

// ---- SNMPv2c requests ----

Bytes Message(uint8_t pduType, int32_t requestId, int32_t second, int32_t third, const Bytes &bindingList) {
  using namespace kxber;
  return Seq(
      {Int(1), Str("public"), Tlv(pduType, Cat({Int(requestId), Int(second), Int(third), bindingList}))});
}

Bytes Request(uint8_t pduType, int32_t requestId, int32_t second, int32_t third,
              const std::vector<uint32_t> &oid) {
  return Message(pduType, requestId, second, third, kxber::Seq({kxber::VarBind(oid, kxber::Null())}));
}

// The costliest GetBulk one datagram can carry: 8,000 repeaters (each the
// OID 1.3.6, 64,000 bytes of bindings) and max-repetitions 2^31-1, which
// asks for far more than one message holds.
Bytes WorstCaseBulk(int32_t requestId) {
  const Bytes one = kxber::VarBind({1, 3, 6}, kxber::Null());
  Bytes bindings;
  for (int i = 0; i < 8000; ++i) bindings.insert(bindings.end(), one.begin(), one.end());
  return Message(0xA5, requestId, 0, INT32_MAX, kxber::Tlv(0x30, bindings));
}

// The starting points of the requests: objects both agents serve.
const std::vector<std::vector<uint32_t>> kStarts = {
    {1, 3, 6, 1, 2, 1, 1},           {1, 3, 6, 1, 2, 1, 1, 1, 0},    {1, 3, 6, 1, 2, 1, 1, 4, 0},
    {1, 3, 6, 1, 2, 1, 2, 1, 0},     {1, 3, 6, 1, 2, 1, 2, 2, 1, 1}, {1, 3, 6, 1, 2, 1, 2, 2, 1, 2},
    {1, 3, 6, 1, 2, 1, 2, 2, 1, 10}, {1, 3, 6, 1, 2, 1, 4, 1, 0},    {1, 3, 6, 1, 2, 1, 4, 20, 1, 1},
    {1, 3, 6, 1, 2, 1, 5, 1, 0},     {1, 3, 6, 1, 2, 1, 6, 1, 0},    {1, 3, 6, 1, 2, 1, 7, 1, 0},
};

// ---- the two agents ----

uint16_t FreePort() {
  static std::mt19937 rng(static_cast<unsigned>(getpid() * 7919u + time(nullptr)));
  for (int i = 0; i < 200; ++i) {
    uint16_t p = static_cast<uint16_t>(20000 + rng() % 40000);
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(p);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(s);
    if (ok) return p;
  }
  return 0;
}

class Agent {
 public:
  ~Agent() { Stop(); }
  bool Start(const std::vector<std::string> &args, bool pipeInput) {
    std::vector<char *> argv;
    for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (pipeInput && pipe(fds) == 0) {
      posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
      posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (fds[0] >= 0) close(fds[0]);
    input_ = fds[1];
    return rc == 0;
  }
  void Stop() {
    if (input_ >= 0) {
      (void)!write(input_, "x\n", 2);
      close(input_);
      input_ = -1;
    }
    if (pid_ <= 0) return;
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      if (i == 10) kill(pid_, SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// One synchronous client: a request, then its answer (or a 1 s time-out).
class Client {
 public:
  explicit Client(uint16_t port) : sock_(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(sock_, reinterpret_cast<sockaddr *>(&a), sizeof a);
  }
  ~Client() { close(sock_); }
  bool Ask(const Bytes &request, int timeoutMs = 1000) {
    if (send(sock_, request.data(), request.size(), 0) < 0) return false;
    pollfd p{sock_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    uint8_t buffer[65536];
    ssize_t n = recv(sock_, buffer, sizeof buffer, 0);
    return n > 2 && buffer[0] == 0x30;
  }

 private:
  int sock_;
};

struct Setup {
  std::filesystem::path dir;
  uint16_t mimicPort = 0, snmpdPort = 0;
  Agent mimic, snmpd;
  bool ok = false;
  std::string error;
  std::map<std::string, double> rates;  // "<pdu>/<agent>" -> requests per second
};

std::filesystem::path SelfDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// Starts both agents once for the whole run.
void StartAgents(Setup &r) {
  r.dir = std::filesystem::temp_directory_path() / ("bench_mimic." + std::to_string(getpid()));
  std::filesystem::create_directories(r.dir);
  r.mimicPort = FreePort();
  r.snmpdPort = FreePort();
  std::ofstream conf(r.dir / "snmpd.conf");
  conf << "agentAddress udp:127.0.0.1:" << r.snmpdPort << "\nrocommunity public 127.0.0.1\n";
  conf.close();
  setenv("MIBS", "", 1);
  std::string mimic = (SelfDir() / "mimic").string();
  if (access(mimic.c_str(), X_OK) != 0) {
    r.error = "mimic not found beside the benchmark";
    return;
  }
  if (!r.mimic.Start({mimic, "-p" + std::to_string(r.mimicPort), "-u3600"}, true) ||
      !r.snmpd.Start({"/usr/sbin/snmpd", "-f", "-Lf", (r.dir / "snmpd.log").string(), "-C", "-c",
                      (r.dir / "snmpd.conf").string(), "--persistentDir=" + r.dir.string(), "-I", "-smux"},
                     false)) {
    r.error = "could not start the agents";
    return;
  }
  Bytes probe = Request(0xA0, 1, 0, 0, {1, 3, 6, 1, 2, 1, 1, 1, 0});
  bool up = false;
  for (int i = 0; i < 100 && !up; ++i) {
    Client a(r.mimicPort), b(r.snmpdPort);
    up = a.Ask(probe) && b.Ask(probe);
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  r.ok = up;
  if (!up) r.error = "the agents do not answer";
}

Setup &Agents() {
  static Setup *s = [] {
    auto *r = new Setup;
    StartAgents(*r);
    return r;
  }();
  return *s;
}

void Run(benchmark::State &state, uint8_t pduType, bool mimic, bool worstCase = false) {
  Setup &s = Agents();
  if (!s.ok) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  Client client(mimic ? s.mimicPort : s.snmpdPort);
  int32_t id = 1;
  size_t next = 0;
  int64_t answered = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const auto &oid = kStarts[next++ % kStarts.size()];
    if (worstCase) {
      if (client.Ask(WorstCaseBulk(++id), 10000)) ++answered;
      continue;
    }
    Bytes request = pduType == 0xA5 ? Request(pduType, ++id, 0, 20, oid) : Request(pduType, ++id, 0, 0, oid);
    if (client.Ask(request)) ++answered;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = seconds > 0 ? static_cast<double>(answered) / seconds : 0;
  state.SetItemsProcessed(answered);
  state.counters["req_per_s"] = rate;
  const std::string pdu = worstCase ? "worstbulk" : pduType == 0xA5 ? "getbulk" : "getnext";
  s.rates[pdu + (mimic ? "/mimic" : "/snmpd")] = rate;
  if (mimic && s.rates.count(pdu + "/snmpd") && s.rates[pdu + "/snmpd"] > 0)
    state.counters["vs_snmpd"] = rate / s.rates[pdu + "/snmpd"];
}

// snmpd first, so that Mimic's run can report the ratio.
void BM_GetNext_Snmpd(benchmark::State &state) {
  Run(state, 0xA1, false);
}
void BM_GetNext_Mimic(benchmark::State &state) {
  Run(state, 0xA1, true);
}
void BM_GetBulk20_Snmpd(benchmark::State &state) {
  Run(state, 0xA5, false);
}
void BM_GetBulk20_Mimic(benchmark::State &state) {
  Run(state, 0xA5, true);
}

void BM_GetBulkWorstCase_Snmpd(benchmark::State &state) {
  Run(state, 0xA5, false, true);
}
void BM_GetBulkWorstCase_Mimic(benchmark::State &state) {
  Run(state, 0xA5, true, true);
}

BENCHMARK(BM_GetNext_Snmpd)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GetNext_Mimic)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GetBulk20_Snmpd)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GetBulk20_Mimic)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GetBulkWorstCase_Snmpd)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GetBulkWorstCase_Mimic)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  signal(SIGPIPE, SIG_IGN);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Setup &s = Agents();
  s.mimic.Stop();
  s.snmpd.Stop();
  std::error_code ec;
  std::filesystem::remove_all(s.dir, ec);
  return 0;
}
