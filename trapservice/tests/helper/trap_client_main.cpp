// An engine process for the service tests: registers one session for
// notifications (everything, or one listening port), prints "ready", counts
// what arrives until its standard input closes, then prints the counts.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "conduit/conduit.h"

namespace {

std::atomic<int> gTraps{0}, gInforms{0}, gLost{0}, gBack{0};
HSNMP_SESSION gSession = 0;

SNMPAPI_STATUS CALLBACK OnNotify(HSNMP_SESSION session, HWND, UINT, WPARAM wParam, LPARAM lParam, LPVOID) {
  if (wParam == 30) {
    ++(lParam == 0 ? gLost : gBack);
    return SNMPAPI_SUCCESS;
  }
  if (wParam != 0) return SNMPAPI_SUCCESS;
  HSNMP_ENTITY src, dst;
  HSNMP_CONTEXT ctx;
  HSNMP_PDU pdu;
  while (SnmpRecvMsg(session, &src, &dst, &ctx, &pdu) == SNMPAPI_SUCCESS) {
    smiINT type = 0;
    SnmpGetPduData(pdu, &type, nullptr, nullptr, nullptr, nullptr);
    ++(type == SNMP_PDU_INFORM ? gInforms : gTraps);
    SnmpFreeEntity(src);
    SnmpFreeEntity(dst);
    SnmpFreeContext(ctx);
    SnmpFreePdu(pdu);
  }
  return SNMPAPI_SUCCESS;
}

}  // namespace

// Arguments: "all", or "port" and a port number.
int main(int argc, char **argv) {
  if (argc < 2) return 2;
  if (SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) != SNMPAPI_SUCCESS) return 3;
  gSession = SnmpCreateSession(nullptr, 0, &OnNotify, nullptr);
  if (gSession == 0) return 4;
  if (SnmpRegister(gSession, 0, 0, 0, nullptr, SNMPAPI_ON) != SNMPAPI_SUCCESS) {
    std::printf("register failed %d\n", SnmpGetLastError(gSession));
    return 5;
  }
  if (std::strcmp(argv[1], "port") == 0 && argc > 2) {
    HSNMP_ENTITY entity = SnmpStrToEntity(gSession, "127.0.0.1");
    SnmpSetPort(entity, static_cast<UINT>(std::atoi(argv[2])));
    if (SnmpRegister(gSession, 0, entity, 0, nullptr, SNMPAPI_ON) != SNMPAPI_SUCCESS) {
      std::printf("port register failed %d\n", SnmpGetLastError(gSession));
      return 6;
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);
  char c;
  while (read(0, &c, 1) > 0) {
  }
  std::printf("traps %d informs %d lost %d back %d\n", gTraps.load(), gInforms.load(), gLost.load(),
              gBack.load());
  std::fflush(stdout);
  SnmpClose(gSession);
  SnmpCleanup();
  return 0;
}
