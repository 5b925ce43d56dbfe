// The main window's node tools and MIB tree as the seams its commands use:
// the node properties window and the Set dialog (created once for the run),
// the instance prompt, the table and Prompt For OID windows, and the tree's rebuild, list refresh and opening
// at an OID.
#include <QApplication>

#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/Vantage.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/PromptInstanceDlg.h"
#include "multigui/PromptForOid.h"
#include "preferences/PreferencesDlg.h"
#include "tablegui/FormTableQuery.h"
#include "vantagecontrols/KxTreeView.h"

void TZormVT32::InstallNodeTools() {
  CreateMibNodeWindows(this);
  SetMibNodeMainToFront([this] {
    show();
    raise();
    activateWindow();
  });
  seams_.openSet = [](const std::string &nodeOid, const TAgentProfile &profile) {
    ShowMibSetDialog(profile, nodeOid, "");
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
    auto *window = new TFormTableQuery(this, std::move(services));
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
  DestroyMibNodeWindows();
}

void TZormVT32::NodePropertiesExecute(const std::string &oidOrName) {
  if (!oidOrName.empty()) ShowMibNodeProperties(oidOrName);
}
