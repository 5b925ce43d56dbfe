// What the module bar asks of the main frame: the group, dependency,
// compare and source windows its commands open, the module-list commands
// over named modules, the status panes and questions.
#include <QApplication>
#include <algorithm>

#include "atlasdocs/MibGroupDoc.h"
#include "atlaslists/ModuleList.h"
#include "atlasmodules/ModuleBar.h"
#include "atlasmodules/ModuleCommands.h"
#include "atlasmodules/ModuleGroupView.h"
#include "atlasmodules/ModuleList.h"
#include "atlasshell/AtlasApp.h"
#include "atlasshell/DependWindowsHost.h"
#include "atlasshell/ListCommandHost.h"
#include "atlasshell/MainFrame.h"
#include "kxqt/MessageBox.h"
#include "kxqt/TaskDialog.h"
#include "kxqt/QtText.h"

namespace atlas {

namespace {

using kx::qt::Q;

}  // namespace

// ---------------------------------------------------------------------------
// The main frame's side

CModuleList *CMainFrame::GetModuleList() const {
  // Null while there is no module bar, so callers must test the result.
  return moduleBar_ ? &moduleBar_->ModuleList() : nullptr;
}

// Both callbacks capture this frame and use moduleBar_ without a test, so the bar must exist
// whenever a group window calls them. UnhookModuleWindows must run before the frame or the bar
// goes away.
void CMainFrame::HookModuleWindows() {
  dependHost_ = std::make_unique<CDependWindowsHost>(app_, *this);
  // The registration is a raw pointer while dependHost_ keeps the ownership, so it has to be
  // withdrawn before the host is destroyed.
  SetDependGroupHost(dependHost_.get());
  GroupWindowHost &host = GroupHost();
  host.groupOfDragItem = [this](uint64_t item) { return moduleBar_->GroupView().GroupOfDragItem(item).toStdString(); };
  // A group stored from a group window shows in the bar at once.
  host.groupsChanged = [this] { moduleBar_->GroupView().Refresh(); };
}

void CMainFrame::UnhookModuleWindows() {
  // Withdraws the host only if it is still the one registered here; one that something else has
  // set since stays in place.
  if (DependGroupHost() == dependHost_.get()) SetDependGroupHost(nullptr);
  GroupWindowHost &host = GroupHost();
  host.groupOfDragItem = nullptr;
  host.groupsChanged = nullptr;
}

// The position of a title here is the index that AddModulesToGroupWindow and AddGroupToWindow
// take, as all three walk GroupDocuments.
QStringList CMainFrame::GroupWindowTitles() const {
  QStringList titles;
  for (CMibGroupDoc *doc : CDependWindowsHost::GroupDocuments(app_)) titles << doc->GetTitle();
  return titles;
}

bool CMainFrame::OpenModulesInNewGroup(const std::vector<std::string> &modules) {
  QStringList names;
  for (const std::string &module : modules) names << Q(module);
  return app_.OpenNewGroup(names, false);
}

bool CMainFrame::AddModulesToGroupWindow(int index, const std::vector<std::string> &modules) {
  // The list is fetched anew, so the index is checked against the windows open now. With two group
  // windows 0 and 1 pass, while -1 and 2 return false.
  const std::vector<CMibGroupDoc *> groups = CDependWindowsHost::GroupDocuments(app_);
  if (index < 0 || index >= static_cast<int>(groups.size())) return false;
  CMibGroupDoc &doc = *groups[static_cast<size_t>(index)];
  // A module that does not load (removed by another program while the list
  // still showed it) is named rather than left out without a word.
  QStringList failed;
  for (const std::string &module : modules)
    if (!doc.AddModule(module, false, false)) failed << Q(module);
  (void)doc.RefreshModules();
  // The window comes to the front before the errors are shown, so the message boxes appear over
  // the group they concern.
  ActivateDocument(doc);
  for (const QString &module : failed)
    ShowError(QStringLiteral("Error loading MIB module \"%1\".").arg(module));
  // True means that the window was found; modules that failed to load have been reported above and
  // do not change the result.
  return true;
}

bool CMainFrame::OpenGroupInNewWindow(const QString &group) {
  CMibGroupDoc *doc = OpenNewGroupDocument(app_);
  if (!doc) return false;
  // With an empty name, or a group that cannot be added, the new window stays open and empty and
  // the call still returns true.
  if (!group.isEmpty() && doc->AddGroup(group.toStdString())) (void)doc->RefreshModules();
  return true;
}

bool CMainFrame::AddGroupToWindow(int index, const QString &group) {
  const std::vector<CMibGroupDoc *> groups = CDependWindowsHost::GroupDocuments(app_);
  if (index < 0 || index >= static_cast<int>(groups.size())) return false;
  CMibGroupDoc &doc = *groups[static_cast<size_t>(index)];
  // A group that cannot be added ends the call before the refresh, and the window is not brought
  // forward.
  if (!doc.AddGroup(group.toStdString())) return false;
  (void)doc.RefreshModules();
  ActivateDocument(doc);
  return true;
}

bool CMainFrame::OpenDependencies(const std::string &module) {
  return app_.OpenDependencies(Q(module), false);
}

bool CMainFrame::OpenCompare(const std::string &left, const std::string &right) {
  return app_.OpenCompare(Q(left), false, Q(right), false);
}

void CMainFrame::RunListCommand(int command, const std::vector<std::string> &modules) {
  std::vector<DependListedModule> listed;
  // The one name fills both fields of the entry, since the caller has nothing else to tell the
  // rows apart.
  for (const std::string &module : modules) listed.push_back({module, module});
  // The snapshot is a local that Run gets by pointer, so it is valid only until this call returns.
  const ModuleListSnapshot rows = SelectedModuleRows(listed);
  (void)listCommands_->Run(command, &rows);
}

void CMainFrame::RunExport(int command, const std::vector<std::string> &modules) {
  RunListCommand(command, modules);
}

// No names means every module: the "all" command runs without a snapshot. Otherwise the named
// modules go through RunListCommand. RunReportWizard follows the same rule.
void CMainFrame::RunQuery(const std::vector<std::string> &modules) {
  if (modules.empty())
    (void)listCommands_->Run(ID_QUERY_ALL, nullptr);
  else
    RunListCommand(ID_QUERY_SELECTED, modules);
}

void CMainFrame::RunReportWizard(const std::vector<std::string> &modules) {
  if (modules.empty())
    (void)listCommands_->Run(ID_REPORT_ALL, nullptr);
  else
    RunListCommand(ID_REPORT_SELECTED, modules);
}

void CMainFrame::SetModulePanes(const QStringList &panes) {
  std::vector<std::string> texts;
  // Entry 0 is the message text and the rest are indicators, so {"Ready", "12", "3"} sets the
  // indicators "12" and "3". A list of one entry, or none, passes an empty set.
  for (qsizetype i = 1; i < panes.size(); ++i) texts.push_back(panes[i].toStdString());
  (void)SetStatusIndicators(texts);
  // An empty first entry leaves the present message standing.
  if (!panes.isEmpty() && !panes.front().isEmpty()) SetMessageText(panes.front());
}

bool CMainFrame::AskYesNo(const QString &text, const QString &caption) {
  // When the askYesNo callback is set it answers in place of the message box, so no window opens.
  // ShowError has the same arrangement with showError.
  if (askYesNo) return askYesNo(text, caption);
  return kx::qt::MessageBox(this, text, caption, kx::qt::MB_YESNO | kx::qt::MB_ICONQUESTION) == kx::qt::IDYES;
}

void CMainFrame::ShowError(const QString &text) {
  if (showError) {
    showError(text);
    return;
  }
  (void)kx::qt::MessageBox(this, text, QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

}  // namespace atlas
