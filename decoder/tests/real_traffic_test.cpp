// Decodes real SNMP traffic: net-snmp's tools talk to snmpd and snmptrapd on
// loopback in SNMPv1, SNMPv2c and SNMPv3 (noAuth, auth, authPriv) while tshark
// captures; every captured message is decoded with Sieve and its fields are
// compared with tshark's dissection of the same packet.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "decoded_fields.h"
#include "platform/process.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

using namespace sievetest;
using namespace std::chrono_literals;

bool InCi() {
  const char *ci = getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

const char *const kPrograms[] = {"tshark",       "snmpd",   "snmptrapd", "snmpget",
                                 "snmpbulkwalk", "snmpset", "snmptrap",  "snmpinform"};

// A user that may read with authentication but no privacy.
const char kAuthUser[] = "authuser";
const char kAuthPassword[] = "authpassword1";

// Reads the descriptor until the text has appeared or the time is up.
bool WaitForOutput(int fd, const std::string &text, int timeoutMs, std::string &seen) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (seen.find(text) == std::string::npos) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[512];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    seen.append(chunk, static_cast<size_t>(n));
  }
  return true;
}

// The exchanges to capture: every tool, version and security level.
std::vector<std::vector<std::string>> Exchanges(const std::string &agent, const std::string &trapd) {
  using namespace kxtest;
  const std::string sysName = "1.3.6.1.2.1.1.5.0";
  const std::vector<std::string> v3Priv = {"-v3",       "-l", "authPriv",       "-u", kShaUser, "-a",
                                           "SHA",       "-A", kShaAuthPassword, "-x", "AES",    "-X",
                                           kAesPassword};
  const std::vector<std::string> v3PrivDes = {"-v3",       "-l", "authPriv",       "-u", kMd5User, "-a",
                                              "MD5",       "-A", kMd5AuthPassword, "-x", "DES",    "-X",
                                              kDesPassword};
  const std::vector<std::string> v3Auth = {"-v3", "-l",  "authNoPriv", "-u",         kAuthUser,
                                           "-a",  "MD5", "-A",         kAuthPassword};
  const std::vector<std::string> v3None = {"-v3", "-l", "noAuthNoPriv", "-u", kNoAuthUser};
  auto with = [](std::string tool, std::vector<std::string> security, std::vector<std::string> rest) {
    std::vector<std::string> argv = {tool, "-r", "1", "-t", "2"};
    argv.insert(argv.end(), security.begin(), security.end());
    argv.insert(argv.end(), rest.begin(), rest.end());
    return argv;
  };
  const std::vector<std::string> trapBindings = {sysName,
                                                 "s",
                                                 "lab \"room\" 7",
                                                 "1.3.6.1.2.1.2.2.1.1.1",
                                                 "i",
                                                 "-5",
                                                 "1.3.6.1.2.1.2.2.1.10.1",
                                                 "c",
                                                 "4294967295",
                                                 "1.3.6.1.2.1.31.1.1.1.6.1",
                                                 "C",
                                                 "1234567890123",
                                                 "1.3.6.1.2.1.4.20.1.1.1",
                                                 "a",
                                                 "10.1.2.3",
                                                 "1.3.6.1.2.1.2.2.1.5.1",
                                                 "u",
                                                 "5000",
                                                 "1.3.6.1.2.1.1.2.0",
                                                 "o",
                                                 "1.3.6.1.4.1.8072.3.2.10",
                                                 "1.3.6.1.2.1.1.4.0",
                                                 "x",
                                                 "00FF10203040506070809A",
                                                 "1.3.6.1.2.1.1.3.0",
                                                 "t",
                                                 "12345"};
  auto trap = [&](std::string tool, std::vector<std::string> security, std::vector<std::string> head) {
    std::vector<std::string> rest = {trapd};
    rest.insert(rest.end(), head.begin(), head.end());
    rest.insert(rest.end(), trapBindings.begin(), trapBindings.end());
    return with(tool, security, rest);
  };
  return {
      with("snmpget", {"-v1", "-c", "public"}, {agent, "1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.3.0"}),
      with("snmpget", {"-v1", "-c", "public"}, {agent, "1.3.6.1.2.1.1.99.0"}),
      with("snmpget", {"-v2c", "-c", "public"}, {agent, "1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.1.99.0"}),
      with("snmpbulkwalk", {"-v2c", "-c", "public", "-Cr4"}, {agent, "1.3.6.1.2.1.1"}),
      with("snmpset", {"-v2c", "-c", "private"}, {agent, "1.3.6.1.2.1.1.6.0", "s", "lab room"}),
      with("snmpset", {"-v1", "-c", "private"}, {agent, "1.3.6.1.2.1.1.4.0", "s", "ops"}),
      with("snmpget", v3None, {agent, sysName}),
      with("snmpget", v3Auth, {agent, sysName, "1.3.6.1.2.1.1.3.0"}),
      with("snmpget", v3Priv, {agent, sysName}),
      with("snmpget", v3PrivDes, {agent, sysName}),
      with("snmpbulkwalk", v3Auth, {"-Cr3", agent, "1.3.6.1.2.1.1.9"}),
      with("snmpset", v3Priv, {agent, "1.3.6.1.2.1.1.6.0", "s", "lab"}),
      trap("snmptrap", {"-v1", "-c", "public"}, {"1.3.6.1.4.1.8072", "127.0.0.1", "6", "17", "1234"}),
      trap("snmptrap", {"-v1", "-c", "public"}, {"1.3.6.1.4.1.8072", "127.0.0.1", "2", "0", "99"}),
      trap("snmptrap", {"-v2c", "-c", "public"}, {"", "1.3.6.1.6.3.1.1.5.1"}),
      trap("snmpinform", {"-v2c", "-c", "public"}, {"", "1.3.6.1.6.3.1.1.5.2"}),
      trap("snmptrap",
           {"-v3", "-e", kTrapSenderEngineId, "-l", "authPriv", "-u", kTrapUser, "-a", "SHA", "-A",
            kTrapPassword, "-x", "AES", "-X", kTrapPassword},
           {"", "1.3.6.1.6.3.1.1.5.3"}),
      trap("snmpinform",
           {"-v3", "-l", "authPriv", "-u", kInformUser, "-a", "SHA", "-A", kInformPassword, "-x", "AES", "-X",
            kInformPassword},
           {"", "1.3.6.1.6.3.1.1.5.4"}),
  };
}

TEST(RealTraffic, EveryCapturedMessageAgreesWithTshark) {
  for (const char *program : kPrograms) KXTEST_REQUIRE_TOOL(program);
  if (geteuid() != 0 && !InCi()) GTEST_SKIP() << "capturing on loopback needs root";
  kxtest::TempEnvironment env;
  kxtest::SnmpdOptions agentOptions;
  agentOptions.extraConfig = {std::string("createUser ") + kAuthUser + " MD5 \"" + kAuthPassword + "\"",
                              std::string("rouser ") + kAuthUser + " auth"};
  kxtest::Snmpd agent(agentOptions);
  ASSERT_TRUE(agent.Start()) << agent.Error();
  kxtest::Snmptrapd trapd;
  ASSERT_TRUE(trapd.Start()) << trapd.Error();
  // The tools keep their engine state in the test's folder.
  const std::filesystem::path clientDir = env.Path("client");
  std::filesystem::create_directories(clientDir);
  setenv("SNMP_PERSISTENT_DIR", clientDir.c_str(), 1);
  setenv("SNMPCONFPATH", clientDir.c_str(), 1);

  const std::string agentPort = std::to_string(agent.Port());
  const std::string trapPort = std::to_string(trapd.Port());
  const std::string capture = env.Path("traffic.pcapng").string();
  kx::Process tshark;
  kx::ProcessOptions captureOptions;
  captureOptions.pipeStdout = true;
  captureOptions.pipeStderr = true;
  // Besides the file, a line per captured packet on standard output (-P,
  // flushed at once with -l), so that the test sees what is captured.
  ASSERT_TRUE(tshark.Start(kxtest::FindTool("tshark"),
                           {"-i", "lo", "-f", "udp port " + agentPort + " or udp port " + trapPort, "-w",
                            capture, "-l", "-P", "-d", "udp.port==" + agentPort + ",snmp", "-a",
                            "duration:120"},
                           captureOptions));
  std::string captureLog, captured;
  ASSERT_TRUE(WaitForOutput(tshark.StderrFd(), "Capturing on", 60000, captureLog)) << captureLog;
  // "Capturing on" comes before the capture takes packets: a request of its
  // own, asked again until the capture shows it, makes sure the first of the
  // exchanges is not missed; the same after them makes sure the last is in.
  auto probe = [&](const std::string &oid) {
    for (int i = 0; i < 60; ++i) {
      (void)kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r", "0", "-t", "1", agent.Udp4(), oid}, 5000,
                               nullptr, nullptr);
      if (WaitForOutput(tshark.StdoutFd(), "get-request " + oid, 1000, captured)) return true;
    }
    return false;
  };
  ASSERT_TRUE(probe("1.3.6.1.2.1.1.7.0")) << captureLog << captured;

  for (const std::vector<std::string> &argv : Exchanges(agent.Udp4(), trapd.Udp4())) {
    // An error response (exit status 2) is an answer too; only a time-out is a fault.
    std::string err;
    int rc = kxtest::RunCommand(argv, 10000, nullptr, &err);
    EXPECT_TRUE(rc == 0 || rc == 2) << argv[0] << " " << argv.back() << ": " << err;
  }
  // What goes through loopback is captured in the order it was sent.
  ASSERT_TRUE(probe("1.3.6.1.2.1.1.6.0")) << captureLog << captured;
  tshark.Kill(SIGINT);
  ASSERT_TRUE(tshark.Wait(10000));
  agent.Stop();
  trapd.Stop();

  std::string pdml, dissectErrors;
  ASSERT_EQ(kxtest::RunCommand({"tshark", "-r", capture, "-T", "pdml", "-d",
                                "udp.port==" + agentPort + ",snmp", "-d", "udp.port==" + trapPort + ",snmp"},
                               30000, &pdml, &dissectErrors),
            0)
      << dissectErrors;
  std::vector<CapturedPacket> packets = ParsePdml(pdml);
  ASSERT_GE(packets.size(), 40u) << captureLog;

  std::set<std::string> versions, pduTypes;
  int encrypted = 0;
  for (const CapturedPacket &packet : packets) {
    DecodedLines detailed = DecodeWithSieve(packet.payload, 2);
    ASSERT_EQ(detailed.result, 1) << "frame " << packet.frame;
    EXPECT_EQ(detailed.status, 0) << "frame " << packet.frame;
    EXPECT_EQ(SieveFields(detailed), packet.fields) << "frame " << packet.frame;
    // Both levels show the same value elements.
    DecodedLines compact = DecodeWithSieve(packet.payload, 1);
    EXPECT_EQ(ValueLines(compact), ValueLines(detailed)) << "frame " << packet.frame;
    for (const std::string &field : packet.fields) {
      if (field.rfind("Version@", 0) == 0) versions.insert(field.substr(field.find('=') + 1));
      if (field.rfind("PDU@", 0) == 0) pduTypes.insert(field.substr(field.find('=') + 1));
      encrypted += field.rfind("Encrypt. Data@", 0) == 0;
    }
  }
  EXPECT_EQ(versions, (std::set<std::string>{"0", "1", "3"}));
  EXPECT_EQ(pduTypes, (std::set<std::string>{"(Get Request)", "(Response)", "(Set Request)", "(V1 Trap)",
                                             "(Get-Bulk Request)", "(Inform)", "(Trap)", "(Report)"}));
  EXPECT_GE(encrypted, 6);
}

}  // namespace
