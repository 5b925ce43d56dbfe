// The info window: the results of its query set read from one agent, polled
// at an interval, logged to CSV and copied as a text table. The rules live
// in TInfoWindowModel; this class binds the controls to it.
#pragma once

#include <QAction>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "infoquery/InfoWindowModel.h"

class QCheckBox;
class QComboBox;
class QMenu;
class QSpinBox;
class QTimer;
class QToolButton;
class TAgent;
class TKxListView;
class TSecureBar;
class TSemaphore;

namespace kx::qt {
class OwnerDataListModel;
class StatusPanels;
}  // namespace kx::qt

class TInfoForm : public QWidget {
 public:
  // selfIndex: the window's slot (shown as selfIndex + 1).
  TInfoForm(QWidget *parent, int selfIndex);
  ~TInfoForm() override;

  [[nodiscard]] TInfoWindowModel &Model() { return *model_; }
  [[nodiscard]] int SelfIndex() const { return model_->SelfIndex(); }
  // The status bar's protocol and security indicator.
  [[nodiscard]] const TSecureBar &SecureBar() const { return *VTSecureBar; }

  // What the main window calls after creating the window.
  void SetAgentProfile(const TAgentProfile &profile);
  void SetRootNode(const std::string &root) { model_->SetRootNode(root); }
  void SetRootNodeForTableWithSelectedInstances(const std::string &root, const std::string &prefix,
                                                const TStringList &instances) {
    model_->SetRootNodeForTableWithSelectedInstances(root, prefix, instances);
  }
  // "default.mqsx" of the information folder, else the factory set.
  void AddStandardInfo();
  void EnablePolling() { SetPollBox(true); }
  void DisablePolling() { SetPollBox(false); }
  void EnableLogging() { SetLogBox(true); }
  void DisableLogging() { SetLogBox(false); }
  // Runs the set against the agent the box shows (typed but not yet
  // confirmed with Enter too).
  void SpeedButtonRefreshClick();
  void SpeedButtonAbortClick() { model_->Abort(); }
  // The properties dialog, modal over the window; OK takes its set and log file and runs.
  void SpeedButtonPropertiesClick();
  // A MIB tree node dropped on the results: the root adds the whole tree.
  void DropTreeNode(const std::string &oidText, bool isRoot) { model_->DropTreeNode(oidText, isRoot); }
  void SpeedButtonCopyClick();
  // The caption, with " - [" + the query set's file name + "]" once the
  // properties dialog loaded or saved one; the Window menu's item follows.
  void SetCaption(const std::string &caption);
  [[nodiscard]] const std::string &FileName() const { return fileName_; }
  // The Window menu's item: "Info N  " + agent address, and the file name as
  // in the caption.
  [[nodiscard]] QString MenuText() const;
  QPointer<QAction> MenuItem;

  // Builds the results popup for a row (-1: none under the mouse).
  void BuildPopup(QMenu *menu, int row);

  // Called when the window is destroyed (the main window frees its slot and menu item).
  std::function<void(TInfoForm *)> OnDestroyed;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void BuildWindow();
  void ModelChanged();
  void SetPollBox(bool on);
  void SetLogBox(bool on);
  void ShowPopup(const QPoint &at);

  std::unique_ptr<TInfoWindowModel> model_;
  std::unique_ptr<TAgent> Agent;
  std::unique_ptr<TSemaphore> VTSem;
  std::unique_ptr<TSecureBar> VTSecureBar;
  QToolButton *SpeedButtonRefresh = nullptr;
  QToolButton *SpeedButtonAbort = nullptr;
  QToolButton *SpeedButtonProperties = nullptr;
  QToolButton *SpeedButtonSnmpPreferences = nullptr;
  QToolButton *SpeedButtonSessions = nullptr;
  QToolButton *SpeedButtonGotoMain = nullptr;
  QComboBox *ComboBoxRSnmpAgent = nullptr;
  QCheckBox *CheckBoxPoll = nullptr;
  QSpinBox *EditPollingInterval = nullptr;
  QCheckBox *LogToFileCB = nullptr;
  kx::qt::OwnerDataListModel *listModel_ = nullptr;
  TKxListView *InfoListView = nullptr;
  kx::qt::StatusPanels *StatusBar1 = nullptr;
  QTimer *pollTimer_ = nullptr;
  bool shown_ = false;
  bool settingBox_ = false;
  int shownRows_ = -1;
  std::string SelfCaption;
  std::string fileName_;
};

// What the main window's "&New Info Window" and "I&nfo Window" commands
// call: a shown info window in slot selfIndex for the profile's agent,
// running the default set (root empty), a node's subtree (its OID text) or
// the whole tree ("VANTAGE_INFO_FULL_TREE"). The window deletes itself when
// closed; onDestroyed frees the caller's slot and menu item.
TInfoForm *OpenInfoWindow(QWidget *owner, int selfIndex, const TAgentProfile &profile,
                          const std::string &root, bool poll, bool log,
                          std::function<void(TInfoForm *)> onDestroyed);
