// A small engine application for the service's tests: registers for
// notifications in general and for the listening ports given on its command
// line, then prints one line per notification received and, at the end, the
// count; each notification line is followed by one "vb" line per binding
// ("vb OID SYNTAX VALUE"). Usage: trap_listener SECONDS [PORT | user:NAME:AUTHPASS:PRIVPASS | unuser:NAME |
// dropuser:NAME]... A user is an SNMPv3 user with SHA authentication and AES privacy.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "conduit/conduit.h"

namespace {

std::atomic<int> gCount{0};

// One binding as "vb .1.3.6.1... SYNTAX VALUE": numbers in decimal, OIDs
// dotted, octet strings as their bytes when printable, else in hex.
void PrintBinding(const smiOID &name, const smiVALUE &value) {
  std::string text = "vb ";
  for (smiUINT32 i = 0; i < name.len; ++i) text += "." + std::to_string(name.ptr[i]);
  text += " " + std::to_string(value.syntax) + " ";
  switch (value.syntax) {
    case SNMP_SYNTAX_INT:
      text += std::to_string(value.value.sNumber);
      break;
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      text += std::to_string(value.value.uNumber);
      break;
    case SNMP_SYNTAX_OID:
      for (smiUINT32 i = 0; i < value.value.oid.len; ++i)
        text += "." + std::to_string(value.value.oid.ptr[i]);
      break;
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR: {
      const smiOCTETS &o = value.value.string;
      bool printable = true;
      for (smiUINT32 i = 0; i < o.len; ++i) printable = printable && o.ptr[i] >= 0x20 && o.ptr[i] < 0x7F;
      char hex[4];
      for (smiUINT32 i = 0; i < o.len; ++i) {
        if (printable) {
          text += static_cast<char>(o.ptr[i]);
        } else {
          std::snprintf(hex, sizeof hex, "%02X", o.ptr[i]);
          text += hex;
        }
      }
      break;
    }
    default:
      break;
  }
  std::printf("%s\n", text.c_str());
}

void PrintBindings(HSNMP_VBL vbl) {
  const smiUINT32 count = SnmpCountVbl(vbl);
  for (smiUINT32 i = 1; i <= count; ++i) {
    smiOID name{};
    smiVALUE value{};
    if (SnmpGetVb(vbl, i, &name, &value) != SNMPAPI_SUCCESS) continue;
    PrintBinding(name, value);
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, &name);
    if (value.syntax == SNMP_SYNTAX_OID) SnmpFreeDescriptor(SNMP_SYNTAX_OID, &value.value.oid);
    if (value.syntax == SNMP_SYNTAX_OCTETS || value.syntax == SNMP_SYNTAX_IPADDR ||
        value.syntax == SNMP_SYNTAX_OPAQUE || value.syntax == SNMP_SYNTAX_NSAPADDR)
      SnmpFreeDescriptor(value.syntax, &value.value.string);
  }
}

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
  if (vbl != 0) PrintBindings(vbl);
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

smiOCTETS Key(const std::string &password) {
  smiOCTETS key{};
  SnmpPasswordToKey(password.c_str(), 3, &key);  // SHA
  return key;
}

// The agent entities of the users registered and their contexts, by user name.
struct RegisteredUser {
  HSNMP_ENTITY agent = 0;
  HSNMP_CONTEXT context = 0;
};
std::map<std::string, RegisteredUser> gUsers;

// Registers an SNMPv3 user: an agent entity (port 161, SNMPv3) with one
// context carrying the user's name, level and keys.
bool RegisterUser(HSNMP_SESSION session, const std::string &spec) {
  size_t a = spec.find(':', 5), b = spec.find(':', a + 1);
  if (a == std::string::npos || b == std::string::npos) return false;
  std::string name = spec.substr(5, a - 5);
  smiOCTETS authKey = Key(spec.substr(a + 1, b - a - 1)), privKey = Key(spec.substr(b + 1));
  SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V3);
  HSNMP_ENTITY agent = SnmpStrToEntity(session, "127.0.0.1");
  SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V1);
  SnmpSetPort(agent, 161);
  smiOCTETS empty{0, nullptr};
  HSNMP_CONTEXT context = SnmpStrToContext(session, &empty);
  smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
  bool ok = SnmpSetContextParameters(context, &empty, &empty, &secName, &empty, 3, 3, 3, 3, 3, &authKey, 3,
                                     &privKey) == SNMPAPI_SUCCESS &&
            SnmpAddContextToEntity(agent, context) == SNMPAPI_SUCCESS &&
            SnmpRegister(session, 0, agent, 0, nullptr, SNMPAPI_ON) == SNMPAPI_SUCCESS;
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &authKey);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &privKey);
  if (ok) gUsers[name] = {agent, context};
  return ok;
}

// Withdraws the user registered under NAME ("unuser:NAME"); "dropuser:NAME"
// takes the context off the entity first, as the notification console does.
bool UnregisterUser(HSNMP_SESSION session, const std::string &spec) {
  const bool drop = spec.rfind("dropuser:", 0) == 0;
  auto found = gUsers.find(spec.substr(spec.find(':') + 1));
  if (found == gUsers.end()) return false;
  if (drop && SnmpRemoveContextFromEntity(found->second.agent, found->second.context) != SNMPAPI_SUCCESS)
    return false;
  const bool ok = SnmpRegister(session, 0, found->second.agent, 0, nullptr, SNMPAPI_OFF) == SNMPAPI_SUCCESS;
  gUsers.erase(found);
  return ok;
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
    if (std::strncmp(argv[i], "unuser:", 7) == 0 || std::strncmp(argv[i], "dropuser:", 9) == 0) {
      if (!UnregisterUser(session, argv[i])) {
        std::printf("user unregister failed %u\n", SnmpGetLastError(session));
        return 8;
      }
      continue;
    }
    if (std::strncmp(argv[i], "user:", 5) == 0) {
      if (!RegisterUser(session, argv[i])) {
        std::printf("user register failed %u\n", SnmpGetLastError(session));
        return 7;
      }
      continue;
    }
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
