// An engine process for the service tests: registers one session for
// notifications (everything, or one listening port), prints "ready", counts
// what arrives until its standard input closes, then prints the counts (and
// prints them also for each line it reads before that).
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
    HSNMP_VBL vbl = 0;
    SnmpGetPduData(pdu, &type, nullptr, nullptr, nullptr, &vbl);
    ++(type == SNMP_PDU_INFORM ? gInforms : gTraps);
    // The received list is numbered in the session apart from its PDU.
    if (vbl != 0) SnmpFreeVbl(vbl);
    SnmpFreeEntity(src);
    SnmpFreeEntity(dst);
    SnmpFreeContext(ctx);
    SnmpFreePdu(pdu);
  }
  return SNMPAPI_SUCCESS;
}

// Monitor data that the service relays for its own engine: whole messages
// counted, and how many of them came with their community; and entries
// without the message's octets (the session's own receipt of a forwarded
// notification, which a hook that takes the service's data must not get).
std::atomic<int> gMonitored{0}, gWithCommunity{0}, gBare{0};
KXSNMP_MONITOR_GET_DATA gGetData = nullptr;

SNMPAPI_STATUS CALLBACK OnMonitor(HSNMP_MONITOR hook, DWORD_PTR, UINT, WPARAM, LPARAM, LPVOID) {
  smiUINT32 u[32] = {};
  smiINT32 ports[2] = {};
  smiOCTETS o[17] = {};
  smiBYTE flags[2] = {};
  smiOID enterprise{};
  if (gGetData(hook, &u[0], &o[0], &o[1], &o[2], &u[1], &u[2], &o[3], &u[3], &u[4], &u[5], &u[6], &o[4],
               &ports[0], &o[5], &ports[1], &u[7], &u[8], &u[9], &u[10], &u[11], &u[12], &o[6], &o[7], &o[8],
               &o[9], &o[10], &u[13], &o[11], &o[12], &u[14], &o[13], &o[14], &flags[0], &flags[1], &u[15],
               &u[16], &u[17], &u[18], &u[19], &u[20], &u[21], &u[22], &u[23], &enterprise, &o[15], &u[24],
               &u[25], &o[16]) == SNMPAPI_SUCCESS) {
    if (o[0].len != 0) {
      ++gMonitored;
      if (o[3].len != 0) ++gWithCommunity;
    } else {
      ++gBare;
    }
  }
  for (smiOCTETS &each : o) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&each));
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&enterprise));
  return SNMPAPI_SUCCESS;
}

// Watches the session and asks the service for its monitor data.
bool StartMonitor(HSNMP_MONITOR *hook, KXSNMP_MONITOR_DESTROY *destroy) {
  LPVOID p[10] = {};
  if (KxSnmpMonitor(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9]) != SNMPAPI_SUCCESS)
    return false;
  auto create = reinterpret_cast<KXSNMP_MONITOR_CREATE>(p[0]);
  auto add = reinterpret_cast<KXSNMP_MONITOR_SESSION>(p[2]);
  auto pause = reinterpret_cast<KXSNMP_MONITOR_PAUSE>(p[4]);
  *destroy = reinterpret_cast<KXSNMP_MONITOR_DESTROY>(p[1]);
  gGetData = reinterpret_cast<KXSNMP_MONITOR_GET_DATA>(p[5]);
  *hook = create(KXSNMP_MONITOR_CALLBACK, reinterpret_cast<DWORD_PTR>(&OnMonitor), 1178, 0);
  return *hook != nullptr && pause(*hook, 0) == SNMPAPI_SUCCESS && add(*hook, gSession) == SNMPAPI_SUCCESS;
}

}  // namespace

// Arguments: "all", or "port" and a port number; a last argument "monitor"
// also turns the service's monitor data on and counts it.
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
  bool monitor = std::strcmp(argv[argc - 1], "monitor") == 0;
  HSNMP_MONITOR hook = nullptr;
  KXSNMP_MONITOR_DESTROY destroy = nullptr;
  if (monitor && !StartMonitor(&hook, &destroy)) {
    std::printf("monitor failed %d\n", SnmpGetLastError(0));
    return 7;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  // Each line read prints the counts so far; the end of the input prints
  // them a last time.
  auto printCounts = [monitor] {
    std::printf("traps %d informs %d lost %d back %d", gTraps.load(), gInforms.load(), gLost.load(),
                gBack.load());
    if (monitor)
      std::printf(" monitor %d community %d bare %d", gMonitored.load(), gWithCommunity.load(), gBare.load());
    std::printf("\n");
    std::fflush(stdout);
  };
  char c;
  while (read(0, &c, 1) > 0) {
    if (c == '\n') printCounts();
  }
  printCounts();
  if (hook != nullptr) destroy(hook);
  SnmpClose(gSession);
  SnmpCleanup();
  return 0;
}
