#include "engine_walker.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <sstream>

#include "platform/messages.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace korinex::bench {

namespace {

// The message the session posts for an answer.
constexpr UINT kAnswerMessage = 0x401;

std::vector<smiUINT32> ParseOid(const std::string &text) {
  std::vector<smiUINT32> oid;
  std::istringstream in(text);
  std::string arc;
  while (std::getline(in, arc, '.'))
    if (!arc.empty()) oid.push_back(static_cast<smiUINT32>(std::stoul(arc)));
  return oid;
}

bool IsUnder(const std::vector<smiUINT32> &oid, const std::vector<smiUINT32> &root) {
  return oid.size() > root.size() && std::equal(root.begin(), root.end(), oid.begin());
}

void FreeValue(smiVALUE &value) {
  if (value.syntax == SNMP_SYNTAX_OID || value.syntax == SNMP_SYNTAX_OCTETS ||
      value.syntax == SNMP_SYNTAX_IPADDR || value.syntax == SNMP_SYNTAX_OPAQUE)
    SnmpFreeDescriptor(value.syntax, reinterpret_cast<smiLPOPAQUE>(&value.value.string));
}

// The key a password makes for the algorithm (3: SHA-1); empty on failure.
std::vector<uint8_t> PasswordKey(const std::string &password) {
  smiOCTETS key{};
  if (SnmpPasswordToKey(password.c_str(), 3, &key) != SNMPAPI_SUCCESS) return {};
  std::vector<uint8_t> bytes(key.ptr, key.ptr + key.len);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&key));
  return bytes;
}

}  // namespace

EngineWalker::EngineWalker(uint16_t port, const V3User *user, WalkNotify notify)
    : threadMessages_(notify == WalkNotify::kThreadMessage) {
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  // The agent is on 127.0.0.1: an IPv4 endpoint is all the session needs.
  if (threadMessages_) {
    // The thread's queue exists before the first post to it.
    MSG none;
    (void)PeekMessage(&none, nullptr, 0, 0, PM_NOREMOVE);
    session_ = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_IPV4, GetCurrentThreadId(), kAnswerMessage);
  } else {
    session_ = SnmpCreateSessionEx(SNMPAPI_OPEN_IPV4, 0, kAnswerMessage, &EngineWalker::Callback, this);
  }
  self_ = SnmpStrToEntity(session_, "127.0.0.1");
  agent_ = SnmpStrToEntity(session_, "127.0.0.1");
  SnmpSetPort(agent_, port);
  SnmpSetTimeout(agent_, 200);
  SnmpSetRetry(agent_, 1);
  if (user == nullptr) {
    SnmpSetTranslateModeEx(agent_, SNMPAPI_UNTRANSLATED_V2);
    std::string community = "public";
    smiOCTETS o{static_cast<smiUINT32>(community.size()), reinterpret_cast<smiLPBYTE>(community.data())};
    context_ = SnmpStrToContext(session_, &o);
    return;
  }
  v3_ = true;
  SnmpSetTranslateModeEx(agent_, SNMPAPI_UNTRANSLATED_V3);
  smiOCTETS none{0, nullptr};
  context_ = SnmpStrToContext(session_, &none);
  userName_ = user->name;
  authKey_ = PasswordKey(user->authPassword);
  privKey_ = PasswordKey(user->privPassword);
}

bool EngineWalker::SetUser(const std::vector<uint8_t> &engineId) {
  if (authKey_.empty() || privKey_.empty()) return false;
  std::vector<uint8_t> id = engineId, auth = authKey_, priv = privKey_;
  std::string name = userName_;
  smiOCTETS empty{0, nullptr};
  smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
  smiOCTETS secEngine{static_cast<smiUINT32>(id.size()), id.empty() ? nullptr : id.data()};
  smiOCTETS authKey{static_cast<smiUINT32>(auth.size()), auth.data()};
  smiOCTETS privKey{static_cast<smiUINT32>(priv.size()), priv.data()};
  // Security model 3 (USM), authPriv, SHA-1 authentication, AES-128 privacy.
  return SnmpSetContextParameters(context_, &empty, &secEngine, &secName, &secEngine, 3, 3, 3, 3, 3, &authKey,
                                  3, &privKey) == SNMPAPI_SUCCESS;
}

bool EngineWalker::Discover() {
  if (!v3_ || !SetUser({})) return false;
  arrived_.store(0, std::memory_order_relaxed);
  driven_ = false;
  HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
  std::vector<smiUINT32> arcs = ParseOid("1.3.6.1.2.1.1.1.0");
  smiOID name{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  SnmpSetVb(vbl, 0, &name, &null);
  HSNMP_PDU pdu = SnmpCreatePdu(session_, SNMP_PDU_GET, 0, 0, 0, vbl);
  const bool sent = SnmpSendMsg(session_, self_, agent_, context_, pdu) == SNMPAPI_SUCCESS;
  SnmpFreePdu(pdu);
  SnmpFreeVbl(vbl);
  if (!sent || !WaitAnswer(std::chrono::seconds(5))) return false;
  HSNMP_ENTITY src, dst;
  HSNMP_CONTEXT ctx;
  HSNMP_PDU answer;
  if (SnmpRecvMsg(session_, &src, &dst, &ctx, &answer) != SNMPAPI_SUCCESS) return false;
  std::vector<uint8_t> engineId;
  smiOCTETS id{};
  if (SnmpGetContextParameters(ctx, nullptr, nullptr, nullptr, &id, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS) {
    engineId.assign(id.ptr, id.ptr + id.len);
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&id));
  }
  SnmpFreePdu(answer);
  SnmpFreeContext(ctx);
  SnmpFreeEntity(src);
  SnmpFreeEntity(dst);
  return !engineId.empty() && SetUser(engineId);
}

EngineWalker::~EngineWalker() {
  SnmpFreeContext(context_);
  SnmpFreeEntity(self_);
  SnmpFreeEntity(agent_);
  SnmpClose(session_);
  SnmpCleanup();
}

SNMPAPI_STATUS CALLBACK EngineWalker::Callback(HSNMP_SESSION, HWND, UINT, WPARAM wParam, LPARAM,
                                               LPVOID data) {
  auto *self = static_cast<EngineWalker *>(data);
  if (self->driven_)
    self->Step(wParam);
  else
    self->Tell();
  return SNMPAPI_SUCCESS;
}

void EngineWalker::Tell() {
  // One futex word, no mutex: the waiter is woken with one system call and
  // takes no lock on waking (a condition variable's mutex costs another).
  arrived_.store(1, std::memory_order_release);
  syscall(SYS_futex, &arrived_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool EngineWalker::WaitArrival(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (arrived_.load(std::memory_order_acquire) == 0) {
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return false;
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(left);
    timespec wait{static_cast<time_t>(s.count()),
                  static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - s).count())};
    // Returns at once when the word is no longer 0.
    syscall(SYS_futex, &arrived_, FUTEX_WAIT_PRIVATE, 0, &wait, nullptr, 0);
  }
  return true;
}

bool EngineWalker::WaitMessage(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == kAnswerMessage) return msg.wParam == 0;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_POSTMESSAGE);
  }
}

bool EngineWalker::WaitAnswer(std::chrono::milliseconds limit) {
  return threadMessages_ ? WaitMessage(limit) : WaitArrival(limit);
}

bool EngineWalker::Send(const std::vector<smiUINT32> &start, int maxRepetitions) {
  HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
  std::vector<smiUINT32> arcs = start;
  smiOID name{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  SnmpSetVb(vbl, 0, &name, &null);
  HSNMP_PDU pdu = maxRepetitions > 0 ? SnmpCreatePdu(session_, SNMP_PDU_GETBULK, 0, 0, maxRepetitions, vbl)
                                     : SnmpCreatePdu(session_, SNMP_PDU_GETNEXT, 0, 0, 0, vbl);
  SNMPAPI_STATUS sent = SnmpSendMsg(session_, self_, agent_, context_, pdu);
  SnmpFreePdu(pdu);
  SnmpFreeVbl(vbl);
  if (sent != SNMPAPI_SUCCESS) return false;
  ++requests_;
  return true;
}

bool EngineWalker::Collect(Bindings *bindings) {
  HSNMP_ENTITY src, dst;
  HSNMP_CONTEXT ctx;
  HSNMP_PDU answer;
  if (SnmpRecvMsg(session_, &src, &dst, &ctx, &answer) != SNMPAPI_SUCCESS) return false;
  HSNMP_VBL list = 0;
  SnmpGetPduData(answer, nullptr, nullptr, nullptr, nullptr, &list);
  smiUINT32 n = SnmpCountVbl(list);
  for (smiUINT32 i = 1; i <= n; ++i) {
    smiOID oid{};
    smiVALUE value{};
    SnmpGetVb(list, i, &oid, &value);
    bindings->emplace_back(std::vector<smiUINT32>(oid.ptr, oid.ptr + oid.len), value.syntax);
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
    FreeValue(value);
  }
  SnmpFreeVbl(list);
  SnmpFreePdu(answer);
  SnmpFreeContext(ctx);
  SnmpFreeEntity(src);
  SnmpFreeEntity(dst);
  return true;
}

bool EngineWalker::Advance(const Bindings &bindings) {
  if (bindings.empty()) return false;
  for (const auto &b : bindings) {
    if (b.second == SNMP_SYNTAX_ENDOFMIBVIEW || !IsUnder(b.first, base_)) return false;
    ++count_;
    start_ = b.first;
  }
  return true;
}

int64_t EngineWalker::Walk(const std::string &root, int maxRepetitions) {
  base_ = ParseOid(root);
  start_ = base_;
  count_ = 0;
  driven_ = false;
  for (;;) {
    arrived_.store(0, std::memory_order_relaxed);
    if (!Send(start_, maxRepetitions)) return -1;
    if (!WaitAnswer(std::chrono::seconds(5))) return -1;
    Bindings bindings;
    if (!Collect(&bindings)) return -1;
    if (!Advance(bindings)) return count_;
  }
}

int64_t EngineWalker::WalkFromCallback(const std::string &root, int maxRepetitions) {
  if (threadMessages_) return -1;
  base_ = ParseOid(root);
  start_ = base_;
  count_ = 0;
  failed_ = false;
  maxRepetitions_ = maxRepetitions;
  driven_ = true;
  arrived_.store(0, std::memory_order_relaxed);
  if (!Send(start_, maxRepetitions)) return -1;
  // The walk's end is the one arrival this thread waits for; the time limit
  // covers the whole walk.
  if (!WaitArrival(std::chrono::seconds(60))) return -1;
  driven_ = false;
  return failed_ ? -1 : count_;
}

void EngineWalker::Step(WPARAM error) {
  Bindings bindings;
  if (error != 0 || !Collect(&bindings)) {
    failed_ = true;
  } else if (Advance(bindings)) {
    if (Send(start_, maxRepetitions_)) return;
    failed_ = true;
  }
  Tell();
}

}  // namespace korinex::bench
