// Loopback ports, tools run without a shell, snmpd and snmptrapd peers.
#include "testsupport/peers.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/clock.h"
#include "platform/thread.h"
#include "testsupport/temp_env.h"

extern char **environ;

namespace kxtest {
namespace {

// Binds a socket of the given family and type to the loopback port; true
// when the port was free.
bool PortFree(int family, int type, int port) {
  int fd = socket(family, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok;
  if (family == AF_INET) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  } else {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(static_cast<uint16_t>(port));
    a.sin6_addr = in6addr_loopback;
    ok = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  }
  close(fd);
  return ok;
}

std::filesystem::path MakeFolder(const char *prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(templ.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  return templ;
}

void RemoveFolder(const std::filesystem::path &folder) {
  std::error_code ec;
  if (!folder.empty() && !getenv("KX_KEEP_TEMP")) std::filesystem::remove_all(folder, ec);
}

bool WriteText(const std::filesystem::path &path, const std::string &text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

std::string ReadText(const std::filesystem::path &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The environment of net-snmp processes: no MIB files, configuration only
// from the peer's folder.
std::vector<std::string> PeerEnvironment(const std::filesystem::path &folder) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    std::string_view entry(*e);
    if (entry.starts_with("MIBS=") || entry.starts_with("MIBDIRS=") || entry.starts_with("SNMPCONFPATH="))
      continue;
    env.emplace_back(entry);
  }
  env.push_back("MIBS=");
  env.push_back("SNMPCONFPATH=" + folder.string());
  return env;
}

// A v2c get of sysDescr.0 with community "public" and request id 1.
const unsigned char kProbe[] = {0x30, 0x26, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',
                                'l',  'i',  'c',  0xa0, 0x19, 0x02, 0x01, 0x01, 0x02, 0x01,
                                0x00, 0x02, 0x01, 0x00, 0x30, 0x0e, 0x30, 0x0c, 0x06, 0x08,
                                0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};

// Sends the probe to 127.0.0.1:port and waits up to waitMs for any answer.
bool AgentAnswers(int port, int waitMs, const std::string &address = "127.0.0.1") {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) {
    close(fd);
    return false;
  }
  bool answered = false;
  if (sendto(fd, kProbe, sizeof kProbe, 0, reinterpret_cast<sockaddr *>(&a), sizeof a) == sizeof kProbe) {
    pollfd p{fd, POLLIN, 0};
    unsigned char buffer[2048];
    answered = poll(&p, 1, waitMs) > 0 && recv(fd, buffer, sizeof buffer, 0) > 0;
  }
  close(fd);
  return answered;
}

// True when a socket is bound to the port in the given /proc/net table.
bool PortBound(const char *table, int port) {
  std::ifstream in(table);
  std::string line;
  char needle[16];
  std::snprintf(needle, sizeof needle, ":%04X ", port);
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    // "  sl  local_address rem_address ..."; the local address is the second field.
    std::istringstream fields(line);
    std::string slot, local;
    fields >> slot >> local;
    if ((local + " ").find(needle) != std::string::npos) return true;
  }
  return false;
}

// Stops a peer: SIGTERM, then SIGKILL after two seconds.
void StopProcess(std::unique_ptr<kx::Process> &process) {
  if (!process) return;
  if (process->Running()) {
    process->Kill(SIGTERM);
    if (!process->Wait(2000)) {
      process->Kill(SIGKILL);
      process->Wait(INFINITE);
    }
  }
  process.reset();
}

std::string LoopbackList(const char *udp4, const char *udp6, int port, bool tcp) {
  std::string p = std::to_string(port);
  std::string list = std::string(udp4) + ":127.0.0.1:" + p + "," + udp6 + ":[::1]:" + p;
  if (tcp) list += ",tcp:127.0.0.1:" + p + ",tcp6:[::1]:" + p;
  return list;
}

// The first port the kernel hands out to sockets bound to port 0 (and so to
// every client socket of every test running beside this one).
int EphemeralPortsStart() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  int low = 0;
  if (!(range >> low)) low = 32768;
  return low;
}

}  // namespace

int FreeLoopbackPort() {
  // Picked below the ephemeral range: a port free now is then still free
  // when the test binds it, unless another test picked the same one.
  static std::mt19937 random(std::random_device{}());
  static const int ephemeralStart = EphemeralPortsStart();
  const int last = ephemeralStart > 21000 ? ephemeralStart - 1 : 60000;
  std::uniform_int_distribution<int> pick(20000, last);
  for (int attempt = 0; attempt < 200; ++attempt) {
    int port = pick(random);
    if (PortFree(AF_INET, SOCK_DGRAM, port) && PortFree(AF_INET, SOCK_STREAM, port) &&
        PortFree(AF_INET6, SOCK_DGRAM, port) && PortFree(AF_INET6, SOCK_STREAM, port)) {
      return port;
    }
  }
  throw std::runtime_error("no free loopback port");
}

std::string FindTool(const std::string &name) {
  if (name.empty()) return {};
  if (name[0] == '/') return access(name.c_str(), X_OK) == 0 ? name : std::string();
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  path += ":/usr/local/sbin:/usr/sbin:/sbin:/usr/local/bin:/usr/bin:/bin";
  std::istringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty() || dir[0] != '/') continue;  // never the current directory
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

bool RequireTool(const std::string &name) {
  if (!FindTool(name).empty()) return true;
  const char *ci = getenv("CI");
  if (ci && std::string_view(ci) == "true") {
    ADD_FAILURE() << "required tool '" << name << "' is not installed (scripts/install-deps installs it)";
  } else {
    ::testing::internal::AssertHelper(::testing::TestPartResult::kSkip, __FILE__, __LINE__,
                                      ("'" + name + "' is not installed: test skipped").c_str()) =
        ::testing::Message();
  }
  return false;
}

int RunCommand(const std::vector<std::string> &argv, int timeoutMs, std::string *out, std::string *err) {
  if (argv.empty()) return -1;
  std::string program = FindTool(argv[0]);
  if (program.empty()) return -1;
  kx::ProcessOptions options;
  options.pipeStdout = options.pipeStderr = true;
  bool persistentDirSet = false;
  for (char **e = environ; *e; ++e) {
    std::string_view entry(*e);
    persistentDirSet = persistentDirSet || entry.starts_with("SNMP_PERSISTENT_DIR=");
    if (!entry.starts_with("MIBS=")) options.environment.emplace_back(*e);
  }
  options.environment.push_back("MIBS=");
  // net-snmp's tools rewrite their persistent file when they exit; runs of
  // other tests at the same moment would share (and corrupt) the machine's
  // one, so each run gets a folder of its own unless the test chose one.
  std::string persistentDir;
  if (!persistentDirSet) {
    char pattern[] = "/tmp/kx-snmp-state-XXXXXX";
    if (mkdtemp(pattern) != nullptr) {
      persistentDir = pattern;
      options.environment.push_back("SNMP_PERSISTENT_DIR=" + persistentDir);
    }
  }
  struct RemoveFolder {
    std::string path;
    ~RemoveFolder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  } removeFolder{persistentDir};
  kx::Process process;
  if (!process.Start(program, std::vector<std::string>(argv.begin() + 1, argv.end()), options)) return -1;
  std::string o, e;
  bool ended = process.Communicate({}, &o, &e, static_cast<DWORD>(timeoutMs));
  if (out) *out = o;
  if (err) *err = e;
  if (!ended) {
    process.Kill(SIGKILL);
    process.Wait(INFINITE);
    return -1;
  }
  return process.ExitCode();
}

Snmpd::Snmpd(SnmpdOptions options) : options_(std::move(options)) {}

Snmpd::~Snmpd() {
  Stop();
}

std::string Snmpd::Udp4() const {
  return (options_.address.empty() ? "127.0.0.1" : options_.address) + ":" + std::to_string(port_);
}
std::string Snmpd::Udp6() const {
  return "udp6:[::1]:" + std::to_string(port_);
}
std::string Snmpd::Tcp4() const {
  return "tcp:127.0.0.1:" + std::to_string(port_);
}
std::string Snmpd::Tcp6() const {
  return "tcp6:[::1]:" + std::to_string(port_);
}

std::string Snmpd::LogText() const {
  return ReadText(folder_ / "snmpd.log");
}

void Snmpd::Stop() {
  StopProcess(process_);
  RemoveFolder(folder_);
  folder_.clear();
}

int StartMimicSample(kx::Process &mimic, const std::vector<std::string> &extraArgs) {
  const int port = FreeLoopbackPort();
  std::vector<std::string> args = {"-g", "-u3600"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  args.push_back("-p" + std::to_string(port));
  kx::ProcessOptions options;
  options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
  if (!mimic.Start((BinaryDir() / "mimic").string(), args, options)) return 0;
  for (int i = 0; i < 200; ++i)
    if (RunCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t0.2", "127.0.0.1:" + std::to_string(port),
                    ".1.3.6.1.2.1.1.3.0"},
                   5000) == 0)
      return port;
  return 0;
}

void SuiteSnmpd::Start(const SnmpdOptions &options) {
  if (FindTool("snmpd").empty()) return;
  env = std::make_unique<TempEnvironment>();
  agent = std::make_unique<Snmpd>(options);
  started = agent->Start();
}

void SuiteSnmpd::Stop() {
  agent.reset();
  env.reset();
  started = false;
}

bool Snmpd::Start() {
  // A port taken between the check and snmpd's bind ends snmpd at once: try another.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (StartOnce()) return true;
    Stop();
  }
  return false;
}

bool Snmpd::StartOnce() {
  std::string snmpd = FindTool("snmpd");
  if (snmpd.empty()) {
    error_ = "snmpd is not installed";
    return false;
  }
  folder_ = MakeFolder("kx-snmpd");
  port_ = options_.port ? options_.port : FreeLoopbackPort();
  const bool oneAddress = !options_.address.empty();
  std::string conf = "agentAddress " +
                     (oneAddress ? "udp:" + options_.address + ":" + std::to_string(port_)
                                 : LoopbackList("udp", "udp6", port_, true)) +
                     "\n";
  // An agent on another loopback address hears managers from any of them.
  const std::string managers = oneAddress ? "127.0.0.0/8" : "127.0.0.1";
  if (options_.defaultAccess) {
    std::string view;
    if (!options_.viewSubtrees.empty()) {
      for (const auto &oid : options_.viewSubtrees) conf += "view kxview included " + oid + "\n";
      view = " -V kxview";
    }
    conf += "rocommunity public " + managers + view + "\n";
    conf += "rocommunity6 public ::1" + view + "\n";
    conf += "rwcommunity private " + managers + view + "\n";
    conf += "rwcommunity6 private ::1" + view + "\n";
    conf += std::string("createUser ") + kShaUser + " SHA \"" + kShaAuthPassword + "\" AES \"" +
            kAesPassword + "\"\n";
    conf += std::string("createUser ") + kMd5User + " MD5 \"" + kMd5AuthPassword + "\" DES \"" +
            kDesPassword + "\"\n";
    conf += std::string("createUser ") + kNoAuthUser + "\n";
    conf += std::string("rouser ") + kShaUser + " priv" + view + "\n";
    conf += std::string("rouser ") + kMd5User + " priv" + view + "\n";
    conf += std::string("rouser ") + kNoAuthUser + " noauth" + view + "\n";
  }
  for (const auto &line : options_.extraConfig) conf += line + "\n";
  std::filesystem::create_directories(folder_ / "persist");
  if (!WriteText(folder_ / "snmpd.conf", conf)) {
    error_ = "cannot write snmpd.conf";
    return false;
  }
  return Launch(false);
}

bool Snmpd::Restart() {
  if (folder_.empty()) return false;
  StopProcess(process_);
  return Launch(true);
}

bool Snmpd::Launch(bool readPersistentData) {
  const std::string snmpd = FindTool("snmpd");
  const bool oneAddress = !options_.address.empty();
  const std::filesystem::path persist = folder_ / "persist";
  kx::ProcessOptions po;
  // A restart reads the data the agent saved as it ended (its engine ID and
  // boots count) from the persistent folder, which is then its only
  // default configuration folder.
  po.environment = PeerEnvironment(readPersistentData ? persist : folder_);
  if (readPersistentData) po.environment.push_back("SNMP_PERSISTENT_DIR=" + persist.string());
  std::vector<std::string> args = {"-f", "-I", "-smux", "-Lf", (folder_ / "snmpd.log").string()};
  if (!readPersistentData) args.push_back("-C");
  for (const std::string &a : {std::string("-c"), (folder_ / "snmpd.conf").string(), std::string("-p"),
                               (folder_ / "snmpd.pid").string(), "--persistentDir=" + persist.string()})
    args.push_back(a);
  // The agent logs to its file. It does not hold the test's own output: an
  // agent outliving a test program that crashed would keep the test runner
  // waiting for that output to close until its time-out.
  po.pipeStdout = po.pipeStderr = true;
  process_ = std::make_unique<kx::Process>();
  if (!process_->Start(snmpd, args, po)) {
    error_ = "cannot start " + snmpd;
    return false;
  }
  const uint64_t deadline = kx::RealMonotonicMs() + 10000;
  while (kx::RealMonotonicMs() < deadline) {
    if (!process_->Running()) {
      error_ = "snmpd ended at start (exit " + std::to_string(process_->ExitCode()) + "): " + LogText();
      return false;
    }
    // Without the default community the probe gets no answer: the ports
    // being bound (tcp6 is opened last) has to do.
    if (options_.defaultAccess ? AgentAnswers(port_, 50, oneAddress ? options_.address : "127.0.0.1")
                               : PortBound(oneAddress ? "/proc/net/udp" : "/proc/net/tcp6", port_))
      return true;
    if (!options_.defaultAccess) Sleep(50);
  }
  error_ = "snmpd did not answer within 10 s: " + LogText();
  return false;
}

std::string Snmpd::EngineIdHex() {
  if (!engineId_.empty()) return engineId_;
  std::string out;
  if (RunCommand({"snmpget", "-v2c", "-c", kReadCommunity, "-r1", "-t1", "-On", "-Ox", "-Oqv", Udp4(),
                  ".1.3.6.1.6.3.10.2.1.1.0"},
                 5000, &out) != 0) {
    return {};
  }
  for (char c : out) {
    if (std::isxdigit(static_cast<unsigned char>(c))) engineId_ += c;
  }
  return engineId_;
}

Snmptrapd::Snmptrapd(SnmptrapdOptions options) : options_(std::move(options)) {}

Snmptrapd::~Snmptrapd() {
  Stop();
}

std::string Snmptrapd::Udp4() const {
  return "127.0.0.1:" + std::to_string(port_);
}
std::string Snmptrapd::Udp6() const {
  return "udp6:[::1]:" + std::to_string(port_);
}

void Snmptrapd::Stop() {
  StopProcess(process_);
  RemoveFolder(folder_);
  folder_.clear();
}

bool Snmptrapd::Start() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (StartOnce()) return true;
    Stop();
  }
  return false;
}

bool Snmptrapd::StartOnce() {
  std::string snmptrapd = FindTool("snmptrapd");
  if (snmptrapd.empty()) {
    error_ = "snmptrapd is not installed";
    return false;
  }
  folder_ = MakeFolder("kx-snmptrapd");
  port_ = FreeLoopbackPort();
  std::string conf = "authCommunity log,execute,net public\n";
  conf += "createUser -e " + options_.trapSenderEngineId + " " + kTrapUser + " SHA \"" + kTrapPassword +
          "\" AES \"" + kTrapPassword + "\"\n";
  conf += std::string("createUser ") + kInformUser + " SHA \"" + kInformPassword + "\" AES \"" +
          kInformPassword + "\"\n";
  conf += std::string("authUser log ") + kTrapUser + " priv\n";
  conf += std::string("authUser log ") + kInformUser + " priv\n";
  for (const auto &line : options_.extraConfig) conf += line + "\n";
  std::filesystem::create_directories(folder_ / "persist");
  if (!WriteText(folder_ / "snmptrapd.conf", conf)) {
    error_ = "cannot write snmptrapd.conf";
    return false;
  }
  kx::ProcessOptions po;
  po.environment = PeerEnvironment(folder_);
  process_ = std::make_unique<kx::Process>();
  std::vector<std::string> args = {"-f",
                                   "-n",
                                   "-On",
                                   "-Lf",
                                   (folder_ / "traps.log").string(),
                                   "-C",
                                   "-c",
                                   (folder_ / "snmptrapd.conf").string(),
                                   "-p",
                                   (folder_ / "snmptrapd.pid").string(),
                                   "--persistentDir=" + (folder_ / "persist").string()};
  if (!options_.format.empty()) args.insert(args.end(), {"-F", options_.format});
  args.push_back(LoopbackList("udp", "udp6", port_, true));
  if (!process_->Start(snmptrapd, args, po)) {
    error_ = "cannot start " + snmptrapd;
    return false;
  }
  const uint64_t deadline = kx::RealMonotonicMs() + 10000;
  while (kx::RealMonotonicMs() < deadline) {
    if (!process_->Running()) {
      error_ = "snmptrapd ended at start (exit " + std::to_string(process_->ExitCode()) +
               "): " + ReadText(folder_ / "traps.log");
      return false;
    }
    // It opens its transports in order; the last one bound means all are.
    if (PortBound("/proc/net/tcp6", port_) && PortBound("/proc/net/udp", port_)) return true;
    Sleep(50);
  }
  error_ = "snmptrapd did not open its port within 10 s";
  return false;
}

std::vector<std::string> Snmptrapd::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadText(folder_ / "traps.log"));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool Snmptrapd::WaitForLine(std::string_view text, int timeoutMs, std::string *line) const {
  const uint64_t deadline = kx::RealMonotonicMs() + static_cast<uint64_t>(timeoutMs);
  for (;;) {
    for (const auto &l : Lines()) {
      if (l.find(text) != std::string::npos) {
        if (line) *line = l;
        return true;
      }
    }
    if (kx::RealMonotonicMs() >= deadline) return false;
    Sleep(20);
  }
}

}  // namespace kxtest
