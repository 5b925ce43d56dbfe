// The walk of one snapshot side and the rules of its range.
#include "snapshotgui/SnapshotWalk.h"

#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "mibnode/SnmpValueToText.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "snapshot/SnapshotValues.h"
#include "snmpvalues/TimeStamps.h"

namespace {

constexpr int32_t kNoSuchName = 2;

void FreeOid(smiOID &oid) {
  if (oid.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  oid = {0, nullptr};
}

// The dotted first OID of a request's bindings (empty when none).
std::string FirstOidText(HSNMP_VBL vbl) {
  std::string text;
  smiOID oid{0, nullptr};
  smiVALUE value{};
  if (vbl && SnmpGetVb(vbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
    text = OidToText(oid).substr(0, 100);
    FreeOidAndValue(&oid, &value);
  }
  return text;
}

smiVALUE NullValue() {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_NULL;
  return v;
}

}  // namespace

TWalkOids::~TWalkOids() {
  FreeOid(start);
  FreeOid(stop);
}

TWalkRangeResult DeriveWalkRange(const TWalkRange &range, TWalkOids &oids) {
  FreeOid(oids.start);
  FreeOid(oids.stop);
  oids.subtree = false;
  if (!TextToOid(range.bFUseStartOid ? range.sFStartOid : std::string("1"), &oids.start) ||
      oids.start.len == 0)
    return TWalkRangeResult::InvalidStart;
  if (!range.bFUseStopOid || range.nFStopOidType == sotEndOfMibView) return TWalkRangeResult::Ok;
  if (range.nFStopOidType == sotSubTree) {
    // Nothing after the subtree: the walk runs to the end of the view.
    if (SnmpOidCopy(&oids.start, &oids.stop) != SNMPAPI_SUCCESS) return TWalkRangeResult::InvalidStop;
    (void)MakeSubtreeStop(&oids.stop);
    oids.subtree = true;
    return TWalkRangeResult::Ok;
  }
  if (!TextToOid(range.sFStopOid, &oids.stop) || oids.stop.len == 0) {
    FreeOid(oids.stop);
    return TWalkRangeResult::InvalidStop;
  }
  return TWalkRangeResult::Ok;
}

bool WalkEndsAt(const smiOID &stop, const smiOID &oid, const smiVALUE &value) {
  if (value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW) return true;
  if (stop.len == 0) return false;
  smiINT result = 0;
  return SnmpOidCompare(&stop, &oid, 0, &result) == SNMPAPI_SUCCESS && result == -1;
}

bool WalkEndsAt(const TWalkOids &oids, const smiOID &oid, const smiVALUE &value) {
  if (!oids.subtree) return WalkEndsAt(oids.stop, oid, value);
  if (value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW) return true;
  const smiOID &start = oids.start;
  return !oid.ptr || !start.ptr || oid.len <= start.len ||
         !std::equal(start.ptr, start.ptr + start.len, oid.ptr);
}

TSnapshotWalk::TSnapshotWalk() : sentTimer_(std::make_unique<QTimer>()) {
  sentTimer_->setSingleShot(true);
  QObject::connect(sentTimer_.get(), &QTimer::timeout, [this] {
    if (!query_ || !events_.sent) return;
    sentShown_.start();
    // The handler may end the walk: nothing after it.
    events_.sent(FirstOidText(query_->GetBindingsHandle()));
  });
}

TSnapshotWalk::~TSnapshotWalk() {
  Abort();
}

void TSnapshotWalk::Sent(HSNMP_VBL vbl) {
  if (!sentShown_.isValid() || sentShown_.elapsed() >= kSentInterval) {
    sentTimer_->stop();
    sentShown_.start();
    events_.sent(FirstOidText(vbl));
    return;
  }
  // Told when the interval is over, from the query's bindings: the request
  // sent last then (a held-back text is not even made).
  if (!sentTimer_->isActive())
    sentTimer_->start(static_cast<int>(std::max<qint64>(1, kSentInterval - sentShown_.elapsed())));
}

void TSnapshotWalk::StopSentTexts() {
  sentTimer_->stop();
  sentShown_.invalidate();
}

UINT TSnapshotWalk::OperationFor(const TAgentProfile &ap) {
  return ap.dwFSnmpProtocolVersion != SPV_SNMPv1 && ap.bFUseGetBulk ? SNMP_PDU_GETBULK : SNMP_PDU_GETNEXT;
}

TWalkRangeResult TSnapshotWalk::Start(const TAgentProfile &ap, const std::string &address, UINT operation,
                                      const TWalkRange &range, TDataSideList *list, Events events,
                                      TMonitorHook *monitorHook) {
  Abort();
  const TWalkRangeResult derived = DeriveWalkRange(range, oids_);
  if (derived != TWalkRangeResult::Ok) return derived;
  list_ = list;
  events_ = std::move(events);
  StopSentTexts();
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(ap);
  q->sFRemoteAddress = address;
  q->nFSnmpOperation = operation;
  q->MonitorHook = monitorHook;
  Attach(q);
  (void)q->SnmpInitConnection();
  (void)q->AddBinding(oids_.start, NullValue());
  startTime = endTime = NowDateTime();
  query_ = q;
  if (!q->DoQuery(false, false) && query_ == q) {
    query_ = nullptr;
    delete q;
    if (events_.ended) events_.ended(End::Error, {});
  }
  return TWalkRangeResult::Ok;
}

void TSnapshotWalk::Abort() {
  TSnmpQuery *q = query_;
  query_ = nullptr;
  StopSentTexts();
  if (!q || q->nSignature != kSnmpQuerySignature) return;
  q->SnmpCancelQuery();
  if (q->bInCallback) {
    q->SetDestroyPostponed(true);
  } else {
    delete q;
  }
}

void TSnapshotWalk::Attach(TSnmpQuery *q) {
  q->FOnSnmpAfterSendMsg = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                  HSNMP_PDU, HSNMP_VBL vbl) {
    if (s == query_ && events_.sent) Sent(vbl);
  };
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL vbl) { Response(s, vbl, 0, 0); };
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                   int32_t index) { Response(s, vbl, status, index); };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    if (s != query_) return s->SetDestroyPostponed(true);
    if (events_.received) events_.received(s);
    std::string detail;
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (vbl && SnmpCountVbl(vbl) > 0 && SnmpGetVb(vbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
      std::string name, syntax, text;
      int kind = 0;
      SnmpValueToText(oid, value, &name, &syntax, &text, &kind, false);
      detail = ": " + name + " == " + text;
      FreeOidAndValue(&oid, &value);
    }
    Finish(s, End::Report, detail);
  };
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) {
    if (s != query_) return s->SetDestroyPostponed(true);
    Finish(s, End::Timeout, {});
  };
  q->FOnSnmpError = [this](TSnmpQuery *s) {
    if (s != query_) return s->SetDestroyPostponed(true);
    Finish(s, End::Error, {});
  };
}

void TSnapshotWalk::Finish(TSnmpQuery *q, End end, const std::string &text) {
  q->SetDestroyPostponed(true);
  if (query_ == q) {
    query_ = nullptr;
    StopSentTexts();
  }
  if (end == End::Ready) endTime = NowDateTime();
  // The handler may close the window that owns this walk: nothing after it.
  if (events_.ended) events_.ended(end, text);
}

void TSnapshotWalk::Response(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status, int32_t index) {
  if (q != query_ || !list_) return q->SetDestroyPostponed(true);
  if (events_.received) events_.received(q);
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  if (count == 0) {
    if (status == kNoSuchName) return Finish(q, End::Ready, {});
    if (status != 0) return Finish(q, End::ProtocolError, SnmpErrorStatusText(status));
    return Finish(q, End::Stalled, "The agent answered without bindings.");
  }
  // The OID asked for: every answer must move past it.
  smiOID asked{0, nullptr};
  smiVALUE askedValue{};
  const bool haveAsked = q->GetBinding(1, &asked, &askedValue);
  // Each binding follows the one before it: from the first one that goes
  // back or stands still nothing of the answer is recorded.
  const smiUINT32 stalled = status == 0 && haveAsked ? q->FirstNotIncreasing(vbl, asked) : 0;
  const smiUINT32 usable = stalled != 0 ? stalled - 1 : count;
  // The next request continues from the last binding that could be read, so
  // that an unreadable binding at the end of an answer does not stall the walk.
  TEngineOid next;
  for (smiUINT32 i = 1; i <= usable; ++i) {
    if (status != 0 && static_cast<int32_t>(i) >= index) {
      if (haveAsked) FreeOidAndValue(&asked, &askedValue);
      if (status == kNoSuchName) return Finish(q, End::Ready, {});
      return Finish(q, End::ProtocolError, SnmpErrorStatusText(status));
    }
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
    if (WalkEndsAt(oids_, oid, value)) {
      FreeOidAndValue(&oid, &value);
      if (haveAsked) FreeOidAndValue(&asked, &askedValue);
      return Finish(q, End::Ready, {});
    }
    next.Reset();
    if (SnmpOidCopy(&oid, &next.oid) != SNMPAPI_SUCCESS) next.oid = smiOID{0, nullptr};
    TSnmpAgentSnapshotDataSideDescriptor *record = nullptr;
    if (!AddDataSideNode(*list_, &oid, &value, &record)) {
      FreeOidAndValue(&oid, &value);
      continue;
    }
    // The check may run nested message loops (a prompt, a search): the walk
    // may be aborted meanwhile, or the owner may stop it.
    if (events_.recorded && (!events_.recorded(record->m_Oid, record->m_Value) || q != query_)) {
      if (haveAsked) FreeOidAndValue(&asked, &askedValue);
      return;
    }
  }
  if (status != 0) {
    // An error status whose index lies outside the bindings.
    if (haveAsked) FreeOidAndValue(&asked, &askedValue);
    if (status == kNoSuchName) return Finish(q, End::Ready, {});
    return Finish(q, End::ProtocolError, SnmpErrorStatusText(status));
  }
  bool increases = stalled == 0 && next.oid.len > 0;
  if (increases && haveAsked) {
    smiINT result = 0;
    increases = SnmpOidCompare(&next.oid, &asked, 0, &result) == SNMPAPI_SUCCESS && result > 0;
  }
  if (haveAsked) FreeOidAndValue(&asked, &askedValue);
  if (next.oid.len == 0 && stalled == 0)
    return Finish(q, End::Stalled, "No binding of the answer could be read.");
  if (!increases) return Finish(q, End::Stalled, "The agent returned an OID that does not increase.");
  (void)q->ClearBindings();
  (void)q->AddBinding(next.oid, NullValue());
  if (!q->DoQuery(false, false)) Finish(q, End::Error, {});
}
