// A small engine application for the service's tests: registers for
// notifications in general and for the listening ports given on its command
// line, then prints one line per notification received and, at the end, the
// count. Usage: trap_listener SECONDS [PORT...]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "conduit/conduit.h"

namespace {

std::atomic<int> gCount{0};

SNMPAPI_STATUS CALLBACK OnMessage(HSNMP_SESSION session, HWND, UINT, WPARAM wParam, LPARAM, LPVOID) {
  if (wParam != 0) return SNMPAPI_SUCCESS;
  HSNMP_ENTITY source = 0, destination = 0;
  HSNMP_CONTEXT context = 0;
  HSNMP_PDU pdu = 0;
  if (SnmpRecvMsg(session, &source, &destination, &context, &pdu) != SNMPAPI_SUCCESS) return SNMPAPI_SUCCESS;
  smiINT type = 0, status = 0, index = 0;
  smiINT32 id = 0;
  HSNMP_VBL vbl = 0;
  SnmpGetPduData(pdu, &type, &id, &status, &index, &vbl);
  smiUINT32 port = 0, version = 0;
  SnmpGetPort(destination, &port);
  SnmpGetProtocolVersion(destination, &version);
  smiOCTETS community{};
  SnmpContextToStr(context, &community);
  std::printf("trap type=%d version=%u port=%u community=%.*s\n", type, version, port,
              static_cast<int>(community.len), reinterpret_cast<const char *>(community.ptr));
  std::fflush(stdout);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &community);
  if (vbl != 0) SnmpFreeVbl(vbl);
  SnmpFreeEntity(source);
  SnmpFreeEntity(destination);
  SnmpFreeContext(context);
  SnmpFreePdu(pdu);
  ++gCount;
  return SNMPAPI_SUCCESS;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  int seconds = std::atoi(argv[1]);
  if (SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) != SNMPAPI_SUCCESS) return 3;
  HSNMP_SESSION session = SnmpCreateSession(nullptr, 0, OnMessage, nullptr);
  if (session == 0) return 4;
  if (SnmpRegister(session, 0, 0, 0, nullptr, SNMPAPI_ON) != SNMPAPI_SUCCESS) {
    std::printf("register failed %u\n", SnmpGetLastError(session));
    return 5;
  }
  for (int i = 2; i < argc; ++i) {
    HSNMP_ENTITY entity = SnmpStrToEntity(session, "127.0.0.1");
    SnmpSetPort(entity, static_cast<UINT>(std::atoi(argv[i])));
    if (SnmpRegister(session, 0, entity, 0, nullptr, SNMPAPI_ON) != SNMPAPI_SUCCESS) {
      std::printf("port register failed %u\n", SnmpGetLastError(session));
      return 6;
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  std::printf("count %d\n", gCount.load());
  std::fflush(stdout);
  SnmpClose(session);
  SnmpCleanup();
  return 0;
}
