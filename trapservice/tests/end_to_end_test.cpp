// End to end: engine processes register with Beacon, net-snmp sends traps
// and informs to the ports Beacon listens on, and each engine process gets
// exactly what it registered for.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/folders.h"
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
  // The counts so far, without ending the process.
  std::string Counts() {
    const char newline = '\n';
    if (write(process_.StdinFd(), &newline, 1) != 1) return {};
    return ReadLine(process_.StdoutFd(), 10000);
  }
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
  // Every caught message reaches both monitoring processes once, with its
  // octets; its community only the process that registered the port it
  // came to.
  EXPECT_EQ(watcher.Finish(), "traps 2 informs 0 lost 0 back 0 monitor 3 community 0 bare 0\n");
  EXPECT_EQ(portWatcher.Finish(), "traps 3 informs 0 lost 0 back 0 monitor 3 community 1 bare 0\n");
  EXPECT_EQ(plain.Finish(), "traps 2 informs 0 lost 0 back 0\n");
}

// One number of a counts line ("traps 2 informs 0 ... monitor 3 ..."): the
// one after the word, -1 when the word is missing.
int CountIn(const std::string &counts, const std::string &word) {
  const size_t at = counts.find(word + " ");
  return at == std::string::npos ? -1 : std::atoi(counts.c_str() + at + word.size() + 1);
}

// A process that takes the service's monitor data still gets it from a
// service started anew, once it has reconnected: it asks that service for it
// again, as it asks for its notifications.
TEST_F(BeaconEndToEnd, MonitorDataComesBackWithARestartedService) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  EngineProcess watcher({"all", "monitor"});
  ASSERT_TRUE(watcher.Ready()) << watcher.Greeting();
  auto trap = [&] {
    return Trap({"snmptrap", "-v2c", "-c", "public", At(trapPort_), "1", "1.3.6.1.6.3.1.1.5.1"});
  };
  // The counts once the notification and its monitor entry are both in (or
  // the bound has passed).
  auto countsWhenIn = [&](int wanted) {
    std::string counts;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      counts = watcher.Counts();
      if ((CountIn(counts, "traps") >= wanted && CountIn(counts, "monitor") >= wanted) ||
          std::chrono::steady_clock::now() > bound)
        return counts;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  };
  ASSERT_EQ(trap(), 0);
  std::string counts = countsWhenIn(1);
  ASSERT_EQ(CountIn(counts, "traps"), 1) << counts;
  ASSERT_EQ(CountIn(counts, "monitor"), 1) << counts;

  beacon_.Kill(SIGTERM);
  ASSERT_TRUE(beacon_.Wait(10000));
  kx::Process restarted;
  ASSERT_TRUE(restarted.Start((kxtest::BinaryDir() / "beacon").string(), {"c"}));
  // The engine tries again every few seconds; it tells the session when it is back.
  const auto reconnectBound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (CountIn(counts, "back") < 1 && std::chrono::steady_clock::now() < reconnectBound) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    counts = watcher.Counts();
  }
  ASSERT_EQ(CountIn(counts, "back"), 1) << counts;

  ASSERT_EQ(trap(), 0);
  counts = countsWhenIn(2);
  EXPECT_EQ(CountIn(counts, "traps"), 2) << counts;
  EXPECT_EQ(CountIn(counts, "monitor"), 2) << counts;
  (void)watcher.Finish();
  restarted.Kill(SIGTERM);
  EXPECT_TRUE(restarted.Wait(10000));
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

// The launched service's process, found by its program and the test's folder
// in its environment; 0 when none runs.
pid_t LaunchedService(const std::string &folder) {
  for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink(entry.path() / "exe", error);
    if (error || exe.filename() != "beacon") continue;
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    if (text.find(folder) != std::string::npos) return static_cast<pid_t>(std::stol(name));
  }
  return 0;
}

// An engine process that finds no trap service starts one. The service
// outlives it, but holds none of its streams: the process's output ends
// when the process does, so a caller reading it is never kept waiting.
TEST(BeaconStartedByAClient, HoldsNoneOfTheClientsStreams) {
  kxtest::TempEnvironment env;
  setenv("KORINEX_TRAP_PORT", std::to_string(kxtest::FreeLoopbackPort()).c_str(), 1);
  kx::ProcessOptions options;
  options.pipeStdin = true;
  options.pipeStdout = true;
  kx::Process client;
  ASSERT_TRUE(client.Start(kxtest::TestHelper("beacon_test_client"), {"all"}, options));
  const std::string ready = ReadLine(client.StdoutFd(), 20000);
  const pid_t service = LaunchedService(env.Root().string());
  EXPECT_EQ(ready.rfind("ready", 0), 0u) << ready;
  EXPECT_NE(service, 0) << "no service was started";
  client.CloseStdin();
  (void)ReadLine(client.StdoutFd(), 10000);
  EXPECT_TRUE(client.Wait(10000));
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    pollfd p{client.StdoutFd(), POLLIN, 0};
    char chunk[256];
    if (poll(&p, 1, 50) > 0) ended = read(client.StdoutFd(), chunk, sizeof chunk) <= 0;
  }
  EXPECT_TRUE(ended) << "the client's output stays open after its end";
  if (service != 0) {
    kill(service, SIGTERM);
    for (int i = 0; i < 100 && kill(service, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  unsetenv("KORINEX_TRAP_PORT");
}

// An application installed apart from the suite, which finds the engine's
// library by its search path, starts the service that lies beside it.
TEST(BeaconStartedByAClient, AnApplicationOutsideTheInstallationStartsIt) {
  kxtest::TempEnvironment env;
  setenv("KORINEX_TRAP_PORT", std::to_string(kxtest::FreeLoopbackPort()).c_str(), 1);
  const std::filesystem::path folder = env.Root() / "application" / "bin";
  std::filesystem::create_directories(folder);
  const std::filesystem::path program = folder / "client";
  std::filesystem::copy_file(kxtest::TestHelper("beacon_test_client"), program);
  kx::ProcessOptions options;
  options.pipeStdin = true;
  options.pipeStdout = true;
  for (char **variable = environ; *variable != nullptr; ++variable)
    if (std::string(*variable).rfind("LD_LIBRARY_PATH=", 0) != 0) options.environment.emplace_back(*variable);
  options.environment.push_back("LD_LIBRARY_PATH=" + kxtest::BinaryDir().string());
  kx::Process client;
  ASSERT_TRUE(client.Start(program.string(), {"all"}, options));
  const std::string ready = ReadLine(client.StdoutFd(), 20000);
  const pid_t service = LaunchedService(env.Root().string());
  EXPECT_EQ(ready.rfind("ready", 0), 0u) << ready;
  EXPECT_NE(service, 0) << "no service was started";
  client.CloseStdin();
  EXPECT_TRUE(client.Wait(10000));
  if (service != 0) {
    kill(service, SIGTERM);
    for (int i = 0; i < 100 && kill(service, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  unsetenv("KORINEX_TRAP_PORT");
}

// What the threads of a process have done so far: their wake-ups (the
// times one went to sleep of its own accord) and their CPU time, and each
// thread's wake-ups by its name.
struct ThreadActivity {
  long long wakeUps = 0;
  double cpuSeconds = 0;
  std::map<std::string, long long> wakeUpsByThread;
};

ThreadActivity ActivityOf(pid_t pid) {
  ThreadActivity activity;
  std::error_code error;
  for (const auto &task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::string name, line;
    std::getline(std::ifstream(task.path() / "comm"), name);
    std::ifstream status(task.path() / "status");
    long long wakeUps = 0;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakeUps = std::atoll(line.c_str() + 24);
    unsigned long long nanoseconds = 0;
    std::ifstream(task.path() / "schedstat") >> nanoseconds;
    activity.wakeUps += wakeUps;
    activity.cpuSeconds += static_cast<double>(nanoseconds) / 1e9;
    name.append(1, ' ').append(task.path().filename().string());
    activity.wakeUpsByThread[name] = wakeUps;
  }
  return activity;
}

// With no client and no traffic the service sleeps: no thread of it wakes by
// itself (a loop polling every few milliseconds would wake hundreds of
// times), and its CPU time stays under a tenth of a second per ten idle
// minutes, scaled to the seconds watched.
// A service that clients can no longer find ends, once its last client has
// gone: when another service's port replaces its publication, and when the
// folder holding the publication is removed. A client still connected keeps
// it serving until that client ends.
TEST_F(BeaconEndToEnd, EndsOnceNoClientCanFindIt) {
  EngineProcess client({"all"});
  ASSERT_TRUE(client.Ready()) << client.Greeting();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // Another port than the service's own, which is often the first one tried.
  BYTE other[2] = {};
  DWORD size = sizeof other, type = 0;
  ASSERT_EQ(RegQueryValueEx(key, "kxtrapd ipc port", nullptr, &type, other, &size), ERROR_SUCCESS);
  other[1] = static_cast<BYTE>(other[1] ^ 1);
  ASSERT_EQ(RegSetValueEx(key, "kxtrapd ipc port", 0, REG_BINARY, other, 2), ERROR_SUCCESS);
  RegCloseKey(key);
  // Still serving the client it has.
  EXPECT_FALSE(beacon_.Wait(300));
  (void)client.Finish();
  EXPECT_TRUE(beacon_.Wait(10000)) << "the service ran on after its port was replaced";
}

TEST(BeaconUnreachable, EndsWhenTheFolderOfItsPublicationIsRemoved) {
  kxtest::TempEnvironment env;
  setenv("KORINEX_TRAP_PORT", std::to_string(kxtest::FreeLoopbackPort()).c_str(), 1);
  kx::Process beacon;
  ASSERT_TRUE(beacon.Start((kxtest::BinaryDir() / "beacon").string(), {"c"}));
  const std::filesystem::path store = std::filesystem::path(kx::MachineDir()) / "machine.reg";
  for (int i = 0; i < 200 && !std::filesystem::exists(store); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(std::filesystem::exists(store));
  {
    // A client served shows the service's thread (and its watch) running.
    EngineProcess client({"all"});
    ASSERT_TRUE(client.Ready()) << client.Greeting();
    (void)client.Finish();
  }
  std::filesystem::remove_all(kx::MachineDir());
  const bool ended = beacon.Wait(10000);
  EXPECT_TRUE(ended) << "the service ran on after its folder was removed";
  if (!ended) {
    beacon.Kill(SIGKILL);
    (void)beacon.Wait(5000);
  }
  unsetenv("KORINEX_TRAP_PORT");
}

TEST_F(BeaconEndToEnd, IdleServiceSleeps) {
  constexpr int kWatchedSeconds = 3;
  constexpr double kCpuPerTenMinutes = 0.1;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the start-up's own work ends
  const ThreadActivity before = ActivityOf(beacon_.Pid());
  std::this_thread::sleep_for(std::chrono::seconds(kWatchedSeconds));
  const ThreadActivity after = ActivityOf(beacon_.Pid());
  std::string threads;
  for (const auto &[name, count] : after.wakeUpsByThread) {
    auto earlier = before.wakeUpsByThread.find(name);
    const long long since = count - (earlier == before.wakeUpsByThread.end() ? 0 : earlier->second);
    threads.append(1, ' ').append(name).append(1, ':').append(std::to_string(since));
  }
  EXPECT_LE(after.wakeUps - before.wakeUps, 5) << "wake-ups in 3 s by thread:" << threads;
  EXPECT_LT(after.cpuSeconds - before.cpuSeconds, kCpuPerTenMinutes * kWatchedSeconds / 600);
}

}  // namespace
