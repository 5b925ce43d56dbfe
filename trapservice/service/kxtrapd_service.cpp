// The trap service object: the trap server and the pool, created, started and
// stopped in order.
#include "service/kxtrapd_service.h"

#include <cstdio>
#include <memory>

#include "platform/messages.h"
#include "platform/thread.h"
#include "server/snmp_trap_server.h"

namespace beacon {

namespace {

std::unique_ptr<CSnmpTrapServer> gTrapServer;
std::unique_ptr<CSnmpTrapCompactor> gPool;

}  // namespace

CKxTrapdService::~CKxTrapdService() {
  OnStop();
}

void CKxTrapdService::ShowUsage() {
  std::fprintf(
      stderr,
      "%s\n\nBeacon i \tInstallService.\r\nBeacon u \tUninstall service.\r\nBeacon c \tRun from command "
      "line (x to exit).\r\n",
      kServiceName);
}

void CKxTrapdService::OnThreadMessage(WPARAM wParam, LPARAM lParam) {
  if (gTrapServer)
    gTrapServer->OnPortRegistration(wParam, lParam);
  else
    CSnmpTrapServer::DiscardPortRegistration(wParam);
}

void CKxTrapdService::DiscardThreadMessage(WPARAM wParam, LPARAM) {
  CSnmpTrapServer::DiscardPortRegistration(wParam);
}

BOOL CKxTrapdService::OnInit(int, char **) {
  gTrapServer = std::make_unique<CSnmpTrapServer>();
  gTrapServer->SetServiceThread(GetCurrentThreadId());
  // A service that no client can find any more (another one published its
  // port, or the folder of the publication was removed) ends when its last
  // client has gone, instead of running on unseen.
  gTrapServer->SetUnreachableHandler([this] {
    std::fprintf(stderr, "%s: the published port is no longer this service's; ending.\n", kServiceName);
    RequestStop();
  });
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before any client can post
  return TRUE;
}

BOOL CKxTrapdService::OnStart() {
  gPool = std::make_unique<CSnmpTrapCompactor>();
  SetCompactor(gPool.get());
  if (!gTrapServer || !gTrapServer->Init()) {
    std::fprintf(stderr, "%s: the trap server could not be started.\n", kServiceName);
    OnStop();
    return FALSE;
  }
  return TRUE;
}

void CKxTrapdService::OnStop() {
  if (gTrapServer) {
    gTrapServer->Stop();
    gTrapServer.reset();
  }
  SetCompactor(nullptr);
  gPool.reset();
}

}  // namespace beacon
