// The engine query: walks of query entries on the engine thread.
#include "query/SnmpEngineQuery.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QueryInternal.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "query/SnmpEngineThread.h"

namespace {

// How long a cancel waits for the engine thread before it gives up.
constexpr DWORD kCancelWaitMs = 30000;

smiVALUE NullValue() {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_NULL;
  return v;
}

}  // namespace

TSnmpEngineQuery::TSnmpEngineQuery()
    : TSnmpQuery(&EngineQueryList), FResponseList(std::make_unique<TResponseList>()) {
  hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  PointHandlers();
}

TSnmpEngineQuery::~TSnmpEngineQuery() {
  LetGoOfEngine();
  FreeResponseList(FResponseList.get());
  if (hEvent) CloseHandle(hEvent);
}

void TSnmpEngineQuery::LetGoOfEngine() {
  // A start still queued for the engine thread is behind the cancel's
  // message: the cancel's answer means the engine thread is done with it.
  if (Pending() || bFHandedToEngine) CancelQuery();
  // A dispatch on the engine thread may still be finishing with this query
  // (the window heard of the end before the dispatcher let go): wait for it,
  // then leave the list so that no later dispatch finds the query.
  TSnmpEngineThread *thread = EngineThread.load();
  const bool engineThread = thread && thread->ThreadId() == GetCurrentThreadId();
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> g(QueryListLock);
      if (engineThread || !bInCallback) {
        auto it = std::find(EngineQueryList.begin(), EngineQueryList.end(), this);
        if (it != EngineQueryList.end()) EngineQueryList.erase(it);
        nSignature = 0;
        break;
      }
    }
    Sleep(1);
  }
}

void TSnmpEngineQuery::PointHandlers() {
  FOnSnmpTimeout = [this](TSnmpQuery *s) { QueryOnSnmpTimeout(s); };
  FOnSnmpError = [this](TSnmpQuery *s) { QueryOnSnmpError(s); };
  FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                          HSNMP_VBL vbl) { QueryOnSnmpSuccess(s, vbl); };
  FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION a, HSNMP_ENTITY b, HSNMP_ENTITY c,
                                HSNMP_CONTEXT d, HSNMP_PDU e, HSNMP_VBL f, int32_t status, int32_t index) {
    QueryOnSnmpProtocolError(s, a, b, c, d, e, f, status, index);
  };
  FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                 HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    OnQueryReportBindings(vbl);
    QueryOnSnmpProtocolReport(s, vbl);
  };
  FOnSnmpSynchronize = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                              HSNMP_PDU, HSNMP_VBL, int32_t, int32_t) { QueryOnSnmpSynchronize(s); };
  FOnSnmpAfterSendMsg = [this](TSnmpQuery *s, HSNMP_SESSION a, HSNMP_ENTITY b, HSNMP_ENTITY c,
                               HSNMP_CONTEXT d, HSNMP_PDU e,
                               HSNMP_VBL f) { QueryOnAfterSendMsg(s, a, b, c, d, e, f); };
}

bool TSnmpEngineQuery::StartQuery() {
  TSnmpEngineThread *thread = EngineThread.load();
  if (!thread) return false;
  bFHandedToEngine = true;
  if (thread->AddSnmpEngineQuery(this)) return true;
  bFHandedToEngine = false;
  return false;
}

bool TSnmpEngineQuery::CancelQuery() {
  TSnmpEngineThread *thread = EngineThread.load();
  if (thread && !thread->Finished()) {
    ResetEvent(hEvent);
    if (thread->CancelSnmpEngineQuery(this)) {
      HANDLE waits[2] = {hEvent, thread->Handle()};
      const DWORD r = WaitForMultipleObjects(2, waits, FALSE, kCancelWaitMs);
      if (r == WAIT_OBJECT_0) return true;
      if (r == WAIT_TIMEOUT) {
        std::fprintf(stderr, "TSnmpEngineQuery.CancelQuery: the engine thread did not answer\n");
        return false;
      }
    }
  }
  // No engine thread to do it: the query cleans up by itself.
  return OnCancelQuery();
}

bool TSnmpEngineQuery::OnStartQuery() {
  CommonQueryGet();
  return true;
}

bool TSnmpEngineQuery::OnCancelQuery() {
  SnmpCancelQuery();
  CleanupHandles(true, true);
  PendingQuery = nullptr;
  FreeResponseList(FResponseList.get());
  FResponseList.reset();
  bFHandedToEngine = false;
  SetEvent(hEvent);
  return true;
}

bool TSnmpEngineQuery::GetNewOidSet(uint32_t, PQueryEntry *pEntry) {
  if (pEntry) *pEntry = nullptr;
  return false;
}

uint32_t TSnmpEngineQuery::GetQueryEntryOperation(DWORD dwOperation) const {
  if (dwOperation == kQuerySingleObject) return SNMP_PDU_GET;
  if (dwOperation >= kQueryTree && dwOperation <= kQueryIndexesRange && nFSnmpProtocolVersion != SPV_SNMPv1 &&
      bFUseGetBulk)
    return SNMP_PDU_GETBULK;
  return SNMP_PDU_GETNEXT;
}

bool TSnmpEngineQuery::AddListItem(TResponseList *list, smiOID &oid, smiVALUE &value, DWORD dwErrorStatus) {
  if (!list) return false;
  auto item = std::make_unique<TSnmpTableEntryDescriptor>();
  item->m_dwSignature = kSnmpTableEntrySignature;
  item->m_Oid = oid;
  item->m_Value = value;
  item->m_dwErrorStatus = dwErrorStatus;
  oid = smiOID{0, nullptr};
  value = smiVALUE{};
  list->push_back(item.release());
  return true;
}

void TSnmpEngineQuery::SendOrGiveUp() {
  if (DoQuery(false, false)) return;
  // Nothing left (an address the engine cannot use, no connection): said as
  // such, not as an agent that did not answer.
  PendingQuery = nullptr;
  sFLastFailure = "The request could not be sent to " + sFRemoteAddress + ".";
  bFNothingSent = true;
  OnQueryInternalError();
}

bool TSnmpEngineQuery::StartEntry(uint32_t index) {
  for (;; ++index) {
    PQueryEntry entry = nullptr;
    if (!GetNewOidSet(index, &entry) || !entry) return false;
    // An entry without a start OID (a root no MIB node gave) is passed over.
    if (!entry->m_StartOid.len || !entry->m_StartOid.ptr) continue;
    nCurrentOidSetIndex = index;
    ClearBindings();
    const smiVALUE null = NullValue();
    AddBinding(entry->m_StartOid, null);
    nFSnmpOperation = GetQueryEntryOperation(entry->m_dwOperation);
    PendingQuery = this;
    SendOrGiveUp();
    return true;
  }
}

void TSnmpEngineQuery::CommonQueryGet() {
  if (FResponseList)
    FreeResponseList(FResponseList.get());
  else
    FResponseList = std::make_unique<TResponseList>();
  PointHandlers();
  nCurrentOidSetIndex = 0;
  sFLastFailure.clear();
  bFNothingSent = false;
  PQueryEntry first = nullptr;
  if (!GetNewOidSet(0, &first) || !first) return;  // nothing to do: the query stays idle
  SnmpInitConnection();
  if (!StartEntry(0)) {
    // Only entries without a start: the run is over at once.
    PendingQuery = nullptr;
    OnQueryComplete();
  }
}

void TSnmpEngineQuery::FinishEntry() {
  if (StartEntry(nCurrentOidSetIndex + 1)) return;
  // Idle before the owner hears of the end, so that an owner that frees
  // the query at once finds nothing to cancel.
  PendingQuery = nullptr;
  OnQueryComplete();
}

void TSnmpEngineQuery::QueryOnSnmpTimeout(TSnmpQuery *) {
  PendingQuery = nullptr;
  OnQueryTimeout();
}

void TSnmpEngineQuery::QueryOnSnmpError(TSnmpQuery *Sender) {
  if (Sender) Sender->SetDestroyPostponed(false);
  const bool wasPending = PendingQuery.exchange(nullptr) != nullptr;
  // The run ends here: its window hears of it.
  if (wasPending) OnQueryInternalError();
}

void TSnmpEngineQuery::QueryOnSnmpProtocolError(TSnmpQuery *Sender, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                                HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL hVbl,
                                                int32_t nErrorStatus, int32_t nErrorIndex) {
  QueryProcessResponse(Sender, hVbl, nErrorStatus, nErrorIndex);
}

void TSnmpEngineQuery::QueryOnSnmpProtocolReport(TSnmpQuery *Sender, HSNMP_VBL hVbl) {
  OnQueryProtocolReport();
  // The engine sends nothing again after a report it did not synchronise
  // on (an unknown user, a wrong digest, ...): the run ends here, naming it.
  if (Sender) Sender->SetDestroyPostponed(false);
  if (PendingQuery.exchange(nullptr) == nullptr) return;
  sFLastFailure = ReportFailureText(hVbl);
  OnQueryInternalError();
}

std::string TSnmpEngineQuery::ReportFailureText(HSNMP_VBL hVbl) {
  static const char *const kUsmStatsNames[] = {"usmStatsUnsupportedSecLevels", "usmStatsNotInTimeWindows",
                                               "usmStatsUnknownUserNames",     "usmStatsUnknownEngineIDs",
                                               "usmStatsWrongDigests",         "usmStatsDecryptionErrors"};
  static const smiUINT32 kUsmStats[] = {1, 3, 6, 1, 6, 3, 15, 1, 1};
  smiOID oid{0, nullptr};
  smiVALUE value{};
  if (!hVbl || SnmpCountVbl(hVbl) < 1 || SnmpGetVb(hVbl, 1, &oid, &value) != SNMPAPI_SUCCESS)
    return "Report received.";
  std::string name;
  if (oid.len == std::size(kUsmStats) + 2 && oid.ptr[oid.len - 1] == 0 &&
      std::equal(std::begin(kUsmStats), std::end(kUsmStats), oid.ptr) && oid.ptr[9] >= 1 &&
      oid.ptr[9] <= std::size(kUsmStatsNames)) {
    name = std::string(kUsmStatsNames[oid.ptr[9] - 1]) + ".0";
  } else {
    name = OidText(oid);
  }
  FreeOidAndValue(&oid, &value);
  return "Report received: " + name;
}

void TSnmpEngineQuery::QueryOnSnmpSynchronize(TSnmpQuery *) {
  OnQueryProtocolSynchronize();
}

void TSnmpEngineQuery::QueryOnSnmpSuccess(TSnmpQuery *Sender, HSNMP_VBL hVbl) {
  QueryProcessResponse(Sender, hVbl, 0, 0);
}

bool TSnmpEngineQuery::MayOutputInstance(const TQueryEntry &entry, const smiOID &oid) {
  if (entry.m_dwOperation != kQueryTableIndexes && entry.m_dwOperation != kQueryIndexesRange) return true;
  if (!entry.m_Indexes || entry.m_Indexes->Empty() || entry.m_sIndexPrefix.empty()) return true;
  const std::string text = OidText(oid);
  if (text.empty()) return false;
  // The prefix must end at a sub-identifier (…1.2 never admits …1.20). What
  // follows it is the instance whole, when the prefix is the walked column
  // itself; a column's number and the instance whole, when the prefix is
  // the table's entry (instance 1 never admits 5.1 under the entry); or the
  // entry's 1, a column's number and the instance whole, when the prefix is
  // the table.
  const std::string prefix = entry.m_sIndexPrefix + ".";
  if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = text.substr(prefix.size());
  auto afterArc = [](const std::string &s) {
    const size_t dot = s.find('.');
    return dot == std::string::npos ? std::string() : s.substr(dot + 1);
  };
  const std::string afterColumn = afterArc(rest);
  const std::string afterEntryColumn = rest.compare(0, 2, "1.") == 0 ? afterArc(afterColumn) : std::string();
  for (int i = 0; i < entry.m_Indexes->Count(); ++i) {
    const std::string &instance = entry.m_Indexes->Strings(i);
    if (rest == instance || (!afterColumn.empty() && afterColumn == instance) ||
        (!afterEntryColumn.empty() && afterEntryColumn == instance))
      return true;
  }
  return false;
}

void TSnmpEngineQuery::QueryProcessResponse(TSnmpQuery *Sender, HSNMP_VBL hVbl, int32_t nErrorStatus,
                                            int32_t nErrorIndex) {
  if (!Pending()) return;
  PQueryEntry entry = nullptr;
  if (!GetNewOidSet(nCurrentOidSetIndex, &entry) || !entry) {
    PendingQuery = nullptr;
    nCurrentOidSetIndex = 0xFFFFFFFFu;
    OnQueryInternalError();
    return;
  }
  OnUpdateSecureBar(Sender->nFRcvSnmpProtocolVersion, Sender->nFRcvTransportDomain,
                    Sender->nFRcvSecurityLevel);
  const smiUINT32 count = hVbl ? SnmpCountVbl(hVbl) : 0;
  // An error whose index names none of the bindings (tooBig, which SNMPv2c
  // and SNMPv3 send without bindings and SNMPv1 with the request's own)
  // answers the whole request: a Get shows the error on the name it asked
  // for rather than the request's null value, and a walk's entry ends with
  // what it had. The run goes on with the next entry.
  if (nErrorStatus != 0 && (nErrorIndex < 1 || static_cast<smiUINT32>(nErrorIndex) > count)) {
    smiOID asked{0, nullptr};
    smiVALUE askedValue{};
    if (entry->m_dwOperation == kQuerySingleObject && Sender->GetBinding(1, &asked, &askedValue)) {
      FreeOidAndValue(nullptr, &askedValue);
      smiVALUE null = NullValue();
      AddListItem(FResponseList.get(), asked, null, static_cast<DWORD>(nErrorStatus));
    }
    FinishEntry();
    return;
  }
  // A response without bindings cannot continue the walk nor answer a
  // Get: the run ends, naming it.
  if (count == 0) {
    PendingQuery = nullptr;
    sFLastFailure = "Response without bindings.";
    OnQueryInternalError();
    return;
  }
  // The name the walk asked for: an answer that does not go past it would
  // have the walk ask for the same name again and again (an agent that
  // answers every request with one object), so it ends the entry.
  smiOID asked{0, nullptr};
  smiVALUE askedValue{};
  const bool haveAsked =
      entry->m_dwOperation != kQuerySingleObject && Sender->GetBinding(1, &asked, &askedValue);
  // Inside a get-bulk answer too each binding follows the one before it:
  // from one that goes back or stands still the entry ends (repeated rows
  // were collected, and a loop of them over several answers).
  const smiUINT32 stalled = haveAsked && nErrorStatus == 0 ? Sender->FirstNotIncreasing(hVbl, asked) : 0;
  // A response whose last binding cannot be read ends the entry.
  bool finished = false;
  for (smiUINT32 i = 1; i <= count && !finished; ++i) {
    if (stalled != 0 && i >= stalled) {
      finished = true;
      break;
    }
    if (nErrorStatus != 0 && static_cast<int32_t>(i) >= nErrorIndex &&
        Sender->nFSnmpOperation != SNMP_PDU_GET) {
      finished = true;
      break;
    }
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(hVbl, i, &oid, &value) != SNMPAPI_SUCCESS) {
      if (i == count) finished = true;
      continue;
    }
    smiINT order = 0;
    if (value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW) {
      finished = true;
    } else if (entry->m_dwOperation == kQuerySingleObject) {
      AddListItem(FResponseList.get(), oid, value,
                  static_cast<int32_t>(i) == nErrorIndex ? static_cast<DWORD>(nErrorStatus) : 0);
      finished = true;
    } else if (entry->m_StopOid.len &&
               SnmpOidCompare(&entry->m_StopOid, &oid, 0, &order) == SNMPAPI_SUCCESS && order == -1) {
      finished = true;
    } else if (haveAsked && i == count && SnmpOidCompare(&asked, &oid, 0, &order) == SNMPAPI_SUCCESS &&
               order != -1) {
      finished = true;
    } else {
      if (i == count) {
        // Only the last binding decides where the walk goes on.
        Sender->ClearBindings();
        const smiVALUE null = NullValue();
        Sender->AddBinding(oid, null);
      }
      if (MayOutputInstance(*entry, oid)) AddListItem(FResponseList.get(), oid, value, 0);
      if (i == count) {
        FreeOidAndValue(&oid, &value);
        if (haveAsked) FreeOidAndValue(&asked, &askedValue);
        SendOrGiveUp();
        return;
      }
    }
    FreeOidAndValue(&oid, &value);
  }
  if (haveAsked) FreeOidAndValue(&asked, &askedValue);
  if (finished) FinishEntry();
}
