// Mimic, the agent simulator: start-up, the main wait loop and shutdown.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NetThread.h"
#include "SimulatorConfig.h"
#include "Statistics.h"
#include "conduit/conduit.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "platform/whole_write.h"

#ifndef MIMIC_VERSION
#define MIMIC_VERSION "Not available"
#endif

namespace {

// The own and the parent's process identifiers; the parent counts as gone
// when this process has been handed to another parent. A parent of
// identifier 1 (a container's first process) is a parent like any other;
// only 0, a parent outside this process's namespace, cannot be watched.
struct ProcessInfo {
  pid_t self = 0;
  pid_t parent = 0;
  bool parentKnown = false;
};

void ReadProcessInfo(ProcessInfo &info) {
  info.parent = getppid();
  info.parentKnown = info.parent > 0;
}

bool IsProcessRunning(const ProcessInfo &info) {
  return info.parentKnown && getppid() == info.parent;
}

void PrintVersionBanner() {
  printf("\nMimic SNMP agent simulator");
  printf("\nVersion %s", MIMIC_VERSION);
  printf("\nKorinex SNMP management suite\n");
  fflush(stdout);
}

// Reads standard input one character at a time until it sees "x".
DWORD ConsoleKeyThread(void *event) {
  for (;;) {
    int c = getchar();
    if (c == 'x') {
      SetEvent(static_cast<HANDLE>(event));
      return 0;
    }
    Sleep(100);
  }
}

// Starts the agent: the network thread, then a wait for its initialisation.
bool StartAgentService(CNetThread &net) {
  if (SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) != SNMPAPI_SUCCESS) return false;
  if (!net.Start()) return false;
  for (int i = 0; i < 1000; ++i) {
    Sleep(100);
    if (net.InitFinished()) break;
  }
  return net.AnyListening() && net.SessionsOpen();
}

// Overwrites the communities and keys given on the command line, once read,
// so that other users do not see them in the process list.
void HideSecretArguments(int argc, char **argv) {
  static const char *const kSecretSwitches[] = {"-CR1", "-CW1", "-CR2c", "-CW2c", "-UA", "-UP"};
  for (int i = 1; i < argc; ++i) {
    char *arg = argv[i];
    if (arg == nullptr) continue;
    for (const char *secret : kSecretSwitches) {
      const size_t keep = std::strlen(secret);
      if (std::strncmp(arg, secret, keep) != 0) continue;
      for (char *c = arg + keep; *c != '\0'; ++c) *c = '*';
      break;
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  // The command line is read from a copy, and the secrets in the process's
  // own argument memory are overwritten before anything else runs.
  std::vector<std::string> kept(argv, argv + argc);
  std::vector<const char *> arguments;
  for (const std::string &arg : kept) arguments.push_back(arg.c_str());
  arguments.push_back(nullptr);
  HideSecretArguments(argc, argv);
  signal(SIGPIPE, SIG_IGN);
  // The console output goes on after a signal cuts a write (a reader such as
  // the manager's window behind on the pipe), line by line on a terminal.
  if (FILE *whole = kx::OpenWholeWriteStream(STDOUT_FILENO)) {
    stdout = whole;
    setvbuf(stdout, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
  }
  (void)SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  const int64_t timeZoneOffset = LocalTimeZoneOffset();
  auto config = std::make_unique<SimulatorConfig>();
  auto net = std::make_unique<CNetThread>(*config, timeZoneOffset);
  ProcessInfo process;
  process.self = getpid();
  // Taken before the (possibly slow) start, so that a parent ending meanwhile is noticed.
  ReadProcessInfo(process);
  ComputeEngineIdTexts(*config);
  PrintVersionBanner();

  int exitCode = 1;
  const bool parsed = ParseSimulatorCommandLine(*config, argc, arguments.data());
  if (parsed) {
    ComputeEngineIdTexts(*config);
    exitCode = 102;
    if (StartAgentService(*net)) {
      printf("Press 'x' to exit.\n");
      fflush(stdout);
      HANDLE done = CreateEvent(nullptr, TRUE, FALSE, "DoneEvent");
      HANDLE keys = CreateThread(nullptr, 0, &ConsoleKeyThread, done, 0, nullptr);
      if (keys) CloseHandle(keys);
      MSG msg;
      for (;;) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
          DispatchMessage(&msg);
          continue;
        }
        if (WaitForSingleObject(done, 50) == WAIT_OBJECT_0) {
          printf("\n\nTerminated by user.");
          ResetEvent(done);
          exitCode = 0;
          break;
        }
        if (config->watchParent && !IsProcessRunning(process)) {
          printf("\n\nParent process is terminated.");
          exitCode = 2;
          break;
        }
      }
    }
  }
  // A network thread that does not end still uses the objects below: the
  // process then ends without freeing them, which ends that thread too.
  if (net->Stop()) {
    net.reset();
    config.reset();
    SnmpCleanup();
  }
  if (exitCode > 100) printf("\nTerminating. Exit code: %d.\n", exitCode);
  fflush(stdout);
  // The key thread may still wait in a read of standard input.
  _exit(exitCode);
}
