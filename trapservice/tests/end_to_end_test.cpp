// End to end: engine processes register with Beacon, net-snmp sends traps
// and informs to the ports Beacon listens on, and each engine process gets
// exactly what it registered for.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/registry.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

// Reads from fd until the text holds a whole line (or ms pass).
std::string ReadLine(int fd, int ms) {
  std::string text;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char chunk[256];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  return text;
}

class EngineProcess {
 public:
  explicit EngineProcess(const std::vector<std::string> &args) {
    kx::ProcessOptions options;
    options.pipeStdin = true;
    options.pipeStdout = true;
    started_ = process_.Start(kxtest::TestHelper("beacon_test_client"), args, options);
    if (started_) ready_ = ReadLine(process_.StdoutFd(), 15000);
  }
  [[nodiscard]] bool Ready() const { return started_ && ready_.rfind("ready", 0) == 0; }
  [[nodiscard]] const std::string &Greeting() const { return ready_; }
  // Ends the process and gives its counts line.
  std::string Finish() {
    process_.CloseStdin();
    std::string counts = ReadLine(process_.StdoutFd(), 10000);
    EXPECT_TRUE(process_.Wait(10000));
    return counts;
  }
  void Kill() {
    process_.Kill(SIGKILL);
    (void)process_.Wait(5000);
  }

 private:
  kx::Process process_;
  bool started_ = false;
  std::string ready_;
};

class BeaconEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    trapPort_ = kxtest::FreeLoopbackPort();
    setenv("KORINEX_TRAP_PORT", std::to_string(trapPort_).c_str(), 1);
    ASSERT_TRUE(beacon_.Start((kxtest::BinaryDir() / "beacon").string(), {"c"}));
    for (int i = 0; i < 200 && !Published(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(Published()) << "the service published no port";
  }
  void TearDown() override {
    beacon_.Kill(SIGTERM);
    EXPECT_TRUE(beacon_.Wait(10000));
    unsetenv("KORINEX_TRAP_PORT");
  }
  static bool Published() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    BYTE bytes[2];
    DWORD size = 2, type = 0;
    bool ok =
        RegQueryValueEx(key, "kxtrapd ipc port", nullptr, &type, bytes, &size) == ERROR_SUCCESS && size == 2;
    RegCloseKey(key);
    return ok;
  }
  static std::string At(int port) { return "127.0.0.1:" + std::to_string(port); }
  static int Trap(const std::vector<std::string> &args) {
    std::vector<std::string> argv = args;
    return kxtest::RunCommand(argv, 8000);
  }

  kxtest::TempEnvironment env_;
  kx::Process beacon_;
  int trapPort_ = 0;
};

TEST_F(BeaconEndToEnd, EachProcessGetsWhatItRegisteredFor) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  KXTEST_REQUIRE_TOOL("snmpinform");
  int ownPort = kxtest::FreeLoopbackPort();
  EngineProcess everything({"all"});
  ASSERT_TRUE(everything.Ready()) << everything.Greeting();
  EngineProcess byPort({"port", std::to_string(ownPort)});
  ASSERT_TRUE(byPort.Ready()) << byPort.Greeting();

  // To the trap port: both processes; to the registered port: only the second.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(Trap({"snmptrap", "-v2c", "-c", "public", At(trapPort_), "1", "1.3.6.1.6.3.1.1.5.1"}), 0);
  ASSERT_EQ(
      Trap({"snmptrap", "-v1", "-c", "public", At(trapPort_), "1.3.6.1.4.1.9", "127.0.0.1", "6", "5", "1"}),
      0);
  // The inform is acknowledged (sent once, no retries, so snmpinform fails
  // without the answer) and forwarded once to each process.
  ASSERT_EQ(Trap({"snmpinform", "-v2c", "-c", "public", "-r", "0", "-t", "1", At(trapPort_), "1",
                  "1.3.6.1.6.3.1.1.5.2"}),
            0);
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(Trap({"snmptrap", "-v2c", "-c", "public", At(ownPort), "1", "1.3.6.1.6.3.1.1.5.3"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(everything.Finish(), "traps 4 informs 1 lost 0 back 0\n");
  EXPECT_EQ(byPort.Finish(), "traps 6 informs 1 lost 0 back 0\n");
}

TEST_F(BeaconEndToEnd, MonitorDataReachesOnlyMonitoringProcesses) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  int ownPort = kxtest::FreeLoopbackPort();
  EngineProcess watcher({"all", "monitor"});
  ASSERT_TRUE(watcher.Ready()) << watcher.Greeting();
  EngineProcess portWatcher({"port", std::to_string(ownPort), "monitor"});
  ASSERT_TRUE(portWatcher.Ready()) << portWatcher.Greeting();
  EngineProcess plain({"all"});
  ASSERT_TRUE(plain.Ready()) << plain.Greeting();

  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(Trap({"snmptrap", "-v2c", "-c", "public", At(trapPort_), "1", "1.3.6.1.6.3.1.1.5.1"}), 0);
  ASSERT_EQ(Trap({"snmptrap", "-v2c", "-c", "public", At(ownPort), "1", "1.3.6.1.6.3.1.1.5.3"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // Every caught message reaches both monitoring processes; its community
  // only the process that registered the port it came to.
  EXPECT_EQ(watcher.Finish(), "traps 2 informs 0 lost 0 back 0 monitor 3 community 0\n");
  EXPECT_EQ(portWatcher.Finish(), "traps 3 informs 0 lost 0 back 0 monitor 3 community 1\n");
  EXPECT_EQ(plain.Finish(), "traps 2 informs 0 lost 0 back 0\n");
}

TEST_F(BeaconEndToEnd, AKilledClientLeavesTheOthersServed) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  int ownPort = kxtest::FreeLoopbackPort();
  EngineProcess survivor({"all"});
  ASSERT_TRUE(survivor.Ready()) << survivor.Greeting();
  {
    EngineProcess victim({"port", std::to_string(ownPort)});
    ASSERT_TRUE(victim.Ready()) << victim.Greeting();
    victim.Kill();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The killed client's port registration went with it.
  ASSERT_EQ(Trap({"snmptrap", "-v2c", "-c", "public", At(ownPort), "1", "1.3.6.1.6.3.1.1.5.3"}), 0);
  ASSERT_EQ(Trap({"snmptrap", "-v2c", "-c", "public", At(trapPort_), "1", "1.3.6.1.6.3.1.1.5.1"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(survivor.Finish(), "traps 1 informs 0 lost 0 back 0\n");
}

}  // namespace
