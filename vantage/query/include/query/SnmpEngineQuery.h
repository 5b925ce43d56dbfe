// An engine query: a query that lives on the engine thread and walks a
// sequence of query entries (single objects, subtrees, ranges, table
// columns filtered by index), collecting the received bindings in a response
// list. A subclass supplies the entries and turns the virtual notifications
// into messages to its window; it never touches a window object.
#pragma once

#include <atomic>
#include <memory>

#include "common/QueryEntries.h"
#include "common/StaticFunctions.h"
#include "query/SnmpQuery.h"

class TSnmpEngineQuery : public TSnmpQuery {
 public:
  TSnmpEngineQuery();
  ~TSnmpEngineQuery() override;

  // True while a request is outstanding.
  [[nodiscard]] bool Pending() const override { return PendingQuery.load() != nullptr; }
  // Hands the query to the engine thread.
  virtual bool StartQuery();
  // Cancels on the engine thread and waits (bounded) until it is done; when
  // the engine thread is gone, the query cleans up by itself. Never call it
  // on the engine thread.
  virtual bool CancelQuery();
  virtual bool OnQueryComplete() { return true; }
  virtual bool OnQueryTimeout() { return true; }
  virtual bool OnQueryProtocolReport() { return true; }
  virtual bool OnQueryProtocolSynchronize() { return true; }
  // The bindings of a report, just before OnQueryProtocolReport (engine thread).
  virtual void OnQueryReportBindings(HSNMP_VBL) {}
  virtual bool OnQueryInternalError() { return true; }
  virtual bool OnUpdateSecureBar(TSnmpProtocolVersion, TSnmpProtocolTransport, TSecurityLevel) {
    return true;
  }
  // The query entries by index (0 first); false when there is none.
  virtual bool GetNewOidSet(uint32_t nIndex, PQueryEntry *pEntry);
  // The request an entry kind sends: Get for single objects, GetBulk or
  // GetNext for the walks.
  [[nodiscard]] uint32_t GetQueryEntryOperation(DWORD dwOperation) const;
  // Appends a binding (taking over the OID and value) to the list.
  static bool AddListItem(TResponseList *list, smiOID &oid, smiVALUE &value, DWORD dwErrorStatus);
  void CommonQueryGet();
  // The engine query's handlers of the query events.
  void QueryOnSnmpTimeout(TSnmpQuery *Sender);
  void QueryOnSnmpError(TSnmpQuery *Sender);
  void QueryOnSnmpProtocolError(TSnmpQuery *Sender, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                HSNMP_PDU, HSNMP_VBL hVbl, int32_t nErrorStatus, int32_t nErrorIndex);
  // A report without a resend ends the run as an internal error.
  void QueryOnSnmpProtocolReport(TSnmpQuery *Sender, HSNMP_VBL hVbl);
  // "Report received: " and the report's first OID (usmStats counters by name).
  [[nodiscard]] static std::string ReportFailureText(HSNMP_VBL hVbl);
  void QueryOnSnmpSynchronize(TSnmpQuery *Sender);
  void QueryOnSnmpSuccess(TSnmpQuery *Sender, HSNMP_VBL hVbl);
  virtual void QueryOnAfterSendMsg(TSnmpQuery *Sender, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                   HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL) {
    (void)Sender;
  }
  void QueryProcessResponse(TSnmpQuery *Sender, HSNMP_VBL hVbl, int32_t nErrorStatus, int32_t nErrorIndex);
  // Whether a binding of a table entry (kinds 5 and 6) is kept: its OID
  // text must be the entry's prefix, a "." and one of the entry's instance
  // texts.
  [[nodiscard]] static bool MayOutputInstance(const TQueryEntry &entry, const smiOID &oid);

  // Cancels what the engine thread holds of the query and waits until it
  // let go, then takes the query off the engine's list. The destructor does
  // it; a derived query whose destructor frees what the engine thread reads
  // (its entries) does it first. Again, it does nothing.
  void LetGoOfEngine();

  // Run on the engine thread by its messages.
  bool OnStartQuery();
  bool OnCancelQuery();

  std::unique_ptr<TResponseList> FResponseList;
  std::atomic<uint32_t> nCurrentOidSetIndex{0};
  std::atomic<TSnmpEngineQuery *> PendingQuery{nullptr};
  // Set once the query was handed to the engine thread: freeing it then
  // waits for the engine thread to let go, even before the start arrived.
  std::atomic<bool> bFHandedToEngine{false};
  // What ended the last run when it was not an engine error (else empty).
  std::string sFLastFailure;
  // The last run ended because its request could not be sent at all: what
  // is shown from an earlier run is not this agent's.
  bool bFNothingSent = false;
  HANDLE hEvent = nullptr;

 private:
  void PointHandlers();
  // Sends the next request; a send the engine refuses ends the query as an
  // unreachable agent.
  void SendOrGiveUp();
  // Starts the entry at the index, or the next usable one; false when none is left.
  bool StartEntry(uint32_t index);
  void FinishEntry();
};
