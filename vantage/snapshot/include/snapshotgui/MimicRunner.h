// TThreadMimic: one run of the agent simulator as a child process. The
// runner builds the argument vector from a copy of the window's settings,
// writes the SNMPv3 users into an owner-only users file, starts the
// simulator with its standard streams on pipes, polls its output and hands
// every piece of it, and every change of the run, to a post callback. The
// window that created a runner owns it and joins it: a runner never frees
// itself. Nothing here uses the window system.
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/StaticEnums.h"

class TUsmUser;

// The message number the simulator window receives, and its codes.
inline constexpr uint32_t kMimicWindowMessage = 1559;
inline constexpr uint32_t kMimicCouldNotStart = 0x10000000;
inline constexpr uint32_t kMimicStarted = 0x20000000;
inline constexpr uint32_t kMimicOutput = 0x30000000;
inline constexpr uint32_t kMimicEnded = 0x40000000;
inline constexpr uint32_t kMimicStopped = 0x50000000;
// The exit code of a simulator that could not open its port or transport.
inline constexpr int kMimicExitNoTransport = 102;

// What the runner needs of one SNMPv3 user: the master keys, never passwords.
struct TMimicUser {
  std::string securityName;
  TAuthProtocol authProtocol = apNone;
  std::vector<uint8_t> authKey;
  TPrivProtocol privProtocol = ppNone;
  std::vector<uint8_t> privKey;
};
[[nodiscard]] TMimicUser MimicUserFromUsmUser(const TUsmUser &user);

struct TMimicRunSettings {
  std::string sFSimulatorExeFile;  // empty: the simulator beside this program
  std::string sFAgentSnapshotFile;
  std::string sFAgentBindingInterface;  // empty: the simulator's loopback default
  int32_t nFAgentBindingPort = 1161;
  int32_t nFRefreshInterval = 10;
  bool bFProtocolEnabledSnmpv1 = true;
  bool bFProtocolEnabledSnmpv2c = true;
  bool bFProtocolEnabledSnmpv3 = false;
  bool bFProtocolCommunityFilterSnmpv1 = false;
  bool bFProtocolCommunityFilterSnmpv2c = false;
  std::string sFProtocolReadCommunitySnmpv1 = "public";
  std::string sFProtocolReadCommunitySnmpv2c = "public";
  std::array<bool, 3> bFProtocolProfileFilterSnmpv3{false, false, false};
  std::array<TMimicUser, 3> users;
  uint32_t nFEngineBoots = 0;
};

// The simulator's path: the setting when it is an absolute path, else
// "mimic" in the running program's folder.
[[nodiscard]] std::string MimicExecutablePath(const std::string &configured);

// The argument vector (without the program name). The read communities and
// SNMPv3 users are not in it (other users read a program's command line):
// usersFile, when not empty, is passed as "-UF" in their place.
[[nodiscard]] std::vector<std::string> BuildMimicArguments(const TMimicRunSettings &settings,
                                                           const std::string &usersFile);
// The owner-only file's lines, one switch a line: the read communities in
// use ("-CR1", "-CR2c"), then the "-U" lines of the users in use (keys in
// hexadecimal) while SNMPv3 is on; empty when there is nothing to give.
[[nodiscard]] std::string MimicUsersFileText(const TMimicRunSettings &settings);
// "Exit code: N", with the reason for 102.
[[nodiscard]] std::string MimicExitText(int exitCode);

class TThreadMimic {
 public:
  // Receives each message: code, text (may be empty) and whether it is the
  // runner's last. Called on the runner's thread; false when it was lost.
  using TPost = std::function<bool(uint32_t code, std::string text, bool last)>;

  TThreadMimic(TMimicRunSettings settings, TPost post);
  // Asks a running run to stop and waits for the thread.
  ~TThreadMimic();
  TThreadMimic(const TThreadMimic &) = delete;
  TThreadMimic &operator=(const TThreadMimic &) = delete;

  void Start();
  // The stop request: the run loop leaves within one cycle (return value 1).
  void Stop() { stopRequested_ = true; }
  // The terminate flag: the same, with return value 3 (a restart).
  void Terminate() { terminated_ = true; }
  [[nodiscard]] bool Terminated() const { return terminated_; }
  // Waits for the thread to end.
  void Join();
  // The thread function has returned (Join does not block then).
  [[nodiscard]] bool Finished() const { return finished_; }
  // Why the loop ended: 0 the simulator ended or its output failed, 1 stop, 3 terminate.
  [[nodiscard]] int ReturnValue() const { return returnValue_; }
  // The child's process id while it runs, else 0.
  [[nodiscard]] pid_t ChildPid() const { return childPid_; }
  // The users file of the run while it exists, else empty. It holds
  // secrets: it goes as soon as the simulator has read it (once it says it
  // runs), so that a Vantage ended by force leaves none behind.
  [[nodiscard]] std::string UsersFile() const;
  [[nodiscard]] const TMimicRunSettings &Settings() const { return settings_; }

  // Attempts of the stop request before the child is ended by signal.
  static constexpr int kPoliteStopAttempts = 10;

 private:
  class Child;
  void Execute();
  // True when the simulator ended by itself (its exit code set).
  bool RunLoop(Child &child, bool started, int *exitCode);
  // Removes the run's users file, if it is still there.
  void RemoveUsersFile();
  bool Post(uint32_t code, std::string text = {}, bool last = false);

  const TMimicRunSettings settings_;
  TPost post_;
  std::thread thread_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int> returnValue_{0};
  std::atomic<pid_t> childPid_{0};
  mutable std::mutex usersFileMutex_;
  std::string usersFile_;
};
