// The simulator's argument vector, its users file and the run loop of one
// simulator process.
#include "snapshotgui/MimicRunner.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/exit_cleanup.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "security/UsmUser.h"

namespace {

constexpr size_t kReadLimit = 1024 * 1024;
constexpr int kCycleSleepMs = 10;
constexpr int kOutputWaitMs = 100;
constexpr int kStartPauseMs = 100;
constexpr int kStopWaitMs = 100;

void SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string HexText(const std::vector<uint8_t> &bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// One line per switch: a name or key that breaks a line would make lines of its own.
bool OneLine(const std::string &text) {
  return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string UserSwitches(const TMimicUser &user) {
  const size_t start = user.securityName.find_first_not_of(' ');
  if (start == std::string::npos || !OneLine(user.securityName)) return {};
  std::string lines = "-UN" + user.securityName.substr(start) + "\n";
  const bool auth = user.authProtocol != apNone, priv = user.privProtocol != ppNone;
  if (!auth && !priv)
    lines += "-UlnoAuthNoPriv\n";
  else if (auth && !priv)
    lines += "-UlauthNoPriv\n";
  else if (auth && priv)
    lines += "-UlauthPriv\n";
  if (user.authProtocol == apHmacMd5) lines += "-UaMD5\n";
  if (user.authProtocol == apHmacSha) lines += "-UaSHA\n";
  if (auth) lines += "-UA" + HexText(user.authKey) + "\n";
  if (user.privProtocol == ppCbcDes) lines += "-UpDES\n";
  if (user.privProtocol == ppCfbAes128) lines += "-UpAES\n";
  if (priv) lines += "-UP" + HexText(user.privKey) + "\n";
  return lines;
}

// Writes without the process-ending SIGPIPE when the reader is gone.
void WriteIgnoringPipe(int fd, const char *data, size_t size) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  const ssize_t n = write(fd, data, size);
  if (n < 0 && errno == EPIPE) {
    timespec zero{0, 0};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void SetNonBlocking(int fd) {
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Lets the pipe hold what one cycle's read takes: the simulator writes a
// line for each object while it starts, and with the system's small pipe
// it waited on the reading pace (a large snapshot answered after many
// seconds). Where the system allows less, its largest pipe is taken.
void WidenPipe(int fd) {
  if (fd < 0 || fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kReadLimit)) >= 0) return;
  long largest = 0;
  if (FILE *limit = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
    if (std::fscanf(limit, "%ld", &largest) != 1) largest = 0;
    std::fclose(limit);
  }
  if (largest > 0) (void)fcntl(fd, F_SETPIPE_SZ, static_cast<int>(std::min<long>(largest, kReadLimit)));
}

// Appends what fd holds now, up to the limit; false when the read failed.
bool ReadAvailable(int fd, std::string &text) {
  if (fd < 0) return true;
  char buffer[65536];
  while (text.size() < kReadLimit) {
    const size_t want = std::min(sizeof buffer, kReadLimit - text.size());
    const ssize_t n = read(fd, buffer, want);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return true;  // the child closed it; its end is seen by the exit check
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
  return true;
}

constexpr std::string_view kUsersFilePrefix = "mimic-users-";

// Users files of programs that ended before they could remove theirs (a
// Vantage killed while its simulator started): the name carries the
// writer's process id, and a file whose writer is gone goes.
void RemoveOrphanedUsersFiles(const std::string &dir) {
  DIR *folder = opendir(dir.c_str());
  if (folder == nullptr) return;
  while (const dirent *entry = readdir(folder)) {
    const std::string_view name(entry->d_name);
    if (name.substr(0, kUsersFilePrefix.size()) != kUsersFilePrefix) continue;
    const std::string_view rest = name.substr(kUsersFilePrefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9) continue;
    pid_t writer = 0;
    bool digits = true;
    for (char c : rest.substr(0, dash)) {
      digits = digits && c >= '0' && c <= '9';
      writer = writer * 10 + (c - '0');
    }
    if (!digits || writer <= 0 || writer == getpid() || kill(writer, 0) == 0 || errno != ESRCH) continue;
    (void)unlink((dir + "/" + std::string(name)).c_str());
  }
  closedir(folder);
}

// An owner-only file in the per-user runtime folder; empty on failure.
std::string WriteUsersFile(const std::string &text) {
  const std::string dir = kx::RuntimeDir();
  if (dir.empty() || !kx::CreateFolderTree(dir, false)) return {};
  RemoveOrphanedUsersFiles(dir);
  std::string path = dir + "/" + std::string(kUsersFilePrefix) + std::to_string(getpid()) + "-XXXXXX";
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());  // mode 0600
  if (fd < 0) return {};
  path = name.data();
  // It holds the simulator's passwords: gone also when the toolkit ends the program.
  kx::RemoveAtExit(path);
  size_t done = 0;
  bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  while (ok && done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  close(fd);
  if (!ok) {
    unlink(path.c_str());
    return {};
  }
  return path;
}

}  // namespace

TMimicUser MimicUserFromUsmUser(const TUsmUser &user) {
  TMimicUser out;
  out.securityName = user.GetUserSecurityName();
  out.authProtocol = user.GetAuthProtocol();
  out.privProtocol = user.GetPrivProtocol();
  out.authKey = user.m_bytesUsmUserAuthKey;
  out.privKey = user.m_bytesUsmUserPrivKey;
  return out;
}

std::string MimicExecutablePath(const std::string &configured) {
  if (!configured.empty() && configured[0] == '/') return configured;
  return kx::ExecutableDir() + "/mimic";
}

std::vector<std::string> BuildMimicArguments(const TMimicRunSettings &s, const std::string &usersFile) {
  std::vector<std::string> args;
  // A community goes into the users file; one that breaks a line cannot,
  // and is given here.
  if (s.bFProtocolEnabledSnmpv1) {
    args.push_back("-V1");
    if (s.bFProtocolCommunityFilterSnmpv1 && !OneLine(s.sFProtocolReadCommunitySnmpv1))
      args.push_back("-CR1" + s.sFProtocolReadCommunitySnmpv1);
  } else {
    args.push_back("-V1-");
  }
  if (s.bFProtocolEnabledSnmpv2c) {
    args.push_back("-V2c");
    if (s.bFProtocolCommunityFilterSnmpv2c && !OneLine(s.sFProtocolReadCommunitySnmpv2c))
      args.push_back("-CR2c" + s.sFProtocolReadCommunitySnmpv2c);
  } else {
    args.push_back("-V2c-");
  }
  args.push_back(s.bFProtocolEnabledSnmpv3 ? "-V3" : "-V3-");
  args.push_back("-UB" + std::to_string(s.nFEngineBoots));
  if (!usersFile.empty()) args.push_back("-UF" + usersFile);
  args.push_back("-p" + std::to_string(s.nFAgentBindingPort));
  args.push_back("-g");
  args.push_back("-xml");
  args.push_back("-u" + std::to_string(s.nFRefreshInterval));
  if (!s.sFAgentBindingInterface.empty()) args.push_back("-b" + s.sFAgentBindingInterface);
  if (!s.sFAgentSnapshotFile.empty()) {
    // A path that begins like a switch would be read as one.
    args.push_back(s.sFAgentSnapshotFile[0] == '-' ? "./" + s.sFAgentSnapshotFile : s.sFAgentSnapshotFile);
  }
  return args;
}

std::string MimicUsersFileText(const TMimicRunSettings &s) {
  std::string text;
  if (s.bFProtocolEnabledSnmpv1 && s.bFProtocolCommunityFilterSnmpv1 &&
      OneLine(s.sFProtocolReadCommunitySnmpv1))
    text += "-CR1" + s.sFProtocolReadCommunitySnmpv1 + "\n";
  if (s.bFProtocolEnabledSnmpv2c && s.bFProtocolCommunityFilterSnmpv2c &&
      OneLine(s.sFProtocolReadCommunitySnmpv2c))
    text += "-CR2c" + s.sFProtocolReadCommunitySnmpv2c + "\n";
  if (!s.bFProtocolEnabledSnmpv3) return text;
  for (size_t i = 0; i < s.users.size(); ++i)
    if (s.bFProtocolProfileFilterSnmpv3[i]) text += UserSwitches(s.users[i]);
  return text;
}

std::string MimicExitText(int exitCode) {
  std::string text = "Exit code: " + std::to_string(static_cast<unsigned>(exitCode));
  if (exitCode == kMimicExitNoTransport) text += ". Port or transport not available.";
  return text;
}

// The child process with its pipes, owned by the runner's thread alone.
class TThreadMimic::Child {
 public:
  bool Start(const std::string &program, const std::vector<std::string> &args) {
    kx::ProcessOptions options;
    options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
    if (!process_.Start(program, args, options)) return false;
    SetNonBlocking(process_.StdoutFd());
    SetNonBlocking(process_.StderrFd());
    WidenPipe(process_.StdoutFd());
    WidenPipe(process_.StderrFd());
    return true;
  }
  [[nodiscard]] bool Exists() const { return process_.Pid() > 0; }
  [[nodiscard]] pid_t Pid() const { return process_.Pid(); }
  // True with the exit code once the child has ended.
  bool Ended(int *exitCode) {
    if (!Exists() || process_.Running()) return false;
    *exitCode = process_.ExitCode();
    return true;
  }
  // Paces the loop on the child's end, then takes whatever both streams hold.
  bool ReadOutput(std::string &text) {
    if (!Exists()) return false;
    (void)process_.Wait(kOutputWaitMs);
    return ReadAvailable(process_.StdoutFd(), text) && ReadAvailable(process_.StderrFd(), text);
  }
  // Asks with "x" about every 100 ms; from the eleventh attempt on the
  // child is also ended by signal, until it is gone.
  void Close() {
    if (!Exists()) return;
    for (int attempt = 1; process_.Running(); ++attempt) {
      if (process_.StdinFd() >= 0) WriteIgnoringPipe(process_.StdinFd(), "x\r\n", 3);
      if (attempt > kPoliteStopAttempts) process_.Kill(SIGKILL);
      if (process_.Wait(kStopWaitMs)) break;
    }
    process_.CloseStdin();
  }

 private:
  kx::Process process_;
};

TThreadMimic::TThreadMimic(TMimicRunSettings settings, TPost post)
    : settings_(std::move(settings)), post_(std::move(post)) {}

TThreadMimic::~TThreadMimic() {
  Stop();
  Join();
}

void TThreadMimic::Start() {
  if (!thread_.joinable() && !finished_) thread_ = std::thread([this] { Execute(); });
}

void TThreadMimic::Join() {
  if (thread_.joinable()) thread_.join();
}

std::string TThreadMimic::UsersFile() const {
  std::lock_guard<std::mutex> lock(usersFileMutex_);
  return usersFile_;
}

bool TThreadMimic::Post(uint32_t code, std::string text, bool last) {
  return post_ ? post_(code, std::move(text), last) : false;
}

void TThreadMimic::Execute() {
  const std::string program = MimicExecutablePath(settings_.sFSimulatorExeFile);
  struct stat st {};
  if (stat(program.c_str(), &st) != 0) {
    finished_ = true;
    Post(kMimicCouldNotStart, "Mimic file does not exist - " + program, true);
    return;
  }
  std::string usersFile;
  const std::string usersText = MimicUsersFileText(settings_);
  bool started = true;
  if (!usersText.empty()) {
    usersFile = WriteUsersFile(usersText);
    started = !usersFile.empty();
    std::lock_guard<std::mutex> lock(usersFileMutex_);
    usersFile_ = usersFile;
  }
  Child child;
  started = started && child.Start(program, BuildMimicArguments(settings_, usersFile));
  childPid_ = started ? child.Pid() : 0;
  // The simulator holds its ports: it ends with the program also when the
  // toolkit ends the program (its display gone), past the windows' own end.
  if (started) kx::EndAtExit(child.Pid());
  Post(started ? kMimicStarted : kMimicCouldNotStart);
  int exitCode = 0;
  const bool endedByItself = RunLoop(child, started, &exitCode);
  const pid_t ended = child.Pid();
  child.Close();
  if (ended > 0) kx::ForgetEndAtExit(ended);
  childPid_ = 0;
  RemoveUsersFile();
  finished_ = true;
  if (endedByItself)
    Post(kMimicEnded, MimicExitText(exitCode), true);
  else
    Post(kMimicStopped, {}, true);
}

void TThreadMimic::RemoveUsersFile() {
  std::lock_guard<std::mutex> lock(usersFileMutex_);
  if (!usersFile_.empty() && unlink(usersFile_.c_str()) == 0) kx::ForgetAtExit(usersFile_);
  usersFile_.clear();
}

bool TThreadMimic::RunLoop(Child &child, bool started, int *exitCode) {
  // The simulator says it runs once it has read its command line and the
  // users file (the line may come in two reads).
  static constexpr std::string_view kRunning = "Press 'x' to exit.";
  std::string tail;
  bool usersFileRead = false;
  SleepMs(kStartPauseMs);
  for (;;) {
    std::string text;
    SleepMs(kCycleSleepMs);
    if (started && child.Ended(exitCode)) {
      terminated_ = true;
      return true;
    }
    const bool readable = child.ReadOutput(text);
    if (!usersFileRead && !text.empty()) {
      tail += text;
      if (tail.find(kRunning) != std::string::npos) {
        RemoveUsersFile();
        usersFileRead = true;
      } else if (tail.size() > kRunning.size()) {
        tail.erase(0, tail.size() - kRunning.size());
      }
    }
    if (readable) Post(kMimicOutput, std::move(text));
    if (stopRequested_) {
      returnValue_ = 1;
      return false;
    }
    if (terminated_) {
      returnValue_ = 3;
      return false;
    }
    if (!readable) return false;
  }
}
