// Real net-snmp peers for tests on loopback: snmpd and snmptrapd started on a
// free high port with a generated configuration in a temporary folder, and
// the command-line tools run with a bounded time.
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

inline bool CanBind(int family, int type, uint16_t port) {
  int s = socket(family, type, 0);
  if (s < 0) return false;
  int one = 1;
  if (family == AF_INET6) setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  bool ok;
  if (family == AF_INET) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok = bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  } else {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    a.sin6_addr = in6addr_loopback;
    ok = bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  }
  close(s);
  return ok;
}

// A high port free for UDP and TCP on both loopback addresses.
inline uint16_t FreePort() {
  static std::mt19937 rng(static_cast<unsigned>(getpid() * 7919u + time(nullptr)));
  for (int i = 0; i < 200; ++i) {
    uint16_t p = static_cast<uint16_t>(20000 + rng() % 40000);
    if (CanBind(AF_INET, SOCK_DGRAM, p) && CanBind(AF_INET, SOCK_STREAM, p) &&
        CanBind(AF_INET6, SOCK_DGRAM, p) && CanBind(AF_INET6, SOCK_STREAM, p))
      return p;
  }
  return 0;
}

// Runs a program to its end (at most timeoutMs), returning its exit status
// and what it wrote to standard output.
inline int RunTool(const std::vector<std::string> &args, std::string *output, int timeoutMs = 20000) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  std::string out;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  for (;;) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
            .count());
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

// A v2c Get of sysDescr.0 answered: snmpd is ready.
inline bool ProbeAgent(uint16_t port, int timeoutMs = 10000) {
  static const uint8_t get[] = {0x30, 0x26, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',
                                'l',  'i',  'c',  0xa0, 0x19, 0x02, 0x01, 0x01, 0x02, 0x01,
                                0x00, 0x02, 0x01, 0x00, 0x30, 0x0e, 0x30, 0x0c, 0x06, 0x08,
                                0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool ok = false;
  while (!ok && std::chrono::steady_clock::now() < end) {
    sendto(s, get, sizeof get, 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, 200) > 0) ok = recv(s, nullptr, 0, MSG_TRUNC) > 0;
  }
  close(s);
  return ok;
}

// snmpd restricted to subtrees that do not change between two walks.
class Agent {
 public:
  static constexpr const char *kProgram = "/usr/sbin/snmpd";
  bool Start(const std::filesystem::path &dir) {
    dir_ = dir;
    port_ = FreePort();
    std::ofstream conf(dir / "snmpd.conf");
    std::string p = std::to_string(port_);
    conf << "agentAddress udp:127.0.0.1:" << p << ",udp6:[::1]:" << p << ",tcp:127.0.0.1:" << p
         << ",tcp6:[::1]:" << p << "\n"
         << "view stable included .1.3.6.1.2.1.1\n"
         << "view stable excluded .1.3.6.1.2.1.1.3\n"
         << "view stable included .1.3.6.1.6.3\n"
         << "view stable excluded .1.3.6.1.6.3.10.2.1.3\n"
         << "rocommunity public 127.0.0.1 -V stable\n"
         << "rocommunity6 public ::1 -V stable\n"
         << "rwcommunity private 127.0.0.1 -V stable\n"
         << "rwcommunity6 private ::1 -V stable\n";
    conf.close();
    setenv("MIBS", "", 1);
    if (!daemon_.Start({kProgram, "-f", "-I", "-smux", "-Lf", (dir / "snmpd.log").string(), "-C", "-c",
                        (dir / "snmpd.conf").string(), "-p", (dir / "snmpd.pid").string(),
                        "--persistentDir=" + dir.string()}))
      return false;
    return ProbeAgent(port_);
  }
  void Stop() { daemon_.Stop(); }
  [[nodiscard]] uint16_t Port() const { return port_; }

 private:
  Daemon daemon_;
  std::filesystem::path dir_;
  uint16_t port_ = 0;
};

// snmptrapd writing what it receives to a log file.
class TrapReceiver {
 public:
  static constexpr const char *kProgram = "/usr/sbin/snmptrapd";
  bool Start(const std::filesystem::path &dir) {
    port_ = FreePort();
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
