// A run of the multiple-operations window: its operations one after the
// other through the window's one query. Requests wait for their answer,
// traps go out without waiting, timers only wait. A run stops at the first
// timeout or query error; error responses mark the operation and the run
// goes on. The window binds to the callbacks; tests drive it without one.
#pragma once

#include <QTimer>
#include <functional>
#include <string>

#include "multi/SnmpMultiSetClasses.h"

class TAgentProfile;
class TSnmpQuery;

enum TMultiSetState { MSS_IDLE = 0, MSS_WORKING = 1, MSS_READY = 2, MSS_ERROR = 3 };

// The port traps and informs of a run and of the bindings window go to: the
// machine's notification port (162, or KORINEX_TRAP_PORT) unless a port was
// set; tests point it at their receiver, 0 goes back to the machine's port.
uint32_t NotificationPort();
void SetNotificationPort(uint32_t port);

class TMultiSetRun {
 public:
  // The list, query and profile belong to the window and outlive the run.
  TMultiSetRun(TSnmpMultiSetList &list, TSnmpQuery &sq, TAgentProfile &ap);
  ~TMultiSetRun();
  TMultiSetRun(const TMultiSetRun &) = delete;
  TMultiSetRun &operator=(const TMultiSetRun &) = delete;

  // Binds the query's events to the run (again after every profile change).
  void BindQueryEvents();
  // False with "Nothing to do!" for an empty list (the state stays).
  bool StartRun();
  void Abort();
  void SetMultiSetState(TMultiSetState state);
  [[nodiscard]] TMultiSetState State() const { return MultiSetState; }
  [[nodiscard]] int PendingIndex() const { return nPendingIndex; }
  [[nodiscard]] TSnmpQuery *Pending() const { return PendingQuery; }
  // Resets every operation's results and status.
  void ClearResults();
  // Whether the run sends the operation with the window's profile.
  [[nodiscard]] bool WouldRun(const TSnmpMultiSetDescriptor &op) const;

  // ---- what the window shows ----
  std::function<void(int index)> OnRefreshRow;
  std::function<void()> OnRebuildList;
  std::function<void(TMultiSetState)> OnStateChanged;
  std::function<void(const std::string &)> OnStatusMessage;  // panel 5
  std::function<void(const std::string &)> OnErrorBox;
  std::function<void(int position, int count)> OnProgress;
  // Pending window messages are processed after each trap (Abort between traps).
  std::function<void()> OnProcessMessages;
  // The security indicator after a response.
  std::function<void()> OnReceived;

 private:
  void ExecuteNextOperation(bool first);
  [[nodiscard]] bool SendOperation(TSnmpMultiSetDescriptor &op);
  void OnRunResponse(HSNMP_VBL vbl, int32_t status, int32_t index, bool report);
  void OnRunTimeout();
  void OnRunError();
  void TimerProcessingTimer();
  void Refresh(int index);
  TSnmpMultiSetDescriptor *PendingOperation();

  TSnmpMultiSetList &SetsList;
  TSnmpQuery &sq;
  TAgentProfile &ap;
  TMultiSetState MultiSetState = MSS_IDLE;
  TSnmpQuery *PendingQuery = nullptr;
  int nPendingIndex = 0;
  // Counts the runs started: a run of traps that processes window messages
  // ends when another run started meanwhile (Abort, then Refresh).
  uint64_t runGeneration_ = 0;
  QTimer TimerProcessing;
  QTimer TimerRefresh;
};
