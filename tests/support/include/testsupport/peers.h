// Real peer processes for tests: free loopback ports, running tools without a
// shell, and net-snmp's snmpd and snmptrapd started on loopback with a
// generated configuration in a temporary folder.
//
// Every peer listens only on 127.0.0.1 and ::1, on a free high port, starts
// in well under a second (readiness is polled every 50 ms) and is stopped by
// its destructor (SIGTERM, then SIGKILL).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "testsupport/temp_env.h"

namespace kxtest {

// A port number above 20000 that is free for UDP and TCP on both 127.0.0.1
// and ::1 at the time of the call.
int FreeLoopbackPort();

// The absolute path of a tool found in PATH, /usr/sbin or /sbin; empty when
// missing.
std::string FindTool(const std::string &name);

// True when the tool exists. Otherwise reports it: a failure when CI=true, a
// skip with a clear message elsewhere; the caller then returns at once.
//   if (!kxtest::RequireTool("snmpd")) return;
bool RequireTool(const std::string &name);
#define KXTEST_REQUIRE_TOOL(name)             \
  do {                                        \
    if (!::kxtest::RequireTool(name)) return; \
  } while (0)

// Runs argv (argv[0] a tool name or absolute path) without a shell, with
// MIBS empty so that net-snmp tools load no MIB files. Returns the exit code,
// or -1 when it could not start or did not end within timeoutMs (it is
// killed then).
int RunCommand(const std::vector<std::string> &argv, int timeoutMs, std::string *out = nullptr,
               std::string *err = nullptr);

// Credentials the generated configurations hold.
inline constexpr const char *kReadCommunity = "public";
inline constexpr const char *kWriteCommunity = "private";
inline constexpr const char *kMd5User = "md5user";  // MD5 / DES, authPriv
inline constexpr const char *kMd5AuthPassword = "md5password1";
inline constexpr const char *kDesPassword = "despassword1";
inline constexpr const char *kShaUser = "shauser";  // SHA / AES, authPriv
inline constexpr const char *kShaAuthPassword = "shapassword1";
inline constexpr const char *kAesPassword = "aespassword1";
inline constexpr const char *kNoAuthUser = "noauthuser";  // noAuthNoPriv
inline constexpr const char *kTrapUser = "trapuser";      // SHA / AES, for traps
inline constexpr const char *kTrapPassword = "trappassword1";
inline constexpr const char *kTrapSenderEngineId = "0x8000000001020304";
inline constexpr const char *kInformUser = "informuser";  // SHA / AES, for informs
inline constexpr const char *kInformPassword = "informpassword1";

struct SnmpdOptions {
  // Extra snmpd.conf lines, appended after the generated ones.
  std::vector<std::string> extraConfig;
  // When not empty, communities and users see only these subtrees
  // (numeric OIDs such as ".1.3.6.1.2.1.1"), which keeps walks stable.
  std::vector<std::string> viewSubtrees;
  // False leaves out the communities and users (extraConfig then grants access).
  bool defaultAccess = true;
  // When not empty, the agent listens on this IPv4 loopback address alone
  // (UDP), and answers managers on any loopback address.
  std::string address;
  // The port; 0 picks a free one.
  int port = 0;
};

// net-snmp's agent on udp/udp6/tcp/tcp6 loopback.
class Snmpd {
 public:
  explicit Snmpd(SnmpdOptions options = {});
  ~Snmpd();
  Snmpd(const Snmpd &) = delete;
  Snmpd &operator=(const Snmpd &) = delete;

  // Starts snmpd and waits until it answers; false (with the reason in
  // Error()) when it did not. A test calls KXTEST_REQUIRE_TOOL("snmpd") first.
  [[nodiscard]] bool Start();
  void Stop();
  // Ends the agent and starts it again on its port, as after a reboot: the
  // same engine ID, its engineBoots one higher and its engineTime from 0.
  [[nodiscard]] bool Restart();

  int Port() const { return port_; }
  // "127.0.0.1:PORT" and "udp6:[::1]:PORT", "tcp:127.0.0.1:PORT", "tcp6:[::1]:PORT" for net-snmp tools.
  std::string Udp4() const;
  std::string Udp6() const;
  std::string Tcp4() const;
  std::string Tcp6() const;
  const std::filesystem::path &Folder() const { return folder_; }
  std::string LogText() const;
  const std::string &Error() const { return error_; }
  // snmpEngineID.0 as hex digits (read once from the agent).
  std::string EngineIdHex();

 private:
  bool StartOnce();
  bool Launch(bool readPersistentData);
  SnmpdOptions options_;
  std::filesystem::path folder_;
  std::unique_ptr<kx::Process> process_;
  int port_ = 0;
  std::string error_;
  std::string engineId_;
};

// Starts mimic serving its built-in sample on a free loopback port (extra
// switches added) and waits until it answers; the port, or 0 when it did not.
int StartMimicSample(kx::Process &mimic, const std::vector<std::string> &extraArgs = {});

// snmpd shared by the tests of one suite, in a temporary environment of the
// suite's own: Start from SetUpTestSuite (nothing when snmpd is missing),
// Stop from TearDownTestSuite.
struct SuiteSnmpd {
  std::unique_ptr<TempEnvironment> env;
  std::unique_ptr<Snmpd> agent;
  bool started = false;

  void Start(const SnmpdOptions &options = {});
  // The agent first, then the environment it ran in.
  void Stop();
  std::string Error() const { return agent ? agent->Error() : "snmpd was not started"; }
};

struct SnmptrapdOptions {
  std::vector<std::string> extraConfig;
  // snmptrapd's -F format of each received notification; the default gives
  // one line per notification: "TRAP <security>|<source>|<varbinds>".
  // Empty: net-snmp's own form, a few lines per notification.
  std::string format = "TRAP %P|%b|%v\\n";
  // Engine ID of the sender whose v3 traps trapuser may send.
  std::string trapSenderEngineId = kTrapSenderEngineId;
};

// net-snmp's notification receiver on udp/udp6/tcp/tcp6 loopback, writing
// what it receives to a file.
class Snmptrapd {
 public:
  explicit Snmptrapd(SnmptrapdOptions options = {});
  ~Snmptrapd();
  Snmptrapd(const Snmptrapd &) = delete;
  Snmptrapd &operator=(const Snmptrapd &) = delete;

  [[nodiscard]] bool Start();
  void Stop();
  // Ends the agent and starts it again on its port, as after a reboot: the
  // same engine ID, its engineBoots one higher and its engineTime from 0.
  [[nodiscard]] bool Restart();

  int Port() const { return port_; }
  std::string Udp4() const;
  std::string Udp6() const;
  const std::filesystem::path &Folder() const { return folder_; }
  const std::string &Error() const { return error_; }
  // Every line of the output file so far.
  std::vector<std::string> Lines() const;
  // Waits until a line containing text appears (polling every 20 ms); the
  // line goes to *line. False after timeoutMs.
  bool WaitForLine(std::string_view text, int timeoutMs, std::string *line = nullptr) const;

 private:
  bool StartOnce();
  SnmptrapdOptions options_;
  std::filesystem::path folder_;
  std::unique_ptr<kx::Process> process_;
  int port_ = 0;
  std::string error_;
};

}  // namespace kxtest
