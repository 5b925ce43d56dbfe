// Child processes for the real-traffic test.
#include "capture_session.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Starts programs with their output sent to files, follows them by pid, and offers the port and
// file helpers a test needs around them. A child is spawned in the constructor, polled through
// Running, and ended by Wait or Stop; the destructor stops one that is still alive. Running and
// Wait both reap the child and then clear the pid, so the pid is used for signals only while it
// still belongs to that child.
extern char **environ;

namespace sievetest {
namespace {

using namespace std::chrono_literals;

// Inherited entries whose key is overridden are left out before the overrides are added, so no
// variable appears twice and the child cannot pick up the old value.
std::vector<std::string> BuildEnvironment(const Environment &overrides) {
  std::vector<std::string> env;
  for (char **e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('='));
    if (overrides.count(key) == 0) env.push_back(entry);
  }
  for (const auto &[key, value] : overrides) env.push_back(key + "=" + value);
  return env;
}

// The pointers refer into the given strings, which therefore have to outlive the result and stay
// unchanged. The closing null marks the end of the list for posix_spawn.
std::vector<char *> Pointers(std::vector<std::string> &strings) {
  std::vector<char *> out;
  for (std::string &s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::string FindProgram(const std::string &name) {
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  // The system folders come after PATH, so a program found on PATH wins.
  path += ":/usr/sbin:/sbin:/usr/bin:/bin";
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

ChildProcess::ChildProcess(const std::vector<std::string> &argv, const std::filesystem::path &out,
                           const std::filesystem::path &err, const Environment &env) {
  std::vector<std::string> args = argv;
  std::vector<std::string> envStrings = BuildEnvironment(env);
  std::vector<char *> argp = Pointers(args);
  std::vector<char *> envp = Pointers(envStrings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so the first argument has to be a usable path, such as one
  // from FindProgram. On failure pid_ stays -1 and Started() is false.
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argp.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (Running()) Stop(SIGTERM, 2000ms);
}

// With WNOHANG, waitpid returns 0 while the child lives and its pid once it has ended. That second
// answer comes only once, so the status is stored here for Wait to return.
bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    status_ = status;
    pid_ = -1;
    return false;
  }
  return r == 0;
}

// Returns the raw wait status, not the exit code; -1 stands for a child that was killed here or
// never started.
int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      int status = 0;
      // SIGKILL cannot be caught, so this blocking wait ends soon; it keeps the child from staying
      // behind as a zombie.
      waitpid(pid_, &status, 0);
      pid_ = -1;
      status_ = -1;
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  return status_;
}

int ChildProcess::Stop(int signal, std::chrono::milliseconds grace) {
  if (Running()) kill(pid_, signal);
  return Wait(grace);
}

int RunProgram(const std::vector<std::string> &argv, const std::filesystem::path &out,
               const std::filesystem::path &err, std::chrono::milliseconds timeout, const Environment &env) {
  ChildProcess child(argv, out, err, env);
  if (!child.Started()) return -1;
  int status = child.Wait(timeout);
  // Exit code 2 arrives as the raw status 0x0200 and is unpacked to 2. Death by a signal and the
  // -1 of a timeout both count as not exited and give -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint16_t FreeUdpPort() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose, and getsockname tells which port it took. The socket is closed
  // before the return, so the port is not reserved; 0 means failure.
  addr.sin_port = 0;
  uint16_t port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0) port = ntohs(addr.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

std::string ReadFileText(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileText(const std::filesystem::path &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The whole file is read again on each round. A file that does not exist yet reads as empty text,
// so waiting may begin before the child has created it.
bool WaitForFileText(const std::filesystem::path &path, const std::string &text,
                     std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ReadFileText(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

}  // namespace sievetest
