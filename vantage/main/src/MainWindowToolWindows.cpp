// The windows the main window's tool commands open: info windows in their
// slots (with their arrangement), the agent scan, compare and snapshot
// windows, the agent's USM users and VACM windows, multiple operations and
// the discovery window, with the hand-over of a discovered agent.
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>

#include "DiscoveryActions.h"
#include "common/StaticTypes.h"
#include "common/StringList.h"
#include "infoquery/InfoLog.h"
#include "infoquery/SnmpInfoQuery.h"
#include "kxqt/Colors.h"
#include "kxqt/Commands.h"
#include "kxqt/StatusPanels.h"
#include "main/FormWindowsDlg.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/MibGroups.h"
#include "main/SnapshotPrompts.h"
#include "main/Vantage.h"
#include "mibnodegui/InfoForm.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/NodeInfo.h"
#include "multigui/SnmpMultiSet.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "securitygui/RemoteUsmUsersWindow.h"
#include "securitygui/VacmDialog.h"
#include "snapshotgui/FormAgentSnapshot.h"
#include "snapshotgui/FormAgentSnapshotEx.h"
#include "snapshotgui/SnapshotServices.h"
#include "tablegui/FormDiscover.h"
#include "tablegui/FormDiscoverMibModules.h"
#include "tablegui/FormTableIndex.h"
#include "vantagecontrols/KxTreeView.h"

namespace {

// When the discovery window asked for a window for one of its agents, that
// agent's parameters replace the main window's in the new window.
bool DiscoveryHandOver(const TFormDiscover *discover, TAgentProfile &target) {
  // The order of the tests matters: a null window stops the chain, and SetSnmpParameters runs only
  // while a request is pending. Otherwise the target keeps the profile it came with.
  return discover && discover->DiscoverFormStartInfoFormPending && discover->SetSnmpParameters(target);
}

// The column width of an arranged info window: its first three status panels.
int InfoColumnWidth(const QWidget *form) {
  // The panels class has no meta-object of its own: found by its C++ type.
  for (const QWidget *child : form->findChildren<QWidget *>())
    if (const auto *panels = dynamic_cast<const kx::qt::StatusPanels *>(child))
      return panels->PanelWidth(0) + panels->PanelWidth(1) + panels->PanelWidth(2) + 3;
  // Reached only when no child is a status panel row; the whole width then serves as the column
  // width.
  return form->width();
}

TStringList StringListOf(const std::vector<std::string> &texts) {
  TStringList list;
  for (const std::string &text : texts) (void)list.Add(text);
  return list;
}

}  // namespace

// Copies the main window's profile and, when asked, puts the address typed in the agent box over
// it. The copy comes first, or it would overwrite that address. Only the copy changes, not the
// main profile.
void TZormVT32::WindowProfile(TAgentProfile &copy, bool addressFromBox) const {
  (void)copy.Copy(*MainFormAgentProfile_);
  if (addressFromBox) copy.sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
}

// ---- start and end ----------------------------------------------------------------

void TZormVT32::InstallToolWindows() {
  // This is a reference to shared services, so the assignments reach the snapshot windows
  // directly. Several closures hold this window, which is why RemoveToolWindows empties the
  // services again.
  TSnapshotWindowServices &snapshot = SnapshotWindowServices();
  snapshot.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
    return dialogRunner_(spec);
  };
  snapshot.showNodeProperties = [](const std::string &oid) { ShowMibNodeProperties(oid); };
  snapshot.gotoMainWindow = [this] { MainToFront1Click(); };
  FillSnapshotPrompts(snapshot);
  // Read from the preferences at each call, unlike the values copied into SnapshotPreferences
  // below, which stay as they were at this call.
  snapshot.monitorTrace = [this](bool oneAgent) {
    return oneAgent ? preferences_.bMonitorTraceAgentSnapshotExWindows()
                    : preferences_.bMonitorTraceAgentSnapshotWindows();
  };
  // The VACM wizard shows itself and frees itself when closed.
  seams_.openVacm = [this](QWidget *owner, const TAgentProfile &profile) -> QWidget * {
    TFormRemoteVacm *wizard = ShowVacmWizard(owner, profile);
    wizard->OnGotoMain = [this] { MainToFront1Click(); };
    return wizard;
  };
  TSnapshotPreferences &shown = SnapshotPreferences();
  shown.bUseAlternateLineColorInLists = preferences_.bUseAlternateLineColorInLists();
  shown.nAlternateLineColorInLists = static_cast<COLORREF>(preferences_.nAlternateLineColorInLists());
  shown.bMenuImages = preferences_.bMenuImages();
  shown.bMonitorTraceAgentSnapshotWindows = preferences_.bMonitorTraceAgentSnapshotWindows();
  shown.bMonitorTraceAgentSnapshotExWindows = preferences_.bMonitorTraceAgentSnapshotExWindows();

  // An absent value leaves that switch alone; a present false turns it off. Polling1Click passes
  // (on, nullopt), so logging is not touched. Each slot's form is used without a null test, so
  // Slots must list occupied slots only.
  infoWindowSwitches_ = [this](std::optional<bool> poll, std::optional<bool> log) {
    for (int slot : InfoForms_.Slots(true)) {
      TInfoForm *form = InfoForm(slot);
      if (poll) *poll ? form->EnablePolling() : form->DisablePolling();
      if (log) *log ? form->EnableLogging() : form->DisableLogging();
    }
  };

  TDiscoverWindowServices discover;
  discover.gotoMainWindow = [this] { MainToFront1Click(); };
  discover.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
    return dialogRunner_(spec);
  };
  discover.agentProfilesFolder = [] { return std::string(GlobalParameters.szVantageAgentProfilesPath); };
  // Has to come before the next line, which moves the services into the window and leaves this
  // local object without usable contents.
  InstallDiscoveryActions(*this, discover);
  FormDiscover_ = new TFormDiscover(this, std::move(discover));
}

void TZormVT32::RemoveToolWindows() {
  // The closures given out at installation hold this window, so they are dropped first.
  // Polling1Click and LogInfoForms1Click test infoWindowSwitches_ before they call it.
  SnapshotWindowServices() = {};
  infoWindowSwitches_ = nullptr;
  // Every window the commands opened goes before the engine it uses.
  for (int slot : InfoForms_.Slots(true)) CloseWindowForGood(InfoForm(slot));
  for (TKindWindows &list : kindWindows_) CloseAllWindowsOf(list);
  CloseWindowForGood(FormDiscover_);
  // With the pointer null, the discover command is disabled and DiscoveryHandOver answers false.
  FormDiscover_ = nullptr;
}

// The result tells whether the id belongs here, not whether the command is enabled. On false,
// UpdateToolCommand goes on to its own switch; an id handled here never gets there.
bool TZormVT32::UpdateToolWindowCommand(int id, kx::qt::CommandUi &ui) const {
  const bool infoRoom = InfoForms_.FirstFree() >= 0;
  switch (id) {
    case cmToolsInfo1:
    case cmToolsInfo2:
    case cmToolsInfoStandard:
    case cmToolsInfo1Menu:
    case cmToolsInfoNoInstance:
      ui.Enable(infoRoom);
      return true;
    case cmToolsInfoTable:
    case cmToolsInfoTableMenu:
    case cmToolsInfoSelectInstance: {
      const kx::qt::TreeItem item = ArborView->CurrentItem();
      // Without a current item the arbor is not asked for an image, and -1 stands for none.
      const int image = item == kx::qt::kTreeNone ? -1 : mibParts_->Arbor().Image(item);
      ui.Enable(infoRoom && tableIndex_ && (image == aiTable || image == aiTableEntry || image == 20));
      return true;
    }
    case cmToolsInfoPromptInstance:
      // The command itself tells when no more info windows may open.
      ui.Enable(static_cast<bool>(seams_.promptInstance) && !MibNodeRClick_.empty());
      return true;
    case cmCascade1:
    case cmCascade2:
    case cmToolsDiscoverMibModules:
    case cmToolsAgentSnapshot:
    case cmToolsAgentSnapshotMenu:
    case cmToolsAgentSnapshotEx:
    case cmToolsAgentSnapshotExMenu:
    case cmToolsAgentUsmUsers:
    case cmActionMultipleOperations:
      ui.Enable();
      return true;
    case cmToolsDiscover:
      ui.Enable(FormDiscover_ != nullptr);
      return true;
    case cmToolsAgentVacm:
      ui.Enable(static_cast<bool>(seams_.openVacm));
      return true;
    default:
      return false;
  }
}

// ---- info windows -----------------------------------------------------------------

TInfoForm *TZormVT32::InfoForm(int slot) const {
  // The cast is unchecked: only TInfoForm objects may be put into InfoForms_, as NewInfoForm does.
  return static_cast<TInfoForm *>(InfoForms_.At(slot));
}

// Takes the first free slot and prepares a form without showing it. The caller then sets the nodes
// and calls ShowInfoForm, which also installs the callback that frees the slot. When no slot is
// free the result is null and handedOver is left as it was, so the caller must initialise it.
TInfoForm *TZormVT32::NewInfoForm(bool *handedOver) {
  const int slot = InfoForms_.FirstFree();
  if (slot < 0) return nullptr;
  auto *form = new TInfoForm(this, slot);
  InfoForms_.Set(slot, form);
  // The preference is read whenever the model asks for its hook, so a change also reaches windows
  // already open.
  form->Model().MonitorHookProvider = [this] {
    return preferences_.bMonitorTraceInfoWindows() ? MonitorHook() : nullptr;
  };
  TAgentProfile profile;
  WindowProfile(profile, true);
  // A discovered agent is looked for only when the caller passes a flag to receive the answer. It
  // overwrites the main window's parameters, so it has to come after WindowProfile and before the
  // form gets the profile.
  if (handedOver) *handedOver = DiscoveryHandOver(FormDiscover_, profile);
  form->SetAgentProfile(profile);
  // The log goes to the folder of the preferences (the log folder when it is empty).
  if (const std::string folder = preferences_.sLogFileDirectory(); !folder.empty())
    form->Model().SetLogFileName(InfoLogFileName(folder, slot));
  // A folder chosen in one window goes back to the preferences, where the next NewInfoForm finds
  // it for its log name.
  form->Model().OnLogFolderChosen = [this](const std::string &folder) {
    preferences_.SetsLogFileDirectory(folder);
  };
  return form;
}

// Shows a prepared form, gives it a menu item and starts polling, logging or a single refresh. The
// nodes must be set before, because that first run queries them.
void TZormVT32::ShowInfoForm(TInfoForm *form, bool log) {
  form->show();
  const int slot = form->SelfIndex();
  QAction *item = nullptr;
  if (QMenu *submenu = WindowSubmenu(QStringLiteral("&Info Windows"))) {
    item = new QAction(form->MenuText(), submenu);
    form->MenuItem = item;
    // The slots below the new one are all taken: its place is its slot.
    const QList<QAction *> items = submenu->actions();
    // With slots 0, 1 and 3 open, a form in slot 2 finds three items and goes before items[2],
    // that of slot 3. A form in slot 3 above three items is appended.
    if (slot < items.size())
      submenu->insertAction(items[slot], item);
    else
      submenu->addAction(item);
    connect(item, &QAction::triggered, form, [form] { BringWindowToFront(form); });
  }
  // The submenu owns the item and may delete it first. The guard is then null and deleting it does
  // nothing; the same holds when there was no submenu.
  QPointer<QAction> itemGuard(item);
  form->OnDestroyed = [this, slot, itemGuard](TInfoForm *) {
    InfoForms_.Clear(slot);
    delete itemGuard.data();
  };
  const bool poll = preferences_.bPollInfoForms();
  poll ? form->EnablePolling() : form->DisablePolling();
  // The test below asks Logging() and not just the flag, so a window whose log did not start still
  // gets its one refresh when polling is off.
  if (log) form->EnableLogging();
  // Polling and logging run the set themselves.
  if (!poll && !(log && form->Model().Logging())) form->SpeedButtonRefreshClick();
}

void TZormVT32::ToolsInfoStandardExecute() {
  TInfoForm *form = NewInfoForm();
  if (!form) return;
  form->AddStandardInfo();
  ShowInfoForm(form, false);
}

void TZormVT32::SpeedButtonInfoClick() {
  bool handedOver = false;
  TInfoForm *form = NewInfoForm(&handedOver);
  if (!form) return;
  // A true flag also proves that FormDiscover_ is not null, since DiscoveryHandOver tests it. The
  // tree selection is ignored here, as the window belongs to the discovered agent.
  if (handedOver) {
    if (FormDiscover_->DiscoverFormStartInfoFormWholeArbor)
      form->SetRootNode(kInfoFullTreeRoot);
    else
      form->AddStandardInfo();
  } else {
    // No selection gives the standard information, the root gives the full tree, and any other
    // item gives the subtree at its OID.
    const kx::qt::TreeItem item = ArborView->CurrentItem();
    if (item == kx::qt::kTreeNone)
      form->AddStandardInfo();
    else if (item == mibParts_->Arbor().Root())
      form->SetRootNode(kInfoFullTreeRoot);
    else
      form->SetRootNode(mibParts_->Arbor().OidText(item));
  }
  ShowInfoForm(form, preferences_.bLogInfoForms());
}

void TZormVT32::InfoTable1Click() {
  // Room is checked before the dialog, so nobody selects instances for a window that cannot open.
  // NewInfoForm checks again afterwards, as the dialog has run in between.
  if (!tableIndex_ || InfoForms_.FirstFree() < 0) return;
  // The table index window is long-lived and may already be open; it is hidden before it is set up
  // again and run as a dialog.
  if (tableIndex_->isVisible()) tableIndex_->hide();
  if (MibNodeRClick_.empty())
    tableIndex_->SetRoot("");
  else
    tableIndex_->SetRootOid(MibNodeRClick_);
  TAgentProfile profile;
  WindowProfile(profile, true);
  (void)tableIndex_->AgentProfile().Copy(profile);
  // Title and selection mode are set on every run because the same window object is reused.
  tableIndex_->GroupBox1()->setTitle(QStringLiteral(" Select Table Instance(s) to Monitor in Info Window "));
  tableIndex_->SetMultiSelection(true);
  if (RunDialog(*tableIndex_) != QDialog::Accepted) return;
  TInfoForm *form = NewInfoForm();
  if (!form) return;
  form->SetRootNodeForTableWithSelectedInstances(tableIndex_->sTableIndexRootOid(),
                                                 tableIndex_->sIndexPrefix(),
                                                 StringListOf(tableIndex_->sIndexList()));
  ShowInfoForm(form, false);
}

void TZormVT32::ToolsInfoPromptInstanceExecute() {
  // The other info commands return silently when all slots are taken; this one stays enabled then
  // and says so.
  if (InfoForms_.FirstFree() < 0) {
    kx::qt::TaskDialogSpec spec;
    spec.title = QStringLiteral("Information");
    spec.icon = kx::qt::TaskIcon::Information;
    spec.mainInstruction = QStringLiteral("Number of Info windows limit is riched.");
    spec.commonButtons = kx::qt::TaskButtonOk;
    (void)dialogRunner_(spec);
    return;
  }
  if (!seams_.promptInstance || MibNodeRClick_.empty()) return;
  std::string instance;
  // A cancelled prompt opens nothing.
  if (!seams_.promptInstance(this, MibNodeRClick_, &instance)) return;
  TInfoForm *form = NewInfoForm();
  if (!form) return;
  // The node serves as both root and index prefix, with the typed instance as the only entry of
  // the list.
  form->SetRootNodeForTableWithSelectedInstances(MibNodeRClick_, MibNodeRClick_, StringListOf({instance}));
  ShowInfoForm(form, false);
}

// Collects the info windows on show with their sizes, has ArrangeInfoWindows work out a corner for
// each, then moves them. The flag sets the order of the slots; each window is raised in turn, so
// the last one ends on top of the others.
void TZormVT32::CascadeWindows(bool upward) {
  // Stays set until the main window has come forward again; an early return added in between would
  // have to clear it.
  Shuffling_ = true;
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  TArrangeArea area;
  if (screen) {
    const QRect full = screen->geometry(), work = screen->availableGeometry();
    area.screenWidth = full.width();
    area.screenHeight = full.height();
    // The margins are distances from the screen's edges, not coordinates. On a 1920 by 1080 screen
    // with a 40 pixel bar at the bottom, full.bottom() is 1079 and work.bottom() 1039, so bottom
    // is 40 and the others are 0.
    area.left = work.left() - full.left();
    area.top = work.top() - full.top();
    area.right = full.right() - work.right();
    area.bottom = full.bottom() - work.bottom();
  }
  area.step = statusBar()->isVisible() ? statusBar()->height() : 0;
  std::vector<TInfoForm *> forms;
  std::vector<TArrangedWindow> sizes;
  for (int slot : InfoForms_.Slots(upward)) {
    TInfoForm *form = InfoForm(slot);
    // Skipped windows enter neither vector: forms and sizes must keep the same index, because
    // corners[i] is applied to forms[i].
    if (form->isMinimized() || !form->isVisible()) continue;
    forms.push_back(form);
    sizes.push_back({form->frameGeometry().height(), InfoColumnWidth(form)});
  }
  const std::vector<QPoint> corners = ArrangeInfoWindows(area, sizes);
  for (size_t i = 0; i < forms.size(); ++i) {
    // The corners count from the screen's own origin. On a second screen starting at (1920, 0),
    // the corner (10, 30) becomes (1950, 30).
    forms[i]->move(corners[i] + (screen ? screen->geometry().topLeft() : QPoint()));
    forms[i]->raise();
  }
  BringWindowToFront(this);
  Shuffling_ = false;
}

// ---- windows of several kinds -----------------------------------------------------

void TZormVT32::ToolsDiscoverExecute() {
  // A hidden window starts from the agent in use: the main window's profile
  // with the address in the agent box.
  if (FormDiscover_ && !FormDiscover_->isVisible()) {
    TAgentProfile profile;
    WindowProfile(profile, true);
    // A window already visible is only brought forward, so its parameters are not overwritten.
    FormDiscover_->StartFromAgent(profile);
  }
  BringWindowToFront(FormDiscover_);
}

void TZormVT32::ToolsDiscoverMibModulesExecute() {
  TMibScanServices services;
  services.refreshModuleLists = [this] { mibParts_->RefreshLists(); };
  services.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
    return dialogRunner_(spec);
  };
  services.gotoMainWindow = [this] { MainToFront1Click(); };
  services.monitorHook = [this] {
    // A null hook means no trace; the preference is read each time the scan asks.
    return preferences_.bMonitorTraceScanAgentsForMibsWindows() ? MonitorHook() : nullptr;
  };
  services.saveMibGroup = [this](const std::vector<std::string> &modules) {
    (void)SaveMibGroup(mibParts_->GroupsFile(), modules, GroupCommandUi());
    // The lists are read again after the save, whatever its result, so that a new group shows up.
    mibParts_->RefreshLists();
  };
  services.showModuleProperties = [this](const std::string &module, bool bringToFront) {
    ShowModuleProperties(module, true, bringToFront);
  };
  services.propertiesFollowSelection = [] {
    // The node window may not have been built yet, so the pointer is tested before its visibility
    // and its update switch.
    const TFormNodeInfo *info = BuiltFormNodeInfo();
    return info && info->isVisible() && info->SmartUpdate();
  };
  auto *window = new TFormDiscoverMibModules(this, std::move(services));
  // Closing destroys the window, and its destroyed signal makes OpenKindWindow's handler remove
  // the list entry and the menu item.
  window->setAttribute(Qt::WA_DeleteOnClose);
  WindowProfile(window->AgentProfile(), true);
  (void)DiscoveryHandOver(FormDiscover_, window->AgentProfile());
  // An empty caption makes the menu item take the window's title and follow its changes.
  OpenKindWindow(wlAgentScan, window, QString());
}

void TZormVT32::ToolButtonAgentSnapshotClick() {
  auto *window = new TFormAgentSnapshot(this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Both sides start with the same agent, the one in the agent box; a pending comparison may then
  // replace them.
  for (TCompareSideId side : {csLeft, csRight}) WindowProfile(window->GetSide(side).ap, true);
  // Two discovered agents are compared side by side, both walking at once.
  if (FormDiscover_ && FormDiscover_->DiscoverFormStartInfoFormPending &&
      FormDiscover_->SetCompareParameters(window->GetSide(csLeft).ap, window->GetSide(csRight).ap))
    window->bFDiscoveryCompareTwoAgents = true;
  // OpenKindWindow ends by showing the window, so the profiles and the compare flag have to be set
  // by now.
  OpenKindWindow(wlAgentCompare, window, QString());
}

void TZormVT32::ToolsAgentSnapshotExMenuExecute() {
  auto *window = new TFormAgentSnapshotEx(this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  WindowProfile(window->ap, true);
  (void)DiscoveryHandOver(FormDiscover_, window->ap);
  OpenKindWindow(wlAgentSnapshot, window, QString());
}

void TZormVT32::ToolsAgentUsmUsersExecute() {
  TAgentProfile profile;
  WindowProfile(profile, true);
  auto *window = new TFormRemoteUsmUsers(profile, profile.sFAgentAddress, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->OnGotoMain = [this] { MainToFront1Click(); };
  // The agent's address becomes a fixed menu caption, which tells the windows of several agents
  // apart. If it is empty, the window's title is used.
  OpenKindWindow(wlUsmUsers, window, QString::fromStdString(profile.sFAgentAddress));
  for (QTreeWidget *list : window->findChildren<QTreeWidget *>()) StripeList(list);
}

void TZormVT32::ToolsAgentVacmExecute() {
  if (!seams_.openVacm) return;
  TAgentProfile profile;
  // The agent box is left out here: the wizard gets the address stored in the main profile, even
  // when another one is typed in the box.
  WindowProfile(profile, false);
  QWidget *window = seams_.openVacm(this, profile);
  // A null result opens nothing and leaves no entry in the window list or the menu.
  if (window) OpenKindWindow(wlVacm, window, QString::fromStdString(profile.sFAgentAddress));
}

void TZormVT32::ActionMultipleOperationsExecute() {
  auto *window = new TFormSnmpMultiSet(this);
  // The profile is filled in before OpenKindWindow shows the window, so the first display already
  // has its agent.
  WindowProfile(window->ap, true);
  // The node first: the window builds its operations from it as it first shows.
  window->SetMibNode(MibNodeRClick_);
  OpenKindWindow(wlMultiSet, window, QString());
  for (QTreeWidget *list : {window->ListViewBindings, window->ListViewSets}) StripeList(list);
}
