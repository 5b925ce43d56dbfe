// The service frame: command line, installation as a systemd unit, the
// single-instance lock, and the service and console message loops that run
// until a stop request (SIGTERM, SIGINT, "x" on the console) arrives.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "platform/sync.h"
#include "platform/types.h"

namespace beacon {

// The thread message through which the server thread hands a port
// registration to the service thread: wParam a heap copy of the frame,
// lParam the client's socket.
constexpr UINT kPortRegistrationMessage = 2970;

// The keyword of the first argument.
enum class CommandKeyword { kNone, kUsage, kInstall, kUninstall, kConsole, kUnknown };

// Matches the first argument as a whole word, ignoring case: "?", "h",
// "help", "i", "install", "u", "uninstall", "c", "console", each also with a
// leading "-". Any other argument is kUnknown, so "-close" or "iffy" never
// select an action.
CommandKeyword MatchKeyword(std::string_view argument);

// Splits a command-line text into arguments (argument 0 first): blanks and
// tabs separate, double quotes enclose an argument; at most 128 entries.
std::vector<std::string> SplitCommandLine(std::string_view text);

class CNTService {
 public:
  CNTService();
  virtual ~CNTService();
  CNTService(const CNTService &) = delete;
  CNTService &operator=(const CNTService &) = delete;

  void Configure(const char *name, const char *description);

  // Handles the keyword of the first argument. Returns 1 when the process
  // should end with exit code 0 (usage, install, uninstall, another
  // instance, console mode finished), 0 to run as a service.
  int ProcessCommandLine(int argc, char **argv);

  [[nodiscard]] bool Install();
  [[nodiscard]] bool Uninstall();
  [[nodiscard]] bool IsInstalled() const;
  // 1 when another instance holds the lock; a lock taken here is kept until
  // the process ends.
  int IsAnotherInstanceRunning();

  // Runs the service when systemd started the process; false when it was
  // started by hand without a keyword.
  [[nodiscard]] bool RunDispatcher();

  // Asks the running loop to end (any thread, also the signal thread).
  void RequestStop();

  const std::string &ServiceName() const { return serviceName_; }
  // The unit file that install writes.
  static std::string UnitFilePath();

 protected:
  virtual void ShowUsage() {}
  virtual void OnThreadMessage(WPARAM, LPARAM) {}
  // A thread message that will never be processed (the loop has ended).
  virtual void DiscardThreadMessage(WPARAM, LPARAM) {}
  virtual BOOL OnInit(int, char **) { return TRUE; }
  virtual BOOL OnStart() { return TRUE; }
  virtual void OnStop() {}

 private:
  void ServiceMain(int argc, char **argv);
  int RunConsole(int argc, char **argv);
  void ServiceLoop();
  void ConsoleLoop();
  // Takes every queued message; false when WM_QUIT was among them.
  bool PumpMessages();
  void DiscardQueuedMessages();
  std::string UnitFileText() const;

  std::string programPath_;
  std::string serviceName_;
  std::string description_;
  HANDLE stopEvent_ = nullptr;
  std::atomic<bool> stopRequested_{false};
  int lockFd_ = -1;
};

}  // namespace beacon
