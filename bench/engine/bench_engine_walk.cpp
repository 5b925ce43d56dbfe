// Variable bindings per second of a GetBulk walk of snmpd's whole tree
// through the engine's exported interface, measured in the same run as
// net-snmp's snmpbulkwalk of the same tree; the "vs_snmpbulkwalk" counter is
// the engine's rate divided by snmpbulkwalk's.
//
//   bench_engine_walk [benchmark flags]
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
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "conduit/conduit.h"

extern char **environ;

namespace {

constexpr int kMaxRepetitions = 50;

pid_t Spawn(const std::vector<std::string> &args, bool quiet) {
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool AnswersGet(uint16_t port) {
  static const uint8_t get[] = {0x30, 0x26, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',
                                'l',  'i',  'c',  0xa0, 0x19, 0x02, 0x01, 0x01, 0x02, 0x01,
                                0x00, 0x02, 0x01, 0x00, 0x30, 0x0e, 0x30, 0x0c, 0x06, 0x08,
                                0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(s, get, sizeof get, 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
  pollfd p{s, POLLIN, 0};
  bool ok = poll(&p, 1, 200) > 0;
  close(s);
  return ok;
}

// snmpd on a free loopback port, whole tree readable with "public".
class Agent {
 public:
  Agent() {
    dir_ = std::filesystem::temp_directory_path() / ("bench_engine_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    for (int i = 0; i < 100 && !ready_; ++i) {
      port_ = static_cast<uint16_t>(30000 + (getpid() * 31 + i * 97) % 30000);
      std::ofstream(dir_ / "snmpd.conf")
          << "agentAddress udp:127.0.0.1:" << port_ << "\nrocommunity public 127.0.0.1\n";
      setenv("MIBS", "", 1);
      pid_ = Spawn({"/usr/sbin/snmpd", "-f", "-I", "-smux", "-Lf", (dir_ / "snmpd.log").string(), "-C", "-c",
                    (dir_ / "snmpd.conf").string(), "-p", (dir_ / "snmpd.pid").string(),
                    "--persistentDir=" + dir_.string()},
                   true);
      for (int t = 0; t < 25 && pid_ > 0 && !ready_; ++t) ready_ = AnswersGet(port_);
      if (!ready_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
      }
    }
  }
  ~Agent() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  [[nodiscard]] bool Ready() const { return ready_; }
  [[nodiscard]] uint16_t Port() const { return port_; }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  bool ready_ = false;
};

Agent &TheAgent() {
  static Agent agent;
  return agent;
}

// A manager session told by callback, walking with GetBulk.
class Walker {
 public:
  explicit Walker(uint16_t port) {
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    session_ = SnmpCreateSessionEx(0, 0, 0x401, &Walker::Callback, this);
    self_ = SnmpStrToEntity(session_, "127.0.0.1");
    agent_ = SnmpStrToEntity(session_, "127.0.0.1");
    SnmpSetPort(agent_, port);
    SnmpSetTranslateModeEx(agent_, SNMPAPI_UNTRANSLATED_V2);
    SnmpSetTimeout(agent_, 200);
    SnmpSetRetry(agent_, 1);
    std::string community = "public";
    smiOCTETS o{static_cast<smiUINT32>(community.size()), reinterpret_cast<smiLPBYTE>(community.data())};
    context_ = SnmpStrToContext(session_, &o);
  }
  ~Walker() {
    SnmpClose(session_);
    SnmpCleanup();
  }

  // The number of bindings of one walk from .1 to the end of the tree.
  int64_t Walk() {
    std::vector<smiUINT32> start = {1};
    int64_t count = 0;
    for (;;) {
      HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
      smiOID name{static_cast<smiUINT32>(start.size()), start.data()};
      smiVALUE null{};
      null.syntax = SNMP_SYNTAX_NULL;
      SnmpSetVb(vbl, 0, &name, &null);
      HSNMP_PDU pdu = SnmpCreatePdu(session_, SNMP_PDU_GETBULK, 0, 0, kMaxRepetitions, vbl);
      {
        std::lock_guard<std::mutex> g(lock_);
        arrived_ = false;
      }
      SnmpSendMsg(session_, self_, agent_, context_, pdu);
      SnmpFreePdu(pdu);
      SnmpFreeVbl(vbl);
      {
        std::unique_lock<std::mutex> g(lock_);
        if (!cv_.wait_for(g, std::chrono::seconds(5), [&] { return arrived_; })) return -1;
      }
      HSNMP_ENTITY src, dst;
      HSNMP_CONTEXT ctx;
      HSNMP_PDU answer;
      if (SnmpRecvMsg(session_, &src, &dst, &ctx, &answer) != SNMPAPI_SUCCESS) return -1;
      HSNMP_VBL list = 0;
      SnmpGetPduData(answer, nullptr, nullptr, nullptr, nullptr, &list);
      bool done = false;
      smiUINT32 n = SnmpCountVbl(list);
      for (smiUINT32 i = 1; i <= n; ++i) {
        smiOID oid{};
        smiVALUE value{};
        SnmpGetVb(list, i, &oid, &value);
        if (value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW)
          done = true;
        else
          ++count;
        if (i == n) start.assign(oid.ptr, oid.ptr + oid.len);
        SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
        if (value.syntax == SNMP_SYNTAX_OID || value.syntax == SNMP_SYNTAX_OCTETS ||
            value.syntax == SNMP_SYNTAX_IPADDR || value.syntax == SNMP_SYNTAX_OPAQUE)
          SnmpFreeDescriptor(value.syntax, reinterpret_cast<smiLPOPAQUE>(&value.value.string));
      }
      SnmpFreeVbl(list);
      SnmpFreePdu(answer);
      SnmpFreeContext(ctx);
      SnmpFreeEntity(src);
      SnmpFreeEntity(dst);
      if (done || n == 0) return count;
    }
  }

 private:
  static SNMPAPI_STATUS CALLBACK Callback(HSNMP_SESSION, HWND, UINT, WPARAM, LPARAM, LPVOID data) {
    auto *self = static_cast<Walker *>(data);
    std::lock_guard<std::mutex> g(self->lock_);
    self->arrived_ = true;
    self->cv_.notify_all();
    return SNMPAPI_SUCCESS;
  }

  HSNMP_SESSION session_ = 0;
  HSNMP_ENTITY self_ = 0, agent_ = 0;
  HSNMP_CONTEXT context_ = 0;
  std::mutex lock_;
  std::condition_variable cv_;
  bool arrived_ = false;
};

double gEngineRate = 0;
double gNetSnmpRate = 0;

void BM_EngineBulkWalk(benchmark::State &state) {
  if (!TheAgent().Ready()) {
    state.SkipWithError("snmpd did not start");
    return;
  }
  Walker walker(TheAgent().Port());
  int64_t bindings = 0;
  auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int64_t n = walker.Walk();
    if (n < 0) {
      state.SkipWithError("walk failed");
      return;
    }
    bindings += n;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  gEngineRate = static_cast<double>(bindings) / seconds;
  state.SetItemsProcessed(bindings);
  state.counters["varbinds_per_s"] = gEngineRate;
  state.counters["varbinds_per_walk"] =
      static_cast<double>(bindings) / static_cast<double>(state.iterations());
}

void BM_NetSnmpBulkWalk(benchmark::State &state) {
  if (!TheAgent().Ready()) {
    state.SkipWithError("snmpd did not start");
    return;
  }
  std::string target = "127.0.0.1:" + std::to_string(TheAgent().Port());
  // The bindings of one walk, counted once through the engine.
  int64_t perWalk = 0;
  {
    Walker counter(TheAgent().Port());
    perWalk = counter.Walk();
  }
  int64_t bindings = 0;
  auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    pid_t pid = Spawn({"/usr/bin/snmpbulkwalk", "-v2c", "-c", "public",
                       "-Cr" + std::to_string(kMaxRepetitions), "-On", "-Ox", "-Ot", "-Oe", target, ".1"},
                      true);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("snmpbulkwalk failed");
      return;
    }
    bindings += perWalk;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  gNetSnmpRate = static_cast<double>(bindings) / seconds;
  state.SetItemsProcessed(bindings);
  state.counters["varbinds_per_s"] = gNetSnmpRate;
  if (gEngineRate > 0) state.counters["vs_snmpbulkwalk"] = gEngineRate / gNetSnmpRate;
}

BENCHMARK(BM_EngineBulkWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NetSnmpBulkWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (gEngineRate > 0 && gNetSnmpRate > 0)
    std::printf("engine %.0f varbinds/s, snmpbulkwalk %.0f varbinds/s, ratio %.2f\n", gEngineRate,
                gNetSnmpRate, gEngineRate / gNetSnmpRate);
  benchmark::Shutdown();
  return 0;
}
