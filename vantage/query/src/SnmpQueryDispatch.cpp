// The way back from the engine's notification to the query: the hidden
// notification window, the dispatcher over a query list, and the query's
// receive routine with its SNMPv3 synchronisation and TLS confirmation.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <utility>

#include "QueryInternal.h"
#include "common/StaticFunctions.h"
#include "platform/exit_cleanup.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "security/TlsPublicKeysDatabase.h"
#include "security/UsmUser.h"

HWND NotificationWindow = nullptr;
TQueryList QueryList;
std::recursive_mutex QueryListLock;

namespace {

const TQueryEngineCalls kConduitCalls{};
std::atomic<const TQueryEngineCalls *> gEngineCalls{&kConduitCalls};

// The temporary snapshot logs of the run; deleted from disk at the end.
std::mutex gLogFilesLock;
std::set<std::string> &SnapshotLogFiles() {
  static auto *files = new std::set<std::string>;
  return *files;
}

const smiUINT32 kUsmStatsUnknownEngineIds[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 4, 0};
const smiUINT32 kUsmStatsNotInTimeWindows[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0};

bool OidEquals(const smiOID &oid, const smiUINT32 *ids, size_t count) {
  return oid.len == count && oid.ptr && std::equal(ids, ids + count, oid.ptr);
}

// The handles of one received message, freed together.
struct ReceivedMessage {
  HSNMP_ENTITY src = 0, dst = 0;
  HSNMP_CONTEXT ctx = 0;
  HSNMP_PDU pdu = 0;
  HSNMP_VBL vbl = 0;
  ~ReceivedMessage() {
    if (vbl) SnmpFreeVbl(vbl);
    if (pdu) SnmpFreePdu(pdu);
    if (src) SnmpFreeEntity(src);
    if (dst) SnmpFreeEntity(dst);
    if (ctx) SnmpFreeContext(ctx);
  }
};

}  // namespace

const TQueryEngineCalls &QueryEngine() {
  return *gEngineCalls.load();
}

void SetQueryEngineCallsForTesting(const TQueryEngineCalls *calls) {
  gEngineCalls.store(calls ? calls : &kConduitCalls);
}

void AddSnapshotLogFile(const std::string &path) {
  // Removed also when the toolkit ends the program (its display gone).
  kx::RemoveAtExit(path);
  std::lock_guard<std::mutex> g(gLogFilesLock);
  SnapshotLogFiles().insert(path);
}

void RemoveSnapshotLogFile(const std::string &path) {
  std::lock_guard<std::mutex> g(gLogFilesLock);
  SnapshotLogFiles().erase(path);
}

std::string OidText(const smiOID &oid) {
  if (!oid.len || !oid.ptr) return {};
  char text[2049] = {};
  return SnmpOidToStr(&oid, sizeof text, text) != SNMPAPI_FAILURE ? std::string(text) : std::string();
}

// ---- unit state ----

void SnmpQueryUnitInit() {
  if (NotificationWindow) return;
  NotificationWindow = KxCreateWindow(&NotificationWndProc, kNotificationWindowClass);
}

void SnmpQueryUnitDone() {
  if (NotificationWindow) DestroyWindow(NotificationWindow);
  NotificationWindow = nullptr;
  std::set<std::string> files;
  {
    std::lock_guard<std::mutex> g(gLogFilesLock);
    files.swap(SnapshotLogFiles());
  }
  for (const std::string &file : files) unlink(file.c_str());
}

LRESULT NotificationWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd && hwnd == NotificationWindow)
    return DispatchQueryNotification(QueryList, hwnd, message, wParam, lParam);
  return 0;
}

// ---- dispatch ----

LRESULT DispatchQueryNotification(TQueryList &list, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE || message == WM_DESTROY) return 1;
  if (message < kDispatchMessageFirst || message > kDispatchWindowMessageLast) return 0;
  TSnmpQuery *target = nullptr;
  bool doubleCall = false;
  {
    std::lock_guard<std::recursive_mutex> g(QueryListLock);
    for (TSnmpQuery *q : list) {
      if (!q || q->nSignature != kSnmpQuerySignature || q->nMessage != message) continue;
      if (q->Pending()) {
        target = q;
        break;
      }
      // Not waiting: whatever the engine has for it is taken and dropped.
      q->NotificationSnmpWndProcLocalNoop(hwnd, message, wParam, lParam);
      if (q->bFDestroyPostponed) delete q;
      break;
    }
    if (!target) return 1;
    if (target->bInCallback) {
      target->bDoubleCallbackCall = true;
      target->heldWParam_ = wParam;
      target->heldLParam_ = lParam;
      doubleCall = true;
    }
    target->bInCallback = true;
  }
  // The running call posts this notification again when it ends.
  if (doubleCall) return 1;
  if (target->bFDestroyPostponed) {
    delete target;
    return 1;
  }
  const LRESULT result = target->NotificationSnmpWndProcLocal(hwnd, message, wParam, lParam);
  if (target->bFDestroyPostponed) {
    delete target;
    return result;
  }
  std::lock_guard<std::recursive_mutex> g(QueryListLock);
  if (target->bDoubleCallbackCall) {
    if (hwnd)
      PostMessage(hwnd, message, wParam, lParam);
    else
      PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
  }
  target->bInCallback = false;
  target->bDoubleCallbackCall = false;
  return result;
}

// ---- receiving ----

LRESULT TSnmpQuery::NotificationSnmpWndProcLocalNoop(HWND, UINT, WPARAM wParam, LPARAM) {
  if (walkAhead_) {
    TWalkAheadEntry e;
    {
      std::lock_guard<std::recursive_mutex> g(walkAhead_->lock);
      if (walkAhead_->entries.empty()) return 1;
      e = walkAhead_->entries.front();
      walkAhead_->entries.pop_front();
    }
    e.Free();
    return 1;
  }
  if (wParam != 0 || !hSnmpSession) return 1;
  ReceivedMessage m;
  if (QueryEngine().RecvMsg(hSnmpSession, &m.src, &m.dst, &m.ctx, &m.pdu) != SNMPAPI_SUCCESS) return 1;
  SnmpGetPduData(m.pdu, nullptr, nullptr, nullptr, nullptr, &m.vbl);
  return 1;
}

void TSnmpQuery::UpdateReceiveParameters(uint32_t version, uint32_t domain, uint32_t model, uint32_t level,
                                         uint32_t auth, uint32_t priv) {
  nFRcvSnmpProtocolVersion = SPV_SNMPv1;
  nFRcvTransportDomain = SPT_UDP;
  nFRcvSecurityModel = smNone;
  nFRcvSecurityLevel = slNone;
  nFRcvAuthProtocol = apNone;
  nFRcvPrivProtocol = ppNone;
  if (version == 2) nFRcvSnmpProtocolVersion = SPV_SNMPv2c;
  if (version == 3) nFRcvSnmpProtocolVersion = SPV_SNMPv3;
  if (domain == 2) nFRcvTransportDomain = SPT_TCP;
  if (version != 3) return;
  if (domain == 3) nFRcvTransportDomain = SPT_TCP_TLS;
  if (domain == 4) nFRcvTransportDomain = SPT_UDP_DTLS;
  if (model == 3) nFRcvSecurityModel = smUsm;
  if (level == 2) nFRcvSecurityLevel = slAuth;
  if (level == 3) nFRcvSecurityLevel = slAuthPriv;
  switch (auth & ~kUsmKeyNotLocalizedBit) {
    case 2:
      nFRcvAuthProtocol = apHmacMd5;
      break;
    case 3:
      nFRcvAuthProtocol = apHmacSha;
      break;
  }
  switch (priv & ~kUsmKeyNotLocalizedBit) {
    case 2:
      nFRcvPrivProtocol = ppCbcDes;
      break;
    case 3:
      nFRcvPrivProtocol = ppCfbAes128;
      break;
  }
}

void TSnmpQuery::ReadSnmpV3Parameters(HSNMP_CONTEXT ctx, uint32_t version, uint32_t domain) {
  smiUINT32 model = 0, level = 1, auth = 1, priv = 1;
  SnmpGetContextParameters(ctx, nullptr, nullptr, nullptr, nullptr, &model, nullptr, nullptr, &level, &auth,
                           nullptr, &priv, nullptr);
  UpdateReceiveParameters(version, domain, model, level, auth, priv);
}

LRESULT TSnmpQuery::NotificationSnmpWndProcLocal(HWND, UINT, WPARAM wParam, LPARAM lParam) {
  if (walkAhead_) return TakeWalkAheadAnswer();
  if (wParam != 0) {
    // An engine error names the request it ends (0: none in particular).
    // One for an earlier request is dropped as its late answer would be:
    // the engine goes on retrying a request whose answer it refused as
    // outside the time window, and its time-out comes after the query has
    // raised the refusal and sent its next request.
    if (lParam != 0 && static_cast<uint32_t>(lParam) != dwRequestId) return 1;
    nFSnmpLastError = static_cast<uint32_t>(wParam);
    DispatchError();
    return 1;
  }
  for (;;) {
    ReceivedMessage m;
    if (QueryEngine().RecvMsg(hSnmpSession, &m.src, &m.dst, &m.ctx, &m.pdu) != SNMPAPI_SUCCESS) {
      nFSnmpLastError = SnmpGetLastError(hSnmpSession);
      DispatchError();
      return 1;
    }
    if (HandleReceived(m.src, m.dst, m.ctx, m.pdu, m.vbl)) return 1;
  }
}

// False: a late answer, dropped unread. vbl is filled with the PDU's list
// unless it holds it already (the caller frees it with the message's other
// handles).
bool TSnmpQuery::HandleReceived(HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT ctx, HSNMP_PDU pdu,
                                HSNMP_VBL &vbl) {
  smiINT type = 0, status = 0, index = 0;
  smiINT32 requestId = 0;
  // A list taken already (walking ahead) is the PDU's own: not taken twice.
  SnmpGetPduData(pdu, &type, &requestId, &status, &index, vbl ? nullptr : &vbl);
  if (static_cast<uint32_t>(requestId) != dwRequestId) return false;
  // Only a Response or a Report answers a request: a notification or a
  // request that happens to carry the same identifier is dropped like a late
  // answer, and the request still waits for its own.
  if (type != SNMP_PDU_RESPONSE && type != SNMP_PDU_REPORT) return false;
  // From here on the request sent ahead for this answer is the one awaited.
  if (bAnswerFollowed_) dwRequestId = followUpId_;
  smiUINT32 version = 0xFFFFFFFFu, domain = 0;
  SnmpGetProtocolVersion(src, &version);
  SnmpGetTransportEx(src, nullptr, &domain);
  UpdateReceiveParameters(version, domain, 0, 1, 1, 1);
  const bool v3 = nFRcvSnmpProtocolVersion == SPV_SNMPv3;
  if (status != 0) {
    if (v3) ReadSnmpV3Parameters(ctx, version, domain);
    if (status == 2) {
      bFStopCondition = true;
      nFStopConditionIndex = static_cast<uint32_t>(index);
    }
    if (FOnSnmpProtocolError) FOnSnmpProtocolError(this, hSnmpSession, dst, src, ctx, pdu, vbl, status, index);
    return true;
  }
  if (type == SNMP_PDU_REPORT && version == 3 && Synchronize(src, dst, ctx, pdu, vbl, status, index)) return true;
  if (v3) ReadSnmpV3Parameters(ctx, version, domain);
  if (bDiffieHellmanProcessingKeyIgnition) {
    ProcessDhKickstartResponse(src, dst, ctx, pdu, vbl, status, index);
    return true;
  }
  ReceiveAnswer(src, dst, ctx, pdu, vbl, type, status, index);
  return true;
}

bool TSnmpQuery::Synchronize(HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT ctx, HSNMP_PDU pdu,
                             HSNMP_VBL vbl, int32_t status, int32_t index) {
  const smiUINT32 count = SnmpCountVbl(vbl);
  bool synchronize = false;
  for (smiUINT32 i = 1; i <= count && !synchronize; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
    synchronize = OidEquals(oid, kUsmStatsUnknownEngineIds, std::size(kUsmStatsUnknownEngineIds)) ||
                  (OidEquals(oid, kUsmStatsNotInTimeWindows, std::size(kUsmStatsNotInTimeWindows)) &&
                   smiFSecurityEngineId.len != 0);
    FreeOidAndValue(&oid, &value);
  }
  // One discovery and one clock synchronisation answer a request; a third
  // report is the agent's answer, passed on as the other reports are.
  constexpr int32_t kSynchronizationsPerRequest = 2;
  if (!synchronize || synchronizationsOfRequest_ >= kSynchronizationsPerRequest) return false;
  ++synchronizationsOfRequest_;
  FreeOctets(&smiFSecurityEngineId);
  SnmpGetContextParameters(ctx, nullptr, nullptr, nullptr, &smiFSecurityEngineId, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr);
  (void)FUsmUser->SetContextParameters(hViewContext, sFViewContext.c_str(), dwFSecurityLevel,
                                       smiFSecurityEngineId, true);
  smiUINT32 domain = 0;
  SnmpGetTransportEx(src, nullptr, &domain);
  ReadSnmpV3Parameters(ctx, 3, domain);
  bEngineIdValid = true;
  ++nFCounterProcessedSynchronizations;
  if (FOnSnmpSynchronize) FOnSnmpSynchronize(this, hSnmpSession, dst, src, ctx, pdu, vbl, status, index);
  // A request that cannot go out again would leave nothing to answer or to
  // time out: the query ends with the send's error instead.
  if (!DoQuery(false, true)) DispatchError();
  return true;
}

bool TSnmpQuery::EndsWalk(const smiOID &oid, const smiVALUE &value) const {
  smiINT order = 0;
  return value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW ||
         (m_OidStop.len && SnmpOidCompare(&m_OidStop, &oid, 0, &order) == SNMPAPI_SUCCESS && order == -1);
}

smiUINT32 TSnmpQuery::FirstNotIncreasing(HSNMP_VBL vbl, const smiOID &requested) const {
  return FirstNotIncreasingIn(AnswerBindings(vbl), vbl, requested);
}

smiUINT32 TSnmpQuery::FirstNotIncreasing(HSNMP_VBL vbl) const {
  smiOID asked{0, nullptr};
  smiVALUE askedValue{};
  if (!GetBinding(1, &asked, &askedValue)) return 0;
  const smiUINT32 found = FirstNotIncreasing(vbl, asked);
  FreeOidAndValue(&asked, &askedValue);
  return found;
}

smiUINT32 TSnmpQuery::FirstNotIncreasingIn(const TAnswerBindings *read, HSNMP_VBL vbl,
                                           const smiOID &requested) {
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  smiOID previous{0, nullptr};
  if (SnmpOidCopy(const_cast<smiOID *>(&requested), &previous) != SNMPAPI_SUCCESS) return 0;
  smiUINT32 found = 0;
  for (smiUINT32 i = 1; i <= count && found == 0; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (!ReadBinding(read, vbl, i, &oid, &value)) break;
    const bool end = value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW;
    smiINT order = 0;
    if (!end && (SnmpOidCompare(&oid, &previous, 0, &order) != SNMPAPI_SUCCESS || order <= 0)) found = i;
    FreeOid(&previous);
    if (!end && found == 0) (void)SnmpOidCopy(&oid, &previous);
    if (!read) FreeOidAndValue(&oid, &value);
    if (end) break;
  }
  FreeOid(&previous);
  return found;
}

TSnmpQuery::TAnswerBindings::~TAnswerBindings() {
  for (Binding &b : items)
    if (b.read) FreeOidAndValue(&b.oid, &b.value);
}

const TSnmpQuery::TAnswerBindings *TSnmpQuery::AnswerBindings(HSNMP_VBL vbl) const {
  // A handler that changed the list (added or removed bindings) has it read
  // again.
  if (!answerBindings_ || !vbl || answerBindings_->vbl != vbl) return nullptr;
  return SnmpCountVbl(vbl) == answerBindings_->items.size() ? answerBindings_ : nullptr;
}

bool TSnmpQuery::ReadBinding(const TAnswerBindings *read, HSNMP_VBL vbl, smiUINT32 i, smiOID *oid,
                             smiVALUE *value) {
  if (!read) return SnmpGetVb(vbl, i, oid, value) == SNMPAPI_SUCCESS;
  const TAnswerBindings::Binding &b = read->items[i - 1];
  if (!b.read) return false;
  *oid = b.oid;
  *value = b.value;
  return true;
}

void TSnmpQuery::ReceiveAnswer(HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT ctx, HSNMP_PDU pdu,
                               HSNMP_VBL vbl, int32_t type, int32_t status, int32_t index) {
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  // An answer ends the synchronisations in a row (a walk's requests sent
  // ahead of the window do not pass through SendQuery).
  if (type != SNMP_PDU_REPORT) synchronizationsOfRequest_ = 0;
  ++nFCounterProcessedMessages;
  nFCounterProcessedBindings += static_cast<int32_t>(count);
  // The bindings are read once here and kept for the handlers, the log and
  // the pane while the answer is handled; an answer handled meanwhile (from
  // a dialog's loop in a handler) has its own, and this one's come back
  // after it.
  TAnswerBindings bindings;
  bindings.vbl = vbl;
  bindings.items.resize(count);
  for (smiUINT32 i = 1; i <= count; ++i) {
    TAnswerBindings::Binding &b = bindings.items[i - 1];
    b.read = SnmpGetVb(vbl, i, &b.oid, &b.value) == SNMPAPI_SUCCESS;
    if (b.read && !bFStopCondition && EndsWalk(b.oid, b.value)) {
      bFStopCondition = true;
      nFStopConditionIndex = i;
    }
  }
  struct Scope {
    const TAnswerBindings *&current;
    const TAnswerBindings *outer;
    ~Scope() { current = outer; }
  } scope{answerBindings_, std::exchange(answerBindings_, &bindings)};
  const bool report = type == SNMP_PDU_REPORT && FOnSnmpProtocolReport;
  pendingLogVbl_ = bFLogToFile ? vbl : 0;
  if (report || !FOnSnmpSuccess || !bFLogAnswerInHandler) LogAnswer();
  if (report)
    FOnSnmpProtocolReport(this, hSnmpSession, dst, src, ctx, pdu, vbl, status, index);
  else if (FOnSnmpSuccess)
    FOnSnmpSuccess(this, hSnmpSession, dst, src, ctx, pdu, vbl);
  LogAnswer();
}

void TSnmpQuery::LogAnswer() {
  const HSNMP_VBL vbl = pendingLogVbl_;
  pendingLogVbl_ = 0;
  if (vbl && bFLogToFile) (void)LogQuery(vbl, 0, 0);
}

// ---- walking ahead ----

// The walk's next request for an answer taken on the engine's thread, sent
// when the answer neither ends the walk (the end of the view, the stop
// condition) nor goes backwards; the window's handler decides the same from
// the same answer. Called with the lock held.
void TSnmpQuery::SendFollowUp(TWalkAhead &ahead, HSNMP_VBL vbl, TWalkAheadEntry &e) {
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  if (count == 0) return;
  smiOID last{0, nullptr};
  bool go = true;
  for (smiUINT32 i = 1; i <= count && go; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) {
      go = false;
      break;
    }
    if (EndsWalk(oid, value)) go = false;
    if (go && i == count) (void)SnmpOidCopy(&oid, &last);
    FreeOidAndValue(&oid, &value);
  }
  if (go && last.len) {
    smiOID requested{static_cast<smiUINT32>(ahead.requested.size()), ahead.requested.data()};
    go = FirstNotIncreasingIn(nullptr, vbl, requested) == 0;
  }
  if (!go || !last.len) {
    FreeOid(&last);
    return;
  }
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  const HSNMP_VBL list = SnmpCreateVbl(hSnmpSession, &last, &null);
  const auto id = static_cast<uint32_t>(NewRequestId());
  const HSNMP_PDU pdu = list ? CreateOperationPdu(list, id) : 0;
  // Awaited before it leaves: its answer may come before the send returns.
  const uint32_t previous = ahead.outstanding;
  std::vector<smiUINT32> previousOid;
  previousOid.swap(ahead.requested);
  ahead.outstanding = id;
  ahead.requested.assign(last.ptr, last.ptr + last.len);
  const bool sent =
      pdu && QueryEngine().SendMsg(hSnmpSession, hManagerEntity, hAgentEntity, hViewContext, pdu) == SNMPAPI_SUCCESS;
  if (sent) {
    e.followed = true;
    e.followUpId = id;
  } else {
    // The window sends it itself, and sees the error.
    ahead.outstanding = previous;
    ahead.requested.swap(previousOid);
  }
  if (pdu) SnmpFreePdu(pdu);
  if (list) SnmpFreeVbl(list);
  FreeOid(&last);
}

void TWalkAheadEntry::Free() {
  if (vbl) SnmpFreeVbl(vbl);
  if (pdu) SnmpFreePdu(pdu);
  if (src) SnmpFreeEntity(src);
  if (dst) SnmpFreeEntity(dst);
  if (ctx) SnmpFreeContext(ctx);
  vbl = 0;
  pdu = 0;
  src = dst = 0;
  ctx = 0;
}

TWalkAhead::~TWalkAhead() {
  for (TWalkAheadEntry &e : entries) e.Free();
  for (TWalkAheadEntry &e : spent) e.Free();
}

SNMPAPI_STATUS CALLBACK WalkAheadNotify(HSNMP_SESSION session, HWND, UINT, WPARAM wParam, LPARAM lParam,
                                        LPVOID data) {
  auto &ahead = *static_cast<TWalkAhead *>(data);
  // The answers the window handed back, freed when this call returns: after
  // this answer's follow-up, with the lock released (declared before it).
  struct Spent {
    std::vector<TWalkAheadEntry> list;
    ~Spent() {
      for (TWalkAheadEntry &e : list) e.Free();
    }
  } spent;
  std::unique_lock<std::recursive_mutex> g(ahead.lock);
  TSnmpQuery *q = ahead.query;
  if (!q) return SNMPAPI_SUCCESS;
  spent.list.swap(ahead.spent);
  // An error of an earlier request than the one out now is dropped, as the
  // window drops it (NotificationSnmpWndProcLocal).
  if (wParam != 0 && lParam != 0 && static_cast<uint32_t>(lParam) != ahead.outstanding)
    return SNMPAPI_SUCCESS;
  if (wParam != 0) {
    TWalkAheadEntry e;
    e.error = wParam;
    ahead.entries.push_back(e);
  } else {
    for (;;) {
      TWalkAheadEntry e;
      if (QueryEngine().RecvMsg(session, &e.src, &e.dst, &e.ctx, &e.pdu) != SNMPAPI_SUCCESS) break;
      smiINT type = 0, status = 0, index = 0;
      smiINT32 requestId = 0;
      SnmpGetPduData(e.pdu, &type, &requestId, &status, &index, &e.vbl);
      if (static_cast<uint32_t>(requestId) != ahead.outstanding) {
        // A late answer: dropped unread, as the window would.
        e.Free();
        continue;
      }
      // No request goes out ahead once the window lags so far behind that
      // its answer would make more than kWalkAheadAnswers wait: what is
      // held stays bounded when the window is slower than the agent.
      if (ahead.enabled && type == SNMP_PDU_RESPONSE && status == 0 &&
          ahead.entries.size() + 1 < kWalkAheadAnswers)
        q->SendFollowUp(ahead, e.vbl, e);
      ahead.entries.push_back(e);
    }
  }
  // The window wakes for a batch of answers, not for each: while the walk's
  // next request is out (sent from here), the wake-up of the window's thread
  // (and of the packet monitor's entries, posted on this thread meanwhile)
  // waits until kWalkAheadNoticeBatch answers wait or kWalkAheadNoticeHoldMs
  // have passed. An answer not followed up (the walk's end, an error, the
  // window too far behind) wakes it at the end of the engine's pass.
  const bool followedUp = !ahead.entries.empty() && ahead.entries.back().followed;
  KxHoldQueueWakes(followedUp && ahead.entries.size() < kWalkAheadNoticeBatch ? kWalkAheadNoticeHoldMs : 0);
  // One notification stands for every entry queued behind it: the window
  // posts the next one when it has handled an entry and more wait. It is
  // posted with the lock released (the window it wakes takes the lock at
  // once); a post that failed (a full queue) is made again at the next
  // arrival.
  if (ahead.notified || ahead.entries.empty() || !NotificationWindow) return SNMPAPI_SUCCESS;
  ahead.notified = true;
  const UINT message = q->nMessage;
  g.unlock();
  if (PostMessage(NotificationWindow, message, 0, 0) == FALSE) {
    g.lock();
    ahead.notified = false;
  }
  return SNMPAPI_SUCCESS;
}

void TSnmpQuery::EnableWalkAhead() {
  // The answers reach the window through the notification window.
  if (bFRemoteThread || hSnmpSession || walkAhead_ || !NotificationWindow) return;
  // Secure transports and key ignition build each request their own way.
  if (nFSnmpProtocolVersion == SPV_SNMPv3 && (dwFSecurityModel == smTsm || FUsmUser->IsDiffieHelmanUser()))
    return;
  walkAhead_ = std::make_unique<TWalkAhead>();
  walkAhead_->query = this;
}

void TSnmpQuery::AnnounceFollowUp() {
  if (FOnSnmpAfterSendMsg)
    FOnSnmpAfterSendMsg(this, hSnmpSession, hManagerEntity, hAgentEntity, hViewContext, hPdu, hVbl);
}

size_t TSnmpQuery::AnswersHeld() const {
  if (!walkAhead_) return 0;
  std::lock_guard<std::recursive_mutex> g(walkAhead_->lock);
  return walkAhead_->entries.size();
}

void TSnmpQuery::ExpectAnswer() {
  smiOID oid{0, nullptr};
  smiVALUE value{};
  const bool known = GetBinding(1, &oid, &value);
  {
    std::lock_guard<std::recursive_mutex> g(walkAhead_->lock);
    walkAhead_->outstanding = dwRequestId;
    walkAhead_->enabled = true;
    if (known)
      walkAhead_->requested.assign(oid.ptr, oid.ptr + oid.len);
    else
      walkAhead_->requested.clear();
  }
  if (known) FreeOidAndValue(&oid, &value);
}

void TSnmpQuery::EndWalkAhead() {
  if (!walkAhead_) return;
  std::deque<TWalkAheadEntry> left;
  {
    std::lock_guard<std::recursive_mutex> g(walkAhead_->lock);
    walkAhead_->query = nullptr;
    walkAhead_->enabled = false;
    left.swap(walkAhead_->entries);
    for (TWalkAheadEntry &e : walkAhead_->spent) left.push_back(e);
    walkAhead_->spent.clear();
  }
  for (TWalkAheadEntry &e : left) e.Free();
}

LRESULT TSnmpQuery::TakeWalkAheadAnswer() {
  // The answers that wait are handled in turn for one notification, up to a
  // batch's worth (the engine's thread wakes the window for that many); a
  // notification posted meanwhile, or the next one posted here, takes the
  // rest, so that painting and input get their turn between batches.
  for (size_t handled = 1;; ++handled) {
    TWalkAheadEntry e;
    {
      std::lock_guard<std::recursive_mutex> g(walkAhead_->lock);
      walkAhead_->notified = false;
      if (walkAhead_->entries.empty()) return 1;
      e = walkAhead_->entries.front();
      walkAhead_->entries.pop_front();
    }
    if (e.error != 0) {
      nFSnmpLastError = static_cast<uint32_t>(e.error);
      DispatchError();
    } else {
      bAnswerFollowed_ = e.followed;
      followUpId_ = e.followUpId;
      (void)HandleReceived(e.src, e.dst, e.ctx, e.pdu, e.vbl);
      bAnswerFollowed_ = false;
    }
    {
      std::unique_lock<std::recursive_mutex> g(walkAhead_->lock);
      // The answer goes back to the engine's thread while more answers are on
      // their way; the last ones are freed here.
      if (e.error == 0) {
        if (walkAhead_->query && walkAhead_->enabled && walkAhead_->spent.size() < kWalkAheadAnswers) {
          walkAhead_->spent.push_back(e);
        } else {
          g.unlock();
          e.Free();
          g.lock();
        }
      }
      if (bFDestroyPostponed || !NotificationWindow || walkAhead_->notified || walkAhead_->entries.empty())
        return 1;
      if (handled < kWalkAheadNoticeBatch) continue;
      walkAhead_->notified = true;
    }
    if (PostMessage(NotificationWindow, nMessage, 0, 0) == FALSE) {
      std::lock_guard<std::recursive_mutex> g(walkAhead_->lock);
      walkAhead_->notified = false;
    }
    return 1;
  }
}

// ---- engine errors ----

// An unexpected TLS certificate: the owner is asked; a fingerprint is
// recorded and handed to the engine only when the owner accepts it. True
// when the case is settled (the request went out again, or nothing more is
// to be said); false: the notification ends as an error.
bool TSnmpQuery::AcceptTlsPeer() {
  TTlsPeerCertificateInfo info;
  (void)GetTlsPeerCertificateInfo(sFRemoteAddress, static_cast<int>(nFRemotePort), &info);
  if (FOnTlsPeerCertUpdate)
    FOnTlsPeerCertUpdate(this, info.issuer, info.fingerprint, info.fingerprintAlgorithm, info.validFrom,
                         info.validTo);
  // Nobody to ask (engine-thread queries, status polls): refused.
  if (!FOnTlsPeerCertFingerprintError) return false;
  bool accept = true, save = false;
  FOnTlsPeerCertFingerprintError(this, info.issuer, info.fingerprint, info.fingerprintAlgorithm,
                                 sFTlsServerFingerprint, std::string(), info.validFrom, info.validTo, accept,
                                 save);
  TTlsPublicKeysDatabase *database = QueryMainWindow().TlsPublicKeysDatabase();
  if (!accept || !database || info.fingerprint.empty()) return false;
  database->AddAcceptedFingerprint(sFRemoteAddress, static_cast<int32_t>(nFRemotePort), std::string(),
                                   info.fingerprint, info.fingerprintAlgorithm, save, std::string());
  sFTlsServerFingerprint = info.fingerprint;
  sFTlsServerFingerprintAlgorithm = info.fingerprintAlgorithm;
  const std::u16string fingerprint = kx::Utf8ToUtf16(info.fingerprint);
  if (KxSnmpSetTlsPeerW(hAgentEntity, fingerprint.c_str(), 2) == SNMPAPI_SUCCESS) DoQuery(false, false);
  return true;
}

void TSnmpQuery::DispatchError() {
  switch (nFSnmpLastError) {
    case SNMPAPI_TL_CERT_CONFIRM:
      if (AcceptTlsPeer()) return;
      if (FOnSnmpError) FOnSnmpError(this);
      return;
    case SNMPAPI_TL_TIMEOUT:
      if (FOnSnmpTimeout) FOnSnmpTimeout(this);
      return;
    case SNMPAPI_TL_UNDELIVERABLE:
      if (FOnSnmpUndeliverable)
        FOnSnmpUndeliverable(this);
      else if (FOnSnmpTimeout)
        FOnSnmpTimeout(this);
      return;
    case SNMPAPI_NOOP:
      if (FOnSnmpNoop) FOnSnmpNoop(this);
      return;
    default:
      if (FOnSnmpError) FOnSnmpError(this);
      return;
  }
}
