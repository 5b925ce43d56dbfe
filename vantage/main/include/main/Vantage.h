// TZormVT32: Vantage's main window. The query page holds the agent address
// box, the MIB tree and the query-results pane; the MIB page the module
// lists; the ping page the ping settings. The window contacts the agent,
// walks it and runs single operations, writes every answer into the pane
// and keeps its layout and histories in the per-user settings.
//
// The class is written across these files in src/, one side of it each:
//   MainWindowBuild.cpp              construction: commands, menus, tool bar, pages,
//                                    status bar and the layout of the query page
//   MainWindowSettings.cpp           settings, first start, first show, shut-down
//   MainWindowAgentQueries.cpp       contact, browser state, walk and single operations
//   MainWindowCommandLine.cpp        the command-line box and its script commands
//   MainWindowMibPage.cpp            the MIB page: module lists, search, load and unload
//   MainWindowMibPageMenus.cpp       the MIB page's and the MIB tree's pop-up menus
//   MainWindowNodeTools.cpp          node properties, Set, instance prompt, tree seams
//   MainWindowOtherWindows.cpp       the long-lived windows, start-up dialogs, console,
//                                    trace window, simulator, profiles and preferences
//   MainWindowPreferencesDialog.cpp  the "Preferences..." dialog
//   MainWindowToolCommands.cpp       the handlers of the file, window-list and tool commands
//   MainWindowToolWindows.cpp        info, scan, compare, snapshot, USM, VACM and discovery
//                                    windows
//   MainWindowWindowList.cpp         the window list, navigation, the Windows dialog, exit
//   MainWindowSnapshotFiles.cpp      saving and loading agent snapshot files
//   MainWindowMultiQuery.cpp         the "Multiple Variable Bindings" commands
//   MainWindowRecentSessions.cpp     the recent agent profiles of the "File" menu
//   MainWindowPrint.cpp              "Print...": setup and the print preview
//   MainWindowHelp.cpp               the Help menu's commands
//   MainWindowPingPage.cpp           the ping page on its tab
//   MainWindowStatistics.cpp         the SNMP statistics and their window
//   MainWindowDpi.cpp                the DPI pass over the window
// and beside them MainConsole.cpp (the console and trace window as the window
// makes them), ResultsWriter.cpp and ValueOutput.cpp (the query-results pane).
#pragma once

#include <QGroupBox>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appdialogs/CheckForUpdates.h"
#include "common/LayoutHistory.h"
#include "common/QueryMainWindow.h"
#include "kxqt/TaskDialog.h"
#include "main/MainCommands.h"
#include "main/MainMibParts.h"
#include "main/MainPrint.h"
#include "main/MainRules.h"
#include "main/MainSeams.h"
#include "main/MibPage.h"
#include "main/PrintSetupDlg.h"
#include "main/ResultsView.h"
#include "main/ResultsWriter.h"
#include "main/WindowList.h"
#include "platform/exit_cleanup.h"

class QAbstractItemView;
class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QTimer;
class QGroupBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTreeWidget;
class TMibModuleListView;
class QToolBar;
class QToolButton;
class TKxTreeView;
class TMainWindowFind;
class TFormTableIndex;
class TFormNodeInfo;
class TFormPrintPreview;
struct TArborOperations;
class TPingPage;
class TSnmpStatisticsData;
class TSnmpStatisticsDlg;
class TMainMibParts;
class IMibMainWindow;
class IMibPreferences;
class IVantagePreferences;
class IMainWindowServices;
class ISessionsPreferences;
class IMibResolvingUi;
class TUnloadedMibResolving;
class TAboutBox;
class TAgentProfile;
class TFormMimic;
class TFormDiscover;
class TInfoForm;
class TFormMonitor;
class TNotificationConsole;
struct TMainConsoleSettings;
class TRegistryIniFile;
class TPreferencesDlg;
class TSecureBar;
class TSemaphore;
class TSnmpQuery;
class TInetAddressTypeData;
class TIeeeAssignedNumbersHwAddress;
class TIanaAssignedNumbersSmiPen;
class TTlsPublicKeysDatabase;
class TUnloadedMibResolving;
class TQtMibResolvingUi;
struct TMonitorHookSetup;
namespace kx::qt {
class CommandTable;
class CommandUi;
class StatusPanels;
}  // namespace kx::qt

// The answers of the certificate question: accept, and save as well.
struct TCertificateAnswer {
  bool accept = false;
  bool save = false;
};
// The question for an agent certificate not yet accepted ("Reject" is the default).
[[nodiscard]] kx::qt::TaskDialogSpec CertificateQuestion(
    const std::string &agentAddress, uint32_t port, const std::string &issuer, const std::string &fingerprint,
    const std::string &algorithm, const std::string &validFrom, const std::string &validTo);
// Cancel and 102 reject, 100 accepts for the run, 101 accepts and saves.
[[nodiscard]] TCertificateAnswer CertificateAnswerFor(int button);

// The notification console receives on its ports unless a test turns it off.
void SetConsoleReceptionForTesting(bool on);
// The update checks ask the update server unless a test answers them.
void SetUpdateCheckCallForTesting(TUpdateCheckCall call);
// The console's default ports become this port (0: the system's "snmptrap").
void SetConsoleTrapPortForTesting(uint16_t port);

class TZormVT32 : public QMainWindow, public IQueryMainWindow {
 public:
  // The settings store must outlive the window.
  explicit TZormVT32(TPreferencesDlg &preferences, QWidget *parent = nullptr);
  ~TZormVT32() override;

  // ---- start-up and shut-down ----
  // The first-start work: older settings, the installation template, the
  // assigned-number lists.
  // Whether settings of the oldest version exist and none of this one: asked
  // before anything is read or stored, it decides whether they are copied.
  [[nodiscard]] static bool OnlyOlderSettingsExist();
  void ReadRegIniRegisterOcx(bool copyOlderSettings);
  // The first start of this version (no user "Usm" folder yet) carries the
  // previous major version's data over: bookmarks, InetAddress types, logs,
  // USM users and the agent profiles it kept in the registry.
  void UpgradeDataOfVersion12();
  // The first show's steps; args: the command line without the program's name.
  void FirstShow(const std::vector<std::string> &args);
  // Stops the engine thread and writes the settings (the window's destruction).
  void ShutDown();

  // ---- settings ----
  void ReadRegIniFormCreate();
  void ReadRegIni();
  // The corner and size written at the end of the last run, when on a screen.
  void RestoreStoredPosition(const TRegistryIniFile &ini);
  void WriteRegIni();
  void WriteRegIniFormHide();
  // The stored module names in their load order.
  [[nodiscard]] std::vector<std::string> ReadRegIniModules();
  void ApplyCommandLine(const TCommandLine &line);
  void SetCaption();

  // ---- agent contact ----
  void SpeedButtonContactClick();
  void ComboBoxRSnmpAgentEnter();
  void ComboBoxRSnmpAgentChange();
  void ComboBoxRSnmpAgentExit();

  // ---- browser state, walk and operations ----
  void SetVantageState(int state);
  [[nodiscard]] TVantageState VantageState() const { return VantageState_; }
  void SpeedButtonQueryClick();
  void SpeedButtonAbortClick();
  void CommonQueryGet1(uint32_t operation, bool selectInstance, bool promptInstance);
  // Sends one operation for the OIDs (the single operation's handlers).
  void SendSingleOperation(uint32_t operation, const std::vector<std::vector<smiUINT32>> &oids);
  // ---- command-line box (MainWindowCommandLine.cpp) ----
  void ComboBoxCommandLineKeyPress();
  void RichEdit1KeyPress();
  void ProcessScriptCommand(const std::string &sCommandLine);
  void CommonQueryCommandLine(uint32_t nOperation, const std::vector<std::string> &sObjects);
  [[nodiscard]] QComboBox *CommandLineBox() const;
  // The OID the single operations and the walk start from; empty: none.
  void SetMibNodeRClick(const std::string &oidText) { MibNodeRClick_ = oidText; }
  [[nodiscard]] const std::string &MibNodeRClick() const { return MibNodeRClick_; }
  // The selected tree item's OID (data words from the root); empty when none.
  [[nodiscard]] std::string SelectedNodeOid() const;
  // Inserts the items of a path into the MIB tree (names and data words)
  // and selects the last.
  uint64_t InsertTreePath(const std::vector<std::pair<std::string, uint32_t>> &path);
  // The MIB tree, module lists, groups and bookmarks.
  [[nodiscard]] TMainMibParts &MibParts() const { return *mibParts_; }
  // The resolver of received OIDs through registered but unloaded modules,
  // whose exclusions every resolver of the program shares.
  [[nodiscard]] TUnloadedMibResolving *UMibRes() const { return UMibRes_.get(); }
  // The MIB page's search and pop-up state (MainWindowMibPage.cpp, MainWindowMibPageMenus.cpp).
  [[nodiscard]] TMibPageState &MibPage() { return mibPage_; }
  // A right press on a module list: its pop-up at pos (list coordinates).
  void MibListPopup(TMibModuleListView *list, const QPoint &pos);
  // The tree pop-up's variants and states for MibNodeRClick.
  void PopupMenuMibNodePopup();
  // A group row's in-place rename ended with its new text.
  void ListViewRegisteredMibGroupsEdited(int row, const std::string &newName);

  // ---- results pane ----
  void MyColorWriteLn(const std::string &text, const TRichFont &font, bool newLine);
  void MyCWriteLn1(const std::string &text, TColor color);
  void MyCWrite2Role(const std::string &text, TQueryResultsColorsItems role);
  void MyCWriteLn2Role(const std::string &text, TQueryResultsColorsItems role);
  void ClearQueryResults();
  [[nodiscard]] std::string ResultsText() const;
  // The captions of the pane's context menu after it opened for the selection.
  void CutPastePopupMenuPopup();
  // "&Locate": selects the tree node named by the results' selection.
  void RichMenuLocateClick();
  void Zoom1Click();

  // ---- layout ----
  void SpeedButtonSizeMibViewClick();
  void SpeedButtonSizeQueryWindowClick();
  void VerticalSplitBoxClick();
  void Podloga0Resize();
  [[nodiscard]] TMainFormSizeStates MainFormSizeState() const { return MainFormSizeState_; }
  [[nodiscard]] int32_t ArborHigherFor() const { return ArborHigherFor_; }
  [[nodiscard]] int32_t ArborWidherFor() const { return ArborWidherFor_; }
  void DragQuerySplitter(int32_t startCoordinate, int32_t endCoordinate);
  void SetAlarmState(TAlarmStates state, bool flush);
  [[nodiscard]] int AlarmImage() const { return AlarmImageIndex(AlarmState_, AlarmFlushState_); }

  // ---- IQueryMainWindow ----
  void MyCWrite2(const std::string &text, TQueryResultsText kind) override;
  void MyCWriteLn2(const std::string &text, TQueryResultsText kind) override;
  void MyWriteLn(const std::string &text) override;
  void LockRichControlUpdates() override;
  void UnlockRichControlUpdates() override;
  void SnmpOutputValue(const smiOID &oid, const smiVALUE &value, bool response) override;
  void BeginBindingsDump() override;
  void EndBindingsDump() override;
  [[nodiscard]] bool LogProtocolInfo() const override;
  [[nodiscard]] bool LogProtocolSecurityKeys() const override;
  [[nodiscard]] bool LogProtocolInfoEx() const override;
  [[nodiscard]] bool LogProtocolOperation() const override;
  [[nodiscard]] bool LogNumbering() const override;
  void StartSnapshotLog(TSnmpQuery *q) override;
  [[nodiscard]] TSnmpProtocolVersion MainFormProtocolVersion() const override;
  [[nodiscard]] std::string ManagerAddressText() const override { return sEditManager_; }
  TTlsPublicKeysDatabase *TlsPublicKeysDatabase() override;
  TMonitorHook *MonitorHook() override;
  [[nodiscard]] bool MonitorTraces(const char *preferenceName, bool byDefault) const override;

  // ---- parts the tests and the screens reach ----
  [[nodiscard]] TAgentProfile &AgentProfile() { return *MainFormAgentProfile_; }
  [[nodiscard]] QComboBox *AgentBox() const { return ComboBoxRSnmpAgent; }
  [[nodiscard]] IHistoryComboBox &AgentHistory() { return *agentHistory_; }
  [[nodiscard]] TResultsView *ResultsPane() const { return RichEdit1; }
  [[nodiscard]] kx::qt::CommandTable &Commands() const { return *commands_; }
  [[nodiscard]] kx::qt::StatusPanels *StatusBar() const { return StatusBar1; }
  // The protocol and security indicator of the status bar.
  [[nodiscard]] const TSecureBar &SecureBar() const { return *VTSecureBar; }
  [[nodiscard]] QMenu *TreePopup() const { return PopupMenuMibNode; }
  [[nodiscard]] QMenu *ResultsPopup() const { return CutPastePopupMenu; }
  [[nodiscard]] QMenu *PingPopup() const { return PopupMenuPingResults; }
  [[nodiscard]] TPingPage *PingPage() const { return PingPage_; }
  // "Statistics...": brings the one statistics window to the front or makes it.
  void SnmpStatisticsExecute();
  [[nodiscard]] TSnmpStatisticsDlg *StatisticsForm() const;
  [[nodiscard]] TSnmpStatisticsData *StatisticsData() const { return FStatisticsMonitorData; }
  [[nodiscard]] QMenu *LoadedModulesPopup() const { return PopupMenuUnloadMIB; }
  [[nodiscard]] QMenu *RegisteredModulesPopup() const { return PopupMenuLoadMIB; }
  [[nodiscard]] QToolBar *ToolBar() const { return ToolBarActions; }
  [[nodiscard]] QTabWidget *Pages() const { return PageControlVantage; }
  [[nodiscard]] QWidget *TreeGroup() const { return GroupBoxArborView; }
  [[nodiscard]] QWidget *ResultsGroup() const { return GroupBoxResults; }
  [[nodiscard]] QWidget *QueryPanel() const { return Podloga0; }
  [[nodiscard]] QCheckBox *VerticalSplit() const { return VerticalSplitBox; }
  [[nodiscard]] int32_t BrowseCount() const { return BrowseCount_; }
  [[nodiscard]] TSnmpQuery *PendingQuery() const { return PendingQuery_; }
  [[nodiscard]] const std::string &LogLastQueryFile() const { return sFLogLastQueryFile_; }
  [[nodiscard]] TResultsWriter &Writer() { return writer_; }
  [[nodiscard]] TPreferencesDlg &Preferences() const { return preferences_; }
  [[nodiscard]] int SemaphoreState() const;
  [[nodiscard]] bool PingFragment() const;
  // Task dialogs go through this runner (the tests answer them).
  using DialogRunner = std::function<int(const kx::qt::TaskDialogSpec &)>;
  // A runner set here answers the questions with a verification box too,
  // their box left unticked.
  void SetDialogRunner(DialogRunner runner) {
    dialogRunner_ = std::move(runner);
    dialogResultRunner_ = [this](const kx::qt::TaskDialogSpec &spec) {
      kx::qt::TaskDialogResult result;
      result.button = dialogRunner_(spec);
      return result;
    };
  }
  // Whether the window is cascading or arranging its child windows.
  [[nodiscard]] bool IsShuffling() const { return Shuffling_; }
  // An error box over the window (through the dialog runner).
  void ShowErrorBox(const std::string &text);
  // The questions whose verification box counts.
  using DialogResultRunner = std::function<kx::qt::TaskDialogResult(const kx::qt::TaskDialogSpec &)>;
  void SetDialogResultRunner(DialogResultRunner runner) { dialogResultRunner_ = std::move(runner); }
  // What the certificate question gave (for the query's flags).
  TCertificateAnswer AskCertificate(const std::string &issuer, const std::string &fingerprint,
                                    const std::string &algorithm, const std::string &validFrom,
                                    const std::string &validTo);
  // The question of the first start about update checks; true when asked.
  bool AskFirstUseUpdateCheck();
  // Files deleted at shut-down.
  // Removed at the end, also when the toolkit ends the program (its display gone).
  void AddTemporaryFile(const std::string &path) {
    kx::RemoveAtExit(path);
    sFTmpFilesForDeletionUponExit_.push_back(path);
  }
  [[nodiscard]] const std::vector<std::string> &TemporaryFiles() const {
    return sFTmpFilesForDeletionUponExit_;
  }

  // ---- the program's other windows ----
  // Windows of other parts of the program reach the window here.
  [[nodiscard]] TMainWindowSeams &Seams() { return seams_; }
  // Every modal dialog the window shows itself goes through this runner
  // (the tests answer them); by default modal, centred on the window.
  using DialogExec = std::function<int(QDialog &)>;
  void SetDialogExec(DialogExec exec) { dialogExec_ = std::move(exec); }
  // The long-lived windows of the entry sequence.
  void CreateApplicationWindows(bool consoleReception);
  void ApplyToolPreferences();
  // The line colouring of the preferences on a list of the kind that
  // alternates its row colours itself.
  void StripeList(QAbstractItemView *list) const;
  // The preferences' list look given to the open windows' lists.
  void ApplyListLookToOpenWindows();
  // The start-up timer's one run (welcome, tip, update question and check,
  // agent profiles).
  void TimerStartTipOfTheDayTimer();
  [[nodiscard]] bool StartupTimerDone() const { return startupTimerDone_; }
  // Whether that run started the silent update check's worker (it was due).
  [[nodiscard]] bool SilentUpdateCheckStarted() const { return silentUpdateCheckStarted_; }
  void About1Click(bool ctrlHeld);
  void MenuTipOfTheDay1Click();
  void HelpSupportExecute();
  void HelpCheckForUpdatesExecute();
  void SpeedButtonSessionsClick();
  void Preferences1Click();
  void SNMPPreferences1Click();
  void UpdatePreferences(bool bUpdateArborView);
  // The program's resolution values, the status bar and its picture panels (MainWindowDpi.cpp).
  bool ApplyDpiScalingStyle();
  void ToolsDinvaleExecute();
  void ActionMonitorExecute();
  // The notification console's trace window: its reception's traffic.
  void ConsoleMonitorExecute();
  // The notification console's settings as the preferences hold them.
  [[nodiscard]] TMainConsoleSettings ConsoleSettings();
  // One start-up error line of the console in the query results.
  void WriteConsoleStartupError(const std::string &text);
  void OpenTraceWindow(TMonitorHook *hook, const QString &caption, bool console);
  void ActionSimulatorExecute();
  void SnmpSetExecute();
  // The node tools' windows and the tree behind the seams (MainWindowNodeTools.cpp).
  void InstallNodeTools();
  void RemoveNodeTools();
  void NodePropertiesExecute(const std::string &oidOrName);
  // "Properties...": the selected tree item in the node properties window.
  void NodePropertiesOfSelectedItem();
  void SetMibNodeInfo(TFormNodeInfo &info, kx::qt::TreeItem item);
  void FollowTreeSelectionInNodeProperties();
  // Find, Find Next and Find Prev over the MIB tree and the results pane.
  TMainWindowFind &MainFind();
  [[nodiscard]] TFormTableIndex *TableIndexWindow() const { return tableIndex_; }
  // The preferences dialog behind "Preferences..." (MainWindowPreferencesDialog.cpp).
  void InstallPreferencesDialog();
  void RemovePreferencesDialog();
  void TableClick();
  void AddTableRowClick();
  void ActionPromptForOidExecute();
  // "Performance &Graph": an empty graph window for the window's agent.
  void SpeedButtonGraphClick();
  // The tree's graph commands: the right-clicked node's instances.
  void ToolsGraphExecute(bool selectInstance, bool promptInstance);
  // The resize guard of the maximised window (the resize is always allowed).
  void FormCanResize(int newWidth, int newHeight);
  // The system's colours or date and time formats changed.
  void CMSysColorChange();
  void ApplicationEventsSettingChange();
  // The program's date and time formats from the preferences.
  void ApplyDateTimeFormats();
  [[nodiscard]] TAboutBox *AboutBox() const { return FAboutBox.get(); }
  [[nodiscard]] QWidget *NotificationConsole() const { return FNotificationConsole; }
  [[nodiscard]] QWidget *TraceWindow() const { return FTraceWindow; }
  [[nodiscard]] QWidget *ConsoleTraceWindow() const { return FConsoleTraceWindow; }
  [[nodiscard]] TFormMimic *MimicForm() const { return FMimicForm; }
  [[nodiscard]] QMenu *WindowSubmenu(const QString &caption) const;
  // The OIDs GetStartOid gives for the node (one per chosen instance);
  // INSTANCE, when given, gets the first instance text appended ("1." and
  // the instance for a table), empty when none was.
  [[nodiscard]] bool StartOids(const std::string &node, uint32_t operation, bool selectInstance,
                               bool promptInstance, std::vector<std::vector<smiUINT32>> *oids,
                               std::string *instance = nullptr);
  // ---- IQueryMainWindow, the window's parts ----
  [[nodiscard]] QWidget *MainForm() const override { return const_cast<TZormVT32 *>(this); }
  IHistoryComboBox *AgentAddressHistory() override { return agentHistory_.get(); }
  [[nodiscard]] std::vector<std::string> RegisteredMibModules() const override;
  [[nodiscard]] TInetAddressTypeData *InetAddressTypes() const { return FInetAddressTypeData.get(); }

  // ---- agent snapshot files (MainWindowSnapshotFiles.cpp) ----
  void FileSaveExecute();
  void FileLoadExecute();
  // The last snapshot log as an ".asfx" file; true when it was written.
  bool SaveAgentSnapshotXml(const std::string &fileName);
  // An ".asfx" file shown in the results, becoming the last log; true on success.
  bool LoadAgentSnapshotXml(const std::string &fileName);
  void LoadAgentSnapshotBinary(const std::string &fileName);
  // The handlers of the file, window-list and tool commands kept beside
  // their own code (MainWindowToolCommands.cpp); empty for the others.
  [[nodiscard]] std::function<void()> ToolCommandHandler(int id);

  // ---- multiple query (MainWindowMultiQuery.cpp) ----
  // Opens the multiple-bindings window pre-filled from the tree node.
  void MultiQuery1Click(bool selectInstance, bool promptInstance);
  // The question before an XML file is loaded into a bindings window: -1
  // stops the load, 0 loads all, 1 the variable bindings only.
  int AskLoadBindingsOnly();
  // ---- printing (MainWindowPrint.cpp) ----
  void Print1Click();
  // The preview of a subject over owner; null when it produced no pages.
  [[nodiscard]] std::unique_ptr<TFormPrintPreview> MakePrintPreview(QWidget *owner, TPrintWhat what,
                                                                    TPrintRange range,
                                                                    const TPrintPageOptions &options);
  // Each draws its subject on the preview's pages; true when it produced pages.
  bool PrintPreviewQueryResults(TFormPrintPreview &form, bool selectedOnly);
  bool PrintPreviewArbor(TFormPrintPreview &form, bool fullTree);
  bool PrintPreviewMibModules(TFormPrintPreview &form, bool selectedOnly);
  bool PrintPreviewPingResults(TFormPrintPreview &form, bool selectedOnly);
  [[nodiscard]] TMibModuleListView *LoadedModulesList() const { return ListViewLoadedMibModules; }
  [[nodiscard]] TKxTreeView *TreeView() const { return ArborView; }

  // ---- recent agent profiles of the "File" menu (MainWindowRecentSessions.cpp) ----
  void ClearRecentSessionsMenu();
  void UpdateRecentSessionsMenu() override;
  void AgentProfileMoved(const std::string &from, const std::string &to) override;
  // The loaded modules as an agent profile's contact changes them.
  [[nodiscard]] std::vector<std::string> LoadedMibModules() const override;
  void UnLoadModules(const std::vector<std::string> &modules) override;
  void LoadModules(const std::vector<std::string> &modules) override;
  void PopupMenuItemRecentSessionsClick(const std::string &path);
  [[nodiscard]] std::vector<std::string> RecentSessionCaptions() const;
  [[nodiscard]] QMenu *FileMenu() const;
  [[nodiscard]] QAction *RecentSessionsBottom() const;

  // ---- window list, navigation and arrangement (MainWindowWindowList.cpp) ----
  bool PushLastWindow(QWidget *window);
  bool DeleteLastWindow(QWidget *window);
  void MainToFront1Click();
  void ActionWindowNextExecute();
  void ActionWindowPrevExecute();
  void ActionWindowToggleExecute();
  void ActionWindowsExecute();
  void MinimizeMaximizeAllWindows(bool minimise, bool close);
  // The open windows, the last activated first.
  [[nodiscard]] std::vector<QWidget *> OpenWindows() const;
  // Steps 4 to 6 of opening a window of a listed kind: the list, the menu
  // item in the kind's "Window" submenu, the show.
  void OpenKindWindow(TWindowKindList kind, QWidget *window, const QString &menuCaption);
  [[nodiscard]] TKindWindows &KindWindows(TWindowKindList kind);
  // Windows of other parts that live as long as the program (hidden, never
  // freed, by "Close All Windows").
  void SetLongLivedWindows(std::function<std::vector<QWidget *>()> windows) {
    longLivedWindows_ = std::move(windows);
  }
  [[nodiscard]] std::vector<QWidget *> LongLivedWindows() const;
  // ---- windows the tool commands open (MainWindowToolWindows.cpp) ----
  // The info windows: "&New Info Window" (standard set), the node's info
  // window, the table-instance and prompted-instance ones; each opens in the
  // first free slot, none while 60 are open.
  void ToolsInfoStandardExecute();
  void SpeedButtonInfoClick();
  void InfoTable1Click();
  void ToolsInfoPromptInstanceExecute();
  // "&Arrange 1 .. Max" (upward) and "Arrange &Max .. 1".
  void CascadeWindows(bool upward);
  [[nodiscard]] TInfoForm *InfoForm(int slot) const;
  [[nodiscard]] int InfoFormsCount() const { return InfoForms_.Count(); }
  void ToolsDiscoverExecute();
  void ToolsDiscoverMibModulesExecute();
  void ToolButtonAgentSnapshotClick();
  void ToolsAgentSnapshotExMenuExecute();
  void ToolsAgentUsmUsersExecute();
  void ToolsAgentVacmExecute();
  void ActionMultipleOperationsExecute();
  [[nodiscard]] TFormDiscover *DiscoverForm() const { return FormDiscover_; }
  // ---- tool commands ----
  void EditCopyOidExecute();
  void Polling1Click();
  void LogInfoForms1Click();
  void PollingTables1Click();
  // The switches reach the info windows (poll, log) and each table window.
  // A switch left empty is not touched: each menu command switches its own.
  void SetInfoWindowSwitches(std::function<void(std::optional<bool> poll, std::optional<bool> log)> apply) {
    infoWindowSwitches_ = std::move(apply);
  }
  void SetTableWindowPolling(std::function<void(QWidget *, bool)> apply) {
    tableWindowPolling_ = std::move(apply);
  }
  // "&Run Anvil": the preference's words, the first an absolute path.
  [[nodiscard]] std::vector<std::string> CompilerCommand() const;
  [[nodiscard]] bool CompilerAvailable() const;
  void ButtonRunMibCompilerClick();
  // ---- help commands (MainWindowHelp.cpp) ----
  // Opens a file with the viewer registered for its extension (findOnly:
  // only whether there is one); tests give their own.
  using ViewerOpener = std::function<bool(const std::string &ext, const std::string &path, bool findOnly)>;
  void SetViewerOpener(ViewerOpener open);
  void Helptopics1Click();
  void HelpUserManualExecute();
  [[nodiscard]] QWidget *HelpTopicsWindow() const { return helpWindow_.data(); }
  [[nodiscard]] bool HelpFileValid() const { return bHelpFileValid_; }
  [[nodiscard]] bool UserManualFileValid() const { return bUserManualFileValid_; }
  [[nodiscard]] bool CompilerFileValid() const { return bCompilerFileValid_; }
  // The exit confirmation; true when the window may close.
  bool FormCloseQuery();
  // Closes the windows that hold the user's work (graphs, lists of operations
  // and of bindings), each asking as when the user closes it; false when one
  // of them stays open.
  bool CloseWorkWindows();
  // Called when a close of the window was accepted (the program's run ends).
  void SetClosedHandler(std::function<void()> closed) { closed_ = std::move(closed); }
  // Closes the window as File > Exit does, without the exit confirmation:
  // the session ends and nobody is there to answer.
  void CloseWithoutQuestion();

 private:
  void InstallWindowList();
  void InstallToolWindows();
  void RemoveToolWindows();
  [[nodiscard]] bool UpdateToolWindowCommand(int id, kx::qt::CommandUi &ui) const;
  void WindowProfile(TAgentProfile &copy, bool addressFromBox) const;
  // A new info window in the first free slot on the window's profile (a
  // discovered agent's when the discovery window asks); null when none may open.
  TInfoForm *NewInfoForm(bool *handedOver = nullptr);
  void ShowInfoForm(TInfoForm *form, bool log);
  TInfoSlots InfoForms_;
  TFormDiscover *FormDiscover_ = nullptr;
  [[nodiscard]] bool UpdateToolCommand(int id, kx::qt::CommandUi &ui) const;
  TWindowList FWindowsList_;
  std::array<TKindWindows, wlCount> kindWindows_;
  bool Shuffling_ = false;
  int toggleTag_ = 0;
  std::unique_ptr<QObject> windowWatcher_;
  std::function<std::vector<QWidget *>()> longLivedWindows_;
  std::function<void(std::optional<bool>, std::optional<bool>)> infoWindowSwitches_;
  std::function<void(QWidget *, bool)> tableWindowPolling_;
  // Gives an open table window the table preferences as they now stand.
  std::function<void(QWidget *)> tableWindowPreferences_;
  void SnapshotMessage(const std::string &text, bool error);
  void PrintMessage(const QString &text);
  std::vector<QAction *> recentSessionItems_;
  void ReplaceLastSnapshotLog(const std::string &path);

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void BuildCommands();
  void BuildMenus();
  void BuildToolBar();
  void BuildPopups();
  void BuildPages();
  // The MIB page (MainWindowMibPage.cpp).
  QWidget *BuildMibPage();
  void FillMibLists();
  // Selects the rows of the list that show the chosen names again.
  void MibTabChanged();
  void LoadSelectedModules();
  void LoadAllModules();
  void UnloadSelectedModules();
  void BindMibModulesLiveSearch();
  void BindMibListRows();
  void SortMibGroups(int column);
  // After a refresh of the lists: sort marks off, group columns fitted.
  void MibListsRefreshed();
  [[nodiscard]] std::function<void()> MibPageCommandHandler(int id);
  [[nodiscard]] bool UpdateMibPageCommand(int id, kx::qt::CommandUi &ui) const;
  void PopupMenuLoadMIBPopup();
  void PopupMenuUnloadMIBPopup();
  void AddToGroup1Click();
  void SaveMibsToSessionClick();
  // The node information window on a module's database properties; a
  // module not loaded is loaded for the moment. bringToFront: the command
  // came from a menu.
  void ShowModuleProperties(const std::string &module, bool registered, bool bringToFront = true);
  [[nodiscard]] TGroupCommandUi GroupCommandUi();
  void BuildStatusBar();
  void InstallCommandLine();
  void BuildPingPage();
  void InstallStatistics();
  void WriteCommandError(int code, const std::string &parameter);
  void WriteScriptHelp();
  TMainMibParts::Window MibPartsWindow();
  void UpdateCommand(int id, kx::qt::CommandUi &ui) const;
  // The single operations the tree's chosen node allows in this state and
  // with the agent profile's version.
  [[nodiscard]] TArborOperations NodeOperations() const;
  // Whether the graph commands can plot the tree's chosen node: an object
  // with a value (a scalar or a column), not a table, a row or a group.
  [[nodiscard]] bool NodeCanBeGraphed() const;
  void RunNotImplemented();
  [[nodiscard]] TRichFont RoleFont(TQueryResultsColorsItems role) const;
  // Bold in the window-text colour: the headlines of the query results.
  [[nodiscard]] TRichFont HeadlineFont() const;
  [[nodiscard]] static TQueryResultsColorsItems RoleOf(TQueryResultsText kind);
  // Appends the writer's pieces at the end of the results pane.
  void StreamPieces(const TResultsPieces &pieces);
  void CommonQueryContact();
  void ContactProcessResponse(TSnmpQuery *q, HSNMP_PDU pdu, HSNMP_VBL vbl, int32_t status, int32_t index,
                              bool report, bool *succeeded);
  void ContactBeforeSend(TSnmpQuery *q);
  // Takes an address the contact refused out of the agent history.
  void ForgetRefusedAgentAddress(const std::string &address);
  void AttachContactHandlers(TSnmpQuery *q);
  // An agent certificate not yet accepted is put to the user, whichever
  // query meets it (contact, operation or walk).
  void AttachCertificateQuestion(TSnmpQuery *q);
  void CommonQueryWalk();
  void AttachWalkHandlers(TSnmpQuery *q);
  // Shows the walk's last request in the status bar's first panel.
  void ShowWalkRequest();
  void WalkQueryProcessResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status, int32_t index, bool cancel);
  void WalkFinish(TSnmpQuery *q);
  void WalkEndedByError(TSnmpQuery *q, const char *text);
  // Lines the walk may still write before it must stop (0: none).
  uint64_t WalkLinesLeft() const;
  // True (the walk ended with a line that says so) once the walk has written
  // as many lines as the results pane keeps.
  bool WalkStoppedAtLineLimit(TSnmpQuery *q);
  void AttachOperationHandlers(TSnmpQuery *q);
  void CancelPendingQuery();
  void ShowReceived(TSnmpQuery *q);
  void ShowRequestSecurity(TSnmpQuery *q);
  void LayoutQueryPanel();
  void StatusBar1Resize();
  void ToolBar1EnabledMenuItemClick(bool fromMenu);
  void StatusBar1EnabledMenuItemClick(bool fromMenu);
  [[nodiscard]] int Scale(int pixels) const;

  TPreferencesDlg &preferences_;
  std::unique_ptr<TAgentProfile> MainFormAgentProfile_;
  std::unique_ptr<IHistoryComboBox> agentHistory_;
  TResultsWriter writer_;
  TRichFont RichEditFont_;
  TRichFont RichEditFixedFont_;
  TVantageState VantageState_ = VTS_NOT_INITIALIZED;
  TSnmpQuery *PendingQuery_ = nullptr;
  int32_t BrowseCount_ = 0;
  uint64_t dwLastLogViewUpdateTime_ = 0;
  uint64_t lastStatusPaint_ = 0;  // when a walk last painted its status panels
  // A walk's pane and status panels are painted at most this often: ten
  // times a second reads as live, and each paint costs as much as many answers.
  static constexpr int kWalkPaintIntervalMs = 100;
  // The first OID of the walk's last request, and the timer that shows it
  // when requests came too fast to paint each (so a walk that stalls shows
  // the request it waits for).
  std::vector<smiUINT32> walkRequestOid_;
  QTimer *walkRequestTimer_ = nullptr;
  uint64_t walkStartTick_ = 0;
  uint64_t walkStartLines_ = 0;  // the writer's LinesWritten when the walk began
  double walkStartTime_ = 0;
  bool walkBulk_ = false;
  std::string MibNodeRClick_;
  std::string RSnmpAgentInitialText_;
  std::string refusedAgentAddress_;
  std::string sEditManager_;
  std::string sRichPropertiesText_;
  std::string sFLogLastQueryFile_;
  std::string temporaryFingerprint_;
  std::string startupProfileError_;
  std::string tlsDatabaseError_;
  bool agentBoxGaveFocus_ = false;  // the agent box had the focus when a contact turned it off  // why the
                                    // start-up agent profile was not read, if it was not
  std::vector<std::string> sFTmpFilesForDeletionUponExit_;
  bool shutDown_ = false;
  bool followResults_ = true;  // the results pane shows its newest line
  std::function<void()> closed_;
  bool closeWithoutQuestion_ = false;
  DialogRunner dialogRunner_;
  DialogResultRunner dialogResultRunner_;
  std::shared_ptr<IMibMainWindow> mibWindow_;
  // The settings store as the value formatters read it.
  std::shared_ptr<IMibPreferences> mibPreferences_;
  std::shared_ptr<IVantagePreferences> vantagePreferences_;
  std::shared_ptr<IMainWindowServices> mainWindowServices_;
  std::shared_ptr<ISessionsPreferences> sessionsPreferences_;
  TMainWindowSeams seams_;
  TMibPageState mibPage_;
  DialogExec dialogExec_;
  bool startupTimerDone_ = false;
  bool silentUpdateCheckStarted_ = false;
  std::unique_ptr<TAboutBox> FAboutBox;
  std::unique_ptr<TMainWindowFind> mainFind_;
  TFormTableIndex *tableIndex_ = nullptr;  // a child of the window
  // The console and the trace window, owned by the window (their headers
  // stay out of the files that use the settings store).
  QWidget *FNotificationConsole = nullptr;
  std::unique_ptr<TMonitorHook> demonstrationHook_;
  bool bCompilerFileValid_ = false;
  bool bHelpFileValid_ = false;
  bool bUserManualFileValid_ = false;
  ViewerOpener openWithViewer_;
  QPointer<QWidget> helpWindow_;
  [[nodiscard]] bool OpenWithViewer(const std::string &ext, const std::string &path, bool findOnly) const;
  void UpdateHelpFileFlags();
  [[nodiscard]] std::function<void()> HelpCommandHandler(int id);
  [[nodiscard]] bool UpdateHelpCommand(int id, kx::qt::CommandUi &ui) const;
  QWidget *FTraceWindow = nullptr;
  QWidget *FConsoleTraceWindow = nullptr;
  QDialog *FPreferencesForm = nullptr;
  TFormMimic *FMimicForm = nullptr;
  int RunDialog(QDialog &dialog);
  void WriteConsoleStartupStatus();
  void CreateNotificationConsole(const TMainConsoleSettings &settings, bool reception);
  // The console's engine session joins the window's monitor hook.
  void AddConsoleToMonitorHook();
  void StartSessionsDialog();

  TMainFormSizeStates MainFormSizeState_ = QSS_NORMAL;
  int32_t ArborHigherFor_ = 0;
  int32_t ArborWidherFor_ = 0;
  int32_t MIBSplitterTop_ = 150;
  // The module lists' column widths read at creation and applied at the
  // first show (0: none stored); the lists and their value names.
  std::array<int, 8> storedModuleColumnWidths_{};
  struct ModuleListColumn {
    TMibModuleListView *list;
    int column;
    const char *value;
  };
  [[nodiscard]] std::vector<ModuleListColumn> ModuleListColumns() const;
  int32_t TabSheetSplitterStartDragY_ = 0;
  bool TabSheetSplitterDragging_ = false;
  TAlarmStates AlarmState_ = TAS_NORMAL;
  bool AlarmFlushState_ = false;

  std::unique_ptr<kx::qt::CommandTable> commands_;
  std::unique_ptr<TSemaphore> VTSem;
  std::unique_ptr<TSecureBar> VTSecureBar;
  std::unique_ptr<TMonitorHookSetup> monitor_;
  std::unique_ptr<TInetAddressTypeData> FInetAddressTypeData;
  std::unique_ptr<TUnloadedMibResolving> UMibRes_;
  // The resolver's prompt and progress windows, installed while the window runs.
  std::unique_ptr<TQtMibResolvingUi> mibResolvingUi_;
  std::unique_ptr<TIeeeAssignedNumbersHwAddress> FIeeeAssignedNumbersHwAddress;
  std::unique_ptr<TIanaAssignedNumbersSmiPen> FIanaAssignedNumbersSmiPen;
  std::unique_ptr<TTlsPublicKeysDatabase> FTlsPublicKeysDatabase;

  QToolBar *ToolBarActions = nullptr;
  QTabWidget *PageControlVantage = nullptr;
  QWidget *Podloga0Zgoraj = nullptr;
  QWidget *Podloga0 = nullptr;
  QGroupBox *GroupBoxArborView = nullptr;
  QGroupBox *GroupBoxResults = nullptr;
  QWidget *VerticalSplitBar = nullptr;
  QToolButton *SpeedButtonSizeMibView = nullptr;
  QToolButton *SpeedButtonSizeQueryWindow = nullptr;
  QCheckBox *VerticalSplitBox = nullptr;
  QComboBox *ComboBoxRSnmpAgent = nullptr;
  QComboBox *ComboBoxCommandLine = nullptr;
  TKxTreeView *ArborView = nullptr;
  std::unique_ptr<TMainMibParts> mibParts_;
  TResultsView *RichEdit1 = nullptr;
  QWidget *Podloga2 = nullptr;
  TMibModuleListView *ListViewLoadedMibModules = nullptr;
  TMibModuleListView *ListViewRegisteredMibModules = nullptr;
  TMibModuleListView *ListViewRegisteredMibGroups = nullptr;
  QTabWidget *PageControlMibs = nullptr;
  QToolButton *SpeedButtonLoadModule = nullptr;
  QToolButton *SpeedButtonLoadAllModule = nullptr;
  int loadedSortColumn_ = -1;
  bool loadedSortAscending_ = true;
  bool registeredSortAscending_ = true;
  QComboBox *EditPingHost = nullptr;
  TPingPage *PingPage_ = nullptr;
  TSnmpStatisticsData *FStatisticsMonitorData = nullptr;  // a child of the window
  QPointer<TSnmpStatisticsDlg> FSnmpStatisticsForm;
  QLineEdit *EditPingBytes = nullptr;
  QLineEdit *EditPingCount = nullptr;
  QLineEdit *EditPingTimeout = nullptr;
  QCheckBox *CheckBoxFragment = nullptr;
  QCheckBox *CheckBoxResolve = nullptr;
  kx::qt::StatusPanels *StatusBar1 = nullptr;
  QMenu *PopupMenuMibNode = nullptr;
  QMenu *CutPastePopupMenu = nullptr;
  QMenu *PopupMenuPingResults = nullptr;
  QMenu *PopupMenuUnloadMIB = nullptr;
  QMenu *PopupMenuLoadMIB = nullptr;
  QAction *RichMenuProperties = nullptr;
  QAction *RichMenuLocate = nullptr;
  QAction *Zoom1 = nullptr;
  QAction *ToolBarItem = nullptr;
  QAction *StatusLineItem = nullptr;
  QAction *PollInfoItem = nullptr;
  QAction *LogInfoItem = nullptr;
  QAction *PollTableItem = nullptr;
};
