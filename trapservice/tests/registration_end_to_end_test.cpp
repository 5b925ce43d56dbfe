// Registrations by user and by port, end to end: net-snmp's senders,
// the service, and engine processes that registered for notifications.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/registry.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

// An engine process registered for notifications (see trap_listener).
class Listener {
 public:
  Listener(int seconds, const std::vector<std::string> &registrations) {
    std::vector<std::string> args = {std::to_string(seconds)};
    args.insert(args.end(), registrations.begin(), registrations.end());
    kx::ProcessOptions options;
    options.pipeStdout = true;
    started_ = process_.Start((kxtest::BinaryDir() / "trap_listener").string(), args, options);
  }
  bool Ready() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (started_ && output_.find("ready\n") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
      pollfd p{process_.StdoutFd(), POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      ssize_t got = read(process_.StdoutFd(), buffer, sizeof buffer);
      if (got <= 0) break;
      output_.append(buffer, static_cast<size_t>(got));
    }
    return output_.find("ready\n") != std::string::npos;
  }
  std::string Finish() {
    std::string rest, err;
    EXPECT_TRUE(process_.Communicate("", &rest, &err, 30000));
    return output_ + rest;
  }

 private:
  kx::Process process_;
  bool started_ = false;
  std::string output_;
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
  std::string At(int port) const { return "127.0.0.1:" + std::to_string(port); }

  kxtest::TempEnvironment env_;
  kx::Process beacon_;
  int trapPort_ = 0;
};

TEST_F(Registrations, CommunitiesGoOnlyToClientsOfTheirPort) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  KXTEST_REQUIRE_TOOL("snmpinform");
  int ownPort = kxtest::FreeLoopbackPort();
  std::string user =
      std::string("user:") + kxtest::kTrapUser + ":" + kxtest::kTrapPassword + ":" + kxtest::kTrapPassword;
  Listener byUser(6, {user}), byPort(6, {std::to_string(ownPort)});
  ASSERT_TRUE(byUser.Ready());
  ASSERT_TRUE(byPort.Ready());
  // SNMPv2c trap to the trap port: both get it, but neither registered
  // that port, so neither learns the community.
  EXPECT_EQ(Send({"snmptrap", "-v2c", "-c", "public", At(trapPort_), "", "1.3.6.1.6.3.1.1.5.1"}), 0);
  // An inform to the registered port: only there, with its community.
  (void)Send({"snmpinform", "-v2c", "-c", "public", "-r0", "-t1", At(ownPort), "", "1.3.6.1.6.3.1.1.5.2"});
  std::string userOut = byUser.Finish(), portOut = byPort.Finish();
  EXPECT_EQ(CountOf(userOut, "type=167 version=2 port=" + std::to_string(trapPort_) + " community=\n"), 1u)
      << userOut;
  EXPECT_EQ(CountOf(portOut, "type=167 version=2 port=" + std::to_string(trapPort_) + " community=\n"), 1u)
      << portOut;
  EXPECT_EQ(CountOf(portOut, "type=166 version=2 port=" + std::to_string(ownPort) + " community=public"), 1u)
      << portOut;
  EXPECT_EQ(CountOf(userOut, "type=166"), 0u) << userOut;
}

}  // namespace
