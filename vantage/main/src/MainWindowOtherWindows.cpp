// The main window's doors to the program's other windows: the long-lived
// windows made at start-up, the start-up timer's dialogs, the Help
// commands, the agent profiles and the two preference dialogs, the
// notification console, the trace window, the simulator, and the node
// commands whose windows other parts of the program provide.
#include <sys/resource.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <set>

#include "MainConsole.h"
#include "PreferencesServices.h"
#include "appdialogs/AboutBox.h"
#include "appdialogs/AboutDialogs.h"
#include "appdialogs/FormSupport.h"
#include "appdialogs/SupportMail.h"
#include "appdialogs/TipDay.h"
#include "common/MibServices.h"
#include "common/QueryMainWindow.h"
#include "kxqt/Colors.h"
#include "kxqt/Commands.h"
#include "kxqt/StatusPanels.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/MibPage.h"
#include "main/SnmpStatistics.h"
#include "main/Splash.h"
#include "main/Vantage.h"
#include "mibnodegui/InfoForm.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/MibSet.h"
#include "mibnodegui/NodeInfo.h"
#include "monitor/FormMonitor.h"
#include "monitor/MonitorHook.h"
#include "monitor/MonitorPreferences.h"
#include "platform/clock.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "query/SnmpEngineThread.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "querygui/SessionsDialog.h"
#include "security/UsmUser.h"
#include "securitygui/PasswordDialog.h"
#include "securitygui/SecurityWindowsInstall.h"
#include "snapshotgui/FormMimic.h"
#include "snapshotgui/SnapshotServices.h"
#include "snmpvalues/TimeStamps.h"
#include "tablegui/FormDiscover.h"
#include "tablegui/FormTableIndex.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vault/vault.h"

namespace {

bool ConsoleReceptionForTesting = true;
TUpdateCheckCall UpdateCheckCallForTesting;
uint16_t ConsoleTrapPortForTesting = 0;

// Days since 1899-12-30 (the day-based date-time of the settings).
double NowDays() {
  return static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0;
}

}  // namespace

void SetConsoleReceptionForTesting(bool on) {
  ConsoleReceptionForTesting = on;
}

void SetUpdateCheckCallForTesting(TUpdateCheckCall call) {
  UpdateCheckCallForTesting = std::move(call);
}

void SetConsoleTrapPortForTesting(uint16_t port) {
  ConsoleTrapPortForTesting = port;
}

int TZormVT32::RunDialog(QDialog &dialog) {
  if (dialogExec_) return dialogExec_(dialog);
  return ShowModalWithParent(&dialog, this, poMainFormCenter);
}

// ---- start-up -------------------------------------------------------------------

void TZormVT32::CreateApplicationWindows(bool consoleReception) {
  TAboutBoxSeams about;
  if (UpdateCheckCallForTesting) about.call = UpdateCheckCallForTesting;
  FAboutBox = std::make_unique<TAboutBox>(this, preferences_, std::move(about));
  // Files the support mail leaves behind go with the window's own.
  SetExitFileSink([this](const std::string &path) { AddTemporaryFile(path); });
  // So do the temporary PDF files that print previews open.
  struct PreviewHost : TPrintPreviewHost {
    QPointer<TZormVT32> window;
    void AddTmpFileForDeletionUponExit(const QString &file) override {
      if (window) window->AddTemporaryFile(file.toStdString());
    }
  };
  static PreviewHost previewHost;
  previewHost.window = this;
  SetPrintPreviewHost(&previewHost);
  InstallSecurityWindows();
  InstallNodeTools();
  InstallToolWindows();
  InstallPreferencesDialog();
  ApplyToolPreferences();

  CreateNotificationConsole(ConsoleSettings(), consoleReception && ConsoleReceptionForTesting);
}

// The console's settings as the preferences hold them.
TMainConsoleSettings TZormVT32::ConsoleSettings() {
  TMainConsoleSettings settings;
  settings.popUp = preferences_.bPopUpDinvale();
  settings.beep = preferences_.bBeepDinvale();
  settings.disableNotifications = preferences_.bDinvaleDisableNotifications();
  settings.verifyTrapOperation = preferences_.bDinvaleVerifyTrapOperation();
  settings.filterVerifyTrap = preferences_.bDinvaleFilterVerifyTrap();
  settings.mapSnmpV1TrapsThroughEnterprise = preferences_.bDinvaleMapSnmpV1TrapsThroughEnterprise();
  settings.stopRecordingOnLowMemory = preferences_.bDinvaleStopRecordingOnLowMemory();
  settings.stopRecordingOnLowMemoryLimit = preferences_.nDinvaleStopRecordingOnLowMemoryLimit();
  settings.monitorStartRecordingAtStartup = preferences_.bDinvaleMonitorStartRecordingAtStartup();
  settings.snmpV3UserSelected = preferences_.bDinvaleSnmpV3UserSelected();
  settings.engineBoots = preferences_.dwSnmpEngineBoots();
  settings.portIp = static_cast<uint32_t>(preferences_.nDefaultPortDataIp());
  settings.portIp6 = static_cast<uint32_t>(preferences_.nDefaultPortDataIp6());
  settings.portIpx = static_cast<uint32_t>(preferences_.nDefaultPortDataIpx());
  // The ports added in the preferences are listened on from the start.
  settings.ports.assign(preferences_.DinvalePorts().begin(), preferences_.DinvalePorts().end());
  settings.trapServicePort = ConsoleTrapPortForTesting;
  // A trap port other than the system's names the default ports, as a
  // non-standard "snmptrap" service port does.
  if (ConsoleTrapPortForTesting != 0) {
    settings.portIp = ConsoleTrapPortForTesting | kPortDefault | kPortTransportIp;
    settings.portIp6 = ConsoleTrapPortForTesting | kPortDefault | kPortTransportIp6;
  }
  settings.colorKind = {preferences_.bDinvaleColorSnmpV1Traps(), preferences_.bDinvaleColorSnmpV2cTraps(),
                        preferences_.bDinvaleColorSnmpV3Traps(), preferences_.bDinvaleColorSnmpV2cInforms(),
                        preferences_.bDinvaleColorSnmpV3Informs()};
  settings.colorKindValue = {static_cast<uint32_t>(preferences_.nDinvaleColorSnmpV1Traps()),
                             static_cast<uint32_t>(preferences_.nDinvaleColorSnmpV2cTraps()),
                             static_cast<uint32_t>(preferences_.nDinvaleColorSnmpV3Traps()),
                             static_cast<uint32_t>(preferences_.nDinvaleColorSnmpV2cInforms()),
                             static_cast<uint32_t>(preferences_.nDinvaleColorSnmpV3Informs())};
  settings.colorInvalidFormat = preferences_.bDinvaleColorInvalidFormat();
  settings.colorInvalidFormatValue = static_cast<uint32_t>(preferences_.nDinvaleColorInvalidFormat());
  settings.setDefaultPortWord = [this](int transport, uint32_t word) {
    if (transport == 1) preferences_.SetnDefaultPortDataIp(static_cast<int32_t>(word));
    if (transport == 2) preferences_.SetnDefaultPortDataIpx(static_cast<int32_t>(word));
    if (transport == 3) preferences_.SetnDefaultPortDataIp6(static_cast<int32_t>(word));
  };
  return settings;
}

// What the windows of the tools take from the settings: at their creation
// and again whenever the settings change.
void TZormVT32::ApplyToolPreferences() {
  SetSecurityWindowPreferences(
      {preferences_.bEnableAuthPrivKeyEditing(), preferences_.bPasswordTlsDisplayInAgentPreferences()});
  // The compare window: whether an object of one side only counts as a
  // difference, and what it walks when it opens.
  TSnapshotPreferences &snapshot = SnapshotPreferences();
  snapshot.bAgentSnapshotOrphanIsDifference = preferences_.bAgentSnapshotOrphanIsDifference();
  snapshot.bAgentSnapshotAutoBrowseLeft = preferences_.bAgentSnapshotAutoBrowseLeft();
  snapshot.bAgentSnapshotAutoBrowseLastSession = preferences_.bAgentSnapshotAutoBrowseLastSession();
  // The engine thread runs at the lower priority when the info windows ask so;
  // a raise back needs the system's leave and may be refused.
  if (TSnmpEngineThread *engine = EngineThread.load(); engine && engine->ThreadId())
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(engine->ThreadId()),
                      preferences_.bInfoRunWithLowPriority() ? 10 : 0);
  if (FormDiscover_) {
    TDiscoveryPreferences &discovery = FormDiscover_->Engine().prefs;
    discovery.bAddDevicesFailedSnmpv3Synchronization =
        preferences_.bDiscoveryAddDevicesFailedSnmpv3Synchronization();
    discovery.bAddDevicesWithSameAddressAndDifferentParameters =
        preferences_.bDiscoveryAddDevicesWithSameAddressAndDifferentParameters();
    discovery.bLogEnabled = preferences_.bDiscoveryLogEnabled();
    discovery.nLogLevel = preferences_.nDiscoveryLogLevel();
    discovery.bSpecificDiscoveryOid = preferences_.bSpecificDiscoveryOid();
    discovery.sSpecificDiscoveryOid = preferences_.sSpecificDiscoveryOid();
    discovery.nSpecificDiscoveryOperation = static_cast<int>(preferences_.nSpecificDiscoveryOperation());
  }
  // Flat tool buttons, as the visual theme has them: the main window's now,
  // every other window's as it places its glyphs.
  SetFlatSpeedButtons(preferences_.bGeneralVisualThemesVantageFlatSpeedButtons());
  for (QToolButton *button : findChildren<QToolButton *>())
    button->setAutoRaise(preferences_.bGeneralVisualThemesVantageFlatSpeedButtons());
  if (TFormMibSet *set = BuiltFormMibSet()) set->SetAutoRefresh(preferences_.bSetAutoRefresh());
  // The packet monitor's colours and the program's date and time formats.
  const TPreferencesDlg &p = preferences_;
  TMonitorPreferences monitor;
  monitor.bMonitorColorOutgoingMessages = p.bMonitorColorOutgoingMessages();
  monitor.nMonitorColorOutgoingMessages = static_cast<COLORREF>(p.nMonitorColorOutgoingMessages());
  monitor.bMonitorColorIncommingMessages = p.bMonitorColorIncommingMessages();
  monitor.nMonitorColorIncommingMessages = static_cast<COLORREF>(p.nMonitorColorIncommingMessages());
  monitor.bMonitorColorOutgoingRetransmits = p.bMonitorColorOutgoingRetransmits();
  monitor.nMonitorColorOutgoingRetransmits = static_cast<COLORREF>(p.nMonitorColorOutgoingRetransmits());
  monitor.bMonitorColorOutgoingTimeouts = p.bMonitorColorOutgoingTimeouts();
  monitor.nMonitorColorOutgoingTimeouts = static_cast<COLORREF>(p.nMonitorColorOutgoingTimeouts());
  monitor.bMonitorColorUseQueryResultsColors = p.bMonitorColorUseQueryResultsColors();
  monitor.nQueryResultsColorOid = static_cast<COLORREF>(p.nQueryResultsColorOid());
  monitor.nQueryResultsColorSyntax = static_cast<COLORREF>(p.nQueryResultsColorSyntax());
  monitor.nQueryResultsColorValue = static_cast<COLORREF>(p.nQueryResultsColorValue());
  monitor.nQueryResultsColorError = static_cast<COLORREF>(p.nQueryResultsColorError());
  SetMonitorPreferences(monitor);
  ApplyDateTimeFormats();
  TNodeInfoPreferences nodeInfo;
  nodeInfo.customFonts = preferences_.bMibNodeInfoCustomFonts();
  nodeInfo.variableFontName = preferences_.MibNodeInfoVariableFont().Name;
  nodeInfo.variableFontSize = preferences_.MibNodeInfoVariableFont().Size;
  nodeInfo.fixedFontName = preferences_.MibNodeInfoFixedFont().Name;
  nodeInfo.fixedFontSize = preferences_.MibNodeInfoFixedFont().Size;
  nodeInfo.firstTabOverride = preferences_.bMibNodeInfoFirstTabPositionOverrideEnabled();
  nodeInfo.firstTabTwips = preferences_.nMibNodeInfoFirstTabPositionInTwips();
  SetNodeInfoPreferences(nodeInfo);
  // The running console takes the changed notification settings at once.
  if (FNotificationConsole) UpdateMainConsoleSettings(FNotificationConsole, ConsoleSettings());
}

void TZormVT32::TimerStartTipOfTheDayTimer() {
  if (startupTimerDone_ || shutDown_) return;
  // The start-up dialogs come one at a time, after what the first show
  // started: a contact or walk still running, or a window it opened (the
  // module search's prompt among them), goes first, so that no start-up
  // dialog opens over another.
  if (QApplication::activeModalWidget() || VantageState_ == VTS_CONTACTING || VantageState_ == VTS_BROWSING) {
    QTimer::singleShot(200, this, [this] { TimerStartTipOfTheDayTimer(); });
    return;
  }
  startupTimerDone_ = true;
  const TAboutTexts texts = FAboutBox ? FAboutBox->Texts() : TAboutTexts{};
  if (preferences_.bAboutOnStartup()) {
    TFormAboutDialogEx2 welcome(this, texts);
    (void)welcome.SetStartupAboutDialog();
    (void)RunDialog(welcome);
    if (!welcome.bFShowAboutAtStartupStatus) preferences_.SetbAboutOnStartup(false);
  }
  if (FAboutBox) FAboutBox->SetCaption("About Korinex Vantage");
  {
    TTipOfTheDay tip(this);
    tip.SetStartUp(preferences_.bShowTipsOnStartup());
    if (tip.ShowOnStartup()) {
      (void)RunDialog(tip);
      preferences_.SetbShowTipsOnStartup(tip.ShowOnStartup());
    }
  }
  (void)AskFirstUseUpdateCheck();
  if (FAboutBox && preferences_.bGeneralCheckForUpdatesPermitted()) {
    const TUpdateCheckSettings s{preferences_.bGeneralCheckForUpdatesNoCheck(),
                                 preferences_.bGeneralCheckForUpdatesCheckOncePerDay(),
                                 preferences_.bGeneralCheckForUpdatesCheckEveryNDays(),
                                 preferences_.nGeneralCheckForUpdatesCheckEveryNDays(), false};
    if (SilentUpdateCheckDue(s, preferences_.nGeneralCheckForUpdatesLastCheckAt(), NowDays()))
      silentUpdateCheckStarted_ = FAboutBox->CheckForUpdatesSilent() == 1;
  }
  if (preferences_.bShowSessionsOnStartup()) SpeedButtonSessionsClick();
}

// ---- Help -----------------------------------------------------------------------

void TZormVT32::About1Click(bool ctrlHeld) {
  const TAboutTexts texts = FAboutBox ? FAboutBox->Texts() : TAboutTexts{};
  if (ctrlHeld) {
    TFormAboutDialogEx dialog(this, texts);
    (void)RunDialog(dialog);
    return;
  }
  TFormAboutDialogEx2 dialog(this, texts);
  (void)RunDialog(dialog);
}

void TZormVT32::MenuTipOfTheDay1Click() {
  TTipOfTheDay tip(this);
  tip.SetStartUp(preferences_.bShowTipsOnStartup());
  (void)RunDialog(tip);
  preferences_.SetbShowTipsOnStartup(tip.ShowOnStartup());
}

void TZormVT32::HelpSupportExecute() {
  TFormSupport dialog(this, FAboutBox ? FAboutBox->Texts() : TAboutTexts{}, &preferences_);
  (void)RunDialog(dialog);
}

void TZormVT32::HelpCheckForUpdatesExecute() {
  if (FAboutBox) (void)FAboutBox->CheckForUpdates();
}

// ---- agent profiles and preferences ----------------------------------------------

void TZormVT32::SpeedButtonSessionsClick() {
  TFormSessionsDlg dialog(this);
  dialog.Handoff.sFAgentProfileName = MainFormAgentProfile_->sFAgentProfileName;
  dialog.Handoff.sFManagerAddress = sEditManager_;
  dialog.Handoff.sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  (void)dialog.ReadFromAgentProfile(*MainFormAgentProfile_);
  if (RunDialog(dialog) == QDialog::Accepted) {
    const TSecurityModel model = MainFormAgentProfile_->dwFSecurityModel;
    (void)dialog.SaveToAgentProfile(*MainFormAgentProfile_);
    // The security model stays the profile's own unless it speaks SNMPv3.
    if (MainFormAgentProfile_->dwFSnmpProtocolVersion != SPV_SNMPv3)
      MainFormAgentProfile_->dwFSecurityModel = model;
    MainFormAgentProfile_->sFAgentProfileName = dialog.Handoff.sFAgentProfileName;
    MainFormAgentProfile_->sFFileName = dialog.Handoff.sFFileName;
    MainFormAgentProfile_->sFAgentAddress = dialog.Handoff.sFAgentAddress;
    // The address box's own change handler would forget the profile's name.
    RSnmpAgentInitialText_ = dialog.Handoff.sFAgentAddress;
    ComboBoxRSnmpAgent->setEditText(QString::fromStdString(dialog.Handoff.sFAgentAddress));
    UpdateRecentSessionsMenu();
    SpeedButtonContactClick();
    SetCaption();
  }
  ArborView->viewport()->update();
}

void TZormVT32::Preferences1Click() {
  if (!seams_.showPreferences) return;
  const auto treeDisplay = [this] {
    const TPreferencesDlg &p = preferences_;
    return std::vector<bool>{p.bShowMibIcons(),
                             p.bMibShowSnmpV1Traps(),
                             p.bMibShowTextualConventions(),
                             p.bMibShowTypeAssignments(),
                             p.bArborShowNameWithOid(),
                             p.bArborShowNameWithLastOidNumber(),
                             p.bArborShowOids(),
                             p.bArborShowNameWithAccess(),
                             p.bArborShowNameWithLastOidNumberAndAccess()};
  };
  const std::vector<bool> before = treeDisplay();
  if (!seams_.showPreferences(this)) return;
  QApplication::processEvents();
  UpdatePreferences(treeDisplay() != before);
}

void TZormVT32::SNMPPreferences1Click() {
  TFormSnmpProtocolPreferencesDlg dialog(this);
  (void)dialog.ReadFromAgentProfile(*MainFormAgentProfile_);
  dialog.SetbSetCommunityEnabled(true);
  if (RunDialog(dialog) == QDialog::Accepted) {
    (void)dialog.SaveToAgentProfile(*MainFormAgentProfile_);
    SpeedButtonContactClick();
  }
}

void TZormVT32::StripeList(QAbstractItemView *list) const {
  kx::qt::SetAlternateRows(
      list, preferences_.bUseAlternateLineColorInLists(),
      kx::qt::ColorFromRef(static_cast<COLORREF>(preferences_.nAlternateLineColorInLists())));
}

void TZormVT32::ApplyListLookToOpenWindows() {
  const TControlPreferences &look = ControlPreferences();
  // Every list of the window takes the line colouring; the info and table
  // windows' lists the watermark as well.
  const auto colour = [&look](QWidget *window, bool watermark) {
    if (!window) return;
    // The list class has no meta-object of its own: the views are told apart by their type.
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
      auto *list = dynamic_cast<TKxListView *>(view);
      if (!list) continue;
      if (watermark) {
        ApplyListPreferences(*list, look);
      } else {
        list->SetUseAlternateLineColoring(look.bUseAlternateLineColorInLists);
        list->SetAlternateLineColor(look.nAlternateLineColorInLists);
      }
      list->viewport()->update();
    }
  };
  for (int slot : InfoForms_.Slots(true)) colour(InfoForm(slot), true);
  for (const QPointer<QWidget> &w : KindWindows(wlTable)) colour(w.data(), true);
  // The packet monitors re-decode the selected packet with the settings now in force.
  for (QWidget *trace : {FTraceWindow, FConsoleTraceWindow}) {
    colour(trace, false);
    if (auto *monitor = dynamic_cast<TFormMonitor *>(trace)) monitor->UpdateDecoder();
  }
  for (TWindowKindList kind : {wlAgentScan, wlUsmUsers})
    for (const QPointer<QWidget> &w : KindWindows(kind)) colour(w.data(), false);
  for (TWindowKindList kind : {wlMultiQuery, wlMultiSet, wlUsmUsers})
    for (const QPointer<QWidget> &w : KindWindows(kind))
      if (w)
        for (QTreeWidget *list : w->findChildren<QTreeWidget *>()) StripeList(list);
  if (TSnmpStatisticsDlg *statistics = StatisticsForm()) StripeList(statistics->List());
  colour(FMimicForm, false);
  colour(FormDiscover_, false);
  colour(FNotificationConsole, false);
  colour(tableIndex_, false);
  for (QAbstractItemView *list : {static_cast<QAbstractItemView *>(ListViewLoadedMibModules),
                                  static_cast<QAbstractItemView *>(ListViewRegisteredMibModules),
                                  static_cast<QAbstractItemView *>(ListViewRegisteredMibGroups)})
    StripeList(list);
}

void TZormVT32::UpdatePreferences(bool bUpdateArborView) {
  ApplyMainWindowVistaStyle(*this);
  for (smiUINT32 transport : {1u, 2u, 3u}) (void)SnmpSelectTransportInterface(0, transport, nullptr);
  if (!preferences_.sTransportBindingInterfaceIp().empty())
    (void)SnmpSelectTransportInterface(0, 1, preferences_.sTransportBindingInterfaceIp().c_str());
  if (!preferences_.sTransportBindingInterfaceIp6().empty())
    (void)SnmpSelectTransportInterface(0, 3, preferences_.sTransportBindingInterfaceIp6().c_str());
  if (!preferences_.sTransportBindingInterfaceIpx().empty())
    (void)SnmpSelectTransportInterface(0, 2, preferences_.sTransportBindingInterfaceIpx().c_str());
  if (!preferences_.LogFont().Name.empty()) RichEditFont_.face = preferences_.LogFont().Name;
  if (preferences_.LogFont().Size > 0) RichEditFont_.pointSize = preferences_.LogFont().Size;
  ArborView->setExpandsOnDoubleClick(!preferences_.bWalkOnArborDblClick());
  // Pictures in the menus follow the preference; the tool bar keeps them.
  const bool images = preferences_.bMenuImages();
  for (QMenu *menu : findChildren<QMenu *>())
    for (QAction *a : menu->actions()) a->setIconVisibleInMenu(images);
  if (PollInfoItem) PollInfoItem->setChecked(preferences_.bPollInfoForms());
  if (LogInfoItem) LogInfoItem->setChecked(preferences_.bLogInfoForms());
  // Every open info window switches its polling and logging to match.
  if (infoWindowSwitches_) infoWindowSwitches_(preferences_.bPollInfoForms(), preferences_.bLogInfoForms());
  if (PollTableItem) PollTableItem->setChecked(preferences_.bPollTableForms());
  // Every open table window takes the grid lines and the polling switch.
  if (tableWindowPreferences_)
    for (const QPointer<QWidget> &w : KindWindows(wlTable))
      if (w) tableWindowPreferences_(w.data());
  UpdateHelpFileFlags();
  ApplyToolPreferences();
  ApplyListLookToOpenWindows();
  // The tree's other options (full expand, the access colours) take the
  // preferences whether or not it is rebuilt; the nodes shown get the colours.
  if (mibParts_) {
    mibParts_->ApplyPreferences();
    mibParts_->Arbor().RecolourItems();
  }
  if (bUpdateArborView && seams_.rebuildTree) seams_.rebuildTree();
  commands_->Update();
}

// ---- tool windows -----------------------------------------------------------------

QMenu *TZormVT32::WindowSubmenu(const QString &caption) const {
  for (QAction *top : menuBar()->actions())
    if (top->menu() && top->text() == QStringLiteral("&Window"))
      for (QAction *a : top->menu()->actions())
        if (a->menu() && a->text() == caption) return a->menu();
  return nullptr;
}

namespace {

// A window of the program's, restored when minimised and brought to the front.
void BringToFront(QWidget *window) {
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}

}  // namespace

void TZormVT32::ActionSimulatorExecute() {
  if (FMimicForm) {
    BringToFront(FMimicForm);
    return;
  }
  TMimicWindowServices services;
  services.mainAgentProfile = [this] { return MainFormAgentProfile_.get(); };
  services.contactAgent = [this](const std::string &address) {
    ComboBoxRSnmpAgent->setEditText(QString::fromStdString(address));
    ComboBoxRSnmpAgentExit();
    SpeedButtonContactClick();
    raise();
    activateWindow();
  };
  services.gotoMainWindow = [this] { BringToFront(this); };
  const TProtocolSecurityDialogs security = ProtocolSecurityDialogs();
  services.userDialogs.editUser = security.EditUser;
  services.userDialogs.loadUser = security.LoadUserProfile;
  services.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
    return dialogRunner_(spec);
  };
  TMimicDisplayPreferences display;
  display.useAlternateLineColor = preferences_.bUseAlternateLineColorInLists();
  display.alternateLineColor = static_cast<COLORREF>(preferences_.nAlternateLineColorInLists());
  display.menuImages = preferences_.bMenuImages();
  // Statistics rows take the packet monitor's direction colours.
  display.colorOutgoing = preferences_.bMonitorColorOutgoingMessages();
  display.colorOutgoingMessages = static_cast<COLORREF>(preferences_.nMonitorColorOutgoingMessages());
  display.colorIncoming = preferences_.bMonitorColorIncommingMessages();
  display.colorIncomingMessages = static_cast<COLORREF>(preferences_.nMonitorColorIncommingMessages());
  FMimicForm = new TFormMimic(this, std::move(services), display);
  FMimicForm->setAttribute(Qt::WA_DeleteOnClose);
  connect(FMimicForm, &QObject::destroyed, this, [this] { FMimicForm = nullptr; });
  FMimicForm->show();
}

// ---- node commands -------------------------------------------------------------

namespace {

// A copy of the window's profile with the address typed in the box.
void CopyWithAddress(TAgentProfile &copy, const TAgentProfile &profile, const QComboBox *box) {
  (void)copy.Copy(profile);
  copy.sFAgentAddress = box->currentText().toStdString();
}

}  // namespace

void TZormVT32::SnmpSetExecute() {
  if (!seams_.openSet) return;
  // A columnar object, an entry or a table is set at one of its instances:
  // the table-instance window picks it, and the Set window is given it. A
  // scalar's instance is the Set window's own.
  std::vector<std::vector<smiUINT32>> oids;
  std::string instance;
  (void)StartOids(MibNodeRClick_, SNMP_PDU_SET, true, false, &oids, &instance);
  TAgentProfile profile;
  CopyWithAddress(profile, *MainFormAgentProfile_, ComboBoxRSnmpAgent);
  seams_.openSet(MibNodeRClick_, profile, instance);
}

void TZormVT32::TableClick() {
  if (MibNodeRClick_.empty() || !seams_.openTable) return;
  TAgentProfile profile;
  CopyWithAddress(profile, *MainFormAgentProfile_, ComboBoxRSnmpAgent);
  seams_.openTable(MibNodeRClick_, profile);
}

void TZormVT32::AddTableRowClick() {
  if (MibNodeRClick_.empty() || !seams_.openAddRow) return;
  TAgentProfile profile;
  CopyWithAddress(profile, *MainFormAgentProfile_, ComboBoxRSnmpAgent);
  seams_.openAddRow(MibNodeRClick_, profile);
}

void TZormVT32::ActionPromptForOidExecute() {
  if (!seams_.openPromptForOid) return;
  TAgentProfile profile;
  CopyWithAddress(profile, *MainFormAgentProfile_, ComboBoxRSnmpAgent);
  seams_.openPromptForOid(MibNodeRClick_, profile);
}

void TZormVT32::SpeedButtonGraphClick() {
  if (!seams_.startGraph) return;
  TAgentProfile profile;
  CopyWithAddress(profile, *MainFormAgentProfile_, ComboBoxRSnmpAgent);
  seams_.startGraph({}, profile);
}

void TZormVT32::ToolsGraphExecute(bool selectInstance, bool promptInstance) {
  if (!seams_.startGraph || MibNodeRClick_.empty()) return;
  std::vector<std::vector<smiUINT32>> oids;
  if (!StartOids(MibNodeRClick_, SNMP_PDU_GET, selectInstance, promptInstance, &oids)) return;
  TAgentProfile profile;
  CopyWithAddress(profile, *MainFormAgentProfile_, ComboBoxRSnmpAgent);
  std::vector<std::string> texts;
  for (const std::vector<smiUINT32> &oid : oids) {
    std::string text;
    for (smiUINT32 arc : oid) text += (text.empty() ? "" : ".") + std::to_string(arc);
    texts.push_back(text);
  }
  seams_.startGraph(texts, profile);
}

void TZormVT32::FormCanResize(int newWidth, int newHeight) {
  if (!isMaximized()) return;
  // The tree keeps its share of a shrinking maximised window: the extra
  // size the user dragged it to is given up.
  if (VerticalSplitBox->isChecked()) {
    if (newWidth - Scale(60) < GroupBoxArborView->width()) ArborWidherFor_ = 0;
  } else if (newHeight - Scale(100) <
             Podloga0Zgoraj->height() + ToolBarActions->height() + GroupBoxArborView->height()) {
    ArborHigherFor_ = 0;
  }
}

void TZormVT32::CMSysColorChange() {
  ArborView->viewport()->update();
  update();
}

void TZormVT32::ApplicationEventsSettingChange() {
  preferences_.SystemSettingsChangeUpdateDateTime();
  ApplyDateTimeFormats();
}

void TZormVT32::ApplyDateTimeFormats() {
  // The custom formats, when switched on, replace the regional ones in every
  // date and time the program writes.
  if (!preferences_.bGeneralDateTimeEnableCustomFormat()) {
    SetFormatSettings(RegionalFormatSettings());
    return;
  }
  TFormatSettings formats;
  formats.ShortDateFormat = DateTimePatternToStrftime(preferences_.sGeneralDateTimeShortDateFormat());
  formats.LongTimeFormat = DateTimePatternToStrftime(preferences_.sGeneralDateTimeLongTimeFormat());
  SetFormatSettings(formats);
}

std::vector<std::string> TZormVT32::RegisteredMibModules() const {
  std::vector<std::string> names;
  char name[256];
  // The loaded modules are listed on their own: these are the others.
  const std::vector<std::string> loadedList = LoadedMibModules();
  const std::set<std::string> loaded(loadedList.begin(), loadedList.end());
  // Index 0 opens the enumeration; the names are those of 1, 2, 3 ...
  if (!VltEnumRegisteredModule(0, name, sizeof name)) return names;
  for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i)
    if (loaded.count(name) == 0) names.emplace_back(name);
  return names;
}

// ---- the notification console and the trace window --------------------------------

void TZormVT32::CreateNotificationConsole(const TMainConsoleSettings &settings, bool reception) {
  TMainConsoleHost host;
  host.writeStartupError = [this](const std::string &text, bool firstError) {
    if (firstError) MyWriteLn("");
    WriteConsoleStartupError(text);
  };
  host.setMainStatusText = [this](const std::string &text) {
    StatusBar1->SetPanelText(0, QString::fromStdString(text));
  };
  host.showMainStatusBar = [this] { statusBar()->show(); };
  host.alarmChanged = [this](int state, bool flush) {
    SetAlarmState(static_cast<TAlarmStates>(state), flush);
  };
  host.gotoMainWindow = [this] { BringToFront(this); };
  host.openMonitorWindow = [this] { ConsoleMonitorExecute(); };
  host.pausedChanged = [this](bool paused) { preferences_.SetbDinvaleDisableNotifications(paused); };
  host.showNodeProperties = [](const std::string &oid, const std::string &name) {
    ShowMibNodeProperties(oid.empty() ? name : oid);
  };
  host.maxNotifications = [this] { return preferences_.nDinvaleMaxNotifications(); };
  // The user of the profile the preferences name, read afresh from the
  // notification users' folder whenever the console sets up its SNMPv3
  // reception (the preferences' Users page changes it while the console runs).
  host.notificationUser = [this, user = std::make_shared<TUsmUser>()]() -> const TUsmUser * {
    const std::string profile = preferences_.sDinvaleUserProfileName();
    user->Clear();
    return !profile.empty() && user->ReadUser(profile, true) ? user.get() : nullptr;
  };
  host.snmpV3UserSelected = [this] { return preferences_.bDinvaleSnmpV3UserSelected(); };
  // The trap service writes its boots when it starts, which may be after
  // this window read them: read again whenever the console registers.
  host.reReadEngineBoots = [this] {
    preferences_.ReReadDinvaleEngineBoots();
    return preferences_.dwSnmpEngineBoots();
  };
  FNotificationConsole = CreateMainConsole(this, settings, std::move(host), reception);
}

// One start-up error of the console: its label in blue, the text in red.
void TZormVT32::WriteConsoleStartupError(const std::string &text) {
  TRichFont blue = RichEditFont_, red = RichEditFont_;
  blue.color = 0xD00000;
  red.color = 255;
  MyColorWriteLn("Notification console startup error: ", blue, false);
  MyColorWriteLn(text, red, false);
  MyColorWriteLn(".", blue, true);
}

void TZormVT32::WriteConsoleStartupStatus() {
  const TConsoleStartupErrors errors = MainConsoleStartupErrors(FNotificationConsole);
  if (!errors.reception.empty()) {
    MyWriteLn("");
    WriteConsoleStartupError(errors.reception);
  }
  if (!errors.ports.empty()) MyWriteLn("");
  for (const std::string &text : errors.ports) WriteConsoleStartupError(text);
}

void TZormVT32::AddConsoleToMonitorHook() {
  AddMainConsoleSession(FNotificationConsole, MonitorHook());
}

void TZormVT32::ToolsDinvaleExecute() {
  if (!FNotificationConsole) return;
  FNotificationConsole->show();
  BringToFront(FNotificationConsole);
}

void TZormVT32::ActionMonitorExecute() {
  if (FTraceWindow) {
    BringToFront(FTraceWindow);
    return;
  }
  TMonitorHook *hook = MonitorHook();
  if (!hook) {
    // Without the engine's hook the window shows an empty demonstration.
    demonstrationHook_ = std::make_unique<TMonitorHook>();
    hook = demonstrationHook_.get();
  }
  OpenTraceWindow(hook, QStringLiteral("Query Windows"), false);
}

void TZormVT32::ConsoleMonitorExecute() {
  if (FConsoleTraceWindow) {
    BringToFront(FConsoleTraceWindow);
    return;
  }
  TMonitorHook *hook = MainConsoleMonitorHook(FNotificationConsole);
  if (!hook) {
    ActionMonitorExecute();  // a console without its own hook: the queries' window
    return;
  }
  OpenTraceWindow(hook, QStringLiteral("Dinvale Window"), true);
}

void TZormVT32::OpenTraceWindow(TMonitorHook *hook, const QString &caption, bool console) {
  QString menuCaption;
  QWidget *window = CreateMainTraceWindow(this, hook, caption, &menuCaption, console);
  (console ? FConsoleTraceWindow : FTraceWindow) = window;
  // The item goes with its menu when the main window goes first.
  QPointer<QAction> item;
  if (QMenu *submenu = WindowSubmenu(QStringLiteral("T&race Windows"))) {
    item = submenu->addAction(menuCaption);
    connect(item, &QAction::triggered, window, [window] { BringToFront(window); });
  }
  connect(window, &QObject::destroyed, this, [this, window, item] {
    if (FTraceWindow == window) FTraceWindow = nullptr;
    if (FConsoleTraceWindow == window) FConsoleTraceWindow = nullptr;
    delete item.data();
  });
  window->show();
}
