// The module lists' commands in the program: the group windows' list menus
// run the main frame's starters.
#include "atlasshell/ListCommandHost.h"

#include <QFileInfo>
#include <QTreeWidget>

#include "atlasdocs/MibGroupDoc.h"
#include "atlasdocs/MibGroupViews.h"
#include "atlasmodules/ModuleList.h"
#include "atlasmodules/RegisteredModules.h"
#include "atlasshell/AtlasApp.h"
#include "atlasshell/MainFrame.h"

namespace atlas {

namespace {

// The host whose hooks the group windows hold; a host going away unhooks
// only its own.
CListCommandHost *hooked = nullptr;

}  // namespace

// Rows are read from the list widget at each call and nothing is cached, so an index holds only
// while the list is unchanged.
int CGroupModuleListRows::GetItemCount() const {
  return list_.List()->topLevelItemCount();
}

std::string CGroupModuleListRows::GetItemText(int item) const {
  // Qt gives null for an index outside the list, which ends as an empty text here and as not
  // selected in IsItemSelected.
  const QTreeWidgetItem *row = list_.List()->topLevelItem(item);
  return row ? row->text(0).toStdString() : std::string();
}

std::string CGroupModuleListRows::GetItemLoadName(int item) const {
  return list_.LoadNameAt(item);
}

bool CGroupModuleListRows::IsFileModule(int item) const {
  // The prefix counts wherever it stands in the load name, unlike in SelectedModuleRows, which
  // wants it at the start.
  return list_.LoadNameAt(item).find(kSmiFilePrefix) != std::string::npos;
}

bool CGroupModuleListRows::IsItemSelected(int item) const {
  const QTreeWidgetItem *row = list_.List()->topLevelItem(item);
  return row && row->isSelected();
}

// The environment is filled before commands_ is made from it. The hooks set afterwards capture
// this host and the frame by reference, so both must outlive any command run through them.
CListCommandHost::CListCommandHost(CAtlasApp &app, CMainFrame &frame) : app_(app) {
  env_.mainWindow = &frame;
  env_.profile = &app.GetProfile();
  env_.shell = &frame;
  env_.applicationExportFolder = app.ExportsFolder().toStdString();
  commands_ = std::make_unique<CModuleListCommands>(env_);
  customReportContext_.profile = &app.GetProfile();
  commands_->customReport = [this, &frame] { return RunCustomReportCommand(&frame, customReportContext_); };
  reportContext_.profile = &app.GetProfile();
  reportContext_.registeredModules = [&frame] {
    std::vector<ReportWizardModuleRow> rows;
    // The frame makes this host before its module bar, so the bar is looked up when the wizard
    // asks for the rows and not in this constructor. Until then the answer is an empty list.
    if (!frame.ModuleBar()) return rows;
    const CRegisteredModules &registered = frame.ModuleBar()->ModuleList().Rows();
    for (int row = 0; row < registered.rowCount(); ++row)
      if (const CMibModule *module = registered.Record(row)) rows.push_back({module->name, module->databasePath});
    return rows;
  };
  commands_->reportWizard = [this, &frame](const CModuleListCommands::ReportWizardRequest &request) {
    RunReportWizardCommand(&frame, reportContext_, request.allModules, request.modules);
  };
  commands_->htmlReport = [this, &frame](const std::vector<std::string> &modules) {
    RunHtmlReportCommand(&frame, reportContext_, modules,
                         [this](CDocWizardTemplate &report) { commands_->StartReportGenerator(&report); });
  };

  // These hooks are shared by all group windows, so the host made last takes them over from an
  // earlier one.
  GroupWindowHost &host = GroupHost();
  host.listCommand = [this](int id, CMibGroupModuleList &list) {
    // The wrapper lives only for the length of the run.
    const CGroupModuleListRows rows(list);
    (void)Run(id, &rows);
  };
  host.listCommandAvailable = [this](int id) { return commands_->IsCommandAvailable(id); };
  hooked = this;
}

CListCommandHost::~CListCommandHost() {
  // If host A is made and then host B, the hooks are B's, and A going away must leave them alone.
  // When B goes they are emptied, not handed back to A, since they capture the host that is being
  // destroyed.
  if (hooked != this) return;
  hooked = nullptr;
  GroupWindowHost &host = GroupHost();
  host.listCommand = nullptr;
  host.listCommandAvailable = nullptr;
}

bool CListCommandHost::Run(int id, const IModuleList *list) {
  // The application makes the shared folder after its frame.
  env_.applicationExportFolder = app_.ExportsFolder().toStdString();
  return commands_->OnListCommand(id, list);
}

}  // namespace atlas
