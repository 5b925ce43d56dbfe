// Mimic next to Debian's snmpd serving the same tree: snmpd's own MIB-II
// groups (system, interfaces, at, ip, icmp, tcp, udp, snmp) in a view, and
// Mimic a snapshot of exactly what snmpd answered for that view, taken at the
// start of the run. The two agents take turns (Mimic, snmpd, Mimic, ...);
// each comparison prints the median of the pairs' ratios Mimic / snmpd with
// its spread (above 1: Mimic costs more or is slower).
//  - BM_LoadGetBulkWalks: four clients at once walk the tree with GetBulk
//    (max-repetitions 20); the agent's CPU time (all its threads, from the
//    scheduler's counts) per binding answered.
//  - BM_LoadGetNextWalks: the same with GetNext; the agent's CPU per request.
//  - BM_OneClient/{getnext,getbulk20,worst_bulk}: one synchronous client
//    asking one request at a time from starting points across the tree (the
//    last: the costliest GetBulk one datagram can carry, 8,000 repeaters and
//    max-repetitions 2^31-1); wall time per request, which shows latency more
//    than cost.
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "peer_compare.h"
#include "testsupport/ber_builder.h"

extern char **environ;

namespace {

using kxber::Bytes;
using Oid = std::vector<uint32_t>;

constexpr int kPairs = 7;
constexpr int kClients = 4;
constexpr int kBulkRepetitions = 20;
const Oid kMib2 = {1, 3, 6, 1, 2, 1};
// The MIB-II groups both agents serve.
const char *const kGroups[] = {".1.3.6.1.2.1.1", ".1.3.6.1.2.1.2", ".1.3.6.1.2.1.3", ".1.3.6.1.2.1.4",
                               ".1.3.6.1.2.1.5", ".1.3.6.1.2.1.6", ".1.3.6.1.2.1.7", ".1.3.6.1.2.1.11"};

// ---- requests and answers ----

Bytes Request(uint8_t pduType, int32_t requestId, int32_t second, int32_t third, const Oid &oid) {
  using namespace kxber;
  const Bytes bindings = Seq({VarBind(oid, Null())});
  return Seq({Int(1), Str("public"), Tlv(pduType, Cat({Int(requestId), Int(second), Int(third), bindings}))});
}

// The costliest GetBulk one datagram can carry: 8,000 repeaters (each the
// OID 1.3.6, 64,000 bytes of bindings) and max-repetitions 2^31-1, which
// asks for far more than one message holds.
Bytes WorstCaseBulk(int32_t requestId) {
  const Bytes one = kxber::VarBind({1, 3, 6}, kxber::Null());
  Bytes bindings;
  for (int i = 0; i < 8000; ++i) bindings.insert(bindings.end(), one.begin(), one.end());
  return kxber::Seq({kxber::Int(1), kxber::Str("public"),
                     kxber::Tlv(0xA5, kxber::Cat({kxber::Int(requestId), kxber::Int(0), kxber::Int(INT32_MAX),
                                                  kxber::Tlv(0x30, bindings)}))});
}

// One binding of an answer: its name, and its value's tag and content.
struct Binding {
  Oid name;
  uint8_t tag = 0;
  Bytes value;
};

// A bounded reader of the BER elements of one answer.
class Reader {
 public:
  Reader(const uint8_t *data, size_t size) : at_(data), end_(data + size) {}
  // The next element's tag and content; false when it does not fit.
  bool Next(uint8_t *tag, Reader *content) {
    if (end_ - at_ < 2) return false;
    *tag = *at_++;
    size_t length = *at_++;
    if (length & 0x80) {
      const size_t bytes = length & 0x7F;
      if (bytes == 0 || bytes > 4 || static_cast<size_t>(end_ - at_) < bytes) return false;
      length = 0;
      for (size_t i = 0; i < bytes; ++i) length = length << 8 | *at_++;
    }
    if (static_cast<size_t>(end_ - at_) < length) return false;
    *content = Reader(at_, length);
    at_ += length;
    return true;
  }
  [[nodiscard]] bool Empty() const { return at_ == end_; }
  [[nodiscard]] Bytes Rest() const { return Bytes(at_, end_); }
  [[nodiscard]] Oid Arcs() const {
    Oid arcs;
    uint32_t arc = 0;
    for (const uint8_t *p = at_; p != end_; ++p) {
      arc = arc << 7 | (*p & 0x7F);
      if (*p & 0x80) continue;
      if (arcs.empty()) {
        arcs.push_back(arc < 80 ? arc / 40 : 2);
        arcs.push_back(arc < 80 ? arc % 40 : arc - 80);
      } else {
        arcs.push_back(arc);
      }
      arc = 0;
    }
    return arcs;
  }

 private:
  const uint8_t *at_;
  const uint8_t *end_;
};

// The bindings of a response; false when it is not one.
bool ReadAnswer(const uint8_t *data, size_t size, std::vector<Binding> *bindings) {
  Reader message(data, size), body(nullptr, 0), field(nullptr, 0), pdu(nullptr, 0), list(nullptr, 0);
  uint8_t tag = 0;
  if (!message.Next(&tag, &body) || tag != 0x30) return false;
  if (!body.Next(&tag, &field) || !body.Next(&tag, &field) || !body.Next(&tag, &pdu) || tag != 0xA2)
    return false;
  for (int i = 0; i < 3; ++i)
    if (!pdu.Next(&tag, &field)) return false;
  if (!pdu.Next(&tag, &list) || tag != 0x30) return false;
  bindings->clear();
  Reader one(nullptr, 0), name(nullptr, 0), value(nullptr, 0);
  while (!list.Empty()) {
    if (!list.Next(&tag, &one) || !one.Next(&tag, &name) || tag != 0x06) return false;
    Binding b;
    b.name = name.Arcs();
    if (!one.Next(&b.tag, &value)) return false;
    b.value = value.Rest();
    bindings->push_back(std::move(b));
  }
  return true;
}

bool IsUnder(const Oid &oid, const Oid &root) {
  return oid.size() > root.size() && std::equal(root.begin(), root.end(), oid.begin());
}

// One synchronous client on its own socket: a request, then its answer (or
// a time-out).
class Client {
 public:
  explicit Client(uint16_t port) : sock_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)), buffer_(65536) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)connect(sock_, reinterpret_cast<sockaddr *>(&a), sizeof a);
  }
  ~Client() { close(sock_); }
  Client(const Client &) = delete;
  Client &operator=(const Client &) = delete;

  // The answer's bytes (empty after a time-out).
  Bytes Ask(const Bytes &request, int timeoutMs = 2000) {
    if (send(sock_, request.data(), request.size(), 0) < 0) return {};
    pollfd p{sock_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return {};
    const ssize_t n = recv(sock_, buffer_.data(), buffer_.size(), 0);
    return n > 0 ? Bytes(buffer_.begin(), buffer_.begin() + n) : Bytes{};
  }

  // Walks the subtree under root with GetBulk (repetitions > 0) or GetNext;
  // counts the requests and the bindings under root; false on a failure.
  bool Walk(const Oid &root, int repetitions, int64_t *requests, int64_t *bindings,
            std::vector<Binding> *all = nullptr) {
    Oid start = root;
    std::vector<Binding> answer;
    for (;;) {
      const Bytes reply = Ask(repetitions > 0 ? Request(0xA5, ++id_, 0, repetitions, start)
                                              : Request(0xA1, ++id_, 0, 0, start));
      ++*requests;
      if (reply.empty() || !ReadAnswer(reply.data(), reply.size(), &answer) || answer.empty()) return false;
      for (Binding &b : answer) {
        // The end of the view (its exception) or the first name past the subtree.
        if (b.tag == 0x82 || !IsUnder(b.name, root)) return true;
        ++*bindings;
        start = b.name;
        if (all != nullptr) all->push_back(std::move(b));
      }
    }
  }

 private:
  int sock_;
  std::vector<uint8_t> buffer_;
  int32_t id_ = 0;
};

// ---- the two agents ----

uint16_t FreePort() {
  for (int i = 0; i < 200; ++i) {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    const bool ok = bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
                    getsockname(s, reinterpret_cast<sockaddr *>(&a), &length) == 0;
    close(s);
    if (ok && ntohs(a.sin_port) > 20000) return ntohs(a.sin_port);
  }
  return 0;
}

class Agent {
 public:
  ~Agent() { Stop(); }
  // pipeInput: standard input from a pipe, which Stop writes "x" to.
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
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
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
  [[nodiscard]] pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

struct Setup {
  std::filesystem::path dir;
  uint16_t mimicPort = 0, snmpdPort = 0;
  Agent mimic, snmpd;
  bool ok = false;
  std::string error;
  int64_t objects = 0;
};

std::filesystem::path SelfDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

bool Answers(uint16_t port) {
  Client c(port);
  return !c.Ask(Request(0xA0, 1, 0, 0, {1, 3, 6, 1, 2, 1, 1, 1, 0}), 200).empty();
}

bool WaitUntilAnswering(uint16_t port) {
  for (int i = 0; i < 100; ++i) {
    if (Answers(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// A snapshot document of the bindings, each with the syntax its tag names.
bool WriteSnapshot(const std::filesystem::path &path, const std::vector<Binding> &bindings) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
         "<korinex_vantage_agent_snapshot version=\"1.0\">\n<general>\n"
         "<agent_address>127.0.0.1</agent_address>\n<number_of_objects>"
      << bindings.size() << "</number_of_objects>\n</general>\n<objects>\n";
  int index = 0;
  for (const Binding &b : bindings) {
    std::string oid;
    for (uint32_t arc : b.name) {
      if (!oid.empty()) oid += '.';
      oid += std::to_string(arc);
    }
    uint64_t number = 0;
    for (uint8_t byte : b.value) number = number << 8 | byte;
    std::string syntax, text;
    switch (b.tag) {
      case 0x02: {
        syntax = "int32";
        // Two's complement: the sign of the first byte fills what lies above.
        uint64_t bits = !b.value.empty() && (b.value[0] & 0x80) ? ~uint64_t{0} : 0;
        for (uint8_t byte : b.value) bits = bits << 8 | byte;
        text = std::to_string(static_cast<int64_t>(bits));
        break;
      }
      case 0x40:
        syntax = "ipaddr";
        for (size_t i = 0; b.value.size() == 4 && i < 4; ++i) {
          if (i > 0) text += '.';
          text += std::to_string(b.value[i]);
        }
        break;
      case 0x41:
        syntax = "cntr32";
        text = std::to_string(number);
        break;
      case 0x42:
        syntax = "gauge32";
        text = std::to_string(number);
        break;
      case 0x43:
        syntax = "timeticks";
        text = std::to_string(number);
        break;
      case 0x46:
        syntax = "cntr64";
        text = std::to_string(number);
        break;
      case 0x06: {
        syntax = "oid";
        for (uint32_t arc : Reader(b.value.data(), b.value.size()).Arcs()) {
          if (!text.empty()) text += '.';
          text += std::to_string(arc);
        }
        break;
      }
      case 0x04:
      case 0x44: {
        syntax = b.tag == 0x04 ? "octets" : "opaque";
        char hex[8];
        for (uint8_t byte : b.value) {
          std::snprintf(hex, sizeof hex, "%s0x%02X", text.empty() ? "" : " ", byte);
          text += hex;
        }
        out << "<object idx=\"" << ++index << "\"><vb oid=\"" << oid << "\" syntax=\"" << syntax
            << "\" vformat=\"hex\" vsize=\"" << b.value.size() << "\">" << text << "</vb></object>\n";
        continue;
      }
      default:
        continue;
    }
    out << "<object idx=\"" << ++index << "\"><vb oid=\"" << oid << "\" syntax=\"" << syntax << "\">" << text
        << "</vb></object>\n";
  }
  out << "</objects>\n</korinex_vantage_agent_snapshot>\n";
  return static_cast<bool>(out);
}

// Starts snmpd with its MIB-II view, takes what it answers into a snapshot
// and starts Mimic on that snapshot.
void StartAgents(Setup &r) {
  r.dir = std::filesystem::temp_directory_path() / ("bench_mimic." + std::to_string(getpid()));
  std::filesystem::create_directories(r.dir);
  r.mimicPort = FreePort();
  r.snmpdPort = FreePort();
  std::ofstream conf(r.dir / "snmpd.conf");
  conf << "agentAddress udp:127.0.0.1:" << r.snmpdPort << "\n";
  for (const char *group : kGroups) conf << "view mib2 included " << group << "\n";
  conf << "rocommunity public 127.0.0.1 -V mib2\n";
  conf.close();
  setenv("MIBS", "", 1);
  const std::string mimic = (SelfDir() / "mimic").string();
  if (access(mimic.c_str(), X_OK) != 0) {
    r.error = "mimic not found beside the benchmark";
    return;
  }
  if (!r.snmpd.Start({"/usr/sbin/snmpd", "-f", "-Lf", (r.dir / "snmpd.log").string(), "-C", "-c",
                      (r.dir / "snmpd.conf").string(), "--persistentDir=" + r.dir.string(), "-I", "-smux"},
                     false) ||
      !WaitUntilAnswering(r.snmpdPort)) {
    r.error = "snmpd did not start";
    return;
  }
  std::vector<Binding> tree;
  int64_t requests = 0;
  Client reader(r.snmpdPort);
  if (!reader.Walk(kMib2, kBulkRepetitions, &requests, &r.objects, &tree) ||
      !WriteSnapshot(r.dir / "snmpd.asfx", tree)) {
    r.error = "snmpd's tree could not be read";
    return;
  }
  if (!r.mimic.Start({mimic, "-p" + std::to_string(r.mimicPort), "-u3600", (r.dir / "snmpd.asfx").string()},
                     true) ||
      !WaitUntilAnswering(r.mimicPort)) {
    r.error = "mimic did not start";
    return;
  }
  r.ok = true;
}

Setup &Agents() {
  static Setup *s = [] {
    auto *r = new Setup;
    StartAgents(*r);
    return r;
  }();
  return *s;
}

// ---- the measures ----

struct LoadCost {
  double cpu = -1;  // the agent's CPU seconds
  int64_t requests = 0, bindings = 0;
};

// kClients clients at once, each walking the tree walks times; what it cost
// the agent.
LoadCost RunLoad(const Agent &agent, uint16_t port, int repetitions, int walks) {
  std::atomic<int64_t> requests{0}, bindings{0};
  std::atomic<bool> failed{false};
  const double before = kxbench::ProcessCpuSeconds(agent.Pid());
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&] {
      Client client(port);
      int64_t r = 0, b = 0;
      for (int w = 0; w < walks; ++w)
        if (!client.Walk(kMib2, repetitions, &r, &b)) failed = true;
      requests += r;
      bindings += b;
    });
  for (auto &t : clients) t.join();
  const double after = kxbench::ProcessCpuSeconds(agent.Pid());
  LoadCost cost;
  if (!failed && before >= 0 && after >= before) cost.cpu = after - before;
  cost.requests = requests;
  cost.bindings = bindings;
  return cost;
}

void LoadPairs(benchmark::State &state, int repetitions, int walks, const char *name) {
  Setup &s = Agents();
  if (!s.ok) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const bool perBinding = repetitions > 0;
  kxbench::PairedRatio ratio(name, "us", 1e6);
  int64_t mimicUnits = 0, snmpdUnits = 0;
  for (auto _ : state) {
    const LoadCost mimic = RunLoad(s.mimic, s.mimicPort, repetitions, walks);
    const LoadCost snmpd = RunLoad(s.snmpd, s.snmpdPort, repetitions, walks);
    mimicUnits = perBinding ? mimic.bindings : mimic.requests;
    snmpdUnits = perBinding ? snmpd.bindings : snmpd.requests;
    if (mimic.cpu < 0 || snmpd.cpu < 0 || mimicUnits == 0 || snmpdUnits == 0) {
      state.SkipWithError("a walk failed");
      return;
    }
    ratio.Add(mimic.cpu / static_cast<double>(mimicUnits), snmpd.cpu / static_cast<double>(snmpdUnits));
  }
  ratio.Report(state, perBinding ? "cpu_per_binding_" : "cpu_per_request_");
  state.counters["objects"] = static_cast<double>(s.objects);
  state.counters["mimic_units_per_phase"] = static_cast<double>(mimicUnits);
  state.counters["snmpd_units_per_phase"] = static_cast<double>(snmpdUnits);
}

void BM_LoadGetBulkWalks(benchmark::State &state) {
  LoadPairs(state, kBulkRepetitions, 10, "4 clients, GetBulk walks: agent CPU per binding");
}
void BM_LoadGetNextWalks(benchmark::State &state) {
  LoadPairs(state, 0, 2, "4 clients, GetNext walks: agent CPU per request");
}
BENCHMARK(BM_LoadGetBulkWalks)->Iterations(kPairs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadGetNextWalks)->Iterations(kPairs)->Unit(benchmark::kMillisecond)->UseRealTime();

// The starting points of the one-client requests: objects both agents serve.
const std::vector<Oid> kStarts = {
    {1, 3, 6, 1, 2, 1, 1},           {1, 3, 6, 1, 2, 1, 1, 1, 0},    {1, 3, 6, 1, 2, 1, 1, 4, 0},
    {1, 3, 6, 1, 2, 1, 2, 1, 0},     {1, 3, 6, 1, 2, 1, 2, 2, 1, 1}, {1, 3, 6, 1, 2, 1, 2, 2, 1, 2},
    {1, 3, 6, 1, 2, 1, 2, 2, 1, 10}, {1, 3, 6, 1, 2, 1, 4, 1, 0},    {1, 3, 6, 1, 2, 1, 4, 20, 1, 1},
    {1, 3, 6, 1, 2, 1, 5, 1, 0},     {1, 3, 6, 1, 2, 1, 6, 1, 0},    {1, 3, 6, 1, 2, 1, 7, 1, 0},
};

enum class Kind { kGetNext, kGetBulk20, kWorstBulk };

// Wall seconds per request of count requests, one at a time; negative when
// one went unanswered.
double OneClientSeconds(uint16_t port, Kind kind, int count) {
  Client client(port);
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    const Oid &start = kStarts[static_cast<size_t>(i) % kStarts.size()];
    const Bytes request = kind == Kind::kWorstBulk   ? WorstCaseBulk(i + 1)
                          : kind == Kind::kGetBulk20 ? Request(0xA5, i + 1, 0, 20, start)
                                                     : Request(0xA1, i + 1, 0, 0, start);
    if (client.Ask(request, 10000).empty()) return -1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / count;
}

void BM_OneClient(benchmark::State &state, Kind kind, int count, const char *name) {
  Setup &s = Agents();
  if (!s.ok) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  kxbench::PairedRatio ratio(name, "us", 1e6);
  for (auto _ : state) {
    const double mimic = OneClientSeconds(s.mimicPort, kind, count);
    const double snmpd = OneClientSeconds(s.snmpdPort, kind, count);
    if (mimic < 0 || snmpd < 0) {
      state.SkipWithError("a request went unanswered");
      return;
    }
    ratio.Add(mimic, snmpd);
  }
  ratio.Report(state, "wall_per_request_");
}
BENCHMARK_CAPTURE(BM_OneClient, getnext, Kind::kGetNext, 2000, "one client, GetNext: wall per request")
    ->Iterations(kPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OneClient, getbulk20, Kind::kGetBulk20, 1000, "one client, GetBulk 20: wall per request")
    ->Iterations(kPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OneClient, worst_bulk, Kind::kWorstBulk, 10,
                  "one client, costliest GetBulk: wall per request")
    ->Iterations(kPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  signal(SIGPIPE, SIG_IGN);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kxbench::PrintSummary();
  Setup &s = Agents();
  s.mimic.Stop();
  s.snmpd.Stop();
  std::error_code ec;
  std::filesystem::remove_all(s.dir, ec);
  return 0;
}
