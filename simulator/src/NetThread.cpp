// Sessions, listening entities, request handling and the statistics timer of
// Mimic's network thread.
#include "NetThread.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "quill/quill.h"

namespace {

constexpr int kIpv4 = 0, kIpv6 = 1;  // slots of transports_ (the third is IPX)

// The largest message UDP carries over IPv4 (IPv6 carries 20 bytes more).
constexpr size_t kLargestMessage = 65507;
// What a response holds besides its bindings stays below this: the version,
// the PDU's integers and headers, and for SNMPv3 the header, the security
// parameters, the context and the cipher's padding. The community comes on top.
constexpr size_t kMessageOverhead = 512;

// Longest run of requests between two looks at the stop event and the timer.
constexpr uint64_t kBatchMs = 100;

// After this many requests, the first quiet spell of kQuietMs hands the
// memory their messages took back to the system. The C library keeps freed
// blocks in its arenas for reuse: what a flood held (its queued requests and
// the answers built meanwhile) would stay with an agent that then idles for
// hours.
constexpr uint32_t kRequestsBeforeTrim = 100;
constexpr DWORD kQuietMs = 200;

// The bytes a GetBulk answer's bindings may take.
size_t BulkBudget(const std::string &community) {
  const size_t fixed = kMessageOverhead + community.size();
  return fixed < kLargestMessage ? kLargestMessage - fixed : 0;
}

// Frees every handle of one received request.
struct RequestHandles {
  HSNMP_ENTITY source = 0, destination = 0;
  HSNMP_CONTEXT context = 0;
  HSNMP_PDU pdu = 0;
  HSNMP_VBL list = 0;
  bool freeDestination = false;
  ~RequestHandles() {
    if (list) SnmpFreeVbl(list);
    if (pdu) SnmpFreePdu(pdu);
    if (context) SnmpFreeContext(context);
    if (source) SnmpFreeEntity(source);
    if (destination && freeDestination) SnmpFreeEntity(destination);
  }
};

std::vector<VarBind> ReadBindings(HSNMP_VBL vbl, bool *ok) {
  std::vector<VarBind> out;
  *ok = true;
  const smiUINT32 count = SnmpCountVbl(vbl);
  out.reserve(count);
  for (smiUINT32 i = 1; i <= count; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) {
      *ok = false;
      return out;
    }
    out.push_back(VarBind{FromSmiOid(oid), FromSmiValue(value)});
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
    if (value.syntax == SNMP_SYNTAX_OID)
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, &value.value.oid);
    else if (value.syntax == SNMP_SYNTAX_OCTETS || value.syntax == SNMP_SYNTAX_IPADDR ||
             value.syntax == SNMP_SYNTAX_OPAQUE || value.syntax == SNMP_SYNTAX_NSAPADDR)
      SnmpFreeDescriptor(value.syntax, &value.value.string);
  }
  return out;
}

// A value descriptor pointing into the binding (the engine copies it). An
// IpAddress goes on the wire with four octets: one of another length (a
// snapshot's address text that did not parse is kept empty) is served from
// ADDRESS, its octets there and zeros after them, so managers can read it.
smiVALUE ViewValue(const VarBind &vb, std::array<BYTE, 4> &address) {
  smiVALUE v{};
  const ObjectValue &o = vb.value;
  v.syntax = o.syntax;
  switch (o.syntax) {
    case SNMP_SYNTAX_IPADDR:
      if (o.bytes.size() != address.size()) {
        address.fill(0);
        std::copy_n(o.bytes.begin(), std::min(o.bytes.size(), address.size()), address.begin());
        v.value.string = {static_cast<smiUINT32>(address.size()), address.data()};
        break;
      }
      v.value.string = {static_cast<smiUINT32>(o.bytes.size()), const_cast<smiLPBYTE>(o.bytes.data())};
      break;
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      v.value.string = {static_cast<smiUINT32>(o.bytes.size()), const_cast<smiLPBYTE>(o.bytes.data())};
      break;
    case SNMP_SYNTAX_OID:
      v.value.oid = {static_cast<smiUINT32>(o.ids.size()), const_cast<smiLPUINT32>(o.ids.data())};
      break;
    case SNMP_SYNTAX_CNTR64:
      v.value.hNumber.lopart = o.number;
      v.value.hNumber.hipart = o.high;
      break;
    case SNMP_SYNTAX_INT:
      v.value.sNumber = static_cast<smiINT32>(o.number);
      break;
    default:
      v.value.uNumber = o.number;
      break;
  }
  return v;
}

// Puts the bindings into the list in place of those it held; false when
// the engine refused one.
bool FillList(HSNMP_VBL vbl, const std::vector<VarBind> &bindings) {
  const smiUINT32 held = SnmpCountVbl(vbl);
  for (size_t i = 0; i < bindings.size(); ++i) {
    const VarBind &vb = bindings[i];
    smiOID oid{static_cast<smiUINT32>(vb.name.size()), const_cast<smiLPUINT32>(vb.name.data())};
    std::array<BYTE, 4> address{};
    smiVALUE value = ViewValue(vb, address);
    // An index replaces the binding there; 0 appends.
    const auto index = i < held ? static_cast<smiUINT32>(i + 1) : 0;
    if (SnmpSetVb(vbl, index, &oid, &value) == SNMPAPI_FAILURE) return false;
  }
  for (smiUINT32 n = held; n > bindings.size(); --n)
    if (SnmpDeleteVb(vbl, n) == SNMPAPI_FAILURE) return false;
  return true;
}

// Why a UDP port cannot be bound on an address: the system's own answer
// when this process tries it too.
std::string BindFailureReason(const std::string &address, int port, bool ipv6) {
  // The engine takes numeric addresses only: a host name is never looked up.
  // An IPv6 address may carry a scope ("fe80::1%eth0"), as the engine reads it.
  addrinfo hints{};
  hints.ai_family = ipv6 ? AF_INET6 : AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  addrinfo *found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || !found)
    return "'" + address + (ipv6 ? "' is no IPv6 address" : "' is no IPv4 address");
  std::string reason = "the engine could not open it";
  const int s = socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    reason = strerror(errno);
  } else {
    if (bind(s, found->ai_addr, found->ai_addrlen) != 0) reason = strerror(errno);
    close(s);
  }
  freeaddrinfo(found);
  return reason;
}

bool EqualsNoCaseText(const std::string &a, const std::string &b) {
  return a.size() == b.size() && kx::AsciiCaseCompareN(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

bool CheckAccess(const VersionAccess &access, const std::string &community, int pduType) {
  if (access.disabled) return false;
  if (access.version == 3) return true;
  const std::string text = community.size() >= 255 ? std::string() : community;
  auto listed = [&](const std::vector<std::string> &list) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string &c) { return EqualsNoCaseText(c, text); });
  };
  if (pduType == SNMP_PDU_SET) return listed(access.writeCommunities);
  return access.readCommunities.empty() || listed(access.readCommunities);
}

CNetThread::CNetThread(SimulatorConfig &config, int64_t timeZoneOffset)
    : config_(config), timeZoneOffset_(timeZoneOffset) {}

CNetThread::~CNetThread() {
  (void)Stop();
}

bool CNetThread::Start() {
  stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!stopEvent_) return false;
  thread_ = CreateThread(nullptr, 0, &CNetThread::ThreadMain, this, 0, nullptr);
  return thread_ != nullptr;
}

bool CNetThread::Stop() {
  if (!thread_) return true;
  SetEvent(stopEvent_);
  bool ended = false;
  for (int i = 0; i < 3 && !ended; ++i) ended = WaitForSingleObject(thread_, 1000) == WAIT_OBJECT_0;
  if (!ended) {
    fprintf(stderr, "\nThe network thread did not end.\n");
    return false;
  }
  CloseHandle(thread_);
  thread_ = nullptr;
  CloseHandle(stopEvent_);
  stopEvent_ = nullptr;
  return true;
}

bool CNetThread::InitFinished() {
  std::lock_guard<std::mutex> g(lock_);
  return initFinished_;
}

bool CNetThread::SessionsOpen() {
  std::lock_guard<std::mutex> g(lock_);
  return sessionsOpen_;
}

bool CNetThread::AnyListening() {
  std::lock_guard<std::mutex> g(lock_);
  return std::any_of(transports_.begin(), transports_.end(),
                     [](const Transport &t) { return t.status == ListenStatus::kListening; });
}

DWORD CNetThread::ThreadMain(void *self) {
  auto *t = static_cast<CNetThread *>(self);
  MSG m;
  PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before any session posts to it
  t->Initialise();
  t->Loop();
  t->CleanUp();
  return 0;
}

void CNetThread::Initialise() {
  threadId_ = GetCurrentThreadId();
  bool ok = SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  if (ok) {
    LPVOID first = nullptr, second = nullptr, third = nullptr;
    if (KxSnmpCountersMonitor(&first, &second, &third) == SNMPAPI_SUCCESS) {
      counterTable1_ = static_cast<const uint8_t *>(first);
      counterTable2_ = static_cast<const uint8_t *>(second);
      counterTable3_ = static_cast<const uint64_t *>(third);
    }
    statistics_.SetTables(counterTable1_, counterTable3_);
    CreateModules();
    PrepareAccess();
    const uint64_t interval = static_cast<uint64_t>(std::max(config_.statisticsInterval, 0)) * 1000;
    nextStatistics_ = GetTickCount64() + std::max<uint64_t>(interval, 100);
    bool open = OpenAgentSession();
    ReportListening(agentSession_ && notificationSession_);
    if (open) {
      if (config_.xmlStatistics)
        statistics_.WriteStatisticsXml(stdout, true, NowStatisticsTime(), MakeStatisticsContext(true));
      std::lock_guard<std::mutex> g(lock_);
      sessionsOpen_ = true;
    }
  }
  if (!ok) printf("\nThe SNMP engine could not start.");
  fflush(stdout);
  std::lock_guard<std::mutex> g(lock_);
  initFinished_ = true;
}

void CNetThread::ReportListening(bool sessionsOpened) {
  if (!sessionsOpened) {
    printf("\nThe engine sessions could not be opened.");
    return;
  }
  static const char *const kNames[] = {"IPv4", "IPv6", "IPX"};
  bool tried = false;
  for (int i = kIpv4; i <= kIpv6; ++i) {
    Transport &t = transports_[i];
    if (t.status == ListenStatus::kNotTried) continue;
    tried = true;
    if (t.status == ListenStatus::kListening)
      printf("\nListening on %s port %d (%s).", t.address.c_str(), t.port, kNames[i]);
    else
      printf("\nCannot listen on %s port %d (%s): %s.", t.address.c_str(), t.triedPort, kNames[i],
             BindFailureReason(t.address, t.triedPort, i == kIpv6).c_str());
  }
  if (!tried && config_.bindingAddress.empty())
    printf("\nCannot listen: the engine could not make the listening entities.");
  else if (!tried)
    printf("\nCannot listen: '%s' is no IPv4 or IPv6 address.", config_.bindingAddress.c_str());
  printf("\n");
}

void CNetThread::CreateModules() {
  QuillInit();
  base_ = std::make_unique<CEmbeddedSubAgentBase>();
  SnapshotLoadResult r = base_->LoadAgentSnapshot(config_.configurationFile, true);
  if (!r.ok && !r.message.empty()) printf("\n%s", r.message.c_str());
  printf("\nObjects loaded: %zu\n", base_->Count());
  fflush(stdout);
  builtins_ = CreateBuiltinModules(counterTable2_, &framework_);
  table_.Register(base_.get());
  for (auto &m : builtins_) table_.Register(m.get());
}

void CNetThread::PrepareAccess() {
  access_[0] = VersionAccess{1, !config_.snmpV1, {}, {}};
  access_[1] = VersionAccess{2, !config_.snmpV2c, {}, {}};
  access_[2] = VersionAccess{3, !config_.snmpV3, {}, {}};
  if (!config_.v1ReadCommunity.empty()) access_[0].readCommunities.push_back(config_.v1ReadCommunity);
  if (!config_.v1WriteCommunity.empty()) access_[0].writeCommunities.push_back(config_.v1WriteCommunity);
  if (!config_.v2cReadCommunity.empty()) access_[1].readCommunities.push_back(config_.v2cReadCommunity);
  if (!config_.v2cWriteCommunity.empty()) access_[1].writeCommunities.push_back(config_.v2cWriteCommunity);
}

bool CNetThread::Listen(int slot, const char *entityText, const char *interfaceText) {
  Transport &t = transports_[slot];
  t.entity = SnmpStrToEntity(agentSession_, entityText);
  if (!t.entity) return false;
  SnmpSetRetry(t.entity, 0);
  SnmpSetTimeout(t.entity, 500);
  SnmpSetRetransmitMode(SNMPAPI_OFF);
  int port = 161;
  if (servent *s = getservbyname("snmp", "udp")) port = ntohs(static_cast<uint16_t>(s->s_port));
  if (config_.port != port && config_.port >= 1 && config_.port <= 65535) port = config_.port;
  SnmpSetPort(t.entity, static_cast<UINT>(port));
  std::lock_guard<std::mutex> g(lock_);
  t.address = interfaceText;
  t.triedPort = port;
  if (SnmpListenEx(t.entity, SNMPAPI_ON, interfaceText) == SNMPAPI_SUCCESS) {
    t.status = ListenStatus::kListening;
    t.error = 0;
    t.port = port;
    return true;
  }
  t.status = ListenStatus::kFailed;
  t.error = SnmpGetLastError(agentSession_);
  t.port = 0;
  SnmpFreeEntity(t.entity);
  t.entity = 0;
  return false;
}

bool CNetThread::OpenAgentSession() {
  agentSession_ = SnmpCreateSessionEx(0, 0, kAgentSessionMessage, &CNetThread::AgentCallback, this);
  if (!agentSession_) return false;
  notificationSession_ = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, threadId_, kNotificationSessionMessage);
  if (!notificationSession_) return false;
  std::lock_guard<std::mutex> answering(requestLock_);
  if (config_.bindingAddress.empty()) {
    // Unless told otherwise the simulator is reachable from this machine only.
    Listen(kIpv4, "0.0.0.0", "127.0.0.1");
    Listen(kIpv6, "::", "::1");
  } else {
    HSNMP_ENTITY probe = SnmpStrToEntity(agentSession_, config_.bindingAddress.c_str());
    smiUINT16 transport = 0;
    if (probe && SnmpGetTransport(probe, &transport) == SNMPAPI_SUCCESS) {
      if (transport == 1)
        Listen(kIpv4, "0.0.0.0", config_.bindingAddress.c_str());
      else if (transport == 3)
        Listen(kIpv6, "::", config_.bindingAddress.c_str());
    }
    if (probe) SnmpFreeEntity(probe);
  }
  if (!AnyListening()) return false;
  for (auto [slot, kind] : {std::pair{kIpv4, uint8_t{1}}, std::pair{kIpv6, uint8_t{3}}}) {
    const HSNMP_ENTITY entity = transports_[slot].entity;
    if (!entity) continue;
    AttachUsers(entity, slot, kind);
    const std::array<uint8_t, 12> id = BuildEngineId(config_, kind);
    if (framework_) framework_->AddEngine(entity, std::vector<uint8_t>(id.begin(), id.end()));
  }
  return true;
}

void CNetThread::AttachUsers(HSNMP_ENTITY entity, int slot, uint8_t kind) {
  // The boots count holds with or without users (snmpEngineBoots shows it).
  SnmpSetEngineBoots(entity, config_.engineBoots);
  if (config_.users.empty()) return;
  std::array<uint8_t, 12> engineId = BuildEngineId(config_, kind);
  smiOCTETS id{static_cast<smiUINT32>(engineId.size()), engineId.data()};
  for (auto &[name, user] : config_.users) {
    if (user.contexts[slot]) continue;
    std::vector<uint8_t> auth = KeyTextToBytes(user.authKey), priv = KeyTextToBytes(user.privKey);
    std::string community = "public";
    smiOCTETS communityText{6, reinterpret_cast<smiLPBYTE>(community.data())};
    HSNMP_CONTEXT ctx = SnmpStrToContext(agentSession_, &communityText);
    if (!ctx) continue;
    std::string userName = user.name;
    smiOCTETS userText{static_cast<smiUINT32>(userName.size()), reinterpret_cast<smiLPBYTE>(userName.data())};
    smiOCTETS authKey{static_cast<smiUINT32>(auth.size()), auth.data()};
    smiOCTETS privKey{static_cast<smiUINT32>(priv.size()), priv.data()};
    if (SnmpSetContextParameters(ctx, &userText, &id, &userText, &id, 3, user.securityLevel,
                                 user.securityLevel, user.securityLevel, user.authProtocol, &authKey,
                                 user.privProtocol, &privKey) == SNMPAPI_FAILURE ||
        SnmpAddContextToEntity(entity, ctx) == SNMPAPI_FAILURE) {
      SnmpFreeContext(ctx);
      continue;
    }
    user.contexts[slot] = ctx;
  }
}

void CNetThread::Loop() {
  for (;;) {
    const uint64_t now = GetTickCount64();
    DWORD timeout = nextStatistics_ > now ? static_cast<DWORD>(nextStatistics_ - now) : 0;
    // Requests are answered on the engine's thread; this loop hands their
    // memory back after a wait of kQuietMs in which none came.
    const uint32_t handled = handledSinceTrim_.load();
    const bool trimDue = handled >= kRequestsBeforeTrim;
    if (trimDue) timeout = std::min(timeout, kQuietMs);
    DWORD r = MsgWaitForMultipleObjects(1, &stopEvent_, FALSE, timeout, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) return;
    if (r == WAIT_TIMEOUT && trimDue && handledSinceTrim_.load() == handled) {
      (void)malloc_trim(0);
      handledSinceTrim_ = 0;
    }
    MSG msg;
    // A batch bounded in count and time, so that the stop event and the
    // timer are seen under load.
    const uint64_t batchEnd = GetTickCount64() + kBatchMs;
    for (int n = 0; n < 256 && GetTickCount64() < batchEnd && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
         ++n) {
      if (msg.hwnd) {
        DispatchMessage(&msg);
      } else if (msg.message == kNotificationSessionMessage) {
        HandleNotification(msg.wParam);
      }
    }
    if (GetTickCount64() >= nextStatistics_) StatisticsTimer();
  }
}

void CNetThread::StatisticsTimer() {
  const StatisticsTime now = NowStatisticsTime();
  statistics_.UpdateStatistics(now);
  if (config_.xmlStatistics)
    statistics_.WriteStatisticsXml(stdout, false, now, MakeStatisticsContext(SessionsOpen()));
  else
    statistics_.PrintStatistics(stdout, now);
  const uint64_t interval = static_cast<uint64_t>(std::max(config_.statisticsInterval, 0)) * 1000;
  nextStatistics_ = GetTickCount64() + std::max<uint64_t>(interval, 100);
}

StatisticsContext CNetThread::MakeStatisticsContext(bool open) {
  StatisticsContext c;
  c.config = &config_;
  c.processId = static_cast<int>(GetCurrentProcessId());
  c.timeZoneOffset = timeZoneOffset_;
  std::lock_guard<std::mutex> g(lock_);
  c.sessionsOpen = open;
  for (int i = 0; i < 3; ++i) {
    c.listening[i] = transports_[i].status == ListenStatus::kListening;
    c.ports[i] = transports_[i].port;
  }
  return c;
}

void CNetThread::HandleNotification(WPARAM wParam) {
  if (wParam != 0) return;
  RequestHandles h;
  if (SnmpRecvMsg(notificationSession_, &h.source, &h.destination, &h.context, &h.pdu) != SNMPAPI_SUCCESS) {
    (void)SnmpGetLastError(notificationSession_);
    return;
  }
  h.freeDestination = true;
  smiINT type = 0;
  SnmpGetPduData(h.pdu, &type, nullptr, nullptr, nullptr, &h.list);
}

bool CNetThread::IsListeningEntity(HSNMP_ENTITY entity) const {
  return std::any_of(transports_.begin(), transports_.end(),
                     [&](const Transport &t) { return t.entity && t.entity == entity; });
}

SNMPAPI_STATUS CALLBACK CNetThread::AgentCallback(HSNMP_SESSION, HWND, UINT, WPARAM wParam, LPARAM,
                                                  LPVOID self) {
  auto *thread = static_cast<CNetThread *>(self);
  std::lock_guard<std::mutex> answering(thread->requestLock_);
  thread->HandleAgentRequest(wParam);
  // The loop sleeps until its next timer: wake it once to watch for quiet.
  if (thread->handledSinceTrim_.fetch_add(1) + 1 == kRequestsBeforeTrim)
    (void)PostThreadMessage(thread->threadId_, WM_NULL, 0, 0);
  return SNMPAPI_SUCCESS;
}

void CNetThread::HandleAgentRequest(WPARAM wParam) {
  if (wParam != 0) return;
  RequestHandles h;
  if (SnmpRecvMsg(agentSession_, &h.source, &h.destination, &h.context, &h.pdu) != SNMPAPI_SUCCESS) {
    (void)SnmpGetLastError(agentSession_);
    return;
  }
  if (!IsListeningEntity(h.destination)) {
    h.freeDestination = true;
    return;
  }
  smiINT type = 0, status = 0, index = 0;
  smiINT32 requestId = 0;
  if (SnmpGetPduData(h.pdu, &type, &requestId, &status, &index, &h.list) != SNMPAPI_SUCCESS ||
      type == SNMP_PDU_RESPONSE)
    return;
  smiUINT32 version = 0;
  if (SnmpGetProtocolVersion(h.source, &version) != SNMPAPI_SUCCESS || version < 1 || version > 3) return;
  std::string community;
  if (version != 3) {
    smiOCTETS text{0, nullptr};
    if (SnmpContextToStr(h.context, &text) == SNMPAPI_SUCCESS) {
      if (text.ptr) community.assign(reinterpret_cast<const char *>(text.ptr), text.len);
      SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &text);
    }
  }
  if (!CheckAccess(access_[version - 1], community, type)) return;
  if (framework_) framework_->SelectEngine(h.destination);
  bool ok = true;
  std::vector<VarBind> request = h.list ? ReadBindings(h.list, &ok) : std::vector<VarBind>{};
  RequestAnswer answer;
  if (!ok) {
    answer.errorStatus = kGenErr;
    answer.errorIndex = static_cast<int>(request.size() + 1);
    request.clear();
    ok = false;
  } else if (type == SNMP_PDU_GETBULK) {
    if (version == 1) return;
    table_.AnswerGetBulk(status, index, request, BulkBudget(community), &answer);
  } else if (!table_.AnswerRequest(type, static_cast<int>(version), request, &answer)) {
    return;
  }
  if (!ok) answer.bindings = request;
  SendResponse(h.source, h.destination, h.context, h.pdu, h.list, requestId, type, static_cast<int>(version),
               request, answer);
}

void CNetThread::SendResponse(HSNMP_ENTITY to, HSNMP_ENTITY from, HSNMP_CONTEXT context, HSNMP_PDU pdu,
                              HSNMP_VBL list, int32_t requestId, int type, int version,
                              const std::vector<VarBind> &request, const RequestAnswer &answer) {
  // The request's own PDU and binding list carry the answer: the engine's
  // objects of one request serve both ways.
  if (!pdu || !list) return;
  // An answer that echoes the request leaves its list as it arrived: the
  // served form of a value (an IpAddress made four octets) is for the
  // agent's own objects, not for what the manager sent.
  const bool built = answer.echoesRequest || FillList(list, answer.bindings);
  smiINT responseType = SNMP_PDU_RESPONSE;
  smiINT status = built ? answer.errorStatus : kGenErr, index = built ? answer.errorIndex : 0;
  if (SnmpSetPduData(pdu, &responseType, &requestId, &status, &index, nullptr) != SNMPAPI_SUCCESS) return;
  bool tooBig = false;
  while (SnmpSendMsg(agentSession_, from, to, context, pdu) != SNMPAPI_SUCCESS) {
    if (SnmpGetLastError(agentSession_) != SNMPAPI_TL_PDU_TOO_BIG) break;
    const smiUINT32 count = SnmpCountVbl(list);
    if (type != SNMP_PDU_GETBULK || count <= 1) {
      tooBig = true;
      break;
    }
    // GetBulk alone may answer with fewer bindings: drop trailing ones.
    const smiUINT32 drop = std::max<smiUINT32>(1, count / 8);
    for (smiUINT32 i = 0; i < drop && SnmpCountVbl(list) > 1; ++i) SnmpDeleteVb(list, SnmpCountVbl(list));
  }
  if (!tooBig) return;
  // Any other response that does not fit is replaced by tooBig: SNMPv1
  // repeats the request's bindings, SNMPv2c and SNMPv3 carry none.
  static const std::vector<VarBind> kNone;
  if (!(version == 1 && answer.echoesRequest) && !FillList(list, version == 1 ? request : kNone)) return;
  status = kTooBig;
  index = 0;
  if (SnmpSetPduData(pdu, &responseType, &requestId, &status, &index, nullptr) == SNMPAPI_SUCCESS)
    (void)SnmpSendMsg(agentSession_, from, to, context, pdu);
}

void CNetThread::CleanUp() {
  // The sessions are closed first: each frees its listening entities, user
  // contexts and queued requests with it once the engine has stopped handing
  // it datagrams, and the agent session's close waits for an answer under way
  // in its callback. A listening entity freed while requests still arrive
  // could be freed under a datagram the engine is delivering.
  if (agentSession_) SnmpClose(agentSession_);
  if (notificationSession_) SnmpClose(notificationSession_);
  agentSession_ = notificationSession_ = 0;
  for (Transport &t : transports_) t.entity = 0;
  for (auto &[name, user] : config_.users) user.contexts = {0, 0, 0};
  table_.Clear();
  base_.reset();
  builtins_.clear();
  framework_ = nullptr;
  QuillCleanup();
}
