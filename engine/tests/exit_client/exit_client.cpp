// A client program bound to libconduit.so as any application is: it does
// one piece of work with the engine (named by its first argument) and then
// returns from main without SnmpCleanup and without closing anything. The
// exit tests run it and expect a clean end: exit code 0, nothing reported
// by the sanitizers. Other exit codes say which step of the work failed.
//
//   engine_exit_client udp|tcp|v3 PORT       walk or query snmpd
//   engine_exit_client tls|dtls PORT CERTDIR  secure connection to a test server
//   engine_exit_client tls-at-once|dtls-at-once PORT CERTDIR  ending during the handshake
//   engine_exit_client tls-refused PORT CERTDIR
//   engine_exit_client listen PORT            a listening entity that receives a request
//   engine_exit_client register               a general trap registration
//   engine_exit_client monitor PORT           a monitor hook that records a request
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../api/manager.h"
#include "conduit/conduit.h"

// The application's session, open when main returns: reachable from here
// (external, so that its store is kept), not a leak.
nettest::Manager *gManager = nullptr;

namespace {

using nettest::Manager;
using nettest::Notice;

constexpr int kWorkFailed = 3;

uint16_t PortArg(char **argv, int index) {
  return static_cast<uint16_t>(std::strtoul(argv[index], nullptr, 10));
}

// Walks the system group with GetNext; true when at least one answer came.
bool Walk(Manager &m, HSNMP_ENTITY self, HSNMP_ENTITY agent, HSNMP_CONTEXT ctx) {
  std::vector<smiUINT32> name = nettest::kSystem;
  int answers = 0;
  for (int step = 0; step < 20; ++step) {
    nettest::Answer a = m.Request(self, agent, ctx, SNMP_PDU_GETNEXT, {name});
    if (!a.ok || a.bindings.empty()) break;
    ++answers;
    const std::string &text = a.bindings[0].name;
    if (text.rfind(".1.3.6.1.2.1.1.", 0) != 0) break;
    name.clear();
    for (size_t at = 1; at < text.size();) {
      size_t dot = text.find('.', at);
      name.push_back(static_cast<smiUINT32>(std::stoul(text.substr(at, dot - at))));
      at = dot == std::string::npos ? text.size() : dot + 1;
    }
  }
  return answers > 0;
}

HSNMP_CONTEXT UserContext(Manager &m, const char *user, smiUINT32 auth, const char *authPassword,
                          smiUINT32 priv, const char *privPassword) {
  smiOCTETS authKey{}, privKey{};
  if (SnmpPasswordToKey(authPassword, auth, &authKey) != SNMPAPI_SUCCESS ||
      SnmpPasswordToKey(privPassword, auth, &privKey) != SNMPAPI_SUCCESS)
    return 0;
  smiOCTETS empty{0, nullptr};
  std::string name = user;
  smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
  HSNMP_CONTEXT ctx = SnmpStrToContext(m.Session(), &empty);
  if (SnmpSetContextParameters(ctx, &empty, &empty, &secName, &empty, 3, 3, 3, 3, auth, &authKey, priv,
                               &privKey) != SNMPAPI_SUCCESS)
    ctx = 0;
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&authKey));
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&privKey));
  return ctx;
}

// What the secure case waits for before the program ends: the server's
// certificate details (the handshake done), the refusal of the connection,
// or nothing (the program ends while the handshake is under way).
enum class Await { kHandshake, kRefusal, kNothing };

// A Get under the transport security model over TLS (domain 3) or DTLS (4).
int Secure(Manager &m, smiUINT32 domain, uint16_t port, const std::string &certs, Await await) {
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 3);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", port, 3, domain);
  std::string certificate = certs + "/client.crt", key = certs + "/client.key", ca = certs + "/ca.crt";
  if (KxSnmpSetTlsData(agent, static_cast<smiINT32>(domain), certificate.c_str(), nullptr, 1, key.c_str(), 1,
                       ca.c_str(), 1, nullptr) != SNMPAPI_SUCCESS)
    return kWorkFailed;
  smiOCTETS empty{0, nullptr};
  std::string name = "client";
  smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
  HSNMP_CONTEXT ctx = SnmpStrToContext(m.Session(), &empty);
  if (SnmpSetContextParameters(ctx, &empty, &empty, &secName, &empty, 4, 3, 3, 3, 1, &empty, 1, &empty) !=
      SNMPAPI_SUCCESS)
    return kWorkFailed;
  if (m.Send(self, agent, ctx, SNMP_PDU_GET, {nettest::kSysDescr}) != SNMPAPI_SUCCESS) return kWorkFailed + 1;
  if (await == Await::kNothing) return 0;
  if (await == Await::kRefusal) {
    WPARAM w = 0;
    LPARAM l = 0;
    (void)m.WaitNotice(&w, &l, 3000);  // the refusal, or nothing
    return 0;
  }
  // The handshake stores the server's certificate details.
  char texts[5][256] = {};
  for (int i = 0; i < 200; ++i) {
    smiUINT32 lengths[5] = {256, 256, 256, 256, 256};
    if (KxSnmpGetTlsPeerCertInfo("127.0.0.1", port, texts[0], &lengths[0], texts[1], &lengths[1], texts[2],
                                 &lengths[2], texts[3], &lengths[3], texts[4],
                                 &lengths[4]) == SNMPAPI_SUCCESS)
      return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return kWorkFailed + 2;
}

SNMPAPI_STATUS CALLBACK OnMonitor(HSNMP_MONITOR, DWORD_PTR, UINT, WPARAM, LPARAM, LPVOID) {
  return SNMPAPI_SUCCESS;
}

int Monitor(Manager &m, uint16_t port) {
  LPVOID calls[10] = {};
  if (KxSnmpMonitor(&calls[0], &calls[1], &calls[2], &calls[3], &calls[4], &calls[5], &calls[6], &calls[7],
                    &calls[8], &calls[9]) != SNMPAPI_SUCCESS)
    return kWorkFailed;
  auto create = reinterpret_cast<KXSNMP_MONITOR_CREATE>(calls[0]);
  auto addSession = reinterpret_cast<KXSNMP_MONITOR_SESSION>(calls[2]);
  auto pause = reinterpret_cast<KXSNMP_MONITOR_PAUSE>(calls[4]);
  HSNMP_MONITOR hook = create(KXSNMP_MONITOR_CALLBACK, reinterpret_cast<DWORD_PTR>(&OnMonitor), 1, 0);
  if (hook == nullptr || addSession(hook, m.Session()) != SNMPAPI_SUCCESS ||
      pause(hook, 0) != SNMPAPI_SUCCESS)
    return kWorkFailed + 1;
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY silent = m.Entity("127.0.0.1", port, 2);
  HSNMP_CONTEXT ctx = m.Community("public");
  return m.Send(self, silent, ctx, SNMP_PDU_GET, {nettest::kSysDescr}) == SNMPAPI_SUCCESS ? 0
                                                                                          : kWorkFailed + 2;
}

int Run(int argc, char **argv) {
  std::string what = argc > 1 ? argv[1] : "";
  // An application whose own exit handlers take a while (registered first,
  // they run last): the engine's threads go on with the handshake meanwhile,
  // after the handlers that libraries registered later have run.
  if (what.find("at-once") != std::string::npos)
    std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
  if (SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) != SNMPAPI_SUCCESS) return 2;
  // Never freed: the program ends with the session and its objects open.
  gManager = new Manager(what == "listen" ? Notice::kThread : Notice::kCallback);
  Manager *m = gManager;
  if ((what == "udp" || what == "tcp") && argc > 2) {
    HSNMP_ENTITY self = m->Entity("127.0.0.1", 0, 2);
    HSNMP_ENTITY agent = m->Entity("127.0.0.1", PortArg(argv, 2), 2, what == "tcp" ? 2 : 1);
    return Walk(*m, self, agent, m->Community("public")) ? 0 : kWorkFailed;
  }
  if (what == "v3" && argc > 2) {
    HSNMP_ENTITY self = m->Entity("127.0.0.1", 0, 3);
    HSNMP_ENTITY agent = m->Entity("127.0.0.1", PortArg(argv, 2), 3);
    HSNMP_CONTEXT ctx = UserContext(*m, "shauser", 3, "shapassword1", 3, "aespassword1");
    if (ctx == 0) return kWorkFailed;
    // The first request discovers the agent's engine; the second is answered.
    (void)m->Request(self, agent, ctx, SNMP_PDU_GET, {nettest::kSysDescr});
    return m->Request(self, agent, ctx, SNMP_PDU_GET, {nettest::kSysDescr}).ok ? 0 : kWorkFailed + 1;
  }
  if ((what == "tls" || what == "dtls" || what == "tls-refused" || what == "tls-at-once" ||
       what == "dtls-at-once") &&
      argc > 3) {
    Await await = what == "tls-refused"                             ? Await::kRefusal
                  : what == "tls-at-once" || what == "dtls-at-once" ? Await::kNothing
                                                                    : Await::kHandshake;
    return Secure(*m, what.rfind("dtls", 0) == 0 ? 4 : 3, PortArg(argv, 2), argv[3], await);
  }
  if (what == "listen" && argc > 2) {
    HSNMP_ENTITY listener = m->Entity("127.0.0.1", PortArg(argv, 2), 2);
    m->listener = listener;
    if (SnmpListen(listener, SNMPAPI_ON) != SNMPAPI_SUCCESS) return kWorkFailed;
    HSNMP_ENTITY self = m->Entity("127.0.0.1", 0, 2);
    if (m->Send(self, listener, m->Community("public"), SNMP_PDU_GET, {nettest::kSysDescr}) !=
        SNMPAPI_SUCCESS)
      return kWorkFailed + 1;
    WPARAM w = 0;
    LPARAM l = 0;
    return m->WaitNotice(&w, &l, 5000) && w == 0 ? 0 : kWorkFailed + 2;
  }
  if (what == "register")
    return SnmpRegister(m->Session(), 0, 0, 0, nullptr, SNMPAPI_ON) == SNMPAPI_SUCCESS ? 0 : kWorkFailed;
  if (what == "monitor" && argc > 2) return Monitor(*m, PortArg(argv, 2));
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  return Run(argc, argv);
}
