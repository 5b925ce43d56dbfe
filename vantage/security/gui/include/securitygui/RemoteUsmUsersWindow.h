// "Manage Agent SNMPv3 Users": an agent's usmUserTable, read with get-next or
// get-bulk, and the operations on its rows (clone, enable, disable, delete
// and the authentication and privacy key changes), each one SET followed by
// a fresh read.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "query/AgentProfile.h"
#include "security/AgentUsmUsers.h"

class QAction;
class QComboBox;
class QAbstractButton;
class TAgent;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class TSnmpQuery;
class TSemaphore;
class TSecureBar;
namespace kx::qt {
class StatusPanels;
}

enum TAgentUsmUsersState { AUUS_IDLE, AUUS_WORKING, AUUS_READY, AUUS_ERROR, AUUS_EDIT_COMMIT, AUUS_VERIFY };

class TFormRemoteUsmUsers : public QWidget {
 public:
  // The window on a copy of the main window's profile and agent address.
  explicit TFormRemoteUsmUsers(const TAgentProfile &profile, const std::string &agentAddress,
                               QWidget *parent = nullptr);
  ~TFormRemoteUsmUsers() override;

  void SpeedButtonRefreshClick();
  void SpeedButtonAbortClick();
  void ActionCloneUserExecute();
  void ActionEnableUserExecute();
  void ActionDisableUserExecute();
  void ActionDeleteUserExecute();
  void ActionSetAuthPasswordExecute();
  void ActionSetPrivPasswordExecute();

  // Sends the SET of an operation on the selected row; false when nothing was sent.
  bool CommitUsmUserChange(int operation, const std::string &newName, const std::vector<BYTE> &keyChange);

  [[nodiscard]] TAgentUsmUsersState State() const { return AgentUsmUsersState; }
  // The profile the window talks with, and the agent controls that change it.
  [[nodiscard]] const TAgentProfile &Profile() const { return ap; }
  [[nodiscard]] QComboBox *AgentBox() const { return ComboBoxRSnmpAgent; }
  [[nodiscard]] QAbstractButton *PreferencesButton() const;
  [[nodiscard]] QAbstractButton *SessionsButton() const;
  [[nodiscard]] QTreeWidget *ListViewAgentUsers() const { return ListViewAgentUsers_; }
  [[nodiscard]] QString PanelText(int panel) const;
  // Panel 0's status light and panel 2's protocol and security indicator.
  [[nodiscard]] const TSemaphore &StatusLight() const;
  [[nodiscard]] const TSecureBar &SecurityIndicator() const;
  [[nodiscard]] kx::qt::StatusPanels *StatusBar() const { return status_; }
  [[nodiscard]] QMenu *PopupMenu() const { return PopupMenu_; }
  [[nodiscard]] const TAgentUsmUserRows &Rows() const { return rows_; }
  // Selects the row with this security name; false when there is none.
  bool SelectUser(const std::string &securityName);
  [[nodiscard]] std::string SelectedSecurityName() const;
  // A click on a column header: sorts by it, reversing on each further click.
  void ListViewAgentUsersColumnClick(int column);
  // -1 when no column is sorted.
  [[nodiscard]] int SortedColumn() const { return nSortedColumn; }
  // The stored sort settings, read when the window is shown.
  bool bInitialColumnSortDirection = false;
  int nInitialColumnSorted = 0;

  // The main window fills these: bring itself to the front; the window closed.
  std::function<void()> OnGotoMain;
  std::function<void(TFormRemoteUsmUsers *)> OnClosed;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void SetAgentUsmUsersState(TAgentUsmUsersState state);
  void StartUsmUserTableWalk();
  void ProcessUsmUserTableResponse(TSnmpQuery *query, HSNMP_VBL vbl, int32_t errorStatus, int32_t errorIndex);
  void EndWalk(TSnmpQuery *query, TAgentUsmUsersState state, const QString &text);
  bool BuildUsmUserList();
  void ProcessCommitResponse(TSnmpQuery *query, int32_t errorStatus);
  void EndCommit(TSnmpQuery *query, const QString &text, const QString &detail);
  void ChangeUserPassword(int kind);
  bool StartKeyVerification();
  void EndVerification(TSnmpQuery *query, bool ok, const QString &detail);
  TSnmpQuery *NewQuery(UINT operation);
  void FreeQuery(TSnmpQuery *&query);
  [[nodiscard]] const agentusm::TAgentUserDescriptor *SelectedRow() const;
  [[nodiscard]] bool NeedSelection() const;
  void SetPanel(int panel, const QString &text);
  // The indicator shows the profile's version, transport, security model and level.
  void ShowProfileSecurity();
  void AgentAddressChanged();
  void AgentAddressChanging();
  void AgentPropertiesChanged(const void *sender);
  void SortRows();
  void ReadSettings();
  void WriteSettings();

  TAgentProfile ap;
  // Binds ap to the agent box and the preferences and agent profiles buttons.
  std::unique_ptr<TAgent> Agent;
  TAgentUsmUsersState AgentUsmUsersState = AUUS_IDLE;
  TSnmpQuery *PendingQuery = nullptr;
  TSnmpQuery *PendingSetCommitQuery = nullptr;
  TSnmpQuery *PendingVerifyQuery = nullptr;
  TAgentUsmUserRows rows_;
  std::string sSelectAgentUserAfterRefresh;
  std::string sRetainSelectionUserName;
  int nCommitOperation = 0;
  int nSortedColumn = -1;
  std::vector<bool> sortMarks_ = std::vector<bool>(6, false);
  // The user whose key was changed and its new keys, for the one Get that
  // checks the change.
  struct TVerification {
    std::string securityName;
    int authProtocol = 0;
    std::vector<BYTE> authKey;
  } verify_;
  QString sCommitOperationName;

  QToolButton *SpeedButtonRefresh = nullptr;
  QToolButton *SpeedButtonAbort = nullptr;
  QToolButton *SpeedButtonGotoMain = nullptr;
  QToolButton *SpeedButtonSnmpPreferences = nullptr;
  QToolButton *SpeedButtonSessions = nullptr;
  QComboBox *ComboBoxRSnmpAgent = nullptr;
  QTreeWidget *ListViewAgentUsers_ = nullptr;
  QMenu *PopupMenu_ = nullptr;
  std::vector<QAction *> rowActions_;
  kx::qt::StatusPanels *status_ = nullptr;
  std::unique_ptr<TSemaphore> light_;
  std::unique_ptr<TSecureBar> secure_;
};
