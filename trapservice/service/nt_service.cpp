// The service frame: command line, systemd unit installation, single-instance
// lock and the two message loops.
#include "service/nt_service.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>

#include "platform/folders.h"
#include "platform/process.h"
#include "platform/text.h"

namespace beacon {

namespace {

constexpr const char *kDefaultUnitFolder = "/etc/systemd/system";
constexpr const char *kUnitFileName = "korinex-snmp-trap-service.service";

std::string SystemErrorText(int error) {
  return std::strerror(error);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Whether standard input is a terminal that this process may read and set:
// a job started in the background of a shell is stopped by the terminal
// (SIGTTOU, SIGTTIN) when it does, and a stopped service serves no client
// and leaves a stop signal pending.
bool OwnsTerminal() {
  return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Puts a terminal on standard input into single-key mode for the console
// loop and restores it afterwards; a terminal of another job is left alone.
class SingleKeyInput {
 public:
  SingleKeyInput() {
    if (OwnsTerminal() && tcgetattr(STDIN_FILENO, &saved_) == 0) {
      termios raw = saved_;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
  }
  ~SingleKeyInput() {
    if (active_ && OwnsTerminal()) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  SingleKeyInput(const SingleKeyInput &) = delete;
  SingleKeyInput &operator=(const SingleKeyInput &) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// Watches the console's keys on a thread of its own, which sleeps until a key
// comes or it is told to end: "x" (either case) calls onExitKey. A console
// that closes, or none at all, ends the watch: only signals end the program
// then.
class ConsoleKeys {
 public:
  explicit ConsoleKeys(std::function<void()> onExitKey)
      : onExitKey_(std::move(onExitKey)), endFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (endFd_ >= 0) thread_ = std::thread([this] { Run(); });
  }
  ~ConsoleKeys() {
    if (thread_.joinable()) {
      uint64_t one = 1;
      (void)!write(endFd_, &one, sizeof one);
      thread_.join();
    }
    if (endFd_ >= 0) close(endFd_);
  }
  ConsoleKeys(const ConsoleKeys &) = delete;
  ConsoleKeys &operator=(const ConsoleKeys &) = delete;

 private:
  void Run() {
    const bool terminal = isatty(STDIN_FILENO) != 0;
    for (;;) {
      // In the background of a shell the keys are the shell's: the watch
      // looks again now and then, for a job brought to the foreground.
      const bool background = terminal && !OwnsTerminal();
      pollfd fds[2] = {{background ? -1 : STDIN_FILENO, POLLIN, 0}, {endFd_, POLLIN, 0}};
      if (poll(fds, 2, background ? kBackgroundLookMs : -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      if (fds[0].revents == 0) continue;
      char key = 0;
      if (read(STDIN_FILENO, &key, 1) <= 0) return;
      if (key == 'x' || key == 'X') {
        onExitKey_();
        return;
      }
    }
  }

  static constexpr int kBackgroundLookMs = 1000;
  std::function<void()> onExitKey_;
  int endFd_;
  std::thread thread_;
};

}  // namespace

CommandKeyword MatchKeyword(std::string_view argument) {
  std::string word;
  for (char c : argument) word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (!word.empty() && word[0] == '-') word.erase(0, 1);
  if (word == "?" || word == "h" || word == "help") return CommandKeyword::kUsage;
  if (word == "i" || word == "install") return CommandKeyword::kInstall;
  if (word == "u" || word == "uninstall") return CommandKeyword::kUninstall;
  if (word == "c" || word == "console") return CommandKeyword::kConsole;
  return CommandKeyword::kUnknown;
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> args;
  size_t at = 0;
  auto takeArgument = [&](bool stopAtBlank) {
    std::string arg;
    if (at < text.size() && text[at] == '"') {
      size_t close = text.find('"', at + 1);
      size_t end = close == std::string_view::npos ? text.size() : close;
      arg = std::string(text.substr(at + 1, end - at - 1));
      at = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      size_t end = at;
      while (end < text.size() && !(stopAtBlank && IsBlank(text[end]))) ++end;
      arg = std::string(text.substr(at, end - at));
      at = end < text.size() ? end + 1 : end;
    }
    args.push_back(std::move(arg));
  };
  takeArgument(true);
  while (args.size() < 128) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size()) break;
    takeArgument(true);
  }
  return args;
}

CNTService::CNTService() = default;

CNTService::~CNTService() {
  if (stopEvent_ != nullptr) CloseHandle(stopEvent_);
}

void CNTService::Configure(const char *name, const char *description) {
  serviceName_ = std::string(name).substr(0, 63);
  if (description != nullptr) description_ = description;
  if (stopEvent_ == nullptr) stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

void CNTService::RequestStop() {
  stopRequested_ = true;
  if (stopEvent_ != nullptr) SetEvent(stopEvent_);
}

std::string CNTService::UnitFilePath() {
  const char *folder = std::getenv("KORINEX_SYSTEMD_UNIT_DIR");
  std::string dir = folder != nullptr && *folder == '/' ? folder : kDefaultUnitFolder;
  return dir + "/" + kUnitFileName;
}

std::string CNTService::UnitFileText() const {
  std::string program = kx::ExecutableDir() + "/beacon";
  std::string text = "# " + serviceName_ + "\n";
  if (!description_.empty()) text += "# " + description_ + "\n";
  text += "[Unit]\nDescription=" + serviceName_ + "\n\n[Service]\nType=simple\nExecStart=\"" + program +
          "\"\nKillSignal=SIGTERM\nTimeoutStopSec=30\n";
  return text;
}

bool CNTService::IsInstalled() const {
  struct stat info {};
  return stat(UnitFilePath().c_str(), &info) == 0;
}

bool CNTService::Install() {
  std::string path = UnitFilePath();
  if (!kx::WriteFileAtomic(path, UnitFileText(), 0644)) return false;
  return true;
}

bool CNTService::Uninstall() {
  return unlink(UnitFilePath().c_str()) == 0;
}

int CNTService::IsAnotherInstanceRunning() {
  if (lockFd_ >= 0) return 0;
  std::string dir = kx::MachineDir();
  if (dir.empty() || !kx::CreateFolderTree(dir, true)) return 0;
  std::string path = dir + "/" + serviceName_ + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
  if (fd < 0) return 0;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? 1 : 0;
  }
  lockFd_ = fd;  // kept until the process ends
  return 0;
}

int CNTService::ProcessCommandLine(int argc, char **argv) {
  if (argc > 0 && argv[0] != nullptr) programPath_ = argv[0];
  CommandKeyword keyword = argc >= 2 ? MatchKeyword(argv[1]) : CommandKeyword::kNone;
  const char *name = serviceName_.c_str();
  switch (keyword) {
    case CommandKeyword::kUsage:
      ShowUsage();
      return 1;
    case CommandKeyword::kInstall:
      if (IsInstalled()) {
        std::printf("%s has already been installed.\r\n", name);
      } else if (Install()) {
        std::printf("%s was installed.\r\n", name);
      } else {
        int error = errno;
        std::printf("%s failed to install. %s\r\n", name, SystemErrorText(error).c_str());
      }
      std::fflush(stdout);
      return 1;
    case CommandKeyword::kUninstall:
      if (!IsInstalled()) {
        std::printf("%s is not installed.\r\n", name);
      } else if (Uninstall()) {
        std::printf("%s was uninstalled.\r\n", name);
      } else {
        int error = errno;
        std::printf("Could not uninstall %s. %s\r\n", name, SystemErrorText(error).c_str());
      }
      std::fflush(stdout);
      return 1;
    default:
      break;
  }
  if (IsAnotherInstanceRunning() == 1) {
    std::fprintf(stderr, "%s: Another instance of Beacon.exe is allready running.\n", name);
    std::exit(0);
  }
  if (keyword != CommandKeyword::kConsole) return 0;
  return RunConsole(argc, argv);
}

bool CNTService::RunDispatcher() {
  // systemd marks the processes of its services; a start by hand has neither.
  if (std::getenv("INVOCATION_ID") == nullptr && std::getenv("NOTIFY_SOCKET") == nullptr) return false;
  char arg0[] = "beacon";
  char *argv[] = {arg0, nullptr};
  ServiceMain(1, argv);
  return true;
}

void CNTService::ServiceMain(int argc, char **argv) {
  // The stop request is honoured only by the loop; OnStop always runs on
  // this thread after the loop, so the trap server is never freed while a
  // port registration on this thread still uses it.
  bool started = OnInit(argc, argv) && OnStart();
  if (started) ServiceLoop();
  DiscardQueuedMessages();
  OnStop();
  DiscardQueuedMessages();  // what the server thread posted before it ended
}

int CNTService::RunConsole(int argc, char **argv) {
  if (geteuid() != 0)
    std::fprintf(
        stderr,
        "%s Notice: Not running under UAC Admin Privileges!\n\nPlease run under UAC Admin Privileges!\n",
        serviceName_.c_str());
  if (!OnInit(argc, argv) || !OnStart()) {
    DiscardQueuedMessages();
    OnStop();
    return 1;
  }
  std::printf("\n%s\n", serviceName_.c_str());
  std::printf("Forwarding notifications to local engine processes; stop with SIGTERM or x.\n\n");
  std::printf("Press x to exit.\n");
  std::fflush(stdout);
  ConsoleLoop();
  DiscardQueuedMessages();
  OnStop();
  DiscardQueuedMessages();
  return 1;
}

bool CNTService::PumpMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    if (msg.message == kPortRegistrationMessage && msg.hwnd == nullptr)
      OnThreadMessage(msg.wParam, msg.lParam);
    else
      DispatchMessage(&msg);
    if (stopRequested_) return false;
  }
  return true;
}

void CNTService::DiscardQueuedMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == kPortRegistrationMessage && msg.hwnd == nullptr)
      DiscardThreadMessage(msg.wParam, msg.lParam);
}

void CNTService::ServiceLoop() {
  while (!stopRequested_) {
    DWORD result = MsgWaitForMultipleObjects(1, &stopEvent_, FALSE, INFINITE,
                                             QS_POSTMESSAGE | QS_TIMER | QS_SENDMESSAGE);
    if (result == WAIT_OBJECT_0) break;
    if (result == WAIT_OBJECT_0 + 1 && !PumpMessages()) break;
  }
}

void CNTService::ConsoleLoop() {
  // The loop sleeps until a message, the stop or the exit key comes: an idle
  // service wakes for nothing.
  SingleKeyInput keys;
  ConsoleKeys exitKey([this] { RequestStop(); });
  ServiceLoop();
}

}  // namespace beacon
