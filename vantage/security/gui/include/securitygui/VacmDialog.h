// "Manage View-based ACM": a wizard over one agent's usmUserTable and VACM
// tables. It reads the four tables at once, lets the user choose an SNMPv3
// user, a view tree family and an access row, proposes the
// vacmSecurityToGroupTable row that puts the user into the access row's
// group, and writes that row to the agent in one SET.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/messages.h"
#include "query/AgentProfile.h"
#include "security/AgentVacm.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class TAgent;
class TSearchDlg;
class TSnmpQuery;
class TVacmInfoQuery;

enum TVacmTabSheets {
  tvsFirst,
  tvsUsmUsers,
  tvsViewTreeFamily,
  tvsAccess,
  tvsSecurityToGroup,
  tvsContextName,
  tvsApply,
  tvsFinish,
  tvsLast
};

enum TRemoteVacmState { RVS_IDLE, RVS_WORKING, RVS_READY, RVS_ERROR };

class TFormRemoteVacm : public QWidget {
 public:
  // One wizard page (nested: other windows have page records of their own): its sheet, its handlers (a
  // missing one is skipped) and its neighbours (tvsFirst: none).
  struct TTabSheetRecord {
    QString TabSheetName;
    QString TabSheetCaption;
    QWidget *TabSheet = nullptr;
    std::function<void()> OnReadRegIni, OnWriteRegIni, OnInitialize, OnDestroy, OnEnter;
    std::function<bool()> OnLeave;
    std::function<void()> OnApply, OnCancel, OnRefresh, OnAbort;
    std::function<void(WPARAM, LPARAM)> OnMsgQueryOnAfterSendMsg, OnMsgQueryComplete, OnMsgQueryTimeout,
        OnMsgQueryInternalError, OnMsgQueryUpdateSecureBar;
    TVacmTabSheets Next = tvsFirst;
    TVacmTabSheets Prev = tvsFirst;
  };

  // The window on a copy of the profile (its own agent address).
  explicit TFormRemoteVacm(const TAgentProfile &profile, QWidget *parent = nullptr);
  ~TFormRemoteVacm() override;

  void SpeedButtonRefreshClick();
  void SpeedButtonAbortClick();
  void ButtonNextClick();
  void ButtonBackClick();
  void ButtonCancelClick();
  // The info queries' messages (1124 .. 1129).
  void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  [[nodiscard]] TRemoteVacmState State() const { return RemoteVacmState; }
  // The profile the wizard talks with, and the agent controls that change it.
  [[nodiscard]] const TAgentProfile &Profile() const { return ap; }
  [[nodiscard]] QComboBox *AgentBox() const { return ComboBoxRSnmpAgent; }
  [[nodiscard]] QAbstractButton *PreferencesButton() const;
  [[nodiscard]] QAbstractButton *SessionsButton() const;
  [[nodiscard]] TVacmTabSheets ActivePage() const { return FActiveTabSheetPage; }
  [[nodiscard]] QTreeWidget *PageList(TVacmTabSheets page) const;
  [[nodiscard]] QString CaptionText() const;
  [[nodiscard]] QPushButton *ButtonNext() const { return ButtonNext_; }
  [[nodiscard]] QPushButton *ButtonBack() const { return ButtonBack_; }
  [[nodiscard]] QPushButton *ButtonCancel() const { return ButtonCancel_; }
  [[nodiscard]] QToolButton *SpeedButtonRefresh() const { return SpeedButtonRefresh_; }
  [[nodiscard]] TSearchDlg *ProgressWindow() const { return sd; }
  [[nodiscard]] QLabel *FinishText() const { return LabelFinish; }
  // The highest progress reached by the last retrieval.
  [[nodiscard]] int LastProgress() const { return nLastProgress; }
  // Selects the row of a table page whose cell in column equals text.
  bool SelectRow(TVacmTabSheets page, int column, const QString &text);

  // The main window fills these: bring itself to the front; the window was
  // activated; the window closed.
  std::function<void()> OnGotoMain;
  std::function<void(TFormRemoteVacm *)> OnActivated;
  std::function<void(TFormRemoteVacm *)> OnClosed;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  // One table page's query, rows and chosen row.
  struct TTablePage {
    std::unique_ptr<TVacmInfoQuery> query;
    std::unique_ptr<TAgentUsmUserRows> users;
    std::unique_ptr<TAgentVacmRows> vacm;
    const char *entryOid = nullptr;
    const void *chosen = nullptr;
    QTreeWidget *list = nullptr;
  };

  void FillPageTable();
  void EnterWizardPage(TVacmTabSheets page);
  void SetRemoteVacmState(TRemoteVacmState state);
  void StartTableRetrieval();
  void OnTableRetrieved(bool failed, bool timedOut, const QString &report = {});
  void OpenProgressWindow(int maximum);
  void CloseProgressWindow();
  void InitializeTablePage(TVacmTabSheets page);
  void RefreshTablePage(TVacmTabSheets page);
  void DestroyTablePage(TVacmTabSheets page);
  void TablePageComplete(TVacmTabSheets page, LPARAM lParam);
  bool LeaveTablePage(TVacmTabSheets page, const char *error);
  void BuildList(TVacmTabSheets page);
  void ProposeSecurityToGroupRow();
  void EnterApplyPage();
  bool LeaveApplyPage();
  void EnterFinishPage();
  void EndApply(TSnmpQuery *query, bool ok, const QString &error);
  // Cancels and frees the SET of a write still under way.
  void CancelApply();
  [[nodiscard]] std::vector<BYTE> ChosenSecurityName() const;
  void ReadLayout();
  void WriteLayout();
  void AgentAddressChanged();
  void AgentAddressChanging();
  void AgentPropertiesChanged(const void *sender);

  TAgentProfile ap;
  // Binds ap to the agent box and the preferences and agent profiles buttons.
  std::unique_ptr<TAgent> Agent;
  HWND hwnd_ = nullptr;
  std::array<TTabSheetRecord, tvsLast + 1> FTabSheetPages;
  std::array<TTablePage, tvsSecurityToGroup + 1> tables_;
  TVacmTabSheets FActiveTabSheetPage = tvsFirst;
  bool bNextButtonPressed = false;
  TSearchDlg *sd = nullptr;
  int nCurrentRefreshCount = 0;
  int nLastProgress = 0;
  TRemoteVacmState RemoteVacmState = RVS_IDLE;
  TSnmpQuery *PendingApplyQuery = nullptr;
  bool bStarted = false;
  int MinWidth = 270;
  int MinHeight = 254;

  QToolButton *SpeedButtonRefresh_ = nullptr;
  QToolButton *SpeedButtonAbort = nullptr;
  QToolButton *SpeedButtonGotoMain = nullptr;
  QToolButton *SpeedButtonSnmpPreferences = nullptr;
  QToolButton *SpeedButtonSessions = nullptr;
  QComboBox *ComboBoxRSnmpAgent = nullptr;
  QLabel *PanelTabSheetCaption = nullptr;
  QStackedWidget *VacmControl = nullptr;
  QTreeWidget *ListViewApply = nullptr;
  QLabel *LabelFinish = nullptr;
  QPushButton *ButtonCancel_ = nullptr;
  QPushButton *ButtonBack_ = nullptr;
  QPushButton *ButtonNext_ = nullptr;
};

// Opens a wizard on a copy of the profile (the main window's command
// "Manage View-based ACM") and shows it; the window frees itself when
// closed.
TFormRemoteVacm *ShowVacmWizard(QWidget *owner, const TAgentProfile &profile);
