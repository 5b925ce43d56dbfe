// The run of the multiple-operations window.
#include "multi/MultiSetRun.h"

#include "platform/trap_port.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"

namespace {
// 0: the machine's notification port (162, or where KORINEX_TRAP_PORT moved
// it, so that traps and informs reach the trap service listening there).
uint32_t gNotificationPort = 0;
}  // namespace

uint32_t NotificationPort() {
  return gNotificationPort != 0 ? gNotificationPort : kx::StandardTrapPort();
}
void SetNotificationPort(uint32_t port) {
  gNotificationPort = port;
}

TMultiSetRun::TMultiSetRun(TSnmpMultiSetList &list, TSnmpQuery &query, TAgentProfile &profile)
    : SetsList(list), sq(query), ap(profile) {
  TimerProcessing.setSingleShot(true);
  QObject::connect(&TimerProcessing, &QTimer::timeout, [this] { TimerProcessingTimer(); });
  TimerRefresh.setInterval(100);
  QObject::connect(&TimerRefresh, &QTimer::timeout, [this] {
    if (MultiSetState == MSS_WORKING) Refresh(nPendingIndex);
  });
}

TMultiSetRun::~TMultiSetRun() {
  TimerProcessing.stop();
  TimerRefresh.stop();
  if (PendingQuery) (void)sq.SnmpCancelQuery();
}

void TMultiSetRun::BindQueryEvents() {
  sq.FOnSnmpTimeout = [this](TSnmpQuery *) { OnRunTimeout(); };
  sq.FOnSnmpError = [this](TSnmpQuery *) { OnRunError(); };
  sq.FOnSnmpSuccess = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL vbl) { OnRunResponse(vbl, 0, 0, false); };
  sq.FOnSnmpProtocolError = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                   int32_t index) { OnRunResponse(vbl, status, index, false); };
  sq.FOnSnmpProtocolReport = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t,
                                    int32_t) { OnRunResponse(vbl, 0, 0, true); };
  sq.FOnSnmpBeforeSendMsg = nullptr;
  sq.FOnSnmpAfterSendMsg = nullptr;
}

void TMultiSetRun::Refresh(int index) {
  if (OnRefreshRow) OnRefreshRow(index);
}

TSnmpMultiSetDescriptor *TMultiSetRun::PendingOperation() {
  return nPendingIndex >= 0 && nPendingIndex < static_cast<int>(SetsList.size())
             ? SetsList[static_cast<size_t>(nPendingIndex)].get()
             : nullptr;
}

void TMultiSetRun::ClearResults() {
  for (size_t i = 0; i < SetsList.size(); ++i) {
    SetsList[i]->nSetStatus = SMSS_SET_IDLE;
    SetsList[i]->ClearResponses();
    Refresh(static_cast<int>(i));
  }
}

bool TMultiSetRun::StartRun() {
  // What the run before left going is stopped first: a request still in
  // flight would end the new run with its time-out, a timer would advance it.
  if (PendingQuery && PendingQuery->nSignature == kSnmpQuerySignature) (void)PendingQuery->SnmpCancelQuery();
  PendingQuery = nullptr;
  TimerProcessing.stop();
  ++runGeneration_;
  ClearResults();
  nPendingIndex = 0;
  if (SetsList.empty()) {
    if (OnErrorBox) OnErrorBox("Nothing to do!");
    return false;
  }
  SetMultiSetState(MSS_WORKING);
  (void)sq.SnmpInitConnection();
  PendingQuery = &sq;
  ExecuteNextOperation(true);
  return true;
}

bool TMultiSetRun::WouldRun(const TSnmpMultiSetDescriptor &op) const {
  const TSnmpProtocolVersion version = ap.dwFSnmpProtocolVersion;
  return op.FChecked && op.ExpertSystemTcpTrapNotYetSupported(version, ap.dwFSnmpProtocolTransport) &&
         op.ExpertSystemTsmTrapNotYetSupported(version, ap.dwFSecurityModel) &&
         op.IsCompatibleOperation(version) && (op.AnyBindings() || op.nSetOperation == SMSO_OPERATION_V1TRAP);
}

void TMultiSetRun::ExecuteNextOperation(bool first) {
  const int count = static_cast<int>(SetsList.size());
  const uint64_t generation = runGeneration_;
  while (MultiSetState == MSS_WORKING) {
    if (first) {
      nPendingIndex = 0;
      first = false;
      if (OnProgress) OnProgress(0, count);
    } else {
      ++nPendingIndex;
    }
    while (nPendingIndex < count && !WouldRun(*SetsList[static_cast<size_t>(nPendingIndex)])) ++nPendingIndex;
    if (nPendingIndex >= count) {
      if (OnStatusMessage) OnStatusMessage("");
      SetMultiSetState(MSS_READY);
      if (OnRebuildList) OnRebuildList();
      return;
    }
    if (OnProgress) OnProgress(nPendingIndex, count);
    TSnmpMultiSetDescriptor &op = *SetsList[static_cast<size_t>(nPendingIndex)];
    op.nSetStatus = SMSS_SET_PENDING;
    if (op.nSetOperation == SMSO_OPERATION_TIMER) {
      Refresh(nPendingIndex);
      PendingQuery = nullptr;
      TimerProcessing.start(op.nMsTimeout > 0 ? op.nMsTimeout : 1);
      return;
    }
    if (!SendOperation(op)) {
      OnRunError();
      return;
    }
    const bool trap = op.nSetOperation == SMSO_OPERATION_TRAP || op.nSetOperation == SMSO_OPERATION_V1TRAP;
    if (!trap) return;  // the run goes on from the query's events
    (void)sq.ClearBindings();
    op.nSetStatus = SMSS_SET_FINISHED_SUCCESS;
    Refresh(nPendingIndex);
    if (OnProcessMessages) OnProcessMessages();
    if (generation != runGeneration_) return;  // a new run took over meanwhile
  }
}

bool TMultiSetRun::SendOperation(TSnmpMultiSetDescriptor &op) {
  (void)sq.ClearBindings();
  for (const auto &b : op.ListVbs)
    if (b->FChecked) (void)sq.AddBinding(b->FOid(), b->FValue());
  Refresh(nPendingIndex);
  const bool trap = op.nSetOperation == SMSO_OPERATION_TRAP || op.nSetOperation == SMSO_OPERATION_V1TRAP;
  sq.nFSnmpOperation = static_cast<uint32_t>(trap ? kPduTrap : op.GetPduType());
  if (ap.dwFSnmpProtocolVersion != SPV_SNMPv3)
    sq.SetContext(op.nSetOperation == SMSO_OPERATION_SET ? ap.sFSetCommunity : ap.sFCommunity);
  (void)sq.SetRemotePort(op.IsNotification() ? NotificationPort() : ap.dwFAgentSnmpPort);
  if (trap) {
    sq.nFSnmpV1TrapGenericTrapType = static_cast<uint32_t>(op.nFSnmpV1TrapGenericTrap);
    sq.nFSnmpV1TrapSpecificTrapType = static_cast<uint32_t>(op.nFSnmpV1TrapSpecificTrap);
    sq.sFSnmpV1TrapAgentAddress = op.sFSnmpV1TrapAgentAddress;
    sq.sFSnmpV1TrapEnterpriseOid = op.sFSnmpV1TrapEnterpriseOid;
    sq.dwFSnmpV1TrapTimeStamp = op.dwFSnmpV1TrapTimeStamp;
    sq.bFSnmpV1TrapAutoTimeStamp = op.bFSnmpV1TrapAutoTimeStamp;
  }
  PendingQuery = &sq;
  // A request the engine refuses ends the run as a query error.
  return sq.DoQuery(false, false);
}

void TMultiSetRun::OnRunResponse(HSNMP_VBL vbl, int32_t status, int32_t index, bool report) {
  TSnmpMultiSetDescriptor *op = PendingOperation();
  if (MultiSetState != MSS_WORKING || !op) return;
  if (OnReceived) OnReceived();
  op->nErrorStatus = status;
  op->nErrorIndex = index;
  bool bindingError = false;
  std::string text;
  op->AddResponseBindingsVbl(vbl, bindingError, text, report);
  if (!bindingError && !report && status == 0 && index == 0 && op->nSetOperation == SMSO_OPERATION_GETBULK) {
    if (const size_t unmatched = op->FirstUnmatchedBulkResponse(ap.dwFNonRepeaters, ap.dwFMaxRepetitions)) {
      bindingError = true;
      text = "Error: The response does not match the request - Index: " + std::to_string(unmatched);
    }
  }
  const bool failed = status != 0 || index != 0;
  op->nSetStatus = failed ? SMSS_SET_FINISHED_ERROR : SMSS_SET_FINISHED_SUCCESS;
  op->sError = failed ? text : std::string();
  Refresh(nPendingIndex);
  if (bindingError) {
    op->nSetStatus = SMSS_SET_FINISHED_ERROR;
    op->sError = text;
    Refresh(nPendingIndex);
  }
  (void)sq.ClearBindings();
  ExecuteNextOperation(false);
}

void TMultiSetRun::OnRunTimeout() {
  SetMultiSetState(MSS_ERROR);
  if (TSnmpMultiSetDescriptor *op = PendingOperation()) {
    op->nErrorStatus = op->nErrorIndex = 0;
    op->sError = "Timeout";
    op->nSetStatus = SMSS_SET_FINISHED_TIMEOUT;
    Refresh(nPendingIndex);
  }
  sq.SetLogToFile(false);
  PendingQuery = nullptr;
  // The run's counts (succeeded, failed) are shown again with the timeout;
  // the message goes last, as the rebuilt list shows the selected row's
  // error in the same panel.
  if (OnRebuildList) OnRebuildList();
  if (OnStatusMessage) OnStatusMessage("Timeout.");
}

void TMultiSetRun::OnRunError() {
  SetMultiSetState(MSS_ERROR);
  sq.SetLogToFile(false);
  PendingQuery = nullptr;
  if (OnRebuildList) OnRebuildList();
  if (OnStatusMessage) OnStatusMessage("Query error.");
}

void TMultiSetRun::TimerProcessingTimer() {
  TimerProcessing.stop();
  if (MultiSetState != MSS_WORKING) return;
  if (TSnmpMultiSetDescriptor *op = PendingOperation()) {
    op->nSetStatus = SMSS_SET_FINISHED_SUCCESS;
    Refresh(nPendingIndex);
  }
  ExecuteNextOperation(false);
}

void TMultiSetRun::Abort() {
  if (PendingQuery && PendingQuery->nSignature == kSnmpQuerySignature) {
    (void)PendingQuery->SnmpCancelQuery();
    PendingQuery->SetLogToFile(false);
  }
  PendingQuery = nullptr;
  if (TSnmpMultiSetDescriptor *op = PendingOperation(); op && op->nSetStatus == SMSS_SET_PENDING)
    op->nSetStatus = SMSS_SET_IDLE;
  SetMultiSetState(MSS_IDLE);
  if (OnRebuildList) OnRebuildList();
  // Last: the rebuilt list shows the selected row's error in the same panel.
  if (OnStatusMessage) OnStatusMessage("Operation aborted.");
}

void TMultiSetRun::SetMultiSetState(TMultiSetState state) {
  if (state != MSS_WORKING) TimerProcessing.stop();
  if (state == MSS_WORKING)
    TimerRefresh.start();
  else
    TimerRefresh.stop();
  MultiSetState = state;
  if (OnStateChanged) OnStateChanged(state);
}
