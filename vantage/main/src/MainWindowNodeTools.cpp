// The main window's node tools and MIB tree as the seams its commands use:
// the node properties window and the Set dialog (created once for the run),
// the instance prompt, the table and Prompt For OID windows, and the tree's rebuild, list refresh and opening
// at an OID.
#include <QApplication>

#include "graphgui/GraphForm.h"
#include "kxqt/Commands.h"
#include "main/FormMibSetEx.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/ResultsView.h"
#include "main/Vantage.h"
#include "mibnode/MibNodeTools.h"
#include "mibnodegui/MainWindowFind.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/MibSet.h"
#include "mibnodegui/NodeInfo.h"
#include "mibnodegui/OidSelectDialog.h"
#include "mibnodegui/PromptInstanceDlg.h"
#include "multigui/PromptForOid.h"
#include "preferences/PreferencesDlg.h"
#include "tablegui/FormTableIndex.h"
#include "tablegui/FormTableQuery.h"
#include "vantagecontrols/KxTreeView.h"

namespace {

// The table windows' settings as the run's preferences hold them.
TTableWindowPreferences TableWindowSettings(const TPreferencesDlg &p) {
  TTableWindowPreferences settings;
  settings.bGridLines = p.bTableGridLines();
  settings.bSmartPoll = p.bTableSmartPoll();
  settings.bExtendedValueInformation = p.bTableExtendedValueInformation();
  settings.bMonitorTrace = p.bMonitorTraceTableWindows();
  settings.bRestorePollAfterEdit = p.bTableRestorePollAfterEdit();
  settings.bAutoExpandComboBoxes = p.bTableEditAutoExpandComboBoxes();
  settings.bAutoExpandHistoryComboBoxes = p.bTableEditAutoExpandHistoryComboBoxes();
  settings.bAddRowUseDefVal = p.bTableEditAddRowUseDefval();
  settings.nColorWritableObject = static_cast<COLORREF>(p.nTableEditColorWritableObject());
  settings.nColorCreatableObject = static_cast<COLORREF>(p.nTableEditColorCreatableObject());
  settings.nColorEditObject = static_cast<COLORREF>(p.nTableEditColorEditObject());
  settings.nColorAddRowBackground = static_cast<COLORREF>(p.nTableEditColorAddRowBackground());
  settings.nColorErrorCommitText = static_cast<COLORREF>(p.nTableEditColorErrorCommitText());
  settings.nColorErrorCommitBackground = static_cast<COLORREF>(p.nTableEditColorErrorCommitBackground());
  return settings;
}

}  // namespace

void TZormVT32::InstallNodeTools() {
  // The Set dialog is built when first used, with the preference applied.
  CreateMibNodeWindows(this,
                       [this](TFormMibSet &set) { set.SetAutoRefresh(preferences_.bSetAutoRefresh()); });
  // Close All Windows hides the two once they have been built.
  SetLongLivedWindows([] { return std::vector<QWidget *>{BuiltFormNodeInfo(), BuiltFormMibSet()}; });
  SetMibNodeMainToFront([this] {
    show();
    raise();
    activateWindow();
  });
  seams_.openSet = [this](const std::string &nodeOid, const TAgentProfile &profile,
                          const std::string &instance) {
    if (TFormMibSet *set = FormMibSet()) set->SetAutoRefresh(preferences_.bSetAutoRefresh());
    ShowMibSetDialog(profile, nodeOid, instance);
  };
  seams_.promptInstance = [this](QWidget *owner, const std::string &title, std::string *instance) {
    TFormPromptInstanceDlg dialog(owner);
    dialog.setWindowTitle(dialog.windowTitle() + " - " + QString::fromStdString(title));
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    *instance = dialog.sText;
    return true;
  };
  // Prompt For OID: a window of its own for each command, gone when closed.
  seams_.openPromptForOid = [this](const std::string &nodeOid, const TAgentProfile &profile) {
    auto *window = new TFormPromptForOid(this);
    (void)window->ap.Copy(profile);
    window->SetMibNode(nodeOid);
    OpenKindWindow(wlPromptForOid, window, window->windowTitle());
  };
  // Performance Graph: a window of its own for each command, graphing the
  // chosen instances.
  seams_.startGraph = [this](const std::vector<std::string> &oids, const TAgentProfile &profile) {
    TGraphFormServices services;
    services.selectTableInstances = seams_.selectTableInstances;
    services.gotoMainWindow = [this] {
      show();
      raise();
      activateWindow();
    };
    auto *window = new TGraphForm(this, std::move(services));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->RunTaskDialog = [this](const kx::qt::TaskDialogSpec &spec) { return dialogRunner_(spec); };
    window->ExecDialog = [this](QDialog &dialog) { return RunDialog(dialog); };
    (void)window->AgentProfile().Copy(profile);
    OpenKindWindow(wlGraph, window, {});
    window->AddSeriesForInstanceOids(oids);
  };
  // Add Row: a row-creation window of its own for each command.
  seams_.openAddRow = [this](const std::string &nodeOid, const TAgentProfile &profile) {
    auto *window = new TFormMibSetEx(this);
    (void)window->ap->Copy(profile);
    window->SetMibNode(nodeOid);
    OpenKindWindow(wlSet, window, window->windowTitle());
  };
  // Table View: a window of its own for each command, retrieving at once.
  seams_.openTable = [this](const std::string &nodeOid, const TAgentProfile &profile) {
    TTableWindowServices services;
    services.gotoMainWindow = [this] {
      show();
      raise();
      activateWindow();
    };
    services.promptInstance = [this](QWidget *parent, const std::string &caption, hVltNode entry,
                                     std::string *instance) {
      TFormPromptInstanceDlg dialog(parent);
      dialog.setWindowTitle(dialog.windowTitle() + " - " + QString::fromStdString(caption));
      dialog.bShowIndexes = entry != nullptr;
      dialog.hVltTableEntryNode = entry;
      if (RunDialog(dialog) != QDialog::Accepted) return false;
      *instance = dialog.sText;
      return true;
    };
    // The window works with the settings of the run, not the ones stored.
    auto *window = new TFormTableQuery(this, std::move(services), TableWindowSettings(preferences_));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetbTableGridLines(preferences_.bTableGridLines());
    window->bFTablePrintInstanceAsText = preferences_.bTablePrintInstanceAsText();
    window->bFTableSmartInstanceAsText = preferences_.bTableSmartInstanceAsText();
    window->bFTableObjectsIncludeNumbers = preferences_.bTableObjectsIncludeNumbers();
    window->bFTableMarkIndexes = preferences_.bTableMarkIndexes();
    window->bFTableMarkImplied = preferences_.bTableMarkImplied();
    window->bFTableMirror = preferences_.bTableMirror();
    window->SetsRootOid(nodeOid);
    (void)window->AgentProfile().Copy(profile);
    OpenKindWindow(wlTable, window, window->windowTitle());
    if (preferences_.bPollTableForms())
      window->EnablePolling();
    else
      window->DisablePolling();
  };
  tableWindowPolling_ = [](QWidget *window, bool on) {
    if (auto *table = dynamic_cast<TFormTableQuery *>(window))
      on ? table->EnablePolling() : table->DisablePolling();
  };
  tableWindowPreferences_ = [this](QWidget *window) {
    auto *table = dynamic_cast<TFormTableQuery *>(window);
    if (!table) return;
    table->SetbTableGridLines(preferences_.bTableGridLines());
    // Its editing and polling settings too, which it reads as it uses them.
    table->Preferences() = TableWindowSettings(preferences_);
    table->update();
    preferences_.bPollTableForms() ? table->EnablePolling() : table->DisablePolling();
  };
  // The program's one table-index window: instances for the select-instance
  // operations and for index discovery in the OID selection dialog.
  TTableIndexServices indexServices;
  indexServices.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
    return dialogRunner_(spec);
  };
  indexServices.monitorHook = [this] { return MonitorHook(); };
  tableIndex_ = new TFormTableIndex(this, std::move(indexServices));
  auto runIndexWindow = [this](const std::string &rootOid, const TAgentProfile &profile, const char *caption,
                               bool several) {
    if (tableIndex_->isVisible()) tableIndex_->hide();
    // The packet monitor traces the discovery when the preferences say so.
    tableIndex_->bTraceMonitor = preferences_.bMonitorTraceIndexTableDiscoveryWindows();
    (void)tableIndex_->AgentProfile().Copy(profile);
    tableIndex_->SetRootOid(rootOid);
    tableIndex_->GroupBox1()->setTitle(QString::fromUtf8(caption));
    tableIndex_->SetMultiSelection(several);
    return RunDialog(*tableIndex_) == QDialog::Accepted;
  };
  seams_.selectTableInstances = [this, runIndexWindow](QWidget *, const std::string &rootOid,
                                                       const TAgentProfile &profile,
                                                       std::vector<std::string> *instances) {
    if (!runIndexWindow(rootOid, profile, " Select Table Instance(s) to Query ", true)) return false;
    *instances = tableIndex_->sIndexList();
    return true;
  };
  SetTableIndexRunner([this, runIndexWindow](const std::string &rootOid, const TAgentProfile &agent,
                                             QWidget *, std::string *index) {
    if (!runIndexWindow(rootOid, agent, " Select Table Index ", false)) return false;
    *index = tableIndex_->sIndex();
    return true;
  });
  SetTableInstancesRunner([this, runIndexWindow](const std::string &rootOid, const TAgentProfile &agent,
                                                 const std::string &caption, QWidget *,
                                                 std::vector<std::string> *instances) {
    if (!runIndexWindow(rootOid, agent, caption.c_str(), true)) return false;
    *instances = tableIndex_->sIndexList();
    return true;
  });
  seams_.rebuildTree = [this] {
    mibParts_->ApplyPreferences();
    mibParts_->Arbor().InitializeArborView();
  };
  seams_.openTreeAtOid = [this](const std::string &oid, bool expand) {
    const kx::qt::TreeItem item = mibParts_->Arbor().FindArborViewItemOid(oid);
    if (item == kx::qt::kTreeNone) return false;
    mibParts_->GoToItem(item);
    if (expand) ArborView->Expand(item);
    return true;
  };
}

void TZormVT32::RemoveNodeTools() {
  mainFind_.reset();
  SetTableIndexRunner(nullptr);
  SetTableInstancesRunner(nullptr);
  delete tableIndex_;
  tableIndex_ = nullptr;
  DestroyMibNodeWindows();
}

// ---- find in the tree and the results pane ------------------------------------

namespace {

using kx::qt::kTreeNone;
using kx::qt::kTreeRoot;
using kx::qt::TreeItem;

TreeItem LastDescendant(const kx::qt::TreeModel &model, TreeItem item) {
  for (;;) {
    TreeItem child = model.FirstChild(item);
    if (child == kTreeNone) return item;
    for (TreeItem next = model.NextSibling(child); next != kTreeNone; next = model.NextSibling(next))
      child = next;
    item = child;
  }
}

// The item after (down) or before (up) in tree order, expanded or not.
TreeItem NextInTreeOrder(const kx::qt::TreeModel &model, TreeItem item, bool down) {
  if (down) {
    if (TreeItem child = model.FirstChild(item); child != kTreeNone) return child;
    for (; item != kTreeNone; item = model.Parent(item))
      if (TreeItem next = model.NextSibling(item); next != kTreeNone) return next;
    return kTreeNone;
  }
  if (TreeItem previous = model.PrevSibling(item); previous != kTreeNone)
    return LastDescendant(model, previous);
  return model.Parent(item);
}

}  // namespace

kx::qt::TreeItem FindInArbor(const TMibArbor &arbor, kx::qt::TreeItem start, const std::string &findText,
                             const TTreeFindOptions &options) {
  const kx::qt::TreeModel &model = arbor.Model();
  const bool oidMode = IsOidFindText(findText);
  std::string text = findText;
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  TreeItem item = start != kTreeNone ? NextInTreeOrder(model, start, options.down)
                  : options.down     ? model.FirstChild(kTreeRoot)
                                     : LastDescendant(model, kTreeRoot);
  if (item == kTreeRoot) return kTreeNone;
  for (; item != kTreeNone; item = NextInTreeOrder(model, item, options.down)) {
    const std::string itemText = oidMode ? arbor.OidText(item) : arbor.Label(item);
    if (TreeFindMatches(itemText, text, oidMode, options.matchCase, options.wholeWord)) return item;
  }
  return kTreeNone;
}

TMainWindowFind &TZormVT32::MainFind() {
  if (mainFind_) return *mainFind_;
  TMainWindowFind::Parts parts;
  parts.mainWindow = this;
  parts.treeWidget = ArborView;
  parts.results = RichEdit1;
  const std::vector<QAction *> abort = commands_->Actions(cmActionAbort);
  const std::vector<QAction *> find = commands_->Actions(cmEditFind);
  parts.abort = abort.empty() ? nullptr : abort.front();
  parts.editFind = find.empty() ? nullptr : find.front();
  parts.queryPageShown = [this] { return PageControlVantage->currentIndex() == 0; };
  parts.resultsFocused = [this] { return RichEdit1->hasFocus(); };
  parts.findInResults = [this](const QString &text, bool matchCase, bool wholeWord) {
    return RichEdit1->FindNext(text, matchCase, wholeWord);
  };
  // A search goes on from the selected item, else from the last one found.
  parts.findInTree = [this, last = kx::qt::TreeItem(kTreeNone)](const std::string &text,
                                                                const TTreeFindOptions &options) mutable {
    TMibArbor &arbor = mibParts_->Arbor();
    TreeItem start = ArborView->CurrentItem();
    if (start == kTreeNone && arbor.Model().IsValid(last)) start = last;
    const TreeItem found = FindInArbor(arbor, start, text, options);
    if (found == kTreeNone) return false;
    last = found;
    mibParts_->GoToItem(found);
    ArborView->setFocus();
    return true;
  };
  mainFind_ = std::make_unique<TMainWindowFind>(std::move(parts));
  return *mainFind_;
}

void TZormVT32::NodePropertiesExecute(const std::string &oidOrName) {
  if (!oidOrName.empty()) ShowMibNodeProperties(oidOrName);
}

// Shows the tree item ITEM in the node properties window: a trap module
// item by the module, an enterprise, a trap, a type assignment or a textual
// convention item by its qualified name (these have no OID of their own),
// any other item by its database node; without an item, no node ("No
// information.").
void TZormVT32::SetMibNodeInfo(TFormNodeInfo &info, kx::qt::TreeItem item) {
  TMibArbor &arbor = mibParts_->Arbor();
  kx::qt::TreeModel &model = mibParts_->Model();
  if (item == kx::qt::kTreeNone || !model.IsValid(item)) {
    info.SetCaption(std::string());
    info.SetNodeInfoHandle(nullptr);
    return;
  }
  const std::string label = arbor.Label(item);
  switch (arbor.Image(item)) {
    case aiTrapModule:
      info.SetCaption(label);
      info.SetNodeInfoModule(label);
      return;
    case aiEnterprise:
      info.SetCaption(label);
      info.SetNodeInfo(label);
      return;
    case aiTrap: {
      std::string name;
      const kx::qt::TreeItem parent = model.Parent(item);
      if (parent != kx::qt::kTreeNone && arbor.Image(parent) == aiTrapModule)
        name = arbor.Label(parent) + ".";
      info.SetCaption(label);
      info.SetNodeInfo(name + "SmiTrapType." + label.substr(0, label.find(" (")));
      return;
    }
    case aiTypeAssignment:
      info.SetCaption(label);
      info.SetNodeInfo("SmiTypeAssignment." + label);
      return;
    case aiTextualConvention:
      info.SetCaption(label);
      info.SetNodeInfo("SmiTextualConvention." + label);
      return;
    default:
      break;
  }
  const std::string oid = arbor.OidText(item);
  hVltNode node = oid.empty() ? nullptr : FindNearestMibNodeForText(oid);
  info.SetCaption(node ? MibNodeName(node) : label);
  info.SetNodeInfoHandle(node);
}

void TZormVT32::NodePropertiesOfSelectedItem() {
  MibNodeRClick_ = SelectedNodeOid();
  TFormNodeInfo *info = FormNodeInfo();
  if (!info) return;
  info->show();
  SetMibNodeInfo(*info, ArborView->CurrentItem());
  info->raise();
}

// With "Smart update" on, the visible node properties window follows the
// query page's tree: the item selected there is shown, brought to the front
// only when its "Bring to front" box says so.
void TZormVT32::FollowTreeSelectionInNodeProperties() {
  TFormNodeInfo *info = FormNodeInfo();
  if (!info || !info->isVisible() || !info->SmartUpdate() || PageControlVantage->currentIndex() != 0) return;
  SetMibNodeInfo(*info, ArborView->CurrentItem());
  if (info->BringToFront()) {
    info->raise();
    info->PostBringToFront();
  }
}
