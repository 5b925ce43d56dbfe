// What the query objects, the SNMPv3 users and the engine thread ask of the
// main window: its query-results pane, the preferences the dumps read, its
// current agent profile's protocol version and manager address, and the
// objects it owns for the whole run (the TLS public-key database and the
// packet-monitor hook). The program
// installs its main window at start-up; tests install their own object.
#pragma once

#include <string>
#include <vector>

#include "common/StaticEnums.h"
#include "conduit/conduit.h"

class IHistoryComboBox;
class QWidget;
class TSnmpQuery;
class TTlsPublicKeysDatabase;

// The kinds of text of the query-results pane; the main window shows each
// in the colour and font style its preferences give that kind, a Headline
// in bold in the window-text colour.
enum class TQueryResultsText {
  NormalText,
  TransportInfo,
  ProtocolInfo,
  Number,
  Error,
  ImportantText,
  Marker,
  Headline
};

// The packet monitor's hook (vantage/monitor): a query whose session is to
// be captured adds it there and removes it again when it closes.
class TMonitorHook;

class IQueryMainWindow {
 public:
  virtual ~IQueryMainWindow() = default;

  // ---- the query-results pane (the default writes nowhere) ----
  // Text without ending the line.
  virtual void MyCWrite2(const std::string &text, TQueryResultsText kind);
  // Text, then the end of the line.
  virtual void MyCWriteLn2(const std::string &text, TQueryResultsText kind);
  // A plain line.
  virtual void MyWriteLn(const std::string &text);
  // Hold and release the pane's redrawing around a batch of lines.
  virtual void LockRichControlUpdates() {}
  virtual void UnlockRichControlUpdates() {}
  // One binding as the results line (name, OID, syntax, value).
  virtual void SnmpOutputValue(const smiOID &oid, const smiVALUE &value, bool response);
  // Around the bindings of one answer written one after the other, with no
  // message processed between them but the resolver's own.
  virtual void BeginBindingsDump() {}
  virtual void EndBindingsDump() {}

  // ---- preferences ("Preferences\Query") ----
  // "ProtocolInformation": the security dumps write their lines.
  [[nodiscard]] virtual bool LogProtocolInfo() const { return true; }
  // "ProtocolSecurityKeys": the security dumps show the keys.
  [[nodiscard]] virtual bool LogProtocolSecurityKeys() const { return false; }
  // "ProtocolInformationEx": request headlines, SNMPv3 security and the
  // request's bindings.
  [[nodiscard]] virtual bool LogProtocolInfoEx() const { return true; }
  // "ProtocolOperation": the operation line.
  [[nodiscard]] virtual bool LogProtocolOperation() const { return true; }
  // "OidNumbering": bindings are numbered.
  [[nodiscard]] virtual bool LogNumbering() const { return true; }

  // ---- the last query ----
  // Logs the query's received bindings into a new snapshot file that
  // becomes the main window's last query, the one its Save stores (the
  // previous one is deleted).
  virtual void StartSnapshotLog(TSnmpQuery *query) { (void)query; }

  // ---- the main window's state ----
  // The protocol version of the main window's agent profile.
  [[nodiscard]] virtual TSnmpProtocolVersion MainFormProtocolVersion() const { return SPV_SNMPv1; }
  // The manager address box's text.
  [[nodiscard]] virtual std::string ManagerAddressText() const { return "127.0.0.1"; }

  // ---- objects the main window owns for the run ----
  // The TLS public-key database; null before it is made.
  virtual TTlsPublicKeysDatabase *TlsPublicKeysDatabase() { return nullptr; }
  // The packet-monitor hook; null when the monitor is not running.
  virtual TMonitorHook *MonitorHook() { return nullptr; }
  // The packet monitor's tracing switch of one kind of window (its value
  // name under "Preferences\Monitor"); the stored value unless the program
  // holds the settings of the run.
  [[nodiscard]] virtual bool MonitorTraces(const char *preferenceName, bool byDefault) const;

  // ---- MIB modules and the recent agent profiles menu ----
  // The names of the modules loaded now.
  [[nodiscard]] virtual std::vector<std::string> LoadedMibModules() const { return {}; }
  // Unloads the modules without rebuilding the MIB tree.
  virtual void UnLoadModules(const std::vector<std::string> &modules) { (void)modules; }
  // Loads the modules and rebuilds the MIB tree.
  virtual void LoadModules(const std::vector<std::string> &modules) { (void)modules; }
  // Rebuilds the recent agent profiles menu from the history.
  virtual void UpdateRecentSessionsMenu() {}
  // A profile file or a folder of them now lies at TO instead of FROM
  // (renamed or moved in the agent profiles window): the main window's
  // current profile follows.
  virtual void AgentProfileMoved(const std::string &from, const std::string &to) {
    (void)from;
    (void)to;
  }

  // ---- the agent selectors of the other windows ----
  // The main window as the owner of the dialogs they open; null before it
  // exists.
  [[nodiscard]] virtual QWidget *MainForm() const { return nullptr; }
  // The main window's agent address box with its history; null without one.
  virtual IHistoryComboBox *AgentAddressHistory() { return nullptr; }
  // The names of the modules registered in the MIB database and not loaded.
  [[nodiscard]] virtual std::vector<std::string> RegisteredMibModules() const { return {}; }
};

// The object in force; null restores the default (which writes nowhere and
// owns nothing). The caller keeps the object alive while it is installed.
void SetQueryMainWindow(IQueryMainWindow *mainWindow);
IQueryMainWindow &QueryMainWindow();
