// Registrations by user and by port, end to end: net-snmp's senders,
// the service, and engine processes that registered for notifications.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/registry.h"
#include "testsupport/background_program.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

// An engine process registered for notifications (see trap_listener).
class Listener {
 public:
  Listener(int seconds, const std::vector<std::string> &registrations)
      : program_("trap_listener", Args(seconds, registrations)) {}
  bool Ready() { return program_.WaitFor("ready\n"); }
  std::string Finish() { return program_.Finish(); }

 private:
  static std::vector<std::string> Args(int seconds, const std::vector<std::string> &registrations) {
    std::vector<std::string> args = {std::to_string(seconds)};
    args.insert(args.end(), registrations.begin(), registrations.end());
    return args;
  }
  kxtest::BackgroundProgram program_;
};

size_t CountOf(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Registrations : public ::testing::Test {
 protected:
  void SetUp() override {
    trapPort_ = kxtest::FreeLoopbackPort();
    setenv("KORINEX_TRAP_PORT", std::to_string(trapPort_).c_str(), 1);
    ASSERT_TRUE(beacon_.Start((kxtest::BinaryDir() / "beacon").string(), {"c"}, {}));
    // The clients find the service listening and never start one of their own.
    for (int i = 0; i < 200 && !Published(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  void TearDown() override {
    beacon_.Kill(SIGTERM);
    EXPECT_TRUE(beacon_.Wait(10000));
    EXPECT_EQ(beacon_.ExitCode(), 0);
  }
  static bool Published() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    DWORD size = 0;
    bool found = RegQueryValueEx(key, "kxtrapd ipc port", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found && size == 2;
  }
  static int Send(const std::vector<std::string> &argv) { return kxtest::RunCommand(argv, 15000); }
  // The engine identifier the service uses, as hexadecimal text for -e.
  static std::string EngineIdUsed() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Korinex\\WinSNMP\\Notifications", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return "";
    BYTE data[256];
    DWORD size = sizeof data, type = 0;
    LONG result = RegQueryValueEx(key, "EngineIdUsed", nullptr, &type, data, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_BINARY || size == 0) return "";
    std::string hex = "0x";
    static constexpr char kDigits[] = "0123456789abcdef";
    for (DWORD i = 0; i < size; ++i) {
      hex += kDigits[data[i] >> 4];
      hex += kDigits[data[i] & 15];
    }
    return hex;
  }
  std::string At(int port) const { return "127.0.0.1:" + std::to_string(port); }

  kxtest::TempEnvironment env_;
  kx::Process beacon_;
  int trapPort_ = 0;
};

TEST_F(Registrations, CommunitiesComeWithTheirNotifications) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  KXTEST_REQUIRE_TOOL("snmpinform");
  int ownPort = kxtest::FreeLoopbackPort();
  std::string user =
      std::string("user:") + kxtest::kTrapUser + ":" + kxtest::kTrapPassword + ":" + kxtest::kTrapPassword;
  Listener byUser(6, {user}), byPort(6, {std::to_string(ownPort)});
  ASSERT_TRUE(byUser.Ready());
  ASSERT_TRUE(byPort.Ready());
  // SNMPv2c trap to the trap port: both get it, with its community.
  EXPECT_EQ(Send({"snmptrap", "-v2c", "-c", "public", At(trapPort_), "", "1.3.6.1.6.3.1.1.5.1"}), 0);
  // An inform to the registered port: only there, with its community.
  // The inform to the registered port is answered from that port.
  EXPECT_EQ(
      Send({"snmpinform", "-v2c", "-c", "public", "-r0", "-t1", At(ownPort), "", "1.3.6.1.6.3.1.1.5.2"}), 0);
  std::string userOut = byUser.Finish(), portOut = byPort.Finish();
  EXPECT_EQ(CountOf(userOut, "type=167 version=2 port=" + std::to_string(trapPort_) + " community=public\n"),
            1u)
      << userOut;
  EXPECT_EQ(CountOf(portOut, "type=167 version=2 port=" + std::to_string(trapPort_) + " community=public\n"),
            1u)
      << portOut;
  EXPECT_EQ(CountOf(portOut, "type=166 version=2 port=" + std::to_string(ownPort) + " community=public"), 1u)
      << portOut;
  EXPECT_EQ(CountOf(userOut, "type=166"), 0u) << userOut;
}

// SNMPv3 notifications go to the client that registered their user, and to
// no one else: traps under the service's engine identifier and under the
// sender's own, and an inform (which discovers the service's), arrive there;
// a trap of an unregistered user and one with a wrong password arrive nowhere.
TEST_F(Registrations, V3NotificationsReachOnlyTheClientOfTheirUser) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  KXTEST_REQUIRE_TOOL("snmpinform");
  int ownPort = kxtest::FreeLoopbackPort();
  std::string user =
      std::string("user:") + kxtest::kTrapUser + ":" + kxtest::kTrapPassword + ":" + kxtest::kTrapPassword;
  Listener byUser(8, {user}), byPort(8, {std::to_string(ownPort)});
  ASSERT_TRUE(byUser.Ready());
  ASSERT_TRUE(byPort.Ready());
  std::string engineId = EngineIdUsed();
  ASSERT_FALSE(engineId.empty()) << "the service wrote no engine identifier";

  auto v3 = [&](const char *tool, const char *name, const char *password, std::vector<std::string> extra) {
    std::vector<std::string> argv = {tool,  "-v3", "-u",     name, "-l",  "authPriv", "-a",
                                     "SHA", "-A",  password, "-x", "AES", "-X",       password};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  };
  EXPECT_EQ(Send(v3("snmptrap", kxtest::kTrapUser, kxtest::kTrapPassword,
                    {"-e", engineId, At(trapPort_), "", "1.3.6.1.6.3.1.1.5.1"})),
            0);
  // The sender's own engine as the authoritative one, as senders do by default.
  EXPECT_EQ(Send(v3("snmptrap", kxtest::kTrapUser, kxtest::kTrapPassword,
                    {"-e", "0x8000000001020304", At(trapPort_), "", "1.3.6.1.6.3.1.1.5.5"})),
            0);
  EXPECT_EQ(Send(v3("snmpinform", kxtest::kTrapUser, kxtest::kTrapPassword,
                    {"-r0", "-t2", At(trapPort_), "", "1.3.6.1.6.3.1.1.5.2"})),
            0);
  // Neither of these can be authenticated, so nobody may receive them.
  EXPECT_EQ(Send(v3("snmptrap", "mallory", "mallorypassword",
                    {"-e", engineId, At(trapPort_), "", "1.3.6.1.6.3.1.1.5.3"})),
            0);
  EXPECT_EQ(Send(v3("snmptrap", kxtest::kTrapUser, "wrongpassword9",
                    {"-e", engineId, At(trapPort_), "", "1.3.6.1.6.3.1.1.5.4"})),
            0);

  std::string userOut = byUser.Finish(), portOut = byPort.Finish();
  EXPECT_EQ(CountOf(userOut, "type=167 version=3"), 2u) << userOut;
  EXPECT_EQ(CountOf(userOut, "type=166 version=3"), 1u) << userOut;
  EXPECT_EQ(CountOf(userOut, "count 3"), 1u) << userOut;
  EXPECT_EQ(CountOf(portOut, "version=3"), 0u) << portOut;
}

// Before any client has registered an SNMPv3 user, an inform's sender still
// discovers the service's engine identifier (the discovery report names it)
// and then learns that its user is unknown, not that the engine is.
TEST_F(Registrations, InformDiscoveryBeforeAnyUserNamesTheServicesEngine) {
  KXTEST_REQUIRE_TOOL("snmpinform");
  Listener byPort(4, {std::to_string(kxtest::FreeLoopbackPort())});
  ASSERT_TRUE(byPort.Ready());
  std::string out, err;
  EXPECT_NE(kxtest::RunCommand(
                {"snmpinform", "-v3", "-u", "nobody", "-l", "authPriv", "-a", "SHA", "-A", "nobodypassword",
                 "-x", "AES", "-X", "nobodypassword", "-r0", "-t2", At(trapPort_), "", "1.3.6.1.6.3.1.1.5.1"},
                15000, &out, &err),
            0);
  EXPECT_NE(err.find("Unknown user name"), std::string::npos) << err;
  EXPECT_EQ(err.find("Unknown engine ID"), std::string::npos) << err;
  (void)byPort.Finish();
}

// A user the client withdraws (its notification user changed) is no longer
// accepted: a trap with the old password arrives nowhere, one with the new
// password of the user registered in its place arrives. The withdrawal
// counts also when the client took the user's context off its entity first
// (the notification console does).
class WithdrawnUsers : public Registrations, public ::testing::WithParamInterface<const char *> {};

TEST_P(WithdrawnUsers, AreNoLongerAccepted) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  const std::string name = kxtest::kTrapUser, oldPassword = kxtest::kTrapPassword,
                    newPassword = "changedpass42";
  Listener listener(6, {"user:" + name + ":" + oldPassword + ":" + oldPassword, GetParam() + name,
                        "user:" + name + ":" + newPassword + ":" + newPassword});
  ASSERT_TRUE(listener.Ready());
  const std::string engineId = EngineIdUsed();
  ASSERT_FALSE(engineId.empty());
  auto trap = [&](const std::string &password, const char *oid) {
    return Send({"snmptrap", "-v3", "-u", name, "-l", "authPriv", "-a", "SHA", "-A", password, "-x", "AES",
                 "-X", password, "-e", engineId, At(trapPort_), "", oid});
  };
  EXPECT_EQ(trap(oldPassword, "1.3.6.1.6.3.1.1.5.3"), 0);
  EXPECT_EQ(trap(newPassword, "1.3.6.1.6.3.1.1.5.4"), 0);
  const std::string out = listener.Finish();
  EXPECT_EQ(CountOf(out, "type=167 version=3"), 1u) << out;
  EXPECT_EQ(CountOf(out, "1.3.6.1.6.3.1.1.5.3"), 0u) << out;
  EXPECT_EQ(CountOf(out, "1.3.6.1.6.3.1.1.5.4"), 1u) << out;
}

INSTANTIATE_TEST_SUITE_P(Registrations, WithdrawnUsers, ::testing::Values("unuser:", "dropuser:"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                           return std::string(info.param[0] == 'u' ? "Unregistered" : "ContextTakenOffFirst");
                         });

}  // namespace
