// TFormMimic: the simulator window. It keeps the simulator's settings,
// starts, stops and restarts the simulator through one runner per run
// (which it owns and joins), shows the run's state, the statistics list,
// four activity graphs and the status bar, opens the protocol preferences
// and the snapshot file editor, and points the main window at the
// simulated agent. The main window, the file editor and the user dialogs
// are reached through TMimicWindowServices.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/Colors.h"
#include "kxqt/ImageList.h"
#include "kxqt/TaskDialog.h"
#include "platform/types.h"
#include "snapshotgui/FormMimicProtocolPreferences.h"
#include "snapshotgui/MimicRunner.h"
#include "snapshotgui/MimicSettings.h"
#include "snapshotgui/MimicStatistics.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class TAgentProfile;
class TFormGeneralReport;
class TKxHeartMachine;
class TKxListView;
class TSecureBar;
class TSemaphore;
namespace kx::qt {
class StatusPanels;
}

// What the window needs of the rest of the program. Each unset member
// leaves its command disabled (or, for the displays, at its default).
struct TMimicWindowServices {
  // The main window's agent profile, which a contact fills.
  std::function<TAgentProfile *()> mainAgentProfile;
  // Sets the main window's agent address, contacts the agent and brings the
  // main window to the front.
  std::function<void(const std::string &address)> contactAgent;
  std::function<void()> gotoMainWindow;
  // The snapshot file editor, modal over parent; true when it closed with OK
  // and the file was changed. Unset: the snapshot file editor of this folder.
  std::function<bool(QWidget *parent, const std::string &path)> editSnapshotFile;
  // The SNMPv3 user dialogs of the protocol preferences.
  TMimicUserDialogs userDialogs;
  // Every task dialog and message box the window shows; returns the button.
  std::function<int(const kx::qt::TaskDialogSpec &spec, QWidget *parent)> showTaskDialog;
  // Local addresses for the binding list (IPv4, then IPv6).
  std::function<void(std::vector<std::string> &ipv4, std::vector<std::string> &ipv6)> localAddresses;
};

// The display preferences the window follows.
struct TMimicDisplayPreferences {
  bool useAlternateLineColor = false;
  COLORREF alternateLineColor = 0x00F5F5F5;
  bool colorOutgoing = true;
  COLORREF colorOutgoingMessages = 0x00800000;
  bool colorIncoming = true;
  COLORREF colorIncomingMessages = 0x00008000;
  bool ip6Installed = true;
  bool ip6Available = true;
  bool ipxInstalled = false;
  bool menuImages = true;
};

class TFormMimic : public QWidget {
 public:
  explicit TFormMimic(QWidget *owner = nullptr, TMimicWindowServices services = {},
                      TMimicDisplayPreferences preferences = {});
  ~TFormMimic() override;

  // Commands.
  void SpeedButtonStartClick();
  void SpeedButtonStopClick();
  void SpeedButtonRestartClick();
  void SpeedButtonResetClick();
  void SpeedButtonReportClick();
  void SpeedButtonPropertiesClick();
  void SpeedButtonLoadFromFileClick();
  void SpeedButtonEditClick();
  void SpeedButtonContactClick();
  void ContactSimulatedAgent(int kind);
  void ComboBoxPortExit();
  void SetSimulatorState(TMimicState state);
  // A runner message (code, text) as the message pump delivers it.
  void OnMimicMessage(uint32_t code, const std::string &text, uint64_t runner, bool last);

  [[nodiscard]] TMimicState MimicState() const { return state_; }
  [[nodiscard]] const TMimicDisplayPreferences &DisplayPreferences() const { return preferences_; }
  // Called after every change of the run state.
  std::function<void(TMimicState)> OnStateChanged;
  [[nodiscard]] TMimicSettings &Settings() { return settings_; }
  [[nodiscard]] const TMimicStatisticsDisplay &Statistics() const { return display_; }
  [[nodiscard]] TMimicStatisticsReassembly &Reassembly() { return reassembly_; }
  [[nodiscard]] HWND Handle() const { return hwnd_; }
  // The runners the window still holds (current and ending ones).
  [[nodiscard]] size_t RunnerCount() const { return runners_.size(); }
  [[nodiscard]] const TThreadMimic *CurrentRunner() const { return current_; }
  // The contact menu's items as they show.
  [[nodiscard]] std::vector<TMimicContactItem> ContactMenuItems() const { return settings_.ContactItems(); }
  // The status report window, filled and not yet shown.
  [[nodiscard]] std::unique_ptr<TFormGeneralReport> CreateStatusReport();
  // The rows of the status report as it would open now.
  [[nodiscard]] std::vector<TMimicReportRow> StatusReportRows() const;
  // The texts of the status bar's panels 1, 3 and 5 and the width of panel 1.
  [[nodiscard]] QString PanelText(int panel) const;
  [[nodiscard]] int PanelWidth(int panel) const;

  // Controls the tests drive.
  [[nodiscard]] QToolButton *SpeedButtonStart() const { return start_; }
  [[nodiscard]] QToolButton *SpeedButtonStop() const { return stop_; }
  [[nodiscard]] QToolButton *SpeedButtonRestart() const { return restart_; }
  [[nodiscard]] QToolButton *SpeedButtonReport() const { return report_; }
  [[nodiscard]] QToolButton *SpeedButtonProperties() const { return properties_; }
  [[nodiscard]] QToolButton *SpeedButtonContact() const { return contact_; }
  [[nodiscard]] QToolButton *SpeedButtonContactCombo() const { return contactCombo_; }
  [[nodiscard]] QToolButton *SpeedButtonEdit() const { return edit_; }
  [[nodiscard]] QToolButton *SpeedButtonLoadFromFile() const { return load_; }
  [[nodiscard]] QComboBox *ComboBoxRSnmpAgent() const { return binding_; }
  [[nodiscard]] QComboBox *ComboBoxPort() const { return port_; }
  [[nodiscard]] QSpinBox *EditPollingInterval() const { return interval_; }
  [[nodiscard]] QLineEdit *EditAgentSnapshot() const { return snapshot_; }
  [[nodiscard]] QPlainTextEdit *Memo1() const { return memo_; }
  [[nodiscard]] TKxListView *ListViewSnmpStatistics() const { return list_; }
  [[nodiscard]] TKxHeartMachine *Graph(TMimicGraph graph) const { return graphs_[graph]; }
  [[nodiscard]] QMenu *PopupMenuMainFormContact() const { return contactMenu_; }
  [[nodiscard]] TSecureBar *Indicator() const { return secureBar_.get(); }
  [[nodiscard]] TSemaphore *StatusLight() const { return semaphore_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildToolBar(class QVBoxLayout *layout);
  void BuildSnapshotRow(class QVBoxLayout *layout);
  void BuildGraphs(class QVBoxLayout *layout);
  void BuildList(class QVBoxLayout *layout);
  void BuildStatusBar(class QVBoxLayout *layout);
  void FillBindingInterfaces(const std::string &selected);
  void ReadRegIni();
  void WriteRegIni();
  void ResetGraphs();
  void HandleOutput(const std::string &text);
  void ApplyDocument(const std::string &xml);
  void RefreshList();
  void PopupMenuMainFormContactPopup();
  void DrawTransportPanel(class QPainter &painter, const QRect &rect);
  void ForgetRunner(uint64_t runner);
  int ShowTask(const kx::qt::TaskDialogSpec &spec);
  void ShowError(const QString &instruction, const QString &text);
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  TMimicWindowServices services_;
  TMimicDisplayPreferences preferences_;
  TMimicSettings settings_;
  TMimicStatisticsDisplay display_;
  TMimicStatisticsReassembly reassembly_;
  TMimicState state_ = MCS_IDLE;
  bool bRestartRequested = false;
  bool shown_ = false;
  HWND hwnd_ = nullptr;
  struct TRunnerSlot {
    uint64_t id;
    std::unique_ptr<TThreadMimic> runner;
  };
  std::vector<TRunnerSlot> runners_;
  TThreadMimic *current_ = nullptr;
  uint64_t currentId_ = 0;
  uint64_t nextRunnerId_ = 1;

  QToolButton *start_ = nullptr, *stop_ = nullptr, *restart_ = nullptr, *report_ = nullptr, *reset_ = nullptr;
  QToolButton *properties_ = nullptr, *contact_ = nullptr, *contactCombo_ = nullptr, *gotoMain_ = nullptr;
  QToolButton *load_ = nullptr, *edit_ = nullptr;
  QComboBox *binding_ = nullptr, *port_ = nullptr;
  QWidget *intervalPanel_ = nullptr;
  QSpinBox *interval_ = nullptr;
  QLabel *snapshotLabel_ = nullptr;
  QLineEdit *snapshot_ = nullptr;
  QPlainTextEdit *memo_ = nullptr;
  std::array<TKxHeartMachine *, kMimicGraphs> graphs_{};
  TKxListView *list_ = nullptr;
  kx::qt::StatusPanels *statusBar_ = nullptr;
  TSemaphore *semaphore_ = nullptr;
  std::unique_ptr<TSecureBar> secureBar_;
  QMenu *contactMenu_ = nullptr;
  QMenu *listMenu_ = nullptr;
  kx::qt::ImageList actionImages_{16, 16};
  kx::qt::ImageList statusImages_{16, 16};
  kx::qt::ImageList securityImages_{16, 16};
};
