// Child processes: posix_spawn with pipes, waits through a pidfd.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <thread>

#include "kernel_object.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/lasterror.h"

// Runs child programs through posix_spawn, either owned by a Process that can feed, drain, wait
// for and signal them, or detached and left to run on. Start hands the parent's pipe ends and a
// pidfd to the object; Communicate then moves the data and finishes in Wait, whose Reap call
// records how the child ended. Once ended_ is set, Wait and Kill no longer touch the pid, because
// a reaped pid may belong to another process.
extern char **environ;

namespace kx {
namespace {

// Resetting the descriptor to -1 makes a second call harmless, so CloseStdin, Communicate and the
// destructor can each close the same stream without hitting a number the system has since reused.
void CloseFd(int &fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Turns a deadline into a poll timeout: -1 for no limit, 0 once the deadline is reached. With
// 3000000000 ms left the result is capped at INT_MAX, so a wait can wake early and callers must
// loop and ask again.
int RemainingMs(uint64_t deadline, bool infinite) {
  if (infinite) return -1;
  uint64_t now = RealMonotonicMs();
  if (now >= deadline) return 0;
  uint64_t left = deadline - now;
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// Pipes for the child's standard streams: [0] read end, [1] write end.
struct Pipes {
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  ~Pipes() {
    for (int *p : {in, out, err}) {
      if (p[0] >= 0) close(p[0]);
      if (p[1] >= 0) close(p[1]);
    }
  }
};

// Writes to a pipe whose reader is gone without the process-killing SIGPIPE:
// the signal is blocked for this thread and a pending one is taken back.
ssize_t WriteNoSigpipe(int fd, const void *data, size_t size) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  ssize_t n = write(fd, data, size);
  // The write's errno is kept aside because sigtimedwait can overwrite it, and Communicate uses it
  // to tell EAGAIN and EINTR from a broken pipe.
  int err = errno;
  if (n < 0 && err == EPIPE) {
    timespec zero{0, 0};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return n;
}

// Spawn attributes: the child starts with default signal handling and no
// blocked signals, plus the extra flags asked for.
struct SpawnAttributes {
  explicit SpawnAttributes(short extraFlags) {
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr,
                             static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extraFlags));
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
  SpawnAttributes(const SpawnAttributes &) = delete;
  SpawnAttributes &operator=(const SpawnAttributes &) = delete;
  posix_spawnattr_t attr;
};

// The program followed by its arguments and a null, as exec wants them.
std::vector<char *> ArgumentVector(const std::string &program, const std::vector<std::string> &args) {
  std::vector<char *> argv{const_cast<char *>(program.c_str())};
  for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Signalled once its child has ended: the pidfd becomes readable then, and
// a wait polls it until the object has set itself.
class ProcessEndObject : public detail::WaitableObject {
 public:
  explicit ProcessEndObject(int pidfd) : WaitableObject(true, false), pidfd_(pidfd) {}
  ~ProcessEndObject() override { close(pidfd_); }
  // A zero timeout makes this a check, not a wait. The process isn't reaped here, so its exit
  // status stays for whoever calls waitpid.
  void Refresh() override {
    if (IsSignalled()) return;
    pollfd p{pidfd_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) Set();
  }
  int PollFd() const override { return pidfd_; }

 private:
  int pidfd_;
};

}  // namespace

HANDLE CreateProcessEndHandle(pid_t pid) {
  if (pid <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    SetLastErrorFromErrno(errno);
    return nullptr;
  }
  auto object = std::make_shared<ProcessEndObject>(pidfd);
  if (!object->Valid()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return detail::RegisterObject(std::move(object));
}

// A child still running is killed and then waited for, so that no zombie stays behind. The pidfd
// is closed last because both Kill and Wait use it.
Process::~Process() {
  if (pid_ > 0 && !ended_) {
    Kill(SIGKILL);
    Wait(INFINITE);
  }
  CloseFds();
  CloseFd(pidfd_);
}

void Process::CloseFds() {
  CloseFd(stdin_);
  CloseFd(stdout_);
  CloseFd(stderr_);
}

bool Process::Start(const std::string &program, const std::vector<std::string> &args,
                    const ProcessOptions &options) {
  if (pid_ > 0 || program.empty() || program[0] != '/') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (access(program.c_str(), X_OK) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  Pipes pipes;
  const bool ownStderrPipe = options.pipeStderr && !(options.pipeStdout && options.stderrToStdout);
  // Close-on-exec keeps the pipe ends out of children that other threads start meanwhile; a stray
  // copy of a write end would keep the reader from seeing end of file. The dup2 copies made for
  // this child don't inherit the flag.
  if ((options.pipeStdin && pipe2(pipes.in, O_CLOEXEC) != 0) ||
      (options.pipeStdout && pipe2(pipes.out, O_CLOEXEC) != 0) ||
      (ownStderrPipe && pipe2(pipes.err, O_CLOEXEC) != 0)) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.pipeStdin) {
    posix_spawn_file_actions_adddup2(&actions, pipes.in[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (options.pipeStdout) posix_spawn_file_actions_adddup2(&actions, pipes.out[1], 1);
  if (options.pipeStdout && options.stderrToStdout) {
    posix_spawn_file_actions_adddup2(&actions, pipes.out[1], 2);
  } else if (options.pipeStderr) {
    posix_spawn_file_actions_adddup2(&actions, pipes.err[1], 2);
  }
  // This has to follow the dup2 actions: they run in the order added, and the pipe ends they copy
  // from are normally numbered 3 or higher.
  if (options.closeOtherDescriptors) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!options.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());
  SpawnAttributes attributes(options.newProcessGroup ? POSIX_SPAWN_SETPGROUP : 0);
  if (options.newProcessGroup) posix_spawnattr_setpgroup(&attributes.attr, 0);
  std::vector<char *> argv = ArgumentVector(program, args);
  std::vector<char *> envp;
  for (const auto &e : options.environment) envp.push_back(const_cast<char *>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes.attr, argv.data(),
                       options.environment.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    SetLastErrorFromErrno(rc);
    return false;
  }
  pid_ = pid;
  ended_ = false;
  exitCode_ = -1;
  termSignal_ = 0;
  ownGroup_ = options.newProcessGroup;
  // An unreaped child keeps its pid, so the pidfd refers to the right process. If the call fails,
  // pidfd_ stays negative and Wait and Kill fall back to the plain pid.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  std::swap(stdin_, pipes.in[1]);
  std::swap(stdout_, pipes.out[0]);
  std::swap(stderr_, pipes.err[0]);
  return true;
}

void Process::CloseStdin() {
  CloseFd(stdin_);
}

void Process::Reap(int status) {
  ended_ = true;
  // A child killed by a signal gets the shell's convention of 128 plus the number: SIGKILL, 9,
  // gives 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  termSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Alternates a non-blocking waitpid with a sleep until the child has ended or time is up; a
// timeout of 0 is a single check, which Running relies on. True also means there is no child, or
// that another waitpid took its status, in which case exitCode_ keeps the -1 from Start.
bool Process::Wait(DWORD milliseconds) {
  if (pid_ <= 0) return true;
  if (ended_) return true;
  const bool infinite = milliseconds == INFINITE;
  const uint64_t deadline = RealMonotonicMs() + milliseconds;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      Reap(status);
      return true;
    }
    if (r < 0 && errno != EINTR) {  // reaped elsewhere: nothing left to wait for
      ended_ = true;
      return true;
    }
    int timeout = RemainingMs(deadline, infinite);
    if (timeout == 0) return false;
    if (pidfd_ >= 0) {
      pollfd p{pidfd_, POLLIN, 0};
      poll(&p, 1, timeout);
    } else {
      // Without a pidfd the child is looked for every 5 ms, or sooner if less time is left: 3 ms
      // remaining sleeps 3000 microseconds.
      usleep(static_cast<useconds_t>(timeout < 0 || timeout > 5 ? 5000 : timeout * 1000));
    }
  }
}

bool Process::Running() {
  return pid_ > 0 && !Wait(0);
}

bool Process::Kill(int signal) {
  if (pid_ <= 0 || ended_) return false;
  if (pidfd_ >= 0) return syscall(SYS_pidfd_send_signal, pidfd_, signal, nullptr, 0) == 0;
  return kill(pid_, signal) == 0;
}

// Start gave the child a process group with its own pid as the group id, so pid_ serves as the
// group number here. Without newProcessGroup the call is refused.
bool Process::KillGroup(int signal) {
  if (pid_ <= 0 || !ownGroup_) return false;
  return killpg(pid_, signal) == 0;
}

// Serves all open pipes from one poll loop, so the child can't block on a full output pipe while
// its input is still being sent. False means the time ran out or poll failed; the child and the
// open pipes are left as they are. A null out or err still has its stream drained, and the data is
// dropped.
bool Process::Communicate(std::string_view input, std::string *out, std::string *err, DWORD milliseconds) {
  const bool infinite = milliseconds == INFINITE;
  const uint64_t deadline = RealMonotonicMs() + milliseconds;
  size_t written = 0;
  if (input.empty()) CloseStdin();
  // A blocking write of more than a pipe holds would wait for a child that
  // itself waits for its output to be read.
  if (stdin_ >= 0) fcntl(stdin_, F_SETFL, fcntl(stdin_, F_GETFL) | O_NONBLOCK);
  char buffer[65536];
  while (stdin_ >= 0 || stdout_ >= 0 || stderr_ >= 0) {
    pollfd fds[3];
    int n = 0;
    if (stdin_ >= 0) fds[n++] = {stdin_, POLLOUT, 0};
    if (stdout_ >= 0) fds[n++] = {stdout_, POLLIN, 0};
    if (stderr_ >= 0) fds[n++] = {stderr_, POLLIN, 0};
    int timeout = RemainingMs(deadline, infinite);
    if (timeout == 0) return false;
    if (poll(fds, static_cast<nfds_t>(n), timeout) < 0 && errno != EINTR) return false;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == stdin_) {
        ssize_t w = WriteNoSigpipe(stdin_, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 && errno != EINTR && errno != EAGAIN) written = input.size();
        if (written >= input.size()) CloseStdin();
        continue;
      }
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      if (r > 0) {
        std::string *sink = fds[i].fd == stdout_ ? out : err;
        if (sink) sink->append(buffer, static_cast<size_t>(r));
      } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        CloseFd(fds[i].fd == stdout_ ? stdout_ : stderr_);
      }
    }
  }
  int timeout = RemainingMs(deadline, infinite);
  return Wait(timeout < 0 ? INFINITE : static_cast<DWORD>(timeout));
}

std::string FindSiblingProgram(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  std::string path = ExecutableDir() + "/" + std::string(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return {};
  return path;
}

bool StartDetachedProcess(const std::string &program, const std::vector<std::string> &args) {
  if (program.empty() || program[0] != '/') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (access(program.c_str(), X_OK) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // Nor any other descriptor the caller had open without close-on-exec (a
  // pipe of the script that runs it).
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  SpawnAttributes attributes(POSIX_SPAWN_SETSID);
  std::vector<char *> argv = ArgumentVector(program, args);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes.attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    SetLastErrorFromErrno(rc);
    return false;
  }
  // The caller gets no handle to the child, so a thread of its own collects the exit status;
  // otherwise the ended child would stay a zombie until this process exits.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

// With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
// Programs started here aren't affected, as SpawnAttributes puts the signals back to their
// defaults.
void FailWritesPastTheFileSizeLimit() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace kx
