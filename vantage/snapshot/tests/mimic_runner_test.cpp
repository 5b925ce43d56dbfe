// The simulator runner without a window: the argument vector, the users
// file, and the messages of real simulator runs on loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "conduit/conduit.h"
#include "mimic_test_support.h"
#include "quill/quill.h"
#include "snapshotgui/MimicRunner.h"
#include "testsupport/peers.h"
#include "testsupport/wait.h"

using namespace mimicgui;

namespace {

TMimicUser User(const std::string &name, TAuthProtocol auth, TPrivProtocol priv) {
  TMimicUser u;
  u.securityName = name;
  u.authProtocol = auth;
  u.privProtocol = priv;
  if (auth != apNone) u.authKey = {0x9f, 0xb5, 0xcc, 0x03};
  if (priv != ppNone) u.privKey = {0x0a, 0xff};
  return u;
}

std::string Joined(const std::vector<std::string> &args) {
  std::string s;
  for (const auto &a : args) s += (s.empty() ? "" : "|") + a;
  return s;
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The command line of a process as others see it ("ps"), arguments joined by blanks.
std::string CommandLineOf(pid_t pid) {
  std::string text = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
  for (char &c : text)
    if (c == '\0') c = ' ';
  return text;
}

// Holds a UDP port on 127.0.0.1 and ::1.
class PortHolder {
 public:
  explicit PortHolder(uint16_t port) {
    fd4_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = bind(fd4_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    fd6_ = socket(AF_INET6, SOCK_DGRAM, 0);
    sockaddr_in6 b{};
    b.sin6_family = AF_INET6;
    b.sin6_port = htons(port);
    b.sin6_addr = in6addr_loopback;
    ok_ = bind(fd6_, reinterpret_cast<sockaddr *>(&b), sizeof b) == 0 && ok_;
  }
  ~PortHolder() {
    close(fd4_);
    close(fd6_);
  }
  bool ok() const { return ok_; }

 private:
  int fd4_ = -1, fd6_ = -1;
  bool ok_ = false;
};

class MimicRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    snapshot_ = (env_.Root() / "agent snapshot.asfx").string();
    ASSERT_TRUE(WriteSnapshot(snapshot_, SampleObjects()));
  }
  void TearDown() override { QuillCleanup(); }

  TMimicRunSettings Settings(uint16_t port) const {
    TMimicRunSettings s;
    s.sFSimulatorExeFile = MimicPath();
    s.sFAgentSnapshotFile = snapshot_;
    s.nFAgentBindingPort = port;
    s.nFRefreshInterval = 1;
    return s;
  }
  std::unique_ptr<TThreadMimic> Runner(const TMimicRunSettings &s) {
    return std::make_unique<TThreadMimic>(s, [this](uint32_t code, std::string text, bool last) {
      return log_.Post(code, std::move(text), last);
    });
  }

  kxtest::TempEnvironment env_;
  std::string snapshot_;
  MessageLog log_;
};

}  // namespace

TEST(MimicArguments, SettingsBecomeOneArgumentEach) {
  TMimicRunSettings defaults;
  defaults.sFAgentSnapshotFile = "/tmp/x.asfx";
  TMimicRunSettings filtered = defaults;
  filtered.bFProtocolEnabledSnmpv1 = false;
  filtered.bFProtocolCommunityFilterSnmpv2c = true;
  filtered.bFProtocolEnabledSnmpv3 = true;
  filtered.sFAgentSnapshotFile.clear();
  TMimicRunSettings spaced = defaults;
  spaced.sFAgentSnapshotFile = "/data/my snapshots/agent one.asfx";
  spaced.bFProtocolCommunityFilterSnmpv1 = true;
  spaced.sFProtocolReadCommunitySnmpv1 = "my community";
  spaced.sFAgentBindingInterface = "0.0.0.0";
  spaced.nFEngineBoots = 7;
  spaced.nFRefreshInterval = 10;
  TMimicRunSettings dashed = defaults;
  dashed.sFAgentSnapshotFile = "-p1.asfx";
  TMimicRunSettings broken = defaults;
  broken.bFProtocolCommunityFilterSnmpv2c = true;
  broken.sFProtocolReadCommunitySnmpv2c = "two\nlines";
  struct Case {
    const char *name;
    TMimicRunSettings settings;
    std::string usersFile;
    std::string expected;
  } cases[] = {
      {"defaults", defaults, "", "-V1|-V2c|-V3-|-UB0|-p1161|-g|-xml|-u10|/tmp/x.asfx"},
      // The communities are in the users file, not on the command line.
      {"v1 off, v2c filtered, v3 on with users", filtered, "/run/u",
       "-V1-|-V2c|-V3|-UB0|-UF/run/u|-p1161|-g|-xml|-u10"},
      {"blanks stay inside one argument", spaced, "/run/u",
       "-V1|-V2c|-V3-|-UB7|-UF/run/u|-p1161|-g|-xml|-u10|-b0.0.0.0|/data/my snapshots/agent one.asfx"},
      {"a community that breaks a line cannot go into the file", broken, "",
       "-V1|-V2c|-CR2ctwo\nlines|-V3-|-UB0|-p1161|-g|-xml|-u10|/tmp/x.asfx"},
      {"a file named like a switch", dashed, "", "-V1|-V2c|-V3-|-UB0|-p1161|-g|-xml|-u10|./-p1.asfx"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Joined(BuildMimicArguments(c.settings, c.usersFile)), c.expected);
  }
}

TEST(MimicArguments, UsersFileHoldsTheUsersInUseWithHexadecimalKeys) {
  TMimicRunSettings s;
  s.bFProtocolEnabledSnmpv3 = true;
  s.users[0] = User("alice", apHmacMd5, ppCbcDes);
  s.users[1] = User("  bob", apHmacSha, ppNone);
  s.users[2] = User("carol", apNone, ppNone);
  s.bFProtocolProfileFilterSnmpv3 = {false, true, true};
  EXPECT_EQ(MimicUsersFileText(s),
            "-UNbob\n-UlauthNoPriv\n-UaSHA\n-UA9FB5CC03\n"
            "-UNcarol\n-UlnoAuthNoPriv\n");
  s.bFProtocolProfileFilterSnmpv3 = {true, false, false};
  EXPECT_EQ(MimicUsersFileText(s), "-UNalice\n-UlauthPriv\n-UaMD5\n-UA9FB5CC03\n-UpDES\n-UP0AFF\n");
  // Edge cases: an empty name adds nothing, privacy without authentication
  // gets no level, a name that breaks lines is left out, SNMPv3 off writes nothing.
  s.users[0] = User("", apHmacSha, ppNone);
  EXPECT_EQ(MimicUsersFileText(s), "");
  s.users[0] = User("dave", apNone, ppCfbAes128);
  EXPECT_EQ(MimicUsersFileText(s), "-UNdave\n-UpAES\n-UP0AFF\n");
  s.users[0] = User("eve\n-UNmallory", apNone, ppNone);
  EXPECT_EQ(MimicUsersFileText(s), "");
  s.users[0] = User("frank", apNone, ppNone);
  s.bFProtocolEnabledSnmpv3 = false;
  EXPECT_EQ(MimicUsersFileText(s), "");
  // The read communities in use come first, also with SNMPv3 off.
  s.bFProtocolCommunityFilterSnmpv1 = s.bFProtocolCommunityFilterSnmpv2c = true;
  s.sFProtocolReadCommunitySnmpv1 = "one";
  s.sFProtocolReadCommunitySnmpv2c = "two words";
  EXPECT_EQ(MimicUsersFileText(s), "-CR1one\n-CR2ctwo words\n");
  s.bFProtocolEnabledSnmpv1 = false;
  s.bFProtocolEnabledSnmpv3 = true;
  EXPECT_EQ(MimicUsersFileText(s), "-CR2ctwo words\n-UNfrank\n-UlnoAuthNoPriv\n");
}

TEST(MimicArguments, ExitTextsAndExecutable) {
  EXPECT_EQ(MimicExitText(102), "Exit code: 102. Port or transport not available.");
  EXPECT_EQ(MimicExitText(1), "Exit code: 1");
  EXPECT_EQ(MimicExecutablePath("/opt/sim/mimic"), "/opt/sim/mimic");
  // Only an absolute path names another program.
  EXPECT_NE(MimicExecutablePath("mimic-elsewhere"), "mimic-elsewhere");
  EXPECT_EQ(MimicExecutablePath(""), MimicExecutablePath("relative/mimic"));
}

TEST_F(MimicRunnerTest, RunPostsStartStatisticsAndStop) {
  KXTEST_REQUIRE_TOOL("snmpget");
  const uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  auto runner = Runner(Settings(port));
  runner->Start();
  ASSERT_TRUE(log_.WaitFor(kMimicStarted, 5000));
  ASSERT_TRUE(log_.WaitForOutput("</korinex_mimic_statistics>", 15000));
  std::string out;
  EXPECT_EQ(kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-Oqn",
                                "127.0.0.1:" + std::to_string(port), "1.3.6.1.4.1.32473.7.2.0"},
                               10000, &out),
            0);
  EXPECT_EQ(out, ".1.3.6.1.4.1.32473.7.2.0 42\n");
  // Quiet cycles still post, without text: one comes between two statistics
  // reports (how soon depends on the machine's load).
  EXPECT_TRUE(
      log_.WaitForMessage([](const Message &m) { return m.code == kMimicOutput && m.text.empty(); }, 15000));
  runner->Stop();
  runner->Join();
  EXPECT_EQ(runner->ReturnValue(), 1);
  const auto messages = log_.Messages();
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages.front().code, kMimicStarted);
  EXPECT_EQ(messages.back().code, kMimicStopped);
  EXPECT_TRUE(messages.back().last);
  EXPECT_EQ(log_.Count(kMimicStopped), 1);
  EXPECT_EQ(log_.Count(kMimicEnded), 0);
}

// The users and communities go to the simulator in an owner-only file of
// the runtime folder, named on its command line in their place (the
// simulator refuses a file others may read, so the right community being
// answered shows the file was owner-only), and the file goes as soon as
// the simulator runs: a Vantage ended by force leaves no secrets behind.
TEST_F(MimicRunnerTest, UsersReachTheSimulatorOnlyThroughAnOwnerOnlyFile) {
  KXTEST_REQUIRE_TOOL("snmpget");
  const uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  TMimicRunSettings s = Settings(port);
  s.bFProtocolEnabledSnmpv3 = true;
  s.bFProtocolProfileFilterSnmpv3 = {true, false, false};
  s.users[0] = User("secretuser", apHmacSha, ppCfbAes128);
  s.bFProtocolCommunityFilterSnmpv2c = true;
  // A blank at the end is part of the community.
  s.sFProtocolReadCommunitySnmpv2c = "readSecret ";
  // A file of a writer that is gone (a process id past the largest one) is
  // removed as the next run writes its own; one of a running writer stays.
  const std::string runtime = getenv("XDG_RUNTIME_DIR");
  const std::string orphan = runtime + "/mimic-users-4194305-abcdef",
                    live = runtime + "/mimic-users-1-abcdef";
  for (const std::string &file : {orphan, live}) std::ofstream(file) << "-CR2cold\n";
  auto runner = Runner(s);
  runner->Start();
  ASSERT_TRUE(log_.WaitFor(kMimicStarted, 5000));
  ASSERT_TRUE(kxtest::WaitFor([&] { return runner->ChildPid() > 0; }, 5000));
  // The child has a pid before it has started the simulator: its command
  // line is the simulator's once it names the users file. Switches are
  // looked for with the blank before them: the test's temporary folder has
  // a random name, which may hold "-UA" itself.
  (void)kxtest::WaitFor([&] { return CommandLineOf(runner->ChildPid()).find(" -UF") != std::string::npos; },
                        5000);
  const std::string commandLine = CommandLineOf(runner->ChildPid());
  const size_t named = commandLine.find(" -UF");
  ASSERT_NE(named, std::string::npos) << commandLine;
  const std::string usersFile = commandLine.substr(named + 4, commandLine.find(' ', named + 4) - named - 4);
  EXPECT_EQ(usersFile.rfind(std::string(getenv("XDG_RUNTIME_DIR")) + "/", 0), 0u) << usersFile;
  EXPECT_EQ(commandLine.find("secretuser"), std::string::npos) << commandLine;
  EXPECT_EQ(commandLine.find("9FB5CC03"), std::string::npos) << commandLine;
  EXPECT_EQ(commandLine.find(" -UA"), std::string::npos) << commandLine;
  EXPECT_EQ(commandLine.find("readSecret"), std::string::npos) << commandLine;
  ASSERT_TRUE(log_.WaitForOutput("Press 'x' to exit.", 15000));
  EXPECT_NE(access(orphan.c_str(), F_OK), 0);
  EXPECT_EQ(access(live.c_str(), F_OK), 0);
  EXPECT_TRUE(kxtest::WaitFor([&] { return access(usersFile.c_str(), F_OK) != 0; }, 5000)) << usersFile;
  EXPECT_TRUE(runner->UsersFile().empty());
  // The simulator took the community from the file: the right one is
  // answered, another is not.
  ASSERT_TRUE(log_.WaitForOutput("</korinex_mimic_statistics>", 15000));
  auto get = [port](const char *community) {
    std::string out;
    (void)kxtest::RunCommand({"snmpget", "-v2c", "-c", community, "-r", "0", "-t", "1", "-Oqn",
                              "127.0.0.1:" + std::to_string(port), "1.3.6.1.4.1.32473.7.2.0"},
                             10000, &out);
    return out;
  };
  EXPECT_EQ(get("readSecret "), ".1.3.6.1.4.1.32473.7.2.0 42\n");
  EXPECT_EQ(get("readSecret"), "");
  EXPECT_EQ(get("public"), "");
  runner->Stop();
  runner->Join();
  EXPECT_TRUE(runner->UsersFile().empty());
}

TEST_F(MimicRunnerTest, PortTakenOnBothLoopbackAddressesEndsWithExitCode102Once) {
  const uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  PortHolder holder(port);
  ASSERT_TRUE(holder.ok());
  auto runner = Runner(Settings(port));
  runner->Start();
  ASSERT_TRUE(log_.WaitFor(kMimicEnded, 30000));
  runner->Join();
  EXPECT_EQ(log_.Count(kMimicEnded), 1);
  EXPECT_EQ(log_.Count(kMimicStopped), 0);
  const Message last = log_.Messages().back();
  EXPECT_EQ(last.code, kMimicEnded);
  EXPECT_EQ(last.text, "Exit code: 102. Port or transport not available.");
  EXPECT_TRUE(last.last);
}

TEST_F(MimicRunnerTest, MissingProgramIsReportedWithItsPath) {
  TMimicRunSettings s = Settings(static_cast<uint16_t>(kxtest::FreeLoopbackPort()));
  s.sFSimulatorExeFile = (env_.Root() / "no-such-mimic").string();
  auto runner = Runner(s);
  runner->Start();
  runner->Join();
  const auto messages = log_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].code, kMimicCouldNotStart);
  EXPECT_EQ(messages[0].text, "Mimic file does not exist - " + s.sFSimulatorExeFile);
  EXPECT_TRUE(messages[0].last);
}

TEST_F(MimicRunnerTest, KilledSimulatorIsReportedWithinASecond) {
  auto runner = Runner(Settings(static_cast<uint16_t>(kxtest::FreeLoopbackPort())));
  runner->Start();
  ASSERT_TRUE(kxtest::WaitFor([&] { return runner->ChildPid() > 0; }, 5000));
  ASSERT_TRUE(log_.WaitFor(kMimicOutput, 5000));
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(runner->ChildPid(), SIGKILL), 0);
  ASSERT_TRUE(log_.WaitFor(kMimicEnded, 3000));
  EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::milliseconds(1000));
  runner->Join();
  EXPECT_EQ(log_.Messages().back().text, "Exit code: 137");
  EXPECT_EQ(log_.Count(kMimicStopped), 0);
}

// The simulator writes a line for each object while it starts: the output
// pipe holds what one cycle reads, so the simulator never waits on the
// reading pace. The first output holds the reading thread until the
// stand-in has written all of its 900,000 bytes, which only a pipe that
// holds them lets it do.
TEST_F(MimicRunnerTest, ABurstOfStartUpOutputDoesNotWaitForTheReader) {
  const std::string standIn = (env_.Root() / "stand-in").string();
  const std::filesystem::path wrote = env_.Root() / "wrote";
  std::ofstream(standIn) << "#!/bin/sh\nhead -c 900000 /dev/zero | tr '\\000' a\necho\ntouch '"
                         << wrote.string() << "'\nexec sleep 60\n";
  ASSERT_EQ(chmod(standIn.c_str(), 0700), 0);
  TMimicRunSettings s = Settings(static_cast<uint16_t>(kxtest::FreeLoopbackPort()));
  s.sFSimulatorExeFile = standIn;
  std::atomic<int> outcome{0};  // 1 all written while held, -1 the writer waited
  TThreadMimic runner(s, [&](uint32_t code, std::string text, bool) {
    if (code == kMimicOutput && !text.empty() && outcome == 0)
      outcome = kxtest::WaitFor([&] { return std::filesystem::exists(wrote); }, 15000) ? 1 : -1;
    return true;
  });
  runner.Start();
  ASSERT_TRUE(kxtest::WaitFor([&] { return outcome != 0; }, 30000));
  runner.Stop();
  runner.Join();
  EXPECT_EQ(outcome, 1);
}

TEST_F(MimicRunnerTest, ProgramIgnoringTheStopRequestIsEndedAfterTenRequests) {
  // A stand-in that never reads its input.
  const std::string standIn = (env_.Root() / "stand-in").string();
  std::ofstream(standIn) << "#!/bin/sh\nexec sleep 60\n";
  ASSERT_EQ(chmod(standIn.c_str(), 0700), 0);
  TMimicRunSettings s = Settings(static_cast<uint16_t>(kxtest::FreeLoopbackPort()));
  s.sFSimulatorExeFile = standIn;
  auto runner = Runner(s);
  runner->Start();
  ASSERT_TRUE(log_.WaitFor(kMimicOutput, 5000));
  const auto asked = std::chrono::steady_clock::now();
  runner->Stop();
  runner->Join();
  const auto took = std::chrono::steady_clock::now() - asked;
  // Ten polite requests about 100 ms apart, then the signal.
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  EXPECT_EQ(log_.Messages().back().code, kMimicStopped);
  EXPECT_EQ(log_.Count(kMimicEnded), 0);
}
