// The commands of the MIB page's pop-up menus (load, unload, groups, module
// properties, saving the loaded modules to the agent profile), the in-place
// rename of a group, and the states of the MIB tree's pop-up menu for the
// node it was opened on.
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include "common/MibNodeHelpers.h"
#include "kxqt/Commands.h"
#include "kxqt/MessageBox.h"
#include "main/MainMibParts.h"
#include "main/SimpleTextInputDlg.h"
#include "main/Vantage.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/NodeInfo.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "vault/vault.h"

namespace {

int ActionCommand(const QAction *action) {
  bool ok = false;
  const int id = action->property("kxCommandId").toInt(&ok);
  return ok ? id : 0;
}

kx::qt::TaskDialogSpec ErrorTask(const QString &instruction, const QString &content) {
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Error");
  spec.icon = kx::qt::TaskIcon::Error;
  spec.mainInstruction = instruction;
  spec.content = content;
  spec.commonButtons = kx::qt::TaskButtonOk;
  return spec;
}

}  // namespace

// ---- pop-ups of the lists ------------------------------------------------------

void TZormVT32::MibListPopup(TMibModuleListView *list, const QPoint &pos) {
  mibPage_.popupList = list;
  const QModelIndex under = list->indexAt(pos);
  mibPage_.popupRow = under.isValid() ? under.row() : -1;
  if (under.isValid() && !list->IsRowSelected(under.row())) list->SelectRow(under.row());
  QMenu *menu = list == ListViewLoadedMibModules ? PopupMenuUnloadMIB : PopupMenuLoadMIB;
  if (!menu) return;
  if (menu == PopupMenuUnloadMIB)
    PopupMenuUnloadMIBPopup();
  else
    PopupMenuLoadMIBPopup();
  menu->popup(list->viewport()->mapToGlobal(pos));
}

void TZormVT32::PopupMenuUnloadMIBPopup() {
  commands_->Update({cmSpeedButtonUnloadModule, cmAddToGroup1, cmSaveMibsToSession, cmProperties2Menu});
  const bool images = preferences_.bMenuImages();
  for (QAction *a : PopupMenuUnloadMIB->actions()) a->setIconVisibleInMenu(images);
}

void TZormVT32::PopupMenuLoadMIBPopup() {
  commands_->Update({cmSpeedButtonLoadModule, cmToolsCompiler, cmRenameMIBGroup1, cmDeleteMIBGroup1,
                     cmRegisteredMIBModuleProperties1});
  const bool groups = PageControlMibs->currentWidget() == ListViewRegisteredMibGroups;
  const bool images = preferences_.bMenuImages();
  const QList<QAction *> actions = PopupMenuLoadMIB->actions();
  for (int i = 0; i < actions.size(); ++i) {
    actions[i]->setIconVisibleInMenu(images);
    // The separator in front of the group items goes with them.
    if (actions[i]->isSeparator() && i + 1 < actions.size() &&
        ActionCommand(actions[i + 1]) == cmRenameMIBGroup1)
      actions[i]->setVisible(groups);
  }
}

bool TZormVT32::UpdateMibPageCommand(int id, kx::qt::CommandUi &ui) const {
  const bool onRow = mibPage_.popupRow >= 0;
  const bool loadedList = mibPage_.popupList == ListViewLoadedMibModules;
  const bool groupsTab = PageControlMibs && PageControlMibs->currentWidget() == ListViewRegisteredMibGroups;
  switch (id) {
    case cmSpeedButtonUnloadModule:
      ui.Enable(onRow && loadedList);
      return true;
    case cmSpeedButtonLoadModule:
      ui.Enable(onRow && !loadedList);
      return true;
    case cmAddToGroup1:
      ui.Enable();
      return true;
    case cmSaveMibsToSession: {
      const TAgentProfile &profile = *MainFormAgentProfile_;
      const bool file = !profile.sFFileName.empty();
      ui.Enable(file);
      ui.SetVisible(file);
      if (file)
        ui.SetText(QStringLiteral("S&ave selected MIBs to [") +
                   QString::fromStdString(
                       profile.GetAgentProfileRelativePathAndNameFromFileName(profile.sFFileName)) +
                   QStringLiteral("] Agent Profile"));
      return true;
    }
    case cmProperties2Menu:
      ui.Enable(onRow && loadedList);
      return true;
    case cmRegisteredMIBModuleProperties1:
      ui.Enable(onRow && !loadedList && !groupsTab);
      return true;
    case cmRenameMIBGroup1:
    case cmDeleteMIBGroup1:
      ui.Enable(onRow && !loadedList && groupsTab);
      ui.SetVisible(groupsTab);
      return true;
    default:
      return false;
  }
}

std::function<void()> TZormVT32::MibPageCommandHandler(int id) {
  switch (id) {
    case cmSpeedButtonUnloadModule:
      return [this] { UnloadSelectedModules(); };
    case cmSpeedButtonLoadModule:
      return [this] { LoadSelectedModules(); };
    case cmAddToGroup1:
      return [this] { AddToGroup1Click(); };
    case cmSaveMibsToSession:
      return [this] { SaveMibsToSessionClick(); };
    case cmProperties2Menu:
      return [this] {
        const int row = ListViewLoadedMibModules->SelectedCurrentRow();
        if (row >= 0) ShowModuleProperties(ListViewLoadedMibModules->RowText(row).toStdString(), false);
      };
    case cmRegisteredMIBModuleProperties1:
      return [this] {
        if (PageControlMibs->currentWidget() != ListViewRegisteredMibModules ||
            mibParts_->Lists().RegisteredPlaceholderShown())
          return;
        const int row = ListViewRegisteredMibModules->currentIndex().row();
        if (row >= 0) ShowModuleProperties(ListViewRegisteredMibModules->RowText(row).toStdString(), true);
      };
    case cmRenameMIBGroup1:
      return [this] {
        const int row = ListViewRegisteredMibGroups->SelectedCurrentRow();
        if (row < 0) {
          (void)dialogRunner_(kx::qt::MessageBoxSpec(QStringLiteral("MIB Group is not selected."),
                                                     QStringLiteral("Error"),
                                                     kx::qt::MB_OK | kx::qt::MB_ICONERROR));
          return;
        }
        ListViewRegisteredMibGroups->edit(ListViewRegisteredMibGroups->Model().index(row, 0));
      };
    case cmDeleteMIBGroup1:
      return [this] {
        const int row = ListViewRegisteredMibGroups->SelectedCurrentRow();
        if (row < 0) {
          (void)dialogRunner_(ErrorTask(QStringLiteral("MIB Group is not selected."), QString()));
          return;
        }
        // The group's name as the file holds it: the row's text is its
        // display form, which bytes that are no UTF-8 do not survive.
        const int index = mibPage_.search->GroupIndex(row);
        const std::string name = index >= 0 && static_cast<size_t>(index) < mibParts_->Groups().size()
                                     ? mibParts_->Groups()[static_cast<size_t>(index)].name
                                     : ListViewRegisteredMibGroups->RowText(row).toStdString();
        (void)DeleteMibGroup(mibParts_->GroupsFile(), name, GroupCommandUi());
        mibParts_->RefreshLists();
      };
    default:
      return {};
  }
}

// ---- groups -------------------------------------------------------------------

TGroupCommandUi TZormVT32::GroupCommandUi() {
  TGroupCommandUi ui;
  ui.ask = [this](const kx::qt::TaskDialogSpec &spec) { return dialogRunner_(spec); };
  ui.askName = [this](const std::string &caption, std::string *name,
                      const std::vector<std::string> &choices) {
    TSimpleTextInputDlg dialog(this);
    dialog.sCaption = caption;
    dialog.sEditText = *name;
    dialog.sComboEditText = choices;
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    *name = dialog.sEditText;
    return true;
  };
  return ui;
}

void TZormVT32::AddToGroup1Click() {
  std::vector<std::string> modules;
  for (int row = 0; row < ListViewLoadedMibModules->RowCount(); ++row)
    modules.push_back(ListViewLoadedMibModules->RowText(row).toStdString());
  if (modules.empty()) {
    (void)dialogRunner_(ErrorTask(
        QStringLiteral("No MIB modules loaded."),
        QStringLiteral(
            " To create a MIB Group from loaded MIB modules at least one MIB module should be loaded.")));
    return;
  }
  (void)SaveMibGroup(mibParts_->GroupsFile(), modules, GroupCommandUi());
  mibParts_->RefreshLists();
}

void TZormVT32::ListViewRegisteredMibGroupsEdited(int row, const std::string &newName) {
  const int index = mibPage_.search->GroupIndex(row);
  if (index < 0 || static_cast<size_t>(index) >= mibParts_->Groups().size()) return;
  const std::string oldName = mibParts_->Groups()[static_cast<size_t>(index)].name;
  if (newName == oldName) return;
  (void)RenameMibGroup(mibParts_->GroupsFile(), oldName, newName, GroupCommandUi());
  // The rows are rebuilt once the edit has ended (the refused name goes back).
  QTimer::singleShot(0, this, [this] { mibParts_->RefreshLists(); });
}

// ---- module properties and the agent profile --------------------------------------

void TZormVT32::ShowModuleProperties(const std::string &module, bool registered, bool bringToFront) {
  TFormNodeInfo *info = FormNodeInfo();
  if (!info) return;
  // A registered module is loaded for the moment it is shown.
  const bool loadedHere = registered && VltLoadModule(module.c_str()) != 0;
  info->SetFullCaption("Module database properties for " + module);
  const bool quiet = info->isVisible() && !info->BringToFront();
  if (!quiet) info->show();
  info->SetNodeInfoModule(module, loadedHere);
  if (!quiet && bringToFront) {
    info->raise();
    info->PostBringToFront();
  }
  if (loadedHere) (void)UnloadMibModule(module);
}

void TZormVT32::SaveMibsToSessionClick() {
  const std::string file = MainFormAgentProfile_->sFFileName;
  if (file.empty() || !TAgentProfile::AgentProfileExists(file)) return;
  TAgentProfile profile;
  if (!profile.LoadAgentProfileXml3(file)) return;
  for (int row : ListViewLoadedMibModules->SelectedRows()) {
    const std::string module = ListViewLoadedMibModules->RowText(row).toStdString();
    if (profile.FMibModules->IndexOf(module) < 0)
      (void)profile.FMibModules->Add(module, TAgentProfile::LoadFlag(true));
  }
  (void)profile.SaveAgentProfileXml3(file);
}

// ---- the tree's pop-up ------------------------------------------------------------

TArborOperations TZormVT32::NodeOperations() const {
  hVltNode node = MibNodeRClick_.empty() ? nullptr : FindMibNodeForOidText(MibNodeRClick_);
  return CheckProtocolVersionOperation(node, node != nullptr, VantageState_,
                                       static_cast<int>(MainFormAgentProfile_->dwFSnmpProtocolVersion));
}

bool TZormVT32::NodeCanBeGraphed() const {
  hVltNode node = MibNodeRClick_.empty() ? nullptr : FindMibNodeForOidText(MibNodeRClick_);
  const TArborNodeKinds kinds = CheckIfTableOrTableEntry(node);
  return (kinds.leaf || kinds.inTable) && !kinds.table && !kinds.entry;
}

void TZormVT32::PopupMenuMibNodePopup() {
  if (!PopupMenuMibNode) return;
  hVltNode node = MibNodeRClick_.empty() ? nullptr : FindMibNodeForOidText(MibNodeRClick_);
  const TArborNodeKinds kinds = CheckIfTableOrTableEntry(node);
  const bool tabular = kinds.table || kinds.entry || kinds.inTable;
  const TArborOperations ops = NodeOperations();
  const bool graph = NodeCanBeGraphed();
  for (QAction *a : PopupMenuMibNode->actions()) {
    switch (ActionCommand(a)) {
      case cmSnmpGet1:
      case cmSnmpGetNext1:
      case cmSnmpGetBulk1:
      case cmToolsInfo1:
      case cmToolsGraphPopupMenu1:
        a->setVisible(!tabular);
        break;
      case cmSnmpGet2:
      case cmSnmpGetNext2:
      case cmSnmpGetBulk2:
      case cmToolsInfo2:
      case cmToolsGraphPopupMenu2:
        a->setVisible(tabular);
        break;
      case cmActionMultiQuery1:
        a->setVisible(!(kinds.entry || kinds.inTable));
        break;
      case cmActionMultiQuery2:
        a->setVisible(kinds.entry || kinds.inTable);
        break;
      default:
        break;
    }
    // The states the node allows; commands the window cannot run stay off.
    switch (ActionCommand(a)) {
      case cmSnmpGet1:
      case cmSnmpGet2:
        a->setEnabled(a->isEnabled() && ops.get);
        break;
      case cmSnmpGetNext1:
      case cmSnmpGetNext2:
        a->setEnabled(a->isEnabled() && ops.getNext);
        break;
      case cmSnmpGetBulk1:
      case cmSnmpGetBulk2:
        a->setEnabled(a->isEnabled() && ops.getBulk);
        break;
      case cmSnmpSet:
        a->setText(QString::fromStdString(CheckIfLeaf(node)));
        a->setEnabled(a->isEnabled() && ops.set);
        break;
      case cmActionTable:
      case cmActionAddTableRow:
        a->setEnabled(a->isEnabled() && kinds.inTable);
        break;
      case cmToolsGraphPopupMenu1:
      case cmToolsGraphPopupMenu2:
        a->setEnabled(a->isEnabled() && graph);
        break;
      default:
        break;
    }
  }
}
