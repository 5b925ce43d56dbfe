// TFormAgentSnapshotEx: the one-agent snapshot window. It walks one agent
// from its range's start to the end of the view or the stop OID, shows the
// recorded objects in the one-sided snapshot tree, and saves and loads them
// as ".asfx" and ".asf" files. Any number may be open; each deletes itself
// when closed.
//
// Entry point for the main window: OpenAgentSnapshotWindow (copies the
// profile, sets the address, shows the window, which walks at once).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "query/AgentProfile.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshotgui/SnapshotServices.h"
#include "snapshotgui/SnapshotTree.h"
#include "snapshotgui/SnapshotWalk.h"
#include "vantagecontrols/VantageForm.h"

class QComboBox;
class QToolButton;
class TAgent;
class TSecureBar;
class TSemaphore;
class TUnloadedMibResolving;
namespace kx::qt {
class StatusPanels;
}

class TFormAgentSnapshotEx : public QWidget {
 public:
  explicit TFormAgentSnapshotEx(QWidget *owner = nullptr);
  ~TFormAgentSnapshotEx() override;

  // The window's agent profile; its address is the agent box's text at show.
  TAgentProfile ap;
  TWalkRange range;

  void SpeedButtonRefreshClick();
  // With fromButton the objects recorded so far are added to the tree.
  void SpeedButtonAbortClick(bool fromButton = true);
  void SpeedButtonClearClick();
  void SpeedButtonPreferencesClick();
  void SpeedButtonSaveToFileClick();
  void SpeedButtonLoadFromFileClick();
  void SetAgentSnapshotState(TAgentSnapshotState state);
  void SetCaption();
  // Adds the recorded objects to the tree and counts them in panel 2.
  void UpdateVisualData();

  [[nodiscard]] TAgentSnapshotState State() const { return state_; }
  [[nodiscard]] QString PanelText(int panel) const;
  [[nodiscard]] const TAgentSnapshotSide &Side() const { return side_; }
  [[nodiscard]] const std::string &FileName() const { return sFFileName; }
  [[nodiscard]] TSnapshotTree &Tree() { return tree_; }
  [[nodiscard]] TSnapshotTreeView *TreeView() const { return view_; }
  [[nodiscard]] QComboBox *ComboBoxRSnmpAgent() const { return agentBox_; }
  [[nodiscard]] QToolButton *SpeedButtonRefresh() const { return refresh_; }
  [[nodiscard]] QToolButton *SpeedButtonAbort() const { return abort_; }
  [[nodiscard]] QToolButton *SpeedButtonSave() const { return save_; }
  [[nodiscard]] TAgent &Agent() { return *agent_; }
  [[nodiscard]] const TSnapshotWalk &Walk() const { return walk_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  // Each recorded object goes past the resolver of unloaded modules; false
  // when the walk must stop (the user cancelled, or the window is closing).
  bool CheckResolver(const smiOID &oid, const smiVALUE &value);
  void BuildToolBar(class QVBoxLayout *layout);
  void BuildStatusBar(class QVBoxLayout *layout);
  void Operation(const QString &text);
  void WalkEnded(TSnapshotWalk::End end, const std::string &text);
  void ClearObjects();
  void AgentAddressChanged();
  void AgentAddressChanging();
  void AgentPropertiesChanged(const void *sender);
  void ShowProfileSecurity();

  TAgentSnapshotSide side_;
  std::string sFFileName;
  TSnapshotTree tree_{false};
  TSnapshotTreeView *view_ = nullptr;
  TSnapshotWalk walk_;
  TAgentSnapshotState state_ = ASS_IDLE;
  bool loading_ = false;  // a file is being read into the side
  std::unique_ptr<TAgent> agent_;
  QComboBox *agentBox_ = nullptr;
  QToolButton *refresh_ = nullptr, *abort_ = nullptr, *clear_ = nullptr, *properties_ = nullptr,
              *sessions_ = nullptr, *preferences_ = nullptr, *load_ = nullptr, *save_ = nullptr,
              *gotoMain_ = nullptr;
  kx::qt::StatusPanels *statusBar_ = nullptr;
  TSemaphore *semaphore_ = nullptr;
  std::unique_ptr<TSecureBar> secureBar_;
  bool shown_ = false;
  std::shared_ptr<TUnloadedMibResolving> resolver_;
  // The nested message loops this window's handlers run keep it alive.
  TFormWorkLifetime lifetime_{*this};
};

// Opens a one-agent snapshot window on a copy of the profile and the address.
TFormAgentSnapshotEx *OpenAgentSnapshotWindow(QWidget *owner, const TAgentProfile &profile,
                                              const std::string &address);

// The progress of an XML snapshot file's load over a window: the progress
// window "Loading file " + name + " ..." below the owner's centre, moved
// with each step the reader reports (every 16th object) while the messages
// are handled, and the main window's batched output shown every 256th.
class TSnapshotLoadProgress {
 public:
  TSnapshotLoadProgress(QWidget *owner, const std::string &fileName);
  ~TSnapshotLoadProgress();
  TSnapshotLoadProgress(const TSnapshotLoadProgress &) = delete;
  TSnapshotLoadProgress &operator=(const TSnapshotLoadProgress &) = delete;
  void Step(int count, int maximum);
  [[nodiscard]] int Steps() const { return steps_; }

 private:
  std::unique_ptr<class TSearchDlg> dialog_;
  int steps_ = 0;
};

// The save and load roads both snapshot windows share: the file dialogs with
// the snapshot filter, the old-format checks, the writers and readers. The
// texts of failures go to error boxes over parent.
bool SaveSnapshotSide(QWidget *parent, TAgentSnapshotSide &side);
// Loads into the side: -1 cancelled, 0 failed (nothing changed either: the
// file is read beside the side), 1 loaded.
// beforeRead runs just before the reader replaces the side's records. With
// progress an XML file's load shows its progress over parent (handling
// messages meanwhile).
int LoadSnapshotSide(QWidget *parent, TAgentSnapshotSide &side, const std::function<void()> &beforeRead,
                     bool progress = false);
// Reads a named file by its extension (".asf" binary, else XML); the error
// text on failure. progress is told of an XML file's reading.
bool ReadSnapshotFile(const std::string &path, TAgentSnapshotSide &side, std::string *error,
                      const std::function<void(int count, int maximum)> &progress = {});
