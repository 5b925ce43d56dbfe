// snmptrapd for tests on loopback, logging in its own default form (which
// the tests read, with the SNMPv1 trap fields as net-snmp prints them).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

extern char **environ;

namespace nettest {

inline bool HaveProgram(const std::string &path) {
  return access(path.c_str(), X_OK) == 0;
}

// Skips (or, on CI, fails) when a peer program is missing.
#define REQUIRE_PROGRAM(path)                                               \
  do {                                                                      \
    if (!nettest::HaveProgram(path)) {                                      \
      const char *ci = std::getenv("CI");                                   \
      if (ci && std::string(ci) == "true") FAIL() << path << " is missing"; \
      GTEST_SKIP() << path << " is not installed";                          \
    }                                                                       \
  } while (0)

class Daemon {
 public:
  ~Daemon() { Stop(); }
  bool Start(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    return posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// snmptrapd writing what it receives to a log file.
class TrapReceiver {
 public:
  static constexpr const char *kProgram = "/usr/sbin/snmptrapd";
  bool Start(const std::filesystem::path &dir) {
    port_ = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
    log_ = dir / "snmptrapd.log";
    std::ofstream conf(dir / "snmptrapd.conf");
    conf << "authCommunity log,execute,net public\n";
    conf.close();
    setenv("MIBS", "", 1);
    if (!daemon_.Start({kProgram, "-f", "-On", "-Lf", log_.string(), "-C", "-c",
                        (dir / "snmptrapd.conf").string(), "-p", (dir / "snmptrapd.pid").string(),
                        "--persistentDir=" + dir.string(), "udp:127.0.0.1:" + std::to_string(port_)}))
      return false;
    // Ready once its log names the port it listens on.
    for (int i = 0; i < 250; ++i) {
      if (Log().find("NET-SNMP version") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  [[nodiscard]] std::string Log() const {
    std::ifstream in(log_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Waits until the log holds the text.
  bool WaitFor(const std::string &text, int timeoutMs = 5000) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (Log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  [[nodiscard]] uint16_t Port() const { return port_; }

 private:
  Daemon daemon_;
  std::filesystem::path log_;
  uint16_t port_ = 0;
};

}  // namespace nettest
