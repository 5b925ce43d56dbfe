// TFormDiscover: "Remote SNMP Agent Discovery". The user enters the first
// and the last address, starts and aborts runs of the discovery engine,
// sorts the agents found, copies them, saves them as agent profiles and
// reads the discovery log.
//
// The main window creates it once at start-up and shows it on demand. To
// open a window for a discovered agent this window sets
// DiscoverFormStartInfoFormPending, puts the agent's list position into
// nHandOverRow and runs the main window's action; the main window creates
// the window with its own settings and then calls SetSnmpParameters (a
// compare window: SetCompareParameters) with the new window's profile.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "kxqt/ImageList.h"
#include "kxqt/TaskDialog.h"
#include "tablegui/DiscoveryEngine.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class TButtonedEdit;
class TLiveSearch;
class TQtComboBoxHistory;
class QDialog;
class QPainter;
class QPrinter;
class QProgressBar;
class QTimer;
class TSecureBar;
class TFormPrintPreview;
class QToolButton;
class TAgent;
class TKxListView;
namespace kx::qt {
class StatusPanels;
}

struct TDiscoverWindowServices {
  std::function<void()> gotoMainWindow;
  std::function<int(const kx::qt::TaskDialogSpec &spec, QWidget *parent)> showTaskDialog;
  // The folder of the agent profiles (the program's global parameters).
  std::function<std::string()> agentProfilesFolder;
  // Runs a report or preview window modally (default: exec over this window).
  std::function<int(QDialog &dialog)> execDialog;
  // The print dialog; false when cancelled (default: the system dialog).
  std::function<bool(QPrinter &printer, QWidget *parent)> printDialog;
  // The main window's actions for discovered agents; each opening action
  // makes one window, which takes the agent through the hand-over.
  std::function<void()> openInfoWindow;
  std::function<void()> openScanWindow;
  std::function<void()> openSnapshotWindow;
  std::function<void()> openCompareWindow;
  std::function<void()> cascadeWindows;
  // Puts an address at the head of the main window's agent-address history.
  std::function<void(const std::string &address)> addAgentAddressHistory;
  // The main window takes the agent's address and profile, contacts the
  // agent and comes to the front.
  std::function<void(const TAgentProfile &profile)> contactAgent;
  // The main window's ping page traces the route to the address.
  std::function<void(const std::string &address)> traceRoute;
  // The local host address (the default range is its network).
  std::function<std::string()> localAddress;
};

class TFormDiscover : public QWidget {
 public:
  explicit TFormDiscover(QWidget *owner = nullptr, TDiscoverWindowServices services = {});
  ~TFormDiscover() override;

  [[nodiscard]] TDiscoveryEngine &Engine() { return *engine_; }
  [[nodiscard]] QComboBox *ComboBoxStartDiscover() const { return first_; }
  [[nodiscard]] QComboBox *ComboBoxStopDiscover() const { return last_; }
  [[nodiscard]] QCheckBox *CheckBoxFastDiscovery() const { return fast_; }
  [[nodiscard]] TKxListView *ListView() const { return list_; }
  [[nodiscard]] QToolButton *SpeedButtonGotoMain() const { return gotoMain_; }
  [[nodiscard]] QProgressBar *DiscoverProgressBar() const { return progress_; }
  // The protocol and security indicator of status panel 1; none while hidden.
  [[nodiscard]] TSecureBar *VTSecureBar() const { return secureBar_.get(); }
  [[nodiscard]] QTimer *TimerUpdate() const { return timerUpdate_; }
  [[nodiscard]] kx::qt::StatusPanels *StatusBar1() const { return statusBar_; }

  // The agent in use when the window is opened: its settings (version,
  // community or user, port, retries) become the probes' settings, and the
  // address ranges that have no stored history are its network (its
  // address with the last number 1 and 254) instead of the local host's.
  void StartFromAgent(const TAgentProfile &profile);

  // The once-a-second list refresh: new agents show up, sorted and filtered.
  void TimerUpdateTimer();
  // Brings the view up to the list: re-sorts by the marked column and runs
  // an active search again when asked.
  void UpdateDiscoverResults(bool bRestartSearch, bool bRestartSort);
  // The protocol settings changed through the settings button.
  void AgentPropertiesChanged();
  void SpeedButtonStartDiscoverClick();
  void SpeedButtonCancelDiscoverClick();
  void SpeedButtonClearDiscoverListViewClick();
  void AddToAgentProfiles();
  // "Discovery log": the log as a report window.
  void SpeedButtonReportClick();
  // "Print...": the list's first nine columns through the print preview.
  void SpeedButtonPrintPreviewClick();
  void PrintPreviewReport(TFormPrintPreview &form);
  // The hand-over of Part of the main window's commands.
  bool DiscoverFormStartInfoFormPending = false;
  bool DiscoverFormStartInfoFormWholeArbor = false;
  int nHandOverRow = -1;
  bool SetSnmpParameters(TAgentProfile &target) const {
    return engine_->SetSnmpParameters(nHandOverRow, target);
  }
  // The compare window's two sides: the left side from the left compare
  // position, the right side from the right one; true when both were set
  // (the window then compares the two agents).
  bool SetCompareParameters(TAgentProfile &left, TAgentProfile &right) const;
  [[nodiscard]] QString PanelText(int panel) const;

  // ---- the pop-up menu of the list (view rows) ----
  // Prepares the menu for the row under the mouse (-1: none) and the selection.
  void PopupMenuDiscoveryPopup(int row);
  [[nodiscard]] QMenu *PopupMenuDiscovery() const { return popup_; }
  [[nodiscard]] QAction *MenuItem(const QString &caption) const;
  [[nodiscard]] QAction *CompareToItem() const { return compareTo_; }
  [[nodiscard]] QAction *CompareTwoAgentsItem() const { return compareTwo_; }
  void DiscoverListViewDblClick();  // also "Standard Info &Window"
  void QueryWholeMibTreeClick();
  void DiscoveryContactClick();
  void DiscoveryScanAgentForMibsClick();
  void PopupMenuItemAgentSnapshotClick();
  void PopupMenuItemLeftSideCompareClick();
  void PopupMenuItemCompareToClick();
  void PopupMenuItemCompareTwoAgentsClick();
  void TraceRoute1Click();
  void IPToClipboard1Click();
  // The list position of a view row (through the live search's result while
  // a search is active); -1 for none.
  [[nodiscard]] int GetAbsoluteItemIndexFromItemIndependentAndSafe(int row) const;
  [[nodiscard]] const TDiscoverDescriptor *GetDiscoveryDescriptorFromItemIndependentAndSafe(int row) const;
  int nFLeftSideCompareAbsoluteIndex = -1;
  int nFRightSideCompareAbsoluteIndex = -1;
  int MibNodeRClick = -1;  // the view row under the mouse when the menu opened

  // ---- live search and settings ----
  [[nodiscard]] TLiveSearch *DiscoverLiveSearch() const { return search_; }
  [[nodiscard]] TButtonedEdit *SearchEdit() const { return searchEdit_; }
  // Settings under "Layouts\Discovery", "Preferences\Discovery" and the two
  // address histories; read when the window is shown, written when hidden.
  void ReadRegIni();
  void WriteRegIni();

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  // Closing cancels a run and hides the window.
  void closeEvent(QCloseEvent *event) override;

 private:
  // Buttons, progress and status panels as the engine's state says.
  void UpdateStatusPanel();
  // The engine changed its list, log or status.
  void EngineChanged();
  void PlaceProgressBar();
  void UpdateView();
  QString CellText(int row, int column) const;
  QString EntryText(const TDiscoverDescriptor &d, int column) const;
  // A header click: the direction, the mark, the sort and the view.
  void SortBy(int column);
  // Sorts the list positions by a column in the marked direction.
  void SortColumnIndex(int nColumnIndex);
  // Brings the sorted positions up to the list's size; true when it grew or shrank.
  bool SyncOrder();
  void BuildPopupMenu();
  void InitializeDiscoverLiveSearch();
  // The selected view rows in view order.
  [[nodiscard]] std::vector<int> SelectedRows() const;
  // Opens one window per list position through the main window's action.
  void HandOver(const std::vector<int> &positions, const std::function<void()> &action);

  TDiscoverWindowServices services_;
  std::unique_ptr<TDiscoveryEngine> engine_;
  std::unique_ptr<TAgent> Agent;
  kx::qt::ImageList actionImages_;
  // The MIB pictures of the rows: the local host, or a remote agent.
  kx::qt::ImageList rowImages_;
  QToolButton *start_ = nullptr, *refresh_ = nullptr, *clear_ = nullptr, *abort_ = nullptr, *prefs_ = nullptr,
              *gotoMain_ = nullptr, *report_ = nullptr, *print_ = nullptr;
  QWidget *toolBar_ = nullptr;
  QComboBox *first_ = nullptr, *last_ = nullptr;
  QCheckBox *fast_ = nullptr;
  TKxListView *list_ = nullptr;
  kx::qt::StatusPanels *statusBar_ = nullptr;
  std::vector<int> order_;  // list positions in sorted order
  std::vector<int> view_;   // the list positions the view shows (the search's hits)
  QMenu *popup_ = nullptr;
  QAction *compareTo_ = nullptr, *compareTwo_ = nullptr;
  TLiveSearch *search_ = nullptr;
  TButtonedEdit *searchEdit_ = nullptr;
  QLabel *searchStatus_ = nullptr;
  std::unique_ptr<TQtComboBoxHistory> firstHistory_, lastHistory_;
  bool settingsRead_ = false;
  std::string agentInUse_;  // the address StartFromAgent gave, for the range's defaults
  bool countsShown_ = false;  // a run's counters show until the list is cleared
  int sorted_ = -1;
  bool ascending_ = true;
  QTimer *timerUpdate_ = nullptr;
  QTimer *statusTimer_ = nullptr;  // the status bar's next update during a run
  bool statusRunning_ = false;     // the run state the status bar shows
  int nLastUpdateItemsCounter = -1;
  QProgressBar *progress_ = nullptr;
  std::unique_ptr<TSecureBar> secureBar_;
  // The tool bar's layout: the go-to-main button's leftmost place and the
  // window's minimum width.
  int SpeedButtonGotoMainLeftLimit = 0;
  int MinWidth = 0;

 public:
  [[nodiscard]] int MinimumTrackingWidth() const { return MinWidth; }
  [[nodiscard]] int GotoMainLeftLimit() const { return SpeedButtonGotoMainLeftLimit; }
};
