// The peer helpers start real net-snmp processes that answer on loopback.
#include "testsupport/peers.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace {

// Below the ports the kernel hands to client sockets, so that none of those
// (another test's, opened at the same time) takes it before it is bound.
TEST(Peers, FreePortIsFreeForUdpAndTcpAndNotEphemeral) {
  // Stays at the usual Linux default if the file cannot be opened. The file holds the first and
  // last port of the range, and only the first is read.
  int ephemeralStart = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeralStart;
  for (int i = 0; i < 50; ++i) {
    int port = kxtest::FreeLoopbackPort();
    EXPECT_GE(port, 20000);
    EXPECT_LE(port, 60000);
    // A range starting at 21000 or lower leaves little or no room above 20000, so the bound is
    // checked only for higher starts. With 32768, ports 20000 to 32767 pass.
    if (ephemeralStart > 21000) EXPECT_LT(port, ephemeralStart);
  }
}

TEST(Peers, RunCommandCollectsOutputWithoutAShell) {
  std::string out, err;
  // printf repeats its format for each remaining argument, so two arguments give two parts ending
  // in a bar. A shell would have split "a b" and expanded $HOME.
  EXPECT_EQ(kxtest::RunCommand({"printf", "%s|", "a b", "$HOME;"}, 5000, &out, &err), 0);
  EXPECT_EQ(out, "a b|$HOME;|");
  // Both a command stopped by its time limit (5 seconds of sleep against 50 ms) and a program that
  // does not exist are reported as -1.
  EXPECT_EQ(kxtest::RunCommand({"sleep", "5"}, 50), -1);
  EXPECT_EQ(kxtest::RunCommand({"no-such-tool-here"}, 1000), -1);
}

TEST(Peers, MissingToolFailsUnderCi) {
  const char *old = getenv("CI");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  setenv("CI", "true", 1);
  // The expected failure is caught here and does not fail this test; the test fails if no such
  // failure is raised or its text differs.
  EXPECT_NONFATAL_FAILURE(kxtest::RequireTool("kx-no-such-tool"), "is not installed");
  // An unset variable is removed again rather than left as an empty one, since later tests can
  // tell the two apart.
  if (old) {
    setenv("CI", saved.c_str(), 1);
  } else {
    unsetenv("CI");
  }
}

// One agent serves all the cases, which vary the transport with v2c and then the SNMP version and
// the security level.
TEST(Peers, SnmpdAnswersOverEveryTransport) {
  KXTEST_REQUIRE_TOOL("snmpd");
  KXTEST_REQUIRE_TOOL("snmpget");
  kxtest::Snmpd agent;
  ASSERT_TRUE(agent.Start()) << agent.Error();
  struct Case {
    std::string target;
    std::vector<std::string> security;
  };
  const std::vector<std::string> v2c = {"-v2c", "-c", kxtest::kReadCommunity};
  const Case cases[] = {
      {agent.Udp4(), v2c},
      {agent.Udp6(), v2c},
      {agent.Tcp4(), v2c},
      {agent.Tcp6(), v2c},
      {agent.Udp4(), {"-v1", "-c", kxtest::kReadCommunity}},
      {agent.Udp4(),
       {"-v3", "-u", kxtest::kShaUser, "-l", "authPriv", "-a", "SHA", "-A", kxtest::kShaAuthPassword, "-x",
        "AES", "-X", kxtest::kAesPassword}},
      {agent.Udp6(),
       {"-v3", "-u", kxtest::kMd5User, "-l", "authPriv", "-a", "MD5", "-A", kxtest::kMd5AuthPassword, "-x",
        "DES", "-X", kxtest::kDesPassword}},
      {agent.Udp4(), {"-v3", "-u", kxtest::kNoAuthUser, "-l", "noAuthNoPriv"}},
  };
  for (const auto &c : cases) {
    // One retry of two seconds each keeps a silent agent to about 4 seconds, inside the 10 second
    // limit, so snmpget reports its own error. -On prints numeric OIDs, which the search below
    // relies on.
    std::vector<std::string> argv = {"snmpget", "-r1", "-t2", "-On"};
    argv.insert(argv.end(), c.security.begin(), c.security.end());
    argv.push_back(c.target);
    argv.push_back(".1.3.6.1.2.1.1.1.0");
    std::string out, err;
    EXPECT_EQ(kxtest::RunCommand(argv, 10000, &out, &err), 0)
        << c.target << " " << c.security[0] << ": " << err;
    EXPECT_NE(out.find(".1.3.6.1.2.1.1.1.0 = STRING:"), std::string::npos) << out;
  }
  // An SNMP engine ID has at least 5 bytes, which makes 10 hex digits.
  EXPECT_GE(agent.EngineIdHex().size(), 10u);
}

TEST(Peers, SnmpdViewsLimitWhatIsSeen) {
  KXTEST_REQUIRE_TOOL("snmpd");
  KXTEST_REQUIRE_TOOL("snmpget");
  kxtest::SnmpdOptions options;
  // Only the system group is visible; the interfaces group (.1.3.6.1.2.1.2) lies outside the view.
  options.viewSubtrees = {".1.3.6.1.2.1.1"};
  kxtest::Snmpd agent(options);
  ASSERT_TRUE(agent.Start()) << agent.Error();
  std::string out;
  // One request asks for an object inside the view and one outside. In v2c a hidden object is
  // marked in its own variable and the request still succeeds, so the exit code is 0 and both
  // lines can be checked.
  EXPECT_EQ(kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r1", "-t2", "-On", agent.Udp4(),
                                ".1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.2.1.0"},
                               10000, &out),
            0);
  EXPECT_NE(out.find(".1.3.6.1.2.1.1.1.0 = STRING:"), std::string::npos) << out;
  EXPECT_NE(out.find(".1.3.6.1.2.1.2.1.0 = No Such Object"), std::string::npos) << out;
}

TEST(Peers, SnmpdWithOnlyItsOwnAccessLines) {
  KXTEST_REQUIRE_TOOL("snmpd");
  KXTEST_REQUIRE_TOOL("snmpget");
  kxtest::SnmpdOptions options;
  // Without the default access lines the agent knows only the community given in extraConfig, so
  // "other" is answered and "public" is not.
  options.defaultAccess = false;
  options.extraConfig = {"rocommunity other 127.0.0.1"};
  kxtest::Snmpd agent(options);
  ASSERT_TRUE(agent.Start()) << agent.Error();
  EXPECT_EQ(kxtest::RunCommand(
                {"snmpget", "-v2c", "-c", "other", "-r2", "-t1", agent.Udp4(), ".1.3.6.1.2.1.1.1.0"}, 10000),
            0);
  // An unknown community gets no answer, so snmpget fails by timing out. No retries and a 0.3
  // second timeout keep that wait short.
  EXPECT_NE(
      kxtest::RunCommand(
          {"snmpget", "-v2c", "-c", "public", "-r0", "-t0.3", agent.Udp4(), ".1.3.6.1.2.1.1.1.0"}, 10000),
      0);
}

TEST(Peers, SnmptrapdWritesReceivedNotifications) {
  KXTEST_REQUIRE_TOOL("snmptrapd");
  KXTEST_REQUIRE_TOOL("snmptrap");
  kxtest::Snmptrapd receiver;
  ASSERT_TRUE(receiver.Start()) << receiver.Error();
  std::string err;
  ASSERT_EQ(kxtest::RunCommand({"snmptrap", "-v2c", "-c", "public", receiver.Udp4(), "",
                                ".1.3.6.1.4.1.99999.0.1", ".1.3.6.1.4.1.99999.1", "s", "hello v2c"},
                               5000, nullptr, &err),
            0)
      << err;
  std::string line;
  ASSERT_TRUE(receiver.WaitForLine("hello v2c", 5000, &line));
  // The bar after the name makes the match cover the whole community, not just the start of a
  // longer one.
  EXPECT_NE(line.find("community public|"), std::string::npos) << line;
  // For a v3 trap the sender is the authoritative engine, and the receiver looks up the user and
  // its keys under that engine ID. -e therefore sends a fixed ID rather than one snmptrap makes
  // up.
  ASSERT_EQ(kxtest::RunCommand({"snmptrap",
                                "-v3",
                                "-e",
                                kxtest::kTrapSenderEngineId,
                                "-u",
                                kxtest::kTrapUser,
                                "-l",
                                "authPriv",
                                "-a",
                                "SHA",
                                "-A",
                                kxtest::kTrapPassword,
                                "-x",
                                "AES",
                                "-X",
                                kxtest::kTrapPassword,
                                receiver.Udp6(),
                                "",
                                ".1.3.6.1.4.1.99999.0.2",
                                ".1.3.6.1.4.1.99999.1",
                                "s",
                                "hello v3"},
                               5000, nullptr, &err),
            0)
      << err;
  EXPECT_TRUE(receiver.WaitForLine("hello v3", 5000, &line));
  EXPECT_NE(line.find(kxtest::kTrapUser), std::string::npos) << line;
}

}  // namespace
