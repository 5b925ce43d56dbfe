// TFormSessionsDlg: the modal window "SNMP Agent Profiles". The user browses
// the agent profiles tree, creates, renames, deletes, moves, copies,
// imports and exports profiles and folders, sees whether each agent answers
// and picks the profile to contact; the caller exchanges the agent settings
// with it through the handoff profile.
#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/ImageList.h"
#include "platform/messages.h"
#include "query/AgentProfile.h"
#include "query/SessionsCache.h"
#include "querygui/SessionsStore.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class TKxSizeGripPanel;
class TKxTreeView;
class TSnmpInfoQuery;

// The preferences the window reads and writes back.
class ISessionsPreferences {
 public:
  virtual ~ISessionsPreferences() = default;
  [[nodiscard]] virtual bool UserArrangedTree() const { return userArrangedTree_; }
  virtual void SetUserArrangedTree(bool on) { userArrangedTree_ = on; }
  [[nodiscard]] virtual bool ShowSessionsOnStartup() const { return showOnStartup_; }
  virtual void SetShowSessionsOnStartup(bool on) { showOnStartup_ = on; }
  [[nodiscard]] virtual bool RetrieveAgentStatusAtShow() const { return true; }
  // 0 classic, 1 modern, 2 modern with lines.
  [[nodiscard]] virtual int VistaTreeViewStyle() const { return 1; }
  [[nodiscard]] virtual bool MonitorTraceAgentProfilesWindows() const { return false; }

 private:
  bool userArrangedTree_ = true;
  bool showOnStartup_ = false;
};
void SetSessionsPreferences(ISessionsPreferences *preferences);
ISessionsPreferences &SessionsPreferences();

// Window messages of the agent profiles window.
inline constexpr UINT kSessionsEditAgainMessage = 1147;
inline constexpr UINT kSessionsContactTickMessage = 1148;
inline constexpr UINT kSessionsTreeUpdateMessage = 1149;

class TFormSessionsDlg : public QDialog {
 public:
  // The properties dialog of a profile: given the profile name and file, it
  // returns true for OK with the possibly changed name. The agent profile
  // properties dialog unless replaced; an empty one restores it.
  using PropertiesDialog = std::function<bool(TFormSessionsDlg &owner, const std::string &profileName,
                                              const std::string &fileName, std::string &newProfileName)>;
  static void SetPropertiesDialog(PropertiesDialog dialog);

  enum TActionId {
    aConnect,
    aNewComputer,
    aNewFolder,
    aProperties,
    aDelete,
    aRename,
    aUpdate,
    aCut,
    aCopy,
    aPaste,
    aRefreshStatus,
    aRefreshStatusSingle,
    aExport,
    aImport,
    aUserArrangedTree,
    kActionCount
  };

  explicit TFormSessionsDlg(QWidget *owner = nullptr);
  ~TFormSessionsDlg() override;

  // The agent settings exchanged with the caller: the profile name, file
  // name, address, communities, protocol settings, user, TLS settings and
  // modules.
  TAgentProfile Handoff;
  bool ReadFromAgentProfile(const TAgentProfile &ap);
  bool SaveToAgentProfile(TAgentProfile &ap) const;

  // ---- the tree ----
  [[nodiscard]] TKxTreeView *Tree() const { return TreeViewSessions; }
  [[nodiscard]] TSessionsStore &Store() { return *store_; }
  [[nodiscard]] TSessionsCache &Cache() { return *FAgentProfilesCache; }
  [[nodiscard]] kx::qt::TreeItem Selected() const;
  void SelectItem(kx::qt::TreeItem item);
  [[nodiscard]] QAction *Action(TActionId id) const { return actions_[id]; }
  [[nodiscard]] QPushButton *ConnectButton() const { return ButtonConnect; }
  [[nodiscard]] QCheckBox *ShowOnStartupBox() const { return CheckBoxShowDialogOnStartup; }

  // ---- commands ----
  void ActionConnectExecute();
  bool CreateNewItem(TSessionNodeType type);
  void ActionPropertiesExecute();
  void ActionRenameExecute();
  void ActionDeleteExecute();
  void ActionUpdateExecute();
  void ToggleUserArrangedTree();
  void ActionCutExecute();
  void ActionCopyExecute();
  void ActionPasteExecute();
  bool ClearCutCopySource(bool bCutOnly);
  void ActionRefreshStatusExecute();
  void ActionRefreshStatusSingleExecute();
  void ActionExportExecute();
  void ActionImportExecute();
  // Ends in-place editing of an item with the text the user confirmed.
  void EndEdit(kx::qt::TreeItem item, const QString &text);
  // Whether an item's name is being edited in place.
  [[nodiscard]] bool Editing() const { return editor_ != nullptr; }
  [[nodiscard]] QLineEdit *Editor() const { return editor_; }
  // The balloon shown for a refused character, empty when hidden.
  [[nodiscard]] QString BalloonText() const { return balloonText_; }

  // ---- moving by dragging: the press, moves and release, in viewport coordinates ----
  void DragPress(const QPoint &point);
  void DragMove(const QPoint &point);
  void DragRelease(const QPoint &point);
  [[nodiscard]] bool Dragging() const { return bDragging; }
  [[nodiscard]] int DropMarkerPosition() const { return nDragSeparatorLastPosition; }

  // ---- status polling ----
  void ContactNextAgents();
  void SetAgentStatus(const std::string &path, int value);
  [[nodiscard]] size_t PendingCount() const { return PendingIdList.size(); }
  [[nodiscard]] QTimer *ContactTimer() const { return TimerContactAgents; }
  [[nodiscard]] int ContactTag() const { return contactTag_; }
  // The running status query of a profile path; null when none.
  [[nodiscard]] const TSnmpInfoQuery *StatusQueryFor(const std::string &path) const;
  // Marks the running status queries that ended without a final message
  // (an engine failure); they count as no answer at the next tick.
  void NoteQueryEndedWithoutAnswer(int32_t id);

  // ---- message handling (the window's platform messages) ----
  void RequestTreeUpdate(const std::string &path);
  void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  [[nodiscard]] HWND Handle() const { return hwnd_; }

  // The path of the cut or copied item, and the pending mode.
  [[nodiscard]] const std::string &CutCopySource() const { return sSourceCutCopyFilePath; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void CreateActions();
  void CreateControls();
  void LoadWindowSettings();
  void SaveWindowSettings();
  void UpdateEnabling();
  void PopupMenu(const QPoint &point);
  void TreeUpdate();
  void StartEditing(kx::qt::TreeItem item);
  void EditingStarted(bool on);
  void ShowBalloon(kx::qt::TreeItem item);
  void HideBalloon();
  void ClearCutMarks();
  // A profile or folder moved on disk from FROM to TO (renamed, cut and
  // pasted, dragged): the recent profiles and the main window follow it.
  void ProfileMoved(const std::string &from, const std::string &to);
  // The selected item becomes the cut (or copied) source; false without one.
  bool TakeCutCopySource(bool cut);
  void MarkSubtreeCut(kx::qt::TreeItem item);
  void StartStatusPolling();
  void FreeStatusQueries();
  void StatusFinal(int32_t id, int value);
  void DropOn();
  void ShowError(const QString &text);
  [[nodiscard]] std::string FolderOfItem(kx::qt::TreeItem item) const;

  // Controls.
  QToolBar *ToolBarActions = nullptr;
  TKxTreeView *TreeViewSessions = nullptr;
  TKxSizeGripPanel *PanelButtons = nullptr;
  QPushButton *ButtonConnect = nullptr;
  QPushButton *ButtonClose = nullptr;
  QCheckBox *CheckBoxShowDialogOnStartup = nullptr;
  QMenu *PopupMenuSessions = nullptr;
  QTimer *TimerContactAgents = nullptr;
  QTimer *balloonTimer_ = nullptr;
  QAction *actions_[kActionCount] = {};
  // The pop-up menu's own entries for the commands it shows or leaves out
  // by the item; the tool bar keeps the shared actions visible.
  QAction *PopupMenuItemNewComputer = nullptr;
  QAction *PopupMenuItemNewFolder = nullptr;
  QAction *PopupMenuItemProperties = nullptr;
  kx::qt::ImageList ImageListSessions, ImageListStatus, treeImages_;
  std::unique_ptr<kx::qt::TreeModel> model_;

  // State.
  std::unique_ptr<TSessionsCache> FAgentProfilesCache;
  std::unique_ptr<TSessionsStore> store_;
  bool bUserArrangedTree = true;
  bool bFShowDialogOnStartup = false;
  bool bFContactAgents = true;
  bool bFRetrieveAgentStatusAtShow = true;
  int32_t nPositionCounter = 1000;
  std::string sTreeViewUpdateSelectAfterUpdateNodeFileOrDirPath;
  int MinWidth = 0, MinHeight = 0;
  HWND hwnd_ = nullptr;
  QString balloonText_;
  QLineEdit *editor_ = nullptr;
  kx::qt::TreeItem editItem_ = kx::qt::kTreeNone;

  // Cut, copy and paste.
  std::string sSourceCutCopyFilePath;
  TSessionNodeType nSourceCutCopyNodeType = sntNone;
  bool cutPending_ = false, copyPending_ = false;

  // Dragging.
  bool bLButtonDown = false;
  QPoint DragMouseStartPosition;
  bool bDragging = false;
  kx::qt::TreeItem DragItemSource = kx::qt::kTreeNone, DragItemDst = kx::qt::kTreeNone;
  bool bDragItemInsertAbove = false;
  int nDragItemIndent = 16, nDragItemHeight = 10;
  int nDragSeparatorLastPosition = 0;

  // Polling.
  struct StatusQuery {
    std::unique_ptr<TSnmpInfoQuery> query;
    std::string path;
    bool endedWithoutAnswer = false;
  };
  std::map<int32_t, StatusQuery> SnmpInfoQueryList;
  std::map<std::string, int32_t> PendingIdList;
  int32_t nextQueryId_ = 1;
  bool bFullContactCacheUpdate = false;
  int contactTag_ = 0;
};
