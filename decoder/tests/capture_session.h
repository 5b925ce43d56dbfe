// Child processes for the real-traffic test: net-snmp peers and clients and a
// tshark capture, each started with an argument vector and stopped by pid.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sievetest {

using Environment = std::map<std::string, std::string>;

// Full path of a program on PATH or in the system folders; empty when missing.
std::string FindProgram(const std::string &name);

// A running child process whose output goes to files; stopped on destruction.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string> &argv, const std::filesystem::path &out,
               const std::filesystem::path &err, const Environment &env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess &) = delete;
  ChildProcess &operator=(const ChildProcess &) = delete;

  [[nodiscard]] bool Started() const { return pid_ > 0; }
  [[nodiscard]] bool Running();
  // Sends the signal, waits up to the grace period, then kills. Returns the exit status.
  int Stop(int signal, std::chrono::milliseconds grace);
  // Waits for the process to end by itself, killing it after the timeout.
  int Wait(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Runs a program to its end (killed after the timeout); returns its exit status.
int RunProgram(const std::vector<std::string> &argv, const std::filesystem::path &out,
               const std::filesystem::path &err, std::chrono::milliseconds timeout,
               const Environment &env = {});

// A UDP port on 127.0.0.1 that was free a moment ago.
uint16_t FreeUdpPort();

std::string ReadFileText(const std::filesystem::path &path);
void WriteFileText(const std::filesystem::path &path, const std::string &text);
// Polls a file until it contains the text or the timeout passes.
bool WaitForFileText(const std::filesystem::path &path, const std::string &text,
                     std::chrono::milliseconds timeout);

}  // namespace sievetest
