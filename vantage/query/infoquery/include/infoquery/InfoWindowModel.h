// The info window without its widgets: the query set, one run at a time on
// the engine thread, the status texts, polling, the shown results, the CSV
// log and the copy text. The window binds its controls to it; tests drive it
// directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "infoquery/InfoLog.h"
#include "infoquery/SnmpInfoQuery.h"
#include "query/AgentProfile.h"

enum TInfoState { IS_IDLE, IS_WORKING, IS_READY, IS_ERROR };

inline constexpr int kInfoPanelCount = 7;
inline constexpr int kInfoMinPollingInterval = 1;
inline constexpr int kInfoMaxPollingInterval = 32767;

class TMonitorHook;

class TInfoWindowModel {
 public:
  explicit TInfoWindowModel(int selfIndex);
  // Cancels a pending run (bounded wait) and closes the log.
  ~TInfoWindowModel();
  TInfoWindowModel(const TInfoWindowModel &) = delete;
  TInfoWindowModel &operator=(const TInfoWindowModel &) = delete;

  // Called after every change the window shows.
  std::function<void()> OnChanged;
  // Shows a log file error ("Failed to open log file ... for writing.").
  std::function<void(const std::string &)> OnLogError;
  // What each answer of the running set was received with, for the
  // window's protocol and security indicator.
  std::function<void(TSnmpProtocolVersion, TSnmpProtocolTransport, TSecurityLevel)> OnSecureBar;
  // The packet monitor that sees each run's traffic, asked when a run starts
  // (none: the traffic is not traced).
  std::function<TMonitorHook *()> MonitorHookProvider;
  // The folder of a log file the user chose: the next info windows log there.
  std::function<void(const std::string &folder)> OnLogFolderChosen;

  [[nodiscard]] int SelfIndex() const { return selfIndex_; }
  [[nodiscard]] TQueryEntryList &QuerySet() { return querySet_; }
  [[nodiscard]] TAgentProfile &Profile() { return profile_; }
  [[nodiscard]] HWND Handle() const { return hwnd_; }

  // "default.mqsx" of the folder when it reads, else the factory set.
  void AddStandardInfo(const std::string &infoFolder);
  // A node's subtree, or the whole tree for "VANTAGE_INFO_FULL_TREE".
  void SetRootNode(const std::string &root);
  void SetRootNodeForTableWithSelectedInstances(const std::string &root, const std::string &prefix,
                                                const TStringList &instances);
  // A MIB tree node dropped on the list: the root adds the whole tree from
  // "0", another node its subtree; then the set runs.
  void DropTreeNode(const std::string &oidText, bool isRoot);
  // Replaces the set with a copy (the properties dialog's OK) and runs it.
  void ReplaceQuerySet(const TQueryEntryList &set);

  // Runs the set on a copy taken now; a pending run is cancelled first.
  void Run();
  // Cancels the run: "Operation aborted.", the countdown is not restarted.
  void Abort();

  // Polling: a countdown of the interval from the end of each run.
  void SetPolling(bool on);
  [[nodiscard]] bool Polling() const { return polling_; }
  // Clamps to 1..32767 and returns the value taken.
  int SetPollingInterval(int seconds);
  [[nodiscard]] int PollingInterval() const { return interval_; }
  // One second went by.
  void Tick();
  [[nodiscard]] int Countdown() const { return countdown_; }

  // The log: switching it on empties the file and runs the set; false (and
  // logging stays off) when the file cannot be opened.
  bool SetLogging(bool on);
  [[nodiscard]] bool Logging() const { return logging_; }
  void SetLogFileName(const std::string &name) { logFileName_ = name; }
  [[nodiscard]] const std::string &LogFileName() const { return logFileName_; }
  // Another file from the properties dialog: the old one is closed, the new
  // one's folder made, and while logging it gets data lines only.
  void SwitchLogFile(const std::string &name);

  [[nodiscard]] TInfoState State() const { return state_; }
  [[nodiscard]] const std::string &Panel(int index) const { return panels_.at(static_cast<size_t>(index)); }
  [[nodiscard]] uint32_t RunCount() const { return runCount_; }
  [[nodiscard]] const TResponseList &Shown() const { return shown_; }
  [[nodiscard]] bool HasResults() const { return hasResults_; }
  // The shown bindings as name, syntax and value (an error status as its text).
  [[nodiscard]] std::vector<TInfoRow> ShownRows() const;
  [[nodiscard]] TInfoRow Row(size_t index) const;
  [[nodiscard]] std::string CopyText() const { return FormatInfoCopyTable(ShownRows()); }
  // "Info <n>  -  <address>  -  <count> OID groups" (and the log while logging).
  [[nodiscard]] std::string TitleText() const;

  // The window procedure's work: one posted message of the query.
  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void CancelPending();
  void SetState(TInfoState state);
  void ShowResults(TResponseList &list);
  void ClearShown();
  void EndRun();
  void WriteLog();
  void Changed();
  std::string PortText() const;
  // The agent a run asks: its address and port.
  std::string AgentKey() const;

  int selfIndex_;
  HWND hwnd_ = nullptr;
  TQueryEntryList querySet_;
  TAgentProfile profile_;
  std::unique_ptr<TSnmpInfoQuery> query_;
  int32_t runId_ = 0;
  TInfoState state_ = IS_IDLE;
  std::array<std::string, kInfoPanelCount> panels_;
  uint32_t runCount_ = 0;
  TResponseList shown_;
  bool hasResults_ = false;
  std::string shownAgent_;  // the agent the shown rows came from
  bool polling_ = false;
  int interval_ = 60;
  int countdown_ = 0;
  bool logging_ = false;
  std::string logFileName_;
  TInfoLogFile log_;
};
