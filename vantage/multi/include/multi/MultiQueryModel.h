// The rules of the multiple-variable-bindings window without the window: its
// list of bindings with the undo history and the error marks, the PDU it
// sends (one request of the whole list through the window's query), the
// request states, the status texts and the lines written to the main
// window's query results. The window binds its controls to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "multi/MultiBindingsFiles.h"
#include "multi/MultiQueryUndo.h"
#include "multi/VarBind.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"

enum TMultiQueryState { MQS_IDLE = 0, MQS_WORKING = 1, MQS_READY = 2, MQS_ERROR = 3 };

// An object the opener adds before the window is first shown.
struct TInitialObject {
  std::string sOid;
  std::string sInstance;
  std::string sValue;
  int nSyntax = 0;
  int64_t nValue = 0;
};

// The question asked before a request goes to a notification port (or a
// notification to a request port): its text and, on Yes, the port taken.
struct TPortQuestion {
  std::string text;
  uint32_t defaultPort = 0;
};
// The question for a kind ("query", "trap", "inform") sent to port over the
// transport (1 IP/UDP, 2 IPX, 6 IPv6/UDP); nothing to ask when the port fits.
[[nodiscard]] bool PortQuestion(const std::string &kind, uint32_t port, int transport,
                                TPortQuestion *question);

// The snmpTrapOID of an SMIv1 trap converted as RFC 3584 prescribes: generic
// traps 0-5 are snmpTraps.1-6, enterprise-specific ones enterprise.0.specific.
std::string TrapOidOfV1Trap(int32_t generic, int32_t specific, const std::string &enterpriseOid);

class TMultiQueryModel {
 public:
  TMultiQueryModel();
  ~TMultiQueryModel();
  TMultiQueryModel(const TMultiQueryModel &) = delete;
  TMultiQueryModel &operator=(const TMultiQueryModel &) = delete;

  // ---- opening ----
  void AddInitialObject(const std::string &sOid, const std::string &sInstance);
  void AddInitialObject(const std::string &sOid, const std::string &sInstance, int nSyntax, int64_t nValue);
  void AddInitialObject(const std::string &sOid, const std::string &sInstance, int nSyntax,
                        const std::string &sValue);
  // The first show: profile into the query, connection opened, the initial
  // operation selected and the initial objects turned into bindings.
  void Show();
  // Appends one binding (node's OID and syntax when the MIB knows the OID;
  // the given syntax and value replace the value). False when nothing was added.
  bool AddObject(const std::string &sOid, const std::string &sInstance, int nSyntax, int64_t nValue,
                 const std::string &sValue);

  // ---- the list ----
  [[nodiscard]] const TVarBindList &Bindings() const { return bindings_; }
  // Replaces the list (an undo state is pushed) and shows it with the error fields.
  void SetBindings(TVarBindList list, uint32_t errorStatus = 0, uint32_t errorIndex = 0);
  void AppendBinding(const TVarBind &binding);
  void ReplaceBinding(int index, const TVarBind &binding);
  void DeleteBinding(int index);
  void MoveBinding(int from, int to);
  // A drop of row source on row target (above or below it); false for the
  // no-op cases (same row, directly below with above, directly above with below).
  bool DropRow(int source, int target, bool insertAbove);
  // Clear and Delete All: no undo entry, not modified.
  void Clear();
  void PushUndoState(uint32_t errorStatus, uint32_t errorIndex);
  bool Undo();
  bool Redo();
  [[nodiscard]] bool CanUndo() const { return State() != MQS_WORKING && undo_.CanUndo(); }
  [[nodiscard]] bool CanRedo() const { return State() != MQS_WORKING && undo_.CanRedo(); }
  [[nodiscard]] const TMultiQueryUndo &UndoHistory() const { return undo_; }
  // Whether row i (0-based) carries the error mark.
  [[nodiscard]] bool IsErrorRow(int row) const;

  // ---- sending ----
  [[nodiscard]] int Operation() const { return nOperation; }
  void SetOperation(int code);
  // Whether the command of the code is enabled (rows, profile version).
  [[nodiscard]] bool OperationEnabled(int code) const;
  // Sends the code's PDU (ignored while working). False when nothing was sent.
  bool CommonQuery(int code);
  void Abort();
  [[nodiscard]] TMultiQueryState State() const { return MultiQueryState; }
  void SetMultiQueryState(TMultiQueryState state);
  // Whether the trap panel shows (SNMPv1 profile and the Trap operation).
  [[nodiscard]] bool TrapPanelVisible() const;

  // ---- texts ----
  [[nodiscard]] std::string Caption() const;
  [[nodiscard]] std::string MenuCaption() const;
  void MarkModified(bool modified);
  [[nodiscard]] bool Modified() const { return bModified; }
  std::string sFileName;
  std::string sStatusBindings;  // panel 1
  std::string sStatusText;      // panel 3

  // ---- files ----
  // The content of a ".mvbx" from the window's state.
  [[nodiscard]] TMvbxContent MvbxContent() const;
  // Takes a loaded file into the window (agent already read into ap).
  void TakeMvbx(const TMvbxLoadResult &loaded);

  // ---- what the window binds ----
  // Asked with Yes and No; true takes the default port.
  std::function<bool(const std::string &question)> OnAskPort;
  // An information message (instruction, text) that stops the sending.
  std::function<void(const std::string &instruction, const std::string &text)> OnRefused;
  std::function<void()> OnChanged;  // the list, states or texts changed
  // The security indicator from the query after a send or an answer.
  std::function<void()> OnSecurity;
  // The agent address the window shows: a send first takes it when it
  // differs from the profile's, so that what is shown is what is queried.
  std::function<std::string()> ShownAgentAddress;
  // The shown address was taken into the profile and the query.
  std::function<void()> OnAgentAddressTaken;

  TAgentProfile ap;
  TSnmpQuery sq;
  std::string sRootOid;
  bool bFLogToQueryResponses = false;
  int nInitialOperation = 160;
  std::vector<TInitialObject> sFInitialObjects;
  TV1TrapFields trap;
  uint32_t nLastErrorStatus = 0;
  uint32_t nLastErrorIndex = 0;

 private:
  void BindQueryEvents();
  void Rebuild(uint32_t errorStatus, uint32_t errorIndex);
  void OnResponse(HSNMP_VBL vbl, int32_t status, int32_t index);
  void OnTimeout();
  void OnError();
  void OnReport();
  void EndRequest();
  void LogRequest();
  void Changed() {
    if (OnChanged) OnChanged();
  }

  TVarBindList bindings_;
  TMultiQueryUndo undo_;
  TMultiQueryState MultiQueryState = MQS_IDLE;
  TSnmpQuery *PendingQuery = nullptr;
  int nOperation = 160;
  bool bModified = false;
};
