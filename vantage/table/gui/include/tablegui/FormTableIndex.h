// "Choose Table Index(es)": the window that lists the instances an agent
// holds in one column of a table and hands the chosen ones back. A worker
// thread of its own (TThreadRetreiveTableIndexes) walks the column through
// a query on its own list and hands every instance over to the window,
// waiting until the window took it; the window owns, stops and joins it.
//
// Callers (the main window, the OID selection and start/stop dialogs, the
// graph): SetRootOid, AgentProfile().Copy(...) and the address, the group
// caption and multi-selection, then exec(); on QDialog::Accepted read
// sIndexList(), sIndex(), sIndexPrefix() and sTableIndexRootOid().
#pragma once

#include <QDialog>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "kxqt/ImageList.h"
#include "kxqt/TaskDialog.h"
#include "query/AgentProfile.h"
#include "table/TableIndexes.h"

class QComboBox;
class TButtonedEdit;
class TLiveSearch;
class QGroupBox;
class QLabel;
class QTimer;
class QToolButton;
class TAgent;
class TKxListView;
class TSecureBar;
class TSemaphore;
class TMonitorHook;
namespace kx::qt {
class StatusPanels;
}

// Calls from a worker run on the window thread; the worker waits for each
// until it ran or the handover was cancelled.
class TBlockingHandover {
 public:
  // False when cancelled before the call ran.
  bool Call(std::function<void()> fn);
  // Runs every waiting call (window thread).
  void Serve();
  void Cancel();
  // Tells the window thread that a call waits.
  std::function<void()> OnQueued;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::deque<std::pair<std::function<void()>, uint64_t>> queue_;
  uint64_t next_ = 0, served_ = 0, running_ = 0;
  bool cancelled_ = false;
};

constexpr UINT kRtiStopMessage = 1068;
constexpr int kRtiSuccess = 1095, kRtiFailure = 1094;
constexpr int kRtiProtocolError = 1091, kRtiTimeout = 1092, kRtiReport = 1093;
// An answer whose OIDs do not move on (the agent would keep the discovery going).
constexpr int kRtiStalled = 1090;

// The worker: walks one column and hands instances over.
class TThreadRetreiveTableIndexes {
 public:
  struct Found {
    std::string instance;
    std::string oidText;
    smiOID oid;
    smiVALUE value;
  };
  // addIndex and reportStatus run on the window thread (through handover);
  // notify is called from the worker with the result (wParam, lParam).
  TThreadRetreiveTableIndexes(hVltNode start, std::shared_ptr<TBlockingHandover> handover,
                              std::function<void(const Found &)> addIndex,
                              std::function<void(const std::string &)> reportStatus,
                              std::function<void(int, int)> notify);
  ~TThreadRetreiveTableIndexes();  // stops and joins
  TAgentProfile ap;
  TMonitorHook *MonitorHook = nullptr;
  void Start();
  // Asks the worker to stop (thread message 1068); does not wait.
  void DestroyThread();
  void Join();

 private:
  void Execute();
  hVltNode FStartMibNode;
  std::shared_ptr<TBlockingHandover> handover_;
  std::function<void(const Found &)> addIndex_;
  std::function<void(const std::string &)> reportStatus_;
  std::function<void(int, int)> notify_;
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<bool> stop_{false};
  std::mutex startMutex_;
  std::condition_variable started_;
};

struct TTableIndexServices {
  std::function<int(const kx::qt::TaskDialogSpec &spec, QWidget *parent)> showTaskDialog;
  std::function<TMonitorHook *()> monitorHook;
};

class TFormTableIndex : public QDialog {
 public:
  explicit TFormTableIndex(QWidget *owner = nullptr, TTableIndexServices services = {});
  ~TFormTableIndex() override;

  void SetRootOid(const std::string &sRootOid);
  void SetRoot(const std::string &sRoot) { FTableIndexRoot = sRoot; }
  [[nodiscard]] TAgentProfile &AgentProfile() { return *ap_; }
  [[nodiscard]] QGroupBox *GroupBox1() const { return group_; }
  void SetMultiSelection(bool on);
  [[nodiscard]] const std::vector<std::string> &sIndexList() const { return FIndexes; }
  [[nodiscard]] const std::string &sIndex() const { return FFirstSelectedIndex; }
  [[nodiscard]] const std::string &sIndexPrefix() const { return FIndexPrefix; }
  [[nodiscard]] const std::string &sTableIndexRootOid() const { return FTableIndexRootOid; }
  bool bTraceMonitor = false;

  // Commands.
  void RefreshInstances();
  void UseSelectedInstances();
  void ColumnClick(int column);
  void Timer1Timer();

  // What tests read.
  [[nodiscard]] const TTableIndexRows &Rows() const { return FIndexList; }
  [[nodiscard]] TKxListView *ListView() const { return list_; }
  [[nodiscard]] QString StatusText() const;
  [[nodiscard]] int LightState() const;
  [[nodiscard]] bool Running() const { return rti_ != nullptr && !finished_; }
  [[nodiscard]] QString LabelText() const;
  [[nodiscard]] TLiveSearch *TableIndexLiveSearch() const { return search_; }
  [[nodiscard]] TButtonedEdit *SearchEdit() const { return searchEdit_; }
  // The row of FIndexList a view row shows (through an active search); -1 for none.
  [[nodiscard]] int RowOfViewRow(int viewRow) const;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  bool InitializeDialog();
  void StartAttempt();
  void StopThread();
  void AddIndex(const TThreadRetreiveTableIndexes::Found &found);
  void OnRtiNotify(int wParam, int lParam, uint64_t attempt);
  void SetStatus(const QString &text);
  void InitializeLiveSearch();
  void UpdateView();
  void ReadRegIni();
  void WriteRegIni() const;

  TTableIndexServices services_;
  std::unique_ptr<TAgentProfile> ap_;
  std::unique_ptr<TAgent> Agent;
  std::unique_ptr<TSecureBar> secureBar_;
  TSemaphore *semaphore_ = nullptr;
  kx::qt::ImageList actionImages_;
  QToolButton *use_ = nullptr, *refresh_ = nullptr, *prefsButton_ = nullptr, *profiles_ = nullptr;
  QComboBox *agentBox_ = nullptr;
  QGroupBox *group_ = nullptr;
  QLabel *label_ = nullptr;
  QLabel *searchStatus_ = nullptr;
  TButtonedEdit *searchEdit_ = nullptr;
  TLiveSearch *search_ = nullptr;
  std::vector<int> view_;  // the rows the view shows, in row-list order
  TKxListView *list_ = nullptr;
  kx::qt::StatusPanels *statusBar_ = nullptr;
  QTimer *Timer1 = nullptr;
  std::string FTableIndexRoot, FTableIndexRootOid, FIndexPrefix, FFirstSelectedIndex;
  std::vector<std::string> FIndexes;
  TTableIndexColumn column_;
  TTableIndexRows FIndexList;
  std::shared_ptr<TBlockingHandover> handover_;
  std::unique_ptr<TThreadRetreiveTableIndexes> rti_;
  uint64_t attempt_ = 0;
  int FTimeout = 0;
  bool finished_ = false;
  bool multi_ = true;
};
