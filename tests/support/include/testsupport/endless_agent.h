// An agent on loopback that never runs out of objects, played by an engine
// session of the test's own process: for walks that would go on for ever.
// The includer links the engine (conduit).
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "conduit/conduit.h"
#include "testsupport/peers.h"

namespace kxtest {

// An agent that always has a next object: the successor of a name is the
// name with ".1" added, and past 20 arcs the name with its last arc one
// higher, so a walk of any subtree stays inside it and never ends by itself.
// While silent it answers nothing, and notes the port each request came from.
class EndlessAgent {
 public:
  EndlessAgent() {
    (void)SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    session_ = SnmpCreateSessionEx(0, 0, 0, &EndlessAgent::Callback, this);
    port_ = kxtest::FreeLoopbackPort();
    entity_ = SnmpStrToEntity(session_, "127.0.0.1");
    SnmpSetPort(entity_, static_cast<UINT>(port_));
    listening_ = SnmpListen(entity_, SNMPAPI_ON) == SNMPAPI_SUCCESS;
  }
  ~EndlessAgent() {
    SnmpListen(entity_, SNMPAPI_OFF);
    SnmpClose(session_);
    SnmpCleanup();
  }
  [[nodiscard]] bool Listening() const { return listening_; }
  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] int Answered() const { return answered_; }
  [[nodiscard]] int Requests() const { return requests_; }
  [[nodiscard]] int LastRequesterPort() const { return requesterPort_; }
  std::atomic<bool> silent{false};
  // The error status and index every answer carries (0: none).
  std::atomic<int> errorStatus{0}, errorIndex{0};
  // An answer of the test's own, set before the first request: called with
  // the request's number (from 1) and the answer's empty list; when it
  // fills the list and returns true, that list is the answer.
  std::function<bool(int request, HSNMP_VBL out)> answer;

 private:
  static SNMPAPI_STATUS CALLBACK Callback(HSNMP_SESSION, HWND, UINT, WPARAM w, LPARAM, LPVOID self) {
    if (w == 0) static_cast<EndlessAgent *>(self)->Serve();
    return SNMPAPI_SUCCESS;
  }

  void Serve() {
    std::lock_guard<std::mutex> g(lock_);
    HSNMP_ENTITY src = 0, dst = 0;
    HSNMP_CONTEXT ctx = 0;
    HSNMP_PDU pdu = 0;
    if (SnmpRecvMsg(session_, &src, &dst, &ctx, &pdu) != SNMPAPI_SUCCESS) return;
    smiINT type = 0, maxRepetitions = 0;
    smiINT32 id = 0;
    HSNMP_VBL in = 0;
    SnmpGetPduData(pdu, &type, &id, nullptr, &maxRepetitions, &in);
    smiUINT32 port = 0;
    if (SnmpGetPort(src, &port) == SNMPAPI_SUCCESS) requesterPort_ = static_cast<int>(port);
    ++requests_;
    smiOID first{0, nullptr};
    smiVALUE ignored{};
    if (!silent && SnmpGetVb(in, 1, &first, &ignored) == SNMPAPI_SUCCESS) {
      std::vector<smiUINT32> name(first.ptr, first.ptr + first.len);
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&first));
      HSNMP_VBL out = SnmpCreateVbl(session_, nullptr, nullptr);
      const bool own = answer && answer(requests_, out);
      const int count = own ? 0 : type == SNMP_PDU_GETBULK ? std::clamp(maxRepetitions, 1, 20) : 1;
      for (int i = 0; i < count; ++i) {
        if (name.size() < 20)
          name.push_back(1);
        else
          ++name.back();
        smiOID oid{static_cast<smiUINT32>(name.size()), name.data()};
        smiVALUE value{};
        value.syntax = SNMP_SYNTAX_INT;
        value.value.sNumber = ++answered_;
        SnmpSetVb(out, 0, &oid, &value);
      }
      HSNMP_PDU response = SnmpCreatePdu(session_, SNMP_PDU_RESPONSE, id, errorStatus, errorIndex, out);
      SnmpSendMsg(session_, dst, src, ctx, response);
      SnmpFreePdu(response);
      SnmpFreeVbl(out);
    }
    if (in) SnmpFreeVbl(in);
    SnmpFreePdu(pdu);
    SnmpFreeContext(ctx);
    SnmpFreeEntity(src);
  }

  HSNMP_SESSION session_ = 0;
  HSNMP_ENTITY entity_ = 0;
  int port_ = 0;
  bool listening_ = false;
  std::mutex lock_;
  std::atomic<int> answered_{0};
  std::atomic<int> requesterPort_{0};
  std::atomic<int> requests_{0};
};

// An answer of the system group's objects in the order given (each an
// INTEGER of 100 + its number), for an EndlessAgent's answer.
inline void SystemObjects(HSNMP_VBL out, const std::vector<smiUINT32> &objects) {
  for (const smiUINT32 object : objects) {
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, object, 0};
    smiOID oid{9, arcs};
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_INT;
    value.value.sNumber = static_cast<smiINT32>(100 + object);
    SnmpSetVb(out, 0, &oid, &value);
  }
}

// The agent's clean-up stops the process's engine: a test whose neighbours
// find it started holds one of these, declared before the agent, which
// starts it again once the agent is gone.
struct EngineStartedAgain {
  EngineStartedAgain() = default;
  EngineStartedAgain(const EngineStartedAgain &) = delete;
  EngineStartedAgain &operator=(const EngineStartedAgain &) = delete;
  ~EngineStartedAgain() { (void)SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr); }
};

}  // namespace kxtest
