// Child processes started by absolute path with an argument vector.
//
// Architecture: posix_spawn with an explicit argument vector, never a shell;
// pipes are created close-on-exec so that children inherit only their own
// standard streams. The end of a child is waited for through a pidfd with
// poll(), so a wait has a time-out and never sleeps in steps.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace kx {

struct ProcessOptions {
  bool pipeStdin = false;   // else /dev/null
  bool pipeStdout = false;  // else inherited
  bool pipeStderr = false;  // else inherited
  // Standard error goes into the standard output pipe (with pipeStdout; no
  // separate pipe is made for it), so the reader sees one stream in order.
  bool stderrToStdout = false;
  // The child leads a process group of its own, so that KillGroup reaches it
  // and everything it starts.
  bool newProcessGroup = false;
  // The child keeps its standard streams only: every other descriptor the
  // caller has open, inheritable or not, is closed before the program runs.
  bool closeOtherDescriptors = false;
  // Full environment ("NAME=value"); empty inherits the current one.
  std::vector<std::string> environment;
  // Working folder of the child; empty keeps the current one.
  std::string workingDir;
};

class KX_PLATFORM_API Process {
 public:
  Process() = default;
  // A child still running is killed (SIGKILL) and reaped.
  ~Process();
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;

  // Starts program (an absolute path) with args as argv[1..]. Returns false
  // with the last error set when it cannot be started (program missing or
  // not executable).
  [[nodiscard]] bool Start(const std::string &program, const std::vector<std::string> &args,
                           const ProcessOptions &options = {});

  pid_t Pid() const { return pid_; }
  // Readable once the child has ended (-1 when the system has no pidfd).
  int PidFd() const { return pidfd_; }
  int StdinFd() const { return stdin_; }
  int StdoutFd() const { return stdout_; }
  int StderrFd() const { return stderr_; }
  void CloseStdin();

  // Waits for the child to end; false when it still runs after milliseconds
  // (INFINITE waits without limit).
  bool Wait(DWORD milliseconds);
  bool Running();
  // Exit status once ended: the exit code, or 128 + signal number.
  int ExitCode() const { return exitCode_; }
  // The signal that ended the child, 0 when it exited by itself.
  int TermSignal() const { return termSignal_; }
  bool Kill(int signal);
  // Signals the child's process group (started with newProcessGroup): the
  // child and its descendants. Works after the child itself has ended and
  // been reaped, while a descendant is left in the group.
  bool KillGroup(int signal);

  // Writes input to stdin (then closes it) and collects stdout and stderr
  // until the child ends or milliseconds pass; false on time-out (the child
  // is left running).
  bool Communicate(std::string_view input, std::string *out, std::string *err, DWORD milliseconds);

 private:
  void Reap(int status);
  void CloseFds();

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int stderr_ = -1;
  int exitCode_ = -1;
  int termSignal_ = 0;
  bool ended_ = false;
  bool ownGroup_ = false;
};

// A kernel-object handle (see platform/sync.h) that becomes signalled when
// the child pid ends, and stays so: the waits of sync.h and
// MsgWaitForMultipleObjects see the end as an event, together with other
// handles and the thread's message queue. The child is not reaped, so the
// caller's waitpid still reads its status. Null with the last error set when
// the system cannot watch the child (no pidfd, no such child). Closed with
// CloseHandle.
[[nodiscard]] KX_PLATFORM_API HANDLE CreateProcessEndHandle(pid_t pid);

// Starts program (an absolute path) with args as a process of its own that
// outlives the caller (a viewer, a browser): standard input, output and
// error on /dev/null and no other descriptor of the caller's (a script
// reading the caller's output is not kept waiting for the program), a
// session of its own, and reaped in the background so no zombie is left.
// False with the last error set when it cannot be started.
[[nodiscard]] KX_PLATFORM_API bool StartDetachedProcess(const std::string &program,
                                                        const std::vector<std::string> &args);

// The path of a program in the running program's folder, or an empty string
// when there is no executable file of that name.
KX_PLATFORM_API std::string FindSiblingProgram(std::string_view name);

// A write past the file-size limit (ulimit -f) fails with EFBIG, which the
// program reports as a failed save, instead of raising SIGXFSZ, which ends
// the program without a word and leaves its temporary file behind. Called
// once at the start of a program.
KX_PLATFORM_API void FailWritesPastTheFileSizeLimit();

}  // namespace kx
