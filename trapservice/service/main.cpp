// Beacon, the trap service: program entry.
#include <pthread.h>
#include <signal.h>

#include <string>
#include <thread>
#include <vector>

#include "service/kxtrapd_service.h"

namespace {

// Stop requests arrive as signals; one thread takes them and asks the
// service loop to end, so nothing runs inside a signal handler.
void StartSignalThread(beacon::CKxTrapdService &service) {
  std::thread([&service] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) == 0) service.RequestStop();
    }
  }).detach();
}

}  // namespace

int main(int argc, char **argv) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signal(SIGPIPE, SIG_IGN);

  static beacon::CKxTrapdService service;
  service.Configure(beacon::kServiceName, beacon::kServiceDescription);
  StartSignalThread(service);
  if (service.ProcessCommandLine(argc, argv) != 0) return 0;
  if (service.RunDispatcher()) return 0;
  char usage[] = "?";
  char *usageArgs[] = {argv[0], usage, nullptr};
  (void)service.ProcessCommandLine(2, usageArgs);
  return -1;
}
