// The hidden compiler process and the wait that serves messages meanwhile.
#include "forgeimport/CompilerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process.h"
#include "platform/sync.h"

extern char **environ;

namespace forge::dialogs {

pid_t SpawnHiddenCompiler(const std::vector<std::string> &arguments, const std::function<void()> &beforeSpawn) {
  if (arguments.empty()) return -1;
  std::vector<char *> argv;
  for (const std::string &word : arguments) argv.push_back(const_cast<char *>(word.c_str()));
  argv.push_back(nullptr);
  // Hidden: no terminal, its own process group, no inherited input.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_init(&attributes);
  // No signal held back either: the caller may hold some while it starts
  // the compiler, and the compiler must still be stoppable.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &none);
  if (beforeSpawn) beforeSpawn();
  pid_t child = -1;
  if (posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return child;
}

int WaitForCompilerServingMessages(pid_t child, const std::function<void(MSG &)> &serve,
                                   const std::function<void()> &ended) {
  MSG msg;
  int exitCode = 0;
  // The compiler's end wakes the wait as an event, as a record does; only
  // where the system cannot watch a child does it look again every 200 ms.
  HANDLE childEnd = kx::CreateProcessEndHandle(child);
  for (;;) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) serve(msg);
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child || done < 0) {
      // A compiler ended by a signal has failed.
      exitCode = done == child && WIFEXITED(status) ? WEXITSTATUS(status) : 0;
      break;
    }
    if (childEnd != nullptr)
      (void)MsgWaitForMultipleObjects(1, &childEnd, FALSE, INFINITE, QS_ALLINPUT);
    else
      (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
  }
  if (childEnd != nullptr) (void)CloseHandle(childEnd);
  if (ended) ended();
  // The compiler delivers each record before it goes on, so every record is
  // queued or served by now.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) serve(msg);
  return exitCode;
}

}  // namespace forge::dialogs
