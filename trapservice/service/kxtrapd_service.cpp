// The trap service object: the trap server and the pool, created, started and
// stopped in order.
#include "service/kxtrapd_service.h"

#include <cstdio>

namespace beacon {

CKxTrapdService::~CKxTrapdService() {
  OnStop();
}

void CKxTrapdService::ShowUsage() {
  std::fprintf(stderr,
               "%s\n\nBeacon i \tInstallService.\r\nBeacon u \tUninstall service.\r\nBeacon c \tRun from "
               "command line (x to exit).\r\n",
               kServiceName);
}

void CKxTrapdService::OnThreadMessage(WPARAM, LPARAM) {}

void CKxTrapdService::DiscardThreadMessage(WPARAM, LPARAM) {}

BOOL CKxTrapdService::OnInit(int, char **) {
  return TRUE;
}

BOOL CKxTrapdService::OnStart() {
  return TRUE;
}

void CKxTrapdService::OnStop() {}

}  // namespace beacon
