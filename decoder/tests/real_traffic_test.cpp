// Decodes real SNMP traffic: net-snmp's tools talk to snmpd and snmptrapd on
// loopback in SNMPv1, SNMPv2c and SNMPv3 (noAuth, auth, authPriv) while tshark
// captures; every captured message is decoded with Sieve and its fields are
// compared with tshark's dissection of the same packet.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "capture_session.h"
#include "decoded_fields.h"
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

std::string AgentConfig(uint16_t port) {
  return "agentAddress udp:127.0.0.1:" + std::to_string(port) +
         "\n"
         "rocommunity public 127.0.0.1\n"
         "rwcommunity private 127.0.0.1\n"
         "createUser shauser SHA \"shapassword1\" AES \"aespassword1\"\n"
         "createUser md5user MD5 \"md5password1\" DES \"despassword1\"\n"
         "createUser plainuser\n"
         "rouser shauser priv\n"
         "rouser md5user auth\n"
         "rouser plainuser noauth\n";
}

const char kTrapConfig[] =
    "authCommunity log,execute,net public\n"
    "createUser -e 0x8000000001020304 trapuser SHA \"trappassword1\" AES \"trappassword1\"\n"
    "createUser informuser SHA \"informpassword1\" AES \"informpassword1\"\n"
    "authUser log trapuser priv\n"
    "authUser log informuser priv\n";

// The exchanges to capture: every tool, version and security level.
std::vector<std::vector<std::string>> Exchanges(const std::string &agent, const std::string &trapd) {
  const std::string sysName = "1.3.6.1.2.1.1.5.0";
  const std::vector<std::string> v3Priv = {"-v3", "-l",  "authPriv",    "-u",           "shauser",
                                           "-a",  "SHA", "-A",          "shapassword1", "-x",
                                           "AES", "-X",  "aespassword1"};
  const std::vector<std::string> v3Auth = {"-v3", "-l",  "authNoPriv", "-u",          "md5user",
                                           "-a",  "MD5", "-A",         "md5password1"};
  const std::vector<std::string> v3None = {"-v3", "-l", "noAuthNoPriv", "-u", "plainuser"};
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
      with("snmpbulkwalk", {v3Auth.begin(), v3Auth.end()}, {"-Cr3", agent, "1.3.6.1.2.1.1.9"}),
      with("snmpset", v3Priv, {agent, "1.3.6.1.2.1.1.6.0", "s", "lab"}),
      trap("snmptrap", {"-v1", "-c", "public"}, {"1.3.6.1.4.1.8072", "127.0.0.1", "6", "17", "1234"}),
      trap("snmptrap", {"-v1", "-c", "public"}, {"1.3.6.1.4.1.8072", "127.0.0.1", "2", "0", "99"}),
      trap("snmptrap", {"-v2c", "-c", "public"}, {"", "1.3.6.1.6.3.1.1.5.1"}),
      trap("snmpinform", {"-v2c", "-c", "public"}, {"", "1.3.6.1.6.3.1.1.5.2"}),
      trap("snmptrap",
           {"-v3", "-e", "0x8000000001020304", "-l", "authPriv", "-u", "trapuser", "-a", "SHA", "-A",
            "trappassword1", "-x", "AES", "-X", "trappassword1"},
           {"", "1.3.6.1.6.3.1.1.5.3"}),
      trap("snmpinform",
           {"-v3", "-l", "authPriv", "-u", "informuser", "-a", "SHA", "-A", "informpassword1", "-x", "AES",
            "-X", "informpassword1"},
           {"", "1.3.6.1.6.3.1.1.5.4"}),
  };
}

class RealTraffic : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *program : kPrograms) {
      if (FindProgram(program).empty()) {
        if (InCi()) FAIL() << program << " is missing";
        GTEST_SKIP() << program << " is not installed; the real-traffic comparison needs it";
      }
    }
    if (geteuid() != 0 && !InCi()) GTEST_SKIP() << "capturing on loopback needs root";
  }

  kxtest::TempEnvironment env_;
};

TEST_F(RealTraffic, EveryCapturedMessageAgreesWithTshark) {
  const std::filesystem::path dir = env_.Root();
  const uint16_t agentPort = FreeUdpPort();
  const uint16_t trapPort = FreeUdpPort();
  ASSERT_NE(agentPort, 0);
  ASSERT_NE(trapPort, 0);
  ASSERT_NE(agentPort, trapPort);
  std::filesystem::create_directories(dir / "agent");
  std::filesystem::create_directories(dir / "trapd");
  std::filesystem::create_directories(dir / "client");
  WriteFileText(dir / "snmpd.conf", AgentConfig(agentPort));
  WriteFileText(dir / "snmptrapd.conf", kTrapConfig);
  // The tools read no user or system configuration and load no MIB files.
  const Environment toolEnv = {{"MIBS", ""},
                               {"SNMPCONFPATH", (dir / "client").string()},
                               {"SNMP_PERSISTENT_DIR", (dir / "client").string()},
                               {"HOME", dir.string()}};

  const std::string filter =
      "udp port " + std::to_string(agentPort) + " or udp port " + std::to_string(trapPort);
  const std::filesystem::path capture = dir / "traffic.pcapng";
  ChildProcess tshark(
      {FindProgram("tshark"), "-i", "lo", "-f", filter, "-w", capture.string(), "-a", "duration:30"},
      dir / "tshark.out", dir / "tshark.err");
  ASSERT_TRUE(tshark.Started());
  ASSERT_TRUE(WaitForFileText(dir / "tshark.err", "Capturing on", 15s)) << ReadFileText(dir / "tshark.err");

  ChildProcess agent({FindProgram("snmpd"), "-f", "-I", "-smux", "-Lf", (dir / "snmpd.log").string(), "-C",
                      "-c", (dir / "snmpd.conf").string(), "-p", (dir / "snmpd.pid").string(),
                      "--persistentDir=" + (dir / "agent").string()},
                     dir / "snmpd.out", dir / "snmpd.err", toolEnv);
  ChildProcess trapd(
      {FindProgram("snmptrapd"), "-f", "-Lf", (dir / "snmptrapd.log").string(), "-C", "-c",
       (dir / "snmptrapd.conf").string(), "-p", (dir / "snmptrapd.pid").string(),
       "--persistentDir=" + (dir / "trapd").string(), "udp:127.0.0.1:" + std::to_string(trapPort)},
      dir / "snmptrapd.out", dir / "snmptrapd.err", toolEnv);
  ASSERT_TRUE(agent.Started() && trapd.Started());
  const std::string agentAddress = "udp:127.0.0.1:" + std::to_string(agentPort);
  const std::string trapAddress = "udp:127.0.0.1:" + std::to_string(trapPort);
  ASSERT_TRUE(WaitForFileText(dir / "snmpd.log", "NET-SNMP version", 10s)) << ReadFileText(dir / "snmpd.log");
  ASSERT_TRUE(WaitForFileText(dir / "snmptrapd.log", "NET-SNMP version", 10s))
      << ReadFileText(dir / "snmptrapd.log");

  for (std::vector<std::string> argv : Exchanges(agentAddress, trapAddress)) {
    argv[0] = FindProgram(argv[0]);
    // An error response (exit status 2) is an answer too; only a time-out is a fault.
    int rc = RunProgram(argv, dir / "tool.out", dir / "tool.err", 10s, toolEnv);
    EXPECT_TRUE(rc == 0 || rc == 2) << argv[0] << " " << argv.back() << ": "
                                    << ReadFileText(dir / "tool.err");
  }
  agent.Stop(SIGTERM, 3s);
  trapd.Stop(SIGTERM, 3s);
  std::this_thread::sleep_for(300ms);  // let the last datagrams reach the capture
  tshark.Stop(SIGINT, 5s);

  std::vector<std::string> dissect = {FindProgram("tshark"),
                                      "-r",
                                      capture.string(),
                                      "-T",
                                      "pdml",
                                      "-d",
                                      "udp.port==" + std::to_string(agentPort) + ",snmp",
                                      "-d",
                                      "udp.port==" + std::to_string(trapPort) + ",snmp"};
  ASSERT_EQ(RunProgram(dissect, dir / "traffic.pdml", dir / "dissect.err", 30s), 0)
      << ReadFileText(dir / "dissect.err");
  std::vector<CapturedPacket> packets = ParsePdml(ReadFileText(dir / "traffic.pdml"));
  ASSERT_GE(packets.size(), 40u) << ReadFileText(dir / "tshark.err");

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
