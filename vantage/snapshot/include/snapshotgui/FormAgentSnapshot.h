// TFormAgentSnapshot: the agent compare window. Two sides, each an agent
// walked live or a snapshot file, merged into the two-sided snapshot tree;
// the compare type filters the rows; next and previous difference, the
// comparison report, saving either side, and named sessions of the whole
// set-up in the registry. Any number may be open; each deletes itself when
// closed.
//
// Entry point for the main window: OpenAgentCompareWindow (both sides get a
// copy of the profile and the address; with compareAtOnce, as the discovery
// window asks, both sides walk when shown).
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "query/AgentProfile.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshotgui/SnapshotServices.h"
#include "snapshotgui/SnapshotTree.h"
#include "snapshotgui/SnapshotWalk.h"
#include "vantagecontrols/VantageForm.h"

class QComboBox;
class QLabel;
class TKxCompareCanvas;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class TAgent;
class TFormAgentSnapshotReport;
class TSecureBar;
class TSemaphore;
namespace kx::qt {
class StatusPanels;
}

enum TCompareSideId { csLeft = 0, csRight = 1 };

class TFormAgentSnapshot : public QWidget {
 public:
  explicit TFormAgentSnapshot(QWidget *owner = nullptr);
  ~TFormAgentSnapshot() override;

  struct Side {
    TAgentProfile ap;
    std::unique_ptr<TAgent> agent;
    TAgentSnapshotSide data;
    TSnapshotWalk walk;
    bool fileBar = false;  // the file bar is shown (else the agent bar)
    std::string operation;
    QStackedWidget *bars = nullptr;
    QComboBox *address = nullptr;
    QLineEdit *file = nullptr;
    QToolButton *refresh = nullptr, *abort = nullptr, *properties = nullptr, *sessions = nullptr,
                *saveAgent = nullptr, *saveFile = nullptr, *load = nullptr, *changeAgent = nullptr,
                *changeFile = nullptr;
    QToolButton *fileRefresh = nullptr, *fileAbort = nullptr;  // the file bar's own pair
    std::unique_ptr<TSecureBar> secureBar;
  };

  TWalkRange range;
  std::string sFSessionName;
  bool bFDiscoveryCompareTwoAgents = false;

  [[nodiscard]] Side &GetSide(TCompareSideId id) { return sides_[id]; }
  // Walks a side (agent bar) with the operation of its profile.
  void RefreshSide(TCompareSideId id);
  void AbortSide(TCompareSideId id, bool fromControl = true);
  void SpeedButtonAbortClick();
  // Clears a side (or both with -1) and rebuilds.
  void Clear(int side);
  // Clears both, walks agent sides and reloads file sides.
  void SpeedButtonRefreshClick();
  void SetCompareType(int type);
  [[nodiscard]] int CompareType() const { return compareType_; }
  void SelectPrevNextDifference(bool next);
  // Shows a side's agent bar or file bar.
  void SwitchBar(TCompareSideId id, bool fileBar);
  void SaveSide(TCompareSideId id);
  void LoadSide(TCompareSideId id);
  void SpeedButtonPreferencesClick();
  void SpeedButtonReportClick();
  // The two report records from the rows.
  void FillReport(TFormAgentSnapshotReport &report);
  void UpdateVisualData();
  void SetAgentSnapshotState(TAgentSnapshotState state);
  void SetCaption();
  void UpdateVisualComponents();

  // Sessions.
  void ReadRegIniSessions(bool untitled, const std::string &select);
  void WriteRegIniSession(const std::string &name);
  void ReadRegIniSession(const std::string &name);
  void ComboBoxSessionsChange();
  void SpeedButtonSaveSessionClick();
  void SpeedButtonSaveSessionAsClick();
  void SpeedButtonDeleteSessionClick();

  [[nodiscard]] TAgentSnapshotState State() const { return state_; }
  [[nodiscard]] QString PanelText(int panel) const;
  [[nodiscard]] TSnapshotTree &Tree() { return tree_; }
  [[nodiscard]] TSnapshotTreeView *TreeView() const { return view_; }
  [[nodiscard]] QComboBox *ComboBoxSessions() const { return sessionsBox_; }
  [[nodiscard]] QToolButton *SpeedButtonCompareType() const { return compareType_button_; }
  [[nodiscard]] QToolButton *SpeedButtonAbort() const { return abortBoth_; }
  [[nodiscard]] QToolButton *SpeedButtonRefresh() const { return refreshBoth_; }
  // The OID, syntax and value canvases under the tree.
  [[nodiscard]] TKxCompareCanvas *CompareCanvas(int i) const { return canvases_.at(static_cast<size_t>(i)); }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 public:
  // The address bars under the columns: the left one as wide as the left
  // side's three columns, a gap as wide as the status column, the right one
  // takes the rest; neither narrower than its buttons need.
  void LayoutBars();
  // The width an address bar needs at least.
  [[nodiscard]] int AddressBarMinimum() const;

 private:
  void BuildToolBar(class QVBoxLayout *layout);
  void BuildSide(TCompareSideId id, class QHBoxLayout *row);
  void BuildStatusBar(class QVBoxLayout *layout);
  // The side's operation text in the status bar; painted at once unless
  // paintNow is false (then with the next paint).
  void Operation(TCompareSideId id, const std::string &text, bool paintNow = true);
  void OperationBoth(const std::string &text);
  void WalkEnded(TCompareSideId id, TSnapshotWalk::End end, const std::string &text);
  void ReloadFile(TCompareSideId id);
  // Reads the named files of the sides (two at once) and builds the tree once.
  void ReloadFiles(const std::vector<TCompareSideId> &ids);
  void AddressChanging(TCompareSideId id);
  void AddressChanged(TCompareSideId id);
  void PropertiesChanged(TCompareSideId id, const void *sender);
  [[nodiscard]] std::string SideName(TCompareSideId id) const;
  [[nodiscard]] std::vector<QWidget *> SideGroup(TCompareSideId id) const;
  void ApplyPendingSides();
  void ClearCanvases();

  std::array<Side, 2> sides_;
  TSnapshotTree tree_{true};
  TSnapshotTreeView *view_ = nullptr;
  int compareType_ = ctShowAll;
  TAgentSnapshotState state_ = ASS_IDLE;
  bool loading_ = false;  // a file is being read into a side
  QToolButton *compareType_button_ = nullptr, *clearBoth_ = nullptr, *refreshBoth_ = nullptr,
              *abortBoth_ = nullptr, *report_ = nullptr, *nextDiff_ = nullptr, *prevDiff_ = nullptr,
              *preferences_ = nullptr, *saveSession_ = nullptr, *saveSessionAs_ = nullptr,
              *deleteSession_ = nullptr, *gotoMain_ = nullptr;
  QMenu *compareMenu_ = nullptr;
  QComboBox *sessionsBox_ = nullptr;
  std::array<TKxCompareCanvas *, 3> canvases_{};
  class QHBoxLayout *barsRow_ = nullptr;
  kx::qt::StatusPanels *statusBar_ = nullptr;
  TSemaphore *semaphore_ = nullptr;
  bool shown_ = false;
  // A file's load handles messages while it shows its progress: a close
  // meanwhile frees the window once the load has returned.
  TFormWorkLifetime lifetime_{*this};
};

// The nine compare types in menu order with their captions and hints.
struct TCompareTypeItem {
  int tag;
  const char *caption;
  const char *hint;
};
const std::array<TCompareTypeItem, 9> &CompareTypeItems();

TFormAgentSnapshot *OpenAgentCompareWindow(QWidget *owner, const TAgentProfile &profile,
                                           const std::string &address, bool compareAtOnce = false);
