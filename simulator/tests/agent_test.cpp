// Mimic as a program: exit codes, statistics on standard output, and net-snmp's
// tools answered on loopback like a real agent.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "ObjectStore.h"
#include "SimulatorConfig.h"
#include "mimic_fixture.h"
#include "quill/quill.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshot/SnapshotValues.h"
#include "testsupport/ber_builder.h"
#include "testsupport/peers.h"
#include "testsupport/resident.h"
#include "testsupport/temp_env.h"

extern char **environ;

using namespace mimictest;

namespace {

using kxber::Cat;
using kxber::Tlv;

// net-snmp's tools answer for the agent; missing, the test is skipped (or,
// on CI, fails).
#define REQUIRE_NET_SNMP() KXTEST_REQUIRE_TOOL("snmpwalk")

uint16_t FreePort() {
  return static_cast<uint16_t>(kxtest::FreeLoopbackPort());
}

// Runs a program to its end (bounded), returning its exit code and output.
int RunTool(const std::vector<std::string> &args, std::string *output, int timeoutMs = 20000) {
  return kxtest::RunCommand(args, timeoutMs, output);
}

// One Mimic process with a pipe to its standard input and its output in a file.
class Mimic {
 public:
  explicit Mimic(const std::filesystem::path &dir)
      : out_(dir / ("mimic" + std::to_string(++count_) + ".out")) {}
  ~Mimic() { Kill(); }

  bool Start(std::vector<std::string> args) {
    args.insert(args.begin(), (kxtest::BinaryDir() / "mimic").string());
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    stdin_ = fds[1];
    return rc == 0;
  }
  // Waits until the agent answers (its prompt is printed once it listens).
  bool WaitReady(int timeoutMs = 15000) { return WaitFor("Press 'x' to exit.", timeoutMs); }
  bool WaitFor(const std::string &text, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Type(const std::string &text) { (void)!write(stdin_, text.data(), text.size()); }
  void CloseInput() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
  }
  // The exit code, or -1 when it did not end in time.
  int Wait(int timeoutMs = 8000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  std::string Output() const {
    std::ifstream in(out_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  pid_t Pid() const { return pid_; }
  void Kill() {
    CloseInput();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  static inline int count_ = 0;
  std::filesystem::path out_;
  pid_t pid_ = -1;
  int stdin_ = -1;
};

// net-snmp's "-Oqnt" text of a value.
std::string NetSnmpText(const ObjectValue &v) {
  char buf[16];
  switch (v.syntax) {
    case SNMP_SYNTAX_INT:
      return std::to_string(static_cast<int32_t>(v.number));
    case SNMP_SYNTAX_CNTR64:
      return std::to_string((uint64_t{v.high} << 32) | v.number);
    case SNMP_SYNTAX_OID:
      return "." + OidText(v.ids);
    case SNMP_SYNTAX_IPADDR:
      return v.bytes.size() == 4 ? std::to_string(v.bytes[0]) + "." + std::to_string(v.bytes[1]) + "." +
                                       std::to_string(v.bytes[2]) + "." + std::to_string(v.bytes[3])
                                 : "?";
    case SNMP_SYNTAX_OCTETS: {
      bool printable =
          std::all_of(v.bytes.begin(), v.bytes.end(), [](uint8_t b) { return b >= 0x20 && b < 0x7f; });
      if (printable) return "\"" + std::string(v.bytes.begin(), v.bytes.end()) + "\"";
      std::string s = "\"";
      for (uint8_t b : v.bytes) {
        snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
      }
      return s + "\"";
    }
    case SNMP_SYNTAX_NULL:
      return "";
    default:
      return std::to_string(v.number);
  }
}

// The lines a walk of a snapshot document must print, sysUpTime's value left out.
std::vector<std::string> ExpectedWalk(const std::string &fileName, bool v1) {
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  QuillInit();
  std::vector<std::string> lines;
  {
    CEmbeddedSubAgentBase base;
    EXPECT_TRUE(base.LoadAgentSnapshot(fileName).ok);
    Oid cur = O("0");
    while (auto *node = base.FindNext(cur, O("1"), O("2"), v1)) {
      cur = node->oid;
      lines.push_back("." + OidText(cur) + (node->value.uptime ? "" : " " + NetSnmpText(node->value)));
    }
  }
  QuillCleanup();
  return lines;
}

std::vector<std::string> WalkLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(".1.3.6.1.2.1.1.3.0 ", 0) == 0) line = ".1.3.6.1.2.1.1.3.0";
    // The tools' own end-of-walk notes are not bindings.
    if (line == "End of MIB" || line.find("No more variables left") != std::string::npos) continue;
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The first difference of two walks, "" when they are equal.
std::string Diff(const std::vector<std::string> &got, const std::vector<std::string> &want) {
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    std::string g = i < got.size() ? got[i] : "(none)", w = i < want.size() ? want[i] : "(none)";
    if (g != w) return "line " + std::to_string(i) + ": got [" + g + "] want [" + w + "]";
  }
  return "";
}

std::vector<std::string> Tool(const char *tool, const std::vector<std::string> &options, uint16_t port,
                              const std::vector<std::string> &rest, std::string *raw = nullptr) {
  std::vector<std::string> args = {std::string("/usr/bin/") + tool};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-Oqnt", "-t", "2", "-r", "1", "127.0.0.1:" + std::to_string(port)});
  args.insert(args.end(), rest.begin(), rest.end());
  std::string out;
  RunTool(args, &out, 60000);
  if (raw) *raw = out;
  return WalkLines(out);
}

// sysName.0 as snmpget prints it (-Oqn) after one short try; empty when the
// agent does not answer.
std::string SysName(const std::string &version, const std::string &community, const std::string &target) {
  std::string out;
  RunTool({"/usr/bin/snmpget", version, "-c", community, "-Oqn", "-t", "1", "-r", "0", target,
           "1.3.6.1.2.1.1.5.0"},
          &out);
  return out;
}

// snmpEngineID.0 as net-snmp prints it: the agent's engine identifier for
// a transport kind (1 IPv4, 3 IPv6) and the agent's port.
std::string EngineIdText(uint16_t port, uint8_t kind) {
  SimulatorConfig config;
  config.port = port;
  std::array<uint8_t, 12> id = BuildEngineId(config, kind);
  ObjectValue v;
  v.syntax = SNMP_SYNTAX_OCTETS;
  v.bytes.assign(id.begin(), id.end());
  return NetSnmpText(v);
}

// The SNMPv3 statistics that the built-in modules show.
const std::string kUnknownSecurityModels = "1.3.6.1.6.3.11.2.1.1.0", kInvalidMsgs = "1.3.6.1.6.3.11.2.1.2.0",
                  kUnknownPduHandlers = "1.3.6.1.6.3.11.2.1.3.0",
                  kUnsupportedSecLevels = "1.3.6.1.6.3.15.1.1.1.0",
                  kNotInTimeWindows = "1.3.6.1.6.3.15.1.1.2.0", kUnknownUserNames = "1.3.6.1.6.3.15.1.1.3.0",
                  kUnknownEngineIds = "1.3.6.1.6.3.15.1.1.4.0", kWrongDigests = "1.3.6.1.6.3.15.1.1.5.0",
                  kDecryptionErrors = "1.3.6.1.6.3.15.1.1.6.0";

using Counters = std::map<std::string, long long>;

// The nine counters as an SNMPv2c manager reads them.
Counters ReadV3Counters(uint16_t port) {
  const std::vector<std::string> oids = {kUnknownSecurityModels, kInvalidMsgs,      kUnknownPduHandlers,
                                         kUnsupportedSecLevels,  kNotInTimeWindows, kUnknownUserNames,
                                         kUnknownEngineIds,      kWrongDigests,     kDecryptionErrors};
  Counters values;
  for (const std::string &line : Tool("snmpget", {"-v2c", "-c", "public"}, port, oids)) {
    size_t space = line.find(' ');
    if (line.size() > 1 && line[0] == '.' && space != std::string::npos)
      values[line.substr(1, space - 1)] = std::atoll(line.c_str() + space + 1);
  }
  return values;
}

// An SNMPv3 GetRequest with empty security parameters under the given
// message flags and security model; with the privacy flag its data is an
// (unreadable) OCTET STRING.
std::vector<uint8_t> RawV3Get(uint8_t flags, uint8_t model) {
  std::vector<uint8_t> header =
      Tlv(0x30, Cat({{2, 1, 1}, {2, 2, 0x05, 0xDC}, Tlv(4, {flags}), {2, 1, model}}));
  std::vector<uint8_t> usm = Tlv(4, Tlv(0x30, {4, 0, 2, 1, 0, 2, 1, 0, 4, 0, 4, 0, 4, 0}));
  std::vector<uint8_t> scoped =
      Tlv(0x30, Cat({{4, 0, 4, 0}, Tlv(0xA0, {2, 1, 1, 2, 1, 0, 2, 1, 0, 0x30, 0})}));
  std::vector<uint8_t> data = (flags & 2) ? Tlv(4, std::vector<uint8_t>(8, 0)) : scoped;
  return Tlv(0x30, Cat({{2, 1, 3}, header, usm, data}));
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A datagram socket connected to the loopback port, or -1.
int ConnectedSocket(uint16_t port) {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return -1;
  const sockaddr_in to = Loopback(port);
  if (connect(s, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0) return s;
  close(s);
  return -1;
}

void SendDatagram(uint16_t port, const std::vector<uint8_t> &bytes) {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in a = Loopback(port);
  EXPECT_EQ(sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a),
            static_cast<ssize_t>(bytes.size()));
  close(s);
}

// An SNMPv2c request with the community "public" and the given PDU fields.
std::vector<uint8_t> V2cRequest(uint8_t type, std::vector<uint8_t> fields,
                                const std::vector<uint8_t> &bindings) {
  fields.insert(fields.end(), bindings.begin(), bindings.end());
  return Tlv(0x30, Cat({{2, 1, 1}, Tlv(4, {'p', 'u', 'b', 'l', 'i', 'c'}), Tlv(type, fields)}));
}

// The costliest GetBulk one datagram carries: 8,000 repeaters (the OID
// 1.3.6, 64,000 bytes of bindings) and max-repetitions 2^31-1.
std::vector<uint8_t> CostliestGetBulk() {
  const std::vector<uint8_t> one = Tlv(0x30, {6, 2, 0x2b, 6, 5, 0});
  std::vector<uint8_t> all;
  for (int i = 0; i < 8000; ++i) all.insert(all.end(), one.begin(), one.end());
  return V2cRequest(0xA5, {2, 1, 1, 2, 1, 0, 2, 4, 0x7f, 0xff, 0xff, 0xff}, Tlv(0x30, all));
}

// A GetBulk of 1,000 repeaters of 1.3.6.1 (some 9 KB) with max-repetitions
// 2^31-1: each asks for a full answer and takes some 200 KB decoded.
std::vector<uint8_t> WideGetBulk() {
  const std::vector<uint8_t> one = Tlv(0x30, {6, 3, 0x2b, 6, 1, 5, 0});
  std::vector<uint8_t> all;
  for (int i = 0; i < 1000; ++i) all.insert(all.end(), one.begin(), one.end());
  return V2cRequest(0xA5, {2, 1, 1, 2, 1, 0, 2, 4, 0x7f, 0xff, 0xff, 0xff}, Tlv(0x30, all));
}

// A GetRequest of sysName.0 with request identifier 7.
std::vector<uint8_t> GetSysName() {
  return V2cRequest(0xA0, {2, 1, 7, 2, 1, 0, 2, 1, 0},
                    Tlv(0x30, Tlv(0x30, {6, 8, 0x2b, 6, 1, 2, 1, 1, 5, 0, 5, 0})));
}

// Waits up to timeoutMs for a datagram on a socket; its size, or -1.
ssize_t Receive(int s, std::vector<uint8_t> *into, int timeoutMs) {
  pollfd p{s, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return -1;
  into->resize(65536);
  return recv(s, into->data(), into->size(), 0);
}

// The value of the last statistics line of that name in Mimic's XML stream; -1 when none.
long long LastStatistic(const std::string &output, const std::string &name) {
  size_t at = output.rfind("<name>" + name + "</name>");
  if (at == std::string::npos) return -1;
  at = output.find("<value>", at);
  return at == std::string::npos ? -1 : std::atoll(output.c_str() + at + 7);
}

class MimicAgent : public testing::Test {
 protected:
  void SetUp() override {
    setenv("MIBS", "", 1);
    // net-snmp's tools keep their state in a folder of the test's own, not in
    // the machine's file that every other tool run rewrites at the same time.
    // (Made here, so that they do not announce making it on their output.)
    std::filesystem::create_directories(env_.Root() / "snmp" / "cert_indexes");
    setenv("SNMP_PERSISTENT_DIR", (env_.Root() / "snmp").c_str(), 1);
    QuillInit();
  }
  void TearDown() override { QuillCleanup(); }
  kxtest::TempEnvironment env_;
};

TEST_F(MimicAgent, CommandLineExitCodes) {
  struct Row {
    std::vector<std::string> args;
    int code;
    const char *text;
  } rows[] = {
      {{}, 1, "\nUsage: mimic"},
      {{"-v"}, 1, "Version "},
      {{"-k"}, 1, "\nUsage: mimic"},
      {{"/no/such/file.asfx"}, 1, "\nError: File '/no/such/file.asfx' not found!"},
  };
  for (const Row &r : rows) {
    Mimic m(env_.Root());
    ASSERT_TRUE(m.Start(r.args));
    EXPECT_EQ(m.Wait(), r.code);
    EXPECT_NE(m.Output().find(r.text), std::string::npos) << m.Output();
    EXPECT_EQ(m.Output().find("Terminating"), std::string::npos);
  }
}

TEST_F(MimicAgent, StopsOnLowerCaseXOnly) {
  Mimic m(env_.Root());
  uint16_t port = FreePort();
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600"}));
  ASSERT_TRUE(m.WaitReady()) << m.Output();
  m.Type("X\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(m.Wait(0), -1);
  m.Type("x\n");
  EXPECT_EQ(m.Wait(), 0);
  std::string out = m.Output();
  EXPECT_NE(out.find("\n\nTerminated by user."), std::string::npos);
  EXPECT_EQ(out.find("Terminating. Exit code"), std::string::npos);
}

TEST_F(MimicAgent, ClosedInputDoesNotStopAndPortInUseEndsWith102) {
  uint16_t port = FreePort();
  const std::string p = std::to_string(port);
  Mimic first(env_.Root());
  ASSERT_TRUE(first.Start({"-p" + p}));
  ASSERT_TRUE(first.WaitReady());
  // Start-up says where it listens, before the prompt.
  const std::string ready = first.Output();
  EXPECT_LT(ready.find("\nListening on 127.0.0.1 port " + p + " (IPv4)."), ready.find("Press 'x'")) << ready;
  EXPECT_LT(ready.find("\nListening on ::1 port " + p + " (IPv6)."), ready.find("Press 'x'")) << ready;
  first.CloseInput();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(first.Wait(0), -1);
  Mimic second(env_.Root());
  ASSERT_TRUE(second.Start({"-p" + p}));
  EXPECT_EQ(second.Wait(20000), 102);
  // The exit code comes with its reason: which address and port are in use.
  const std::string out = second.Output();
  EXPECT_NE(out.find("\nCannot listen on 127.0.0.1 port " + p + " (IPv4): Address already in use."),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nCannot listen on ::1 port " + p + " (IPv6): Address already in use."),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nTerminating. Exit code: 102.\n"), std::string::npos);
}

// A binding address it cannot listen on ends the start with 102 and its reason.
TEST_F(MimicAgent, UnusableBindingAddressEndsWith102AndSaysWhy) {
  const std::string p = std::to_string(FreePort());
  struct Row {
    std::string address, text;
  } rows[] = {
      {"192.0.2.77", "\nCannot listen on 192.0.2.77 port " + p + " (IPv4): Cannot assign requested address."},
      {"2001:db8::5",
       "\nCannot listen on 2001:db8::5 port " + p + " (IPv6): Cannot assign requested address."},
      // A scoped address is an address, just not one of this interface.
      {"fe80::1%lo", "\nCannot listen on fe80::1%lo port " + p + " (IPv6): Cannot assign requested address."},
      {"nonsense", "\nCannot listen: 'nonsense' is no IPv4 or IPv6 address."},
      // A host name is not looked up.
      {"localhost", "\nCannot listen on localhost port " + p + " (IPv4): 'localhost' is no IPv4 address."},
  };
  for (const Row &row : rows) {
    Mimic m(env_.Root());
    ASSERT_TRUE(m.Start({"-p" + p, "-b" + row.address}));
    EXPECT_EQ(m.Wait(20000), 102);
    const std::string out = m.Output();
    EXPECT_NE(out.find(row.text + "\n\nTerminating. Exit code: 102.\n"), std::string::npos) << out;
  }
}

// One transport taken: the agent still starts on the other and says which
// one it could not use.
TEST_F(MimicAgent, PortTakenOnOneTransportIsReported) {
  uint16_t port = FreePort();
  const std::string p = std::to_string(port);
  int taken = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(taken, 0);
  sockaddr_in a = Loopback(port);
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + p, "-u3600"}));
  EXPECT_TRUE(m.WaitReady()) << m.Output();
  const std::string out = m.Output();
  EXPECT_NE(out.find("\nCannot listen on 127.0.0.1 port " + p + " (IPv4): Address already in use."),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nListening on ::1 port " + p + " (IPv6)."), std::string::npos) << out;
  close(taken);
  m.Type("x");
  EXPECT_EQ(m.Wait(), 0);
}

// The costliest GetBulk is answered with one full message at the cost of
// what fits in it; a flood of them leaves memory bounded and a normal Get
// answered soon after.
// Communities given on the command line are read, then hidden from the
// process list, where every user of the machine could read them.
TEST_F(MimicAgent, CommunitiesOnTheCommandLineAreHiddenFromTheProcessList) {
  REQUIRE_NET_SNMP();
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600", "-CR2cs3cretRead", "-CW2cs3cretWrite"}));
  ASSERT_TRUE(m.WaitReady());
  std::ifstream in("/proc/" + std::to_string(m.Pid()) + "/cmdline", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(line.find("-CR2c"), std::string::npos);
  EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  EXPECT_EQ(Tool("snmpget", {"-v2c", "-c", "s3cretRead"}, port, {"1.3.6.1.2.1.1.5.0"}).size(), 1u);
}

// Every answer carries its request's identifier, 0 and negative ones too.
TEST_F(MimicAgent, AnswersCarryTheRequestIdentifier) {
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600"}));
  ASSERT_TRUE(m.WaitReady());
  int s = ConnectedSocket(port);
  ASSERT_GE(s, 0);
  for (const std::vector<uint8_t> &id :
       {std::vector<uint8_t>{0x00}, {0x07}, {0xff}, {0x80, 0x00, 0x00, 0x00}}) {
    SCOPED_TRACE(static_cast<int>(id[0]));
    const std::vector<uint8_t> get =
        V2cRequest(0xA0, Cat({Tlv(2, id), {2, 1, 0, 2, 1, 0}}),
                   Tlv(0x30, Tlv(0x30, {6, 8, 0x2b, 6, 1, 2, 1, 1, 5, 0, 5, 0})));
    ASSERT_EQ(send(s, get.data(), get.size(), 0), static_cast<ssize_t>(get.size()));
    std::vector<uint8_t> answer;
    const ssize_t n = Receive(s, &answer, 10000);
    ASSERT_GT(n, 0);
    answer.resize(static_cast<size_t>(n));
    const auto pdu = std::find(answer.begin(), answer.end(), 0xA2);
    ASSERT_LT(pdu + 4 + static_cast<long>(id.size()), answer.end());
    EXPECT_EQ(std::vector<uint8_t>(pdu + 2, pdu + 4 + static_cast<long>(id.size())), Tlv(2, id));
  }
  close(s);
}

// SNMPv1 has no GetBulk and no InformRequest: a version-1 message carrying
// either is not answered, while the Get that follows it is (its answer, with
// its own request identifier, is the first datagram to come back).
TEST_F(MimicAgent, SnmpV1MessagesWithoutAVersion1PduGetNoAnswer) {
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600"}));
  ASSERT_TRUE(m.WaitReady());
  int s = ConnectedSocket(port);
  ASSERT_GE(s, 0);
  const std::vector<uint8_t> sysName = Tlv(0x30, Tlv(0x30, {6, 8, 0x2b, 6, 1, 2, 1, 1, 5, 0, 5, 0}));
  auto v1 = [&](uint8_t type, uint8_t id) {
    return Tlv(0x30, Cat({{2, 1, 0},
                          Tlv(4, {'p', 'u', 'b', 'l', 'i', 'c'}),
                          Tlv(type, Cat({{2, 1, id, 2, 1, 0, 2, 1, 0}, sysName}))}));
  };
  for (uint8_t type : {uint8_t{0xA6}, uint8_t{0xA5}}) {
    SCOPED_TRACE(static_cast<int>(type));
    const std::vector<uint8_t> refused = v1(type, 5), get = v1(0xA0, 7);
    ASSERT_EQ(send(s, refused.data(), refused.size(), 0), static_cast<ssize_t>(refused.size()));
    ASSERT_EQ(send(s, get.data(), get.size(), 0), static_cast<ssize_t>(get.size()));
    std::vector<uint8_t> answer;
    const ssize_t n = Receive(s, &answer, 10000);
    ASSERT_GT(n, 0);
    answer.resize(static_cast<size_t>(n));
    const auto pdu = std::find(answer.begin(), answer.end(), 0xA2);
    ASSERT_LT(pdu + 5, answer.end());
    EXPECT_EQ(std::vector<uint8_t>(pdu + 2, pdu + 5), (std::vector<uint8_t>{2, 1, 7}));
  }
  close(s);
}

// A refused Set is answered with its bindings as they came: an IpAddress of
// the wrong length is not padded or cut to four octets on its way back.
TEST_F(MimicAgent, ARefusedSetIsAnsweredWithTheBindingsAsSent) {
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600", "-CW1public", "-CW2cpublic"}));
  ASSERT_TRUE(m.WaitReady());
  int s = ConnectedSocket(port);
  ASSERT_GE(s, 0);
  // ipAdEntAddr.127.0.0.1 of the built-in sample.
  const std::vector<uint8_t> name = {6, 13, 0x2b, 6, 1, 2, 1, 4, 20, 1, 1, 127, 0, 0, 1};
  struct Case {
    uint8_t version;
    std::vector<uint8_t> address;
    uint8_t status;  // wrongLength in SNMPv2c, badValue in SNMPv1
  } cases[] = {{1, {10, 1}, 8}, {1, {10, 1, 2, 3, 4}, 8}, {0, {10, 1}, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.address.size()));
    const std::vector<uint8_t> bindings = Tlv(0x30, Tlv(0x30, Cat({name, Tlv(0x40, c.address)})));
    const std::vector<uint8_t> set =
        Tlv(0x30, Cat({{2, 1, c.version},
                       Tlv(4, {'p', 'u', 'b', 'l', 'i', 'c'}),
                       Tlv(0xA3, Cat({{2, 1, 9, 2, 1, 0, 2, 1, 0}, bindings}))}));
    ASSERT_EQ(send(s, set.data(), set.size(), 0), static_cast<ssize_t>(set.size()));
    std::vector<uint8_t> answer;
    const ssize_t n = Receive(s, &answer, 10000);
    ASSERT_GT(n, 0);
    answer.resize(static_cast<size_t>(n));
    const std::vector<uint8_t> tail = Cat({{2, 1, c.status, 2, 1, 1}, bindings});
    ASSERT_GE(answer.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(answer.end() - static_cast<long>(tail.size()), answer.end()), tail);
  }
  close(s);
}

TEST_F(MimicAgent, StaysResponsiveUnderAFloodOfTheCostliestGetBulk) {
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600"}));
  ASSERT_TRUE(m.WaitReady());
  const sockaddr_in to = Loopback(port);
  const std::vector<uint8_t> bulk = CostliestGetBulk();
  ASSERT_LT(bulk.size(), 65507u);
  int s = ConnectedSocket(port);
  ASSERT_GE(s, 0);
  std::vector<uint8_t> answer;
  ASSERT_EQ(send(s, bulk.data(), bulk.size(), 0), static_cast<ssize_t>(bulk.size()));
  const ssize_t n = Receive(s, &answer, 30000);
  EXPECT_GT(n, 60000);
  EXPECT_LE(n, 65507);
  const long before = kxtest::ResidentKiB(m.Pid());
  // Two senders for three seconds, as fast as loopback takes them.
  auto flood = [&] {
    std::vector<std::thread> senders;
    for (int t = 0; t < 2; ++t)
      senders.emplace_back([&] {
        int f = socket(AF_INET, SOCK_DGRAM, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (int i = 0; i < 200000 && std::chrono::steady_clock::now() < end; ++i)
          (void)sendto(f, bulk.data(), bulk.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        close(f);
      });
    for (std::thread &t : senders) t.join();
  };
  flood();
  const std::vector<uint8_t> get = GetSysName();
  bool answered = false;
  for (int i = 0; i < 30 && !answered; ++i) {
    ASSERT_EQ(send(s, get.data(), get.size(), 0), static_cast<ssize_t>(get.size()));
    answered = Receive(s, &answer, 1000) > 0;
  }
  close(s);
  EXPECT_TRUE(answered) << "no answer to a Get within 30 s of the flood";
  EXPECT_LT(kxtest::ResidentKiB(m.Pid()) - before, 512 * 1024);
  // Stopped at once after another flood, with whatever is still queued.
  flood();
  m.Type("x");
  EXPECT_EQ(m.Wait(), 0);
}

// A flood of wide GetBulks from one socket: Mimic's memory stays within a
// bound while they come (its receive queue ends at 32 MiB of decoded
// messages), and what they took goes back once they stop. In the sanitizer
// build Mimic's allocator is told to keep no quarantine and to hand freed
// memory back at once, as the C library's does once Mimic trims it.
TEST_F(MimicAgent, MemoryAfterAFloodOfWideGetBulksReturnsToIdle) {
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  const char *sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string kept = sanitizer ? sanitizer : "";
  setenv("ASAN_OPTIONS", (kept + ":quarantine_size_mb=0:allocator_release_to_os_interval_ms=100").c_str(), 1);
  const bool started = m.Start({"-p" + std::to_string(port), "-u3600"});
  if (sanitizer)
    setenv("ASAN_OPTIONS", kept.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
  ASSERT_TRUE(started);
  ASSERT_TRUE(m.WaitReady());
  const std::vector<uint8_t> bulk = WideGetBulk();
  int s = ConnectedSocket(port);
  ASSERT_GE(s, 0);
  std::vector<uint8_t> answer;
  ASSERT_EQ(send(s, bulk.data(), bulk.size(), 0), static_cast<ssize_t>(bulk.size()));
  ASSERT_GT(Receive(s, &answer, 30000), 60000) << "a wide GetBulk gets a full answer";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long idle = kxtest::ResidentKiB(m.Pid());
  long peak = idle;
  // Eight seconds of them, as fast as loopback takes them, from one socket:
  // without a bound in bytes its queue would grow all the time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  auto nextSample = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    (void)send(s, bulk.data(), bulk.size(), MSG_DONTWAIT);
    if (std::chrono::steady_clock::now() >= nextSample) {
      peak = std::max(peak, kxtest::ResidentKiB(m.Pid()));
      nextSample += std::chrono::milliseconds(50);
    }
  }
  // Within ten seconds of the flood's end its memory is back near the idle figure.
  long after = kxtest::ResidentKiB(m.Pid());
  for (int i = 0; i < 100 && after > 2 * idle; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    peak = std::max(peak, after);
    after = kxtest::ResidentKiB(m.Pid());
  }
  close(s);
  EXPECT_LT(peak - idle, 88L * 1024) << "idle " << idle << " KiB, peak " << peak << " KiB";
  EXPECT_LE(after, 2 * idle) << "idle " << idle << " KiB, peak " << peak << " KiB, after " << after << " KiB";
  m.Type("x");
  EXPECT_EQ(m.Wait(), 0);
}

TEST_F(MimicAgent, EndsWhenItsParentEnds) {
  // This process adopts Mimic once its shell parent is gone.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  uint16_t port = FreePort();
  std::string out = (env_.Root() / "orphan.out").string();
  std::string cmd = (kxtest::BinaryDir() / "mimic").string() + " -g -u3600 -p" + std::to_string(port) +
                    " > " + out + " < /dev/null & echo $! > " + out + ".pid; sleep 3";
  std::string ignored;
  ASSERT_EQ(RunTool({"/bin/sh", "-c", cmd}, &ignored), 0);
  int status = 0;
  pid_t pid = -1;
  for (int i = 0; i < 750 && pid <= 0; ++i) {
    pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (pid <= 0) {
    // Never left behind, whatever the outcome.
    pid_t orphan = 0;
    std::ifstream(out + ".pid") >> orphan;
    if (orphan > 0 && kill(orphan, SIGKILL) == 0) waitpid(orphan, nullptr, 0);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("\n\nParent process is terminated."), std::string::npos);
}

TEST_F(MimicAgent, WatchesAParentOfProcessIdentifierOne) {
  // In a fresh process namespace the shell is process 1 and Mimic's parent:
  // a parent alive all along, so only "x" ends the run.
  std::string ignored;
  if (RunTool({"unshare", "-Urfp", "/bin/true"}, &ignored) != 0)
    GTEST_SKIP() << "no process namespaces for this user";
  const std::string out = (env_.Root() / "pid1.out").string();
  const std::string fifo = (env_.Root() / "pid1.in").string();
  const std::string script = "mkfifo " + fifo + " || exit 9; " + (kxtest::BinaryDir() / "mimic").string() +
                             " -g -u3600 -p" + std::to_string(FreePort()) + " < " + fifo + " > " + out +
                             " & m=$!; exec 3> " + fifo + "; i=0; while ! grep -q \"Press 'x'\" " + out +
                             " && kill -0 $m 2>/dev/null && [ $i -lt 750 ]; do sleep 0.02; i=$((i+1)); done; "
                             "sleep 0.5; echo x >&3; wait $m; echo \"rc=$?\"";
  std::string output;
  ASSERT_EQ(RunTool({"unshare", "-Urfp", "/bin/sh", "-c", "echo parent=$$; " + script}, &output), 0);
  ASSERT_NE(output.find("parent=1"), std::string::npos) << output;
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str().find("Parent process is terminated."), std::string::npos) << ss.str();
  EXPECT_NE(ss.str().find("Terminated by user."), std::string::npos) << ss.str();
  EXPECT_NE(output.find("rc=0"), std::string::npos) << output;
}

TEST_F(MimicAgent, XmlStatisticsStream) {
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(FreePort()), "-xml", "-u1"}));
  ASSERT_TRUE(m.WaitReady());
  EXPECT_NE(m.Output().find("<number>0</number>"), std::string::npos);
  EXPECT_NE(m.Output().find("<status>ok</status>"), std::string::npos);
  EXPECT_TRUE(m.WaitFor("<number>1</number>", 4000));
  m.Type("x");
  EXPECT_EQ(m.Wait(), 0);
}

TEST_F(MimicAgent, WalksTheBuiltInSampleInEveryVersion) {
  REQUIRE_NET_SNMP();
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600"}));
  ASSERT_TRUE(m.WaitReady());
  std::vector<std::string> expected = ExpectedWalk("", false);
  ASSERT_EQ(expected.size(), 582u);
  EXPECT_EQ(Diff(Tool("snmpwalk", {"-v1", "-c", "public"}, port, {".1"}), expected), "");
  EXPECT_EQ(Diff(Tool("snmpwalk", {"-v2c", "-c", "public"}, port, {".1"}), expected), "");
  EXPECT_EQ(Diff(Tool("snmpbulkwalk", {"-v2c", "-c", "public", "-Cr25"}, port, {".1"}), expected), "");
}

TEST_F(MimicAgent, TwentyConcurrentBulkWalks) {
  REQUIRE_NET_SNMP();
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600"}));
  ASSERT_TRUE(m.WaitReady());
  std::vector<std::string> expected = ExpectedWalk("", false);
  std::vector<std::future<std::vector<std::string>>> walks;
  for (int i = 0; i < 20; ++i)
    walks.push_back(std::async(std::launch::async, [port, i] {
      return Tool("snmpbulkwalk", {"-v2c", "-c", "public", "-Cr" + std::to_string(5 + i)}, port, {".1"});
    }));
  for (auto &w : walks) EXPECT_EQ(Diff(w.get(), expected), "");
}

// A snapshot out of OID order with the syntaxes the sample lacks, as ".asf".
std::string WriteOddSnapshot(const std::filesystem::path &dir, const std::string &name) {
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  TAgentSnapshotSide side;
  auto add = [&](const char *oid, const ObjectValue &v) { AddToSide(side, oid, v); };
  ObjectValue c64;
  c64.syntax = SNMP_SYNTAX_CNTR64;
  c64.high = 2;
  c64.number = 7;
  add("1.3.6.1.4.1.99.1.3.0", Str("third"));
  add("1.3.6.1.4.1.99.1.1.0", Int(-12));
  add("1.3.6.1.4.1.99.1.2.0", c64);
  add("1.3.6.1.2.1.1.5.0", Str("odd-host"));
  // Together too big for one message; each fits the file format's value limit.
  for (int i = 1; i <= 8; ++i)
    add(("1.3.6.1.4.1.99.2." + std::to_string(i) + ".0").c_str(),
        Str(std::string(9000, static_cast<char>('a' + i))));
  std::string path = (dir / name).string();
  if (name.size() > 4 && name.substr(name.size() - 4) == ".asf")
    EXPECT_TRUE(SaveFileBinary(path, side).ok);
  else
    EXPECT_TRUE(SaveAgentSnapshotXml(path, side));
  return path;
}

TEST_F(MimicAgent, AnswersFromAnUnorderedBinarySnapshot) {
  REQUIRE_NET_SNMP();
  std::string file = WriteOddSnapshot(env_.Root(), "odd.asf");
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600", "-CW2cPrivate", file}));
  ASSERT_TRUE(m.WaitReady());
  std::vector<std::string> v2 = Tool("snmpwalk", {"-v2c", "-c", "public"}, port, {".1"});
  EXPECT_EQ(Diff(v2, ExpectedWalk(file, false)), "");
  ASSERT_EQ(v2.size(), 12u);
  // SNMPv1 cannot carry the Counter64 object: the walk passes it over.
  EXPECT_EQ(Diff(Tool("snmpwalk", {"-v1", "-c", "public"}, port, {".1"}), ExpectedWalk(file, true)), "");
  EXPECT_EQ(Tool("snmpwalk", {"-v1", "-c", "public"}, port, {".1"}).size(), 11u);

  std::string raw;
  std::string err;
  std::string all;
  for (int i = 1; i <= 8; ++i) all += " 1.3.6.1.4.1.99.2." + std::to_string(i) + ".0";
  RunTool({"/bin/sh", "-c",
           "/usr/bin/snmpget -v2c -c public -t 2 -r 1 127.0.0.1:" + std::to_string(port) + all + " 2>&1"},
          &err);
  EXPECT_NE(err.find("tooBig"), std::string::npos) << err;
  RunTool({"/bin/sh", "-c",
           "/usr/bin/snmpget -v1 -c public -t 2 -r 1 127.0.0.1:" + std::to_string(port) + all + " 2>&1"},
          &err);
  EXPECT_NE(err.find("tooBig"), std::string::npos) << err;
  // GetBulk alone drops trailing bindings to fit.
  std::vector<std::string> bulk =
      Tool("snmpbulkget", {"-v2c", "-c", "public", "-Cr10"}, port, {"1.3.6.1.4.1.99.1.2.0"});
  ASSERT_GE(bulk.size(), 6u);
  EXPECT_LT(bulk.size(), 10u);
  EXPECT_EQ(bulk[0], ".1.3.6.1.4.1.99.1.3.0 \"third\"");
}

TEST_F(MimicAgent, GetSetAndAccess) {
  REQUIRE_NET_SNMP();
  std::string file = WriteOddSnapshot(env_.Root(), "odd.asfx");
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600", "-CR1secret", "-CW2cPrivate", file}));
  ASSERT_TRUE(m.WaitReady());
  auto v2 = [&](const char *tool, std::vector<std::string> rest, const char *community = "public") {
    std::string out;
    std::string cmd = std::string("/usr/bin/") + tool + " -v2c -c " + community +
                      " -Oqnt -t 1 -r 0 127.0.0.1:" + std::to_string(port);
    for (auto &r : rest) cmd += " " + r;
    RunTool({"/bin/sh", "-c", cmd + " 2>&1"}, &out);
    return out;
  };
  EXPECT_EQ(
      v2("snmpget", {"1.3.6.1.4.1.99.1.1.0", "1.3.6.1.4.1.99.1.9.0", "1.3.6.1.4.1.99.1.1.7"}),
      ".1.3.6.1.4.1.99.1.1.0 -12\n.1.3.6.1.4.1.99.1.9.0 No Such Object available on this agent at this OID\n"
      ".1.3.6.1.4.1.99.1.1.7 No Such Instance currently exists at this OID\n");
  EXPECT_EQ(v2("snmpgetnext", {"1.3.6.1.4.1.99.1.1.0.5"}), ".1.3.6.1.4.1.99.1.2.0 8589934599\n");
  EXPECT_EQ(v2("snmpget", {"1.3.6.1.6.3.10.2.1.1.0", "1.3.6.1.6.3.16.1.5.1.0"}),
            ".1.3.6.1.6.3.10.2.1.1.0 " + EngineIdText(port, 1) + "\n.1.3.6.1.6.3.16.1.5.1.0 0\n");
  // Each transport is an engine of its own.
  std::string six;
  RunTool({"/usr/bin/snmpget", "-v2c", "-c", "public", "-Oqn", "-t", "1", "-r", "0",
           "udp6:[::1]:" + std::to_string(port), "1.3.6.1.6.3.10.2.1.1.0"},
          &six);
  EXPECT_EQ(six, ".1.3.6.1.6.3.10.2.1.1.0 " + EngineIdText(port, 3) + "\n");
  // A value of another type than the object's changes nothing.
  EXPECT_NE(v2("snmpset", {"1.3.6.1.2.1.1.5.0", "i", "5"}, "private").find("wrongType"), std::string::npos);
  EXPECT_EQ(v2("snmpget", {"1.3.6.1.2.1.1.5.0"}), ".1.3.6.1.2.1.1.5.0 \"odd-host\"\n");
  // Set: communities compare without regard to case; a missing object changes nothing.
  EXPECT_NE(v2("snmpset", {"1.3.6.1.2.1.1.5.0", "s", "new", "1.3.6.1.2.1.1.77.0", "i", "1"}, "PRIVATE")
                .find("noCreation"),
            std::string::npos);
  EXPECT_EQ(v2("snmpget", {"1.3.6.1.2.1.1.5.0"}), ".1.3.6.1.2.1.1.5.0 \"odd-host\"\n");
  EXPECT_EQ(v2("snmpset", {"1.3.6.1.2.1.1.5.0", "s", "new"}, "private"), ".1.3.6.1.2.1.1.5.0 \"new\"\n");
  EXPECT_EQ(v2("snmpget", {"1.3.6.1.2.1.1.5.0"}), ".1.3.6.1.2.1.1.5.0 \"new\"\n");
  EXPECT_NE(v2("snmpset", {"1.3.6.1.2.1.1.5.0", "s", "x"}, "public").find("Timeout"), std::string::npos);
  // SNMPv1 with a read community: others get no answer.
  EXPECT_EQ(SysName("-v1", "public", "127.0.0.1:" + std::to_string(port)), "");
  EXPECT_EQ(SysName("-v1", "SECRET", "127.0.0.1:" + std::to_string(port)), ".1.3.6.1.2.1.1.5.0 \"new\"\n");
  // IPv6 loopback answers too.
  EXPECT_EQ(SysName("-v2c", "public", "udp6:[::1]:" + std::to_string(port)), ".1.3.6.1.2.1.1.5.0 \"new\"\n");
}

// A snapshot's address that does not read is served as 0.0.0.0, so that
// managers can read the answer and walks go past it; a Get of a node with
// objects below it answers noSuchObject, one below an object noSuchInstance.
TEST_F(MimicAgent, UnreadableAddressAndMissingNodesAnswerReadably) {
  REQUIRE_NET_SNMP();
  const std::string file = (env_.Root() / "address.asfx").string();
  std::ofstream(file)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
         "<korinex_vantage_agent_snapshot version=\"1.0\"><objects>\n"
         "<object idx=\"1\"><vb oid=\"1.3.6.1.2.1.1.1.0\" syntax=\"octets\" vformat=\"asc\" "
         "vsize=\"3\">one</vb></object>\n"
         "<object idx=\"2\"><vb oid=\"1.3.6.1.2.1.4.20.1.1.1\" syntax=\"ipaddr\">300.1.1.1</vb>"
         "</object>\n"
         "<object idx=\"3\"><vb oid=\"1.3.6.1.2.1.4.20.1.2.1\" syntax=\"int32\">7</vb></object>\n"
         "<object idx=\"4\"><vb oid=\"1.3.6.1.4.1.99.1.0\" syntax=\"nsapaddr\" vformat=\"hex\" "
         "vsize=\"3\">0x47 0x00 0x05</vb></object>\n"
         "<object idx=\"5\"><vb oid=\"1.3.6.1.4.1.99.2.0\" syntax=\"opaque\" vformat=\"asc\" "
         "vsize=\"3\">abc</vb></object>\n"
         "</objects></korinex_vantage_agent_snapshot>\n";
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600", file}));
  ASSERT_TRUE(m.WaitReady());
  EXPECT_EQ(Diff(Tool("snmpwalk", {"-v2c", "-c", "public"}, port, {"1.3.6.1.2.1.4"}),
                 {".1.3.6.1.2.1.4.20.1.1.1 0.0.0.0", ".1.3.6.1.2.1.4.20.1.2.1 7"}),
            "");
  EXPECT_EQ(Diff(Tool("snmpwalk", {"-v1", "-c", "public"}, port, {"1.3.6.1.2.1.4"}),
                 {".1.3.6.1.2.1.4.20.1.1.1 0.0.0.0", ".1.3.6.1.2.1.4.20.1.2.1 7"}),
            "");
  // NsapAddress and Opaque values go out as OCTET STRING, which every version's managers read.
  for (const char *version : {"-v1", "-v2c"})
    EXPECT_EQ(Diff(Tool("snmpwalk", {version, "-c", "public"}, port, {"1.3.6.1.4.1.99"}),
                   {".1.3.6.1.4.1.99.1.0 \"47 00 05 \"", ".1.3.6.1.4.1.99.2.0 \"abc\""}),
              "")
        << version;
  std::string out;
  RunTool({"/bin/sh", "-c",
           "/usr/bin/snmpget -v2c -c public -Oqn -t 2 -r 1 127.0.0.1:" + std::to_string(port) +
               " 1.3.6.1.2.1.1 1.3.6.1.2.1.4.20.1 1.3.6.1.2.1.1.1.5 2>&1"},
          &out);
  EXPECT_EQ(out,
            ".1.3.6.1.2.1.1 No Such Object available on this agent at this OID\n"
            ".1.3.6.1.2.1.4.20.1 No Such Object available on this agent at this OID\n"
            ".1.3.6.1.2.1.1.1.5 No Such Instance currently exists at this OID\n");
}

TEST_F(MimicAgent, DisabledVersionGetsNoAnswer) {
  REQUIRE_NET_SNMP();
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600", "-V2c-"}));
  ASSERT_TRUE(m.WaitReady());
  EXPECT_EQ(SysName("-v2c", "public", "127.0.0.1:" + std::to_string(port)), "");
  EXPECT_EQ(SysName("-v1", "public", "127.0.0.1:" + std::to_string(port)),
            ".1.3.6.1.2.1.1.5.0 \"lab-gw-07.example.net\"\n");
}

TEST_F(MimicAgent, AnswersSnmpV3UsersFromAnOwnerOnlyFile) {
  REQUIRE_NET_SNMP();
  // Master keys (password digests) of "maplesyrup", as in RFC 3414's examples.
  const std::string sha = "9fb5cc0381497b3793528939ff788d5d79145211",
                    md5 = "9faf3283884e92834ebc9847d8edd963";
  std::string users = (env_.Root() / "users").string();
  std::ofstream(users) << "-UNshauser\n-UlauthNoPriv\n-UaSHA\n-UA" << sha << "\n"
                       << "-UNaesuser\n-UlauthPriv\n-UaSHA\n-UA" << sha << "\n-UpAES\n-UP" << sha << "\n"
                       << "-UNdesuser\n-UlauthPriv\n-UaMD5\n-UA" << md5 << "\n-UpDES\n-UP" << md5
                       << "\n-UB5\n";
  chmod(users.c_str(), 0600);
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-u3600", "-V1-", "-V2c-", "-V3", "-UF" + users}));
  ASSERT_TRUE(m.WaitReady()) << m.Output();
  std::vector<std::string> expected = ExpectedWalk("", false);
  const std::vector<std::vector<std::string>> logins = {
      {"-v3", "-l", "authNoPriv", "-u", "shauser", "-a", "SHA", "-A", "maplesyrup"},
      {"-v3", "-l", "authPriv", "-u", "aesuser", "-a", "SHA", "-A", "maplesyrup", "-x", "AES", "-X",
       "maplesyrup"},
      {"-v3", "-l", "authPriv", "-u", "desuser", "-a", "MD5", "-A", "maplesyrup", "-x", "DES", "-X",
       "maplesyrup"},
  };
  for (const auto &login : logins) {
    SCOPED_TRACE(login[4]);
    std::vector<std::string> options = login;
    EXPECT_EQ(Diff(Tool("snmpbulkwalk", options, port, {".1"}), expected), "");
  }
  // The engine group shows the boots given on the command line, and the
  // identifier of the engine that answers: a request naming it is served.
  EXPECT_EQ(Tool("snmpget", logins[0], port, {"1.3.6.1.6.3.10.2.1.2.0"}),
            std::vector<std::string>{".1.3.6.1.6.3.10.2.1.2.0 5"});
  SimulatorConfig config;
  config.port = port;
  std::array<uint8_t, 12> id = BuildEngineId(config, 1);
  std::string hex = "0x";
  for (uint8_t b : id) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
  std::vector<std::string> named = logins[0];
  named.insert(named.end(), {"-e", hex});
  EXPECT_EQ(Tool("snmpget", named, port, {"1.3.6.1.6.3.10.2.1.1.0"}),
            std::vector<std::string>{".1.3.6.1.6.3.10.2.1.1.0 " + EngineIdText(port, 1)});
  // A wrong password and a disabled version get nothing.
  EXPECT_TRUE(Tool("snmpget",
                   {"-v3", "-l", "authNoPriv", "-u", "shauser", "-a", "SHA", "-A", "wrongpassword"}, port,
                   {"1.3.6.1.2.1.1.5.0"})
                  .empty());
  EXPECT_TRUE(Tool("snmpget", {"-v2c", "-c", "public"}, port, {"1.3.6.1.2.1.1.5.0"}).empty());
}

// Refused SNMPv3 messages count in the engine, the built-in modules show the
// counts live, and the reports sent show in the statistics stream.
TEST_F(MimicAgent, SnmpV3RefusalsShowInTheBuiltInCounters) {
  REQUIRE_NET_SNMP();
  const std::string sha = "9fb5cc0381497b3793528939ff788d5d79145211";  // "maplesyrup"
  std::string users = (env_.Root() / "users").string();
  std::ofstream(users) << "-UNshauser\n-UlauthNoPriv\n-UaSHA\n-UA" << sha << "\n"
                       << "-UNaesuser\n-UlauthPriv\n-UaSHA\n-UA" << sha << "\n-UpAES\n-UP" << sha
                       << "\n-UB5\n";
  chmod(users.c_str(), 0600);
  uint16_t port = FreePort();
  Mimic m(env_.Root());
  ASSERT_TRUE(m.Start({"-p" + std::to_string(port), "-xml", "-u1", "-V3", "-UF" + users}));
  ASSERT_TRUE(m.WaitReady()) << m.Output();
  const std::vector<std::string> sha1 = {"-v3", "-l", "authNoPriv", "-u", "shauser", "-a", "SHA", "-A"};
  const std::vector<std::string> aes = {"-v3", "-l", "authPriv",   "-u", "aesuser", "-a",
                                        "SHA", "-A", "maplesyrup", "-x", "AES",     "-X"};
  auto with = [](std::vector<std::string> options, const std::string &last) {
    options.push_back(last);
    return options;
  };
  const std::vector<std::string> get = {"1.3.6.1.2.1.1.5.0"}, inform = {"0", "1.3.6.1.6.3.1.1.5.1"};
  // Every exchange starts with the tool's discovery of the engine ID; the
  // engine's boots (5) are learned from the report on the first
  // authenticated message, which is outside the time window.
  struct Case {
    const char *what;
    const char *tool;  // null: a raw datagram
    std::vector<std::string> options, rest;
    std::vector<uint8_t> raw;
    Counters moves;
  } cases[] = {
      {"good request",
       "snmpget",
       with(sha1, "maplesyrup"),
       get,
       {},
       {{kUnknownEngineIds, 1}, {kNotInTimeWindows, 1}}},
      {"wrong authentication password",
       "snmpget",
       with(sha1, "wrongpassword"),
       get,
       {},
       {{kUnknownEngineIds, 1}, {kWrongDigests, 1}}},
      {"unknown user",
       "snmpget",
       {"-v3", "-l", "noAuthNoPriv", "-u", "nobody"},
       get,
       {},
       {{kUnknownEngineIds, 1}, {kUnknownUserNames, 1}}},
      {"level below the user's",
       "snmpget",
       {"-v3", "-l", "noAuthNoPriv", "-u", "shauser"},
       get,
       {},
       {{kUnknownEngineIds, 1}, {kUnsupportedSecLevels, 1}}},
      {"wrong privacy password",
       "snmpget",
       with(aes, "wrongprivacy"),
       get,
       {},
       {{kUnknownEngineIds, 1}, {kNotInTimeWindows, 1}, {kDecryptionErrors, 1}}},
      {"inform, which an agent does not take",
       "snmpinform",
       with(sha1, "maplesyrup"),
       inform,
       {},
       {{kUnknownEngineIds, 1}, {kNotInTimeWindows, 1}, {kUnknownPduHandlers, 1}}},
      {"privacy without authentication", nullptr, {}, {}, RawV3Get(6, 3), {{kInvalidMsgs, 1}}},
      {"unknown security model", nullptr, {}, {}, RawV3Get(4, 9), {{kUnknownSecurityModels, 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Counters before = ReadV3Counters(port);
    ASSERT_EQ(before.size(), 9u);
    if (c.tool != nullptr) {
      std::vector<std::string> args = {std::string("/usr/bin/") + c.tool};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), {"-t", "2", "-r", "0", "127.0.0.1:" + std::to_string(port)});
      args.insert(args.end(), c.rest.begin(), c.rest.end());
      RunTool(args, nullptr);
    } else {
      SendDatagram(port, c.raw);
    }
    Counters expected = before;
    for (const auto &[oid, n] : c.moves) expected[oid] += n;
    // A datagram that gets no answer may still be on its way.
    Counters after;
    for (int i = 0; i < 20 && (after = ReadV3Counters(port)) != expected; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(after, expected);
  }
  // The reports sent show in the statistics stream.
  for (int i = 0; i < 40 && LastStatistic(m.Output(), "snmpOutReports") <= 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_GT(LastStatistic(m.Output(), "snmpOutReports"), 0);
  m.Type("x");
  EXPECT_EQ(m.Wait(), 0);
}

}  // namespace
