// The MIB group document: loading modules into the group and taking them out.
#include "atlasdocs/MibGroupDoc.h"

#include <QString>

#include "atlascommon/ShellServices.h"
#include "atlasdocs/GroupPane.h"
#include "atlasdocs/MibGroupViews.h"
#include "datafolders/module_groups.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/View.h"
#include "kxqt/MessageBox.h"
#include "kxui/ModuleGroupViewBase.h"
#include "mibhelpers/VaultHlp.h"

namespace atlas {

namespace {

constexpr char kSmiFile[] = "SmiFile:";
constexpr char kGroupModuleFailedText[] =
    "The module %1 of the group %2 could not be loaded: it is not registered or its file is gone. "
    "The group's modules after it were not added.";

void Status(const std::string &text) {
  if (ShellServices *shell = Shell()) shell->SetStatusText(text);
}

}  // namespace

IGroupPropertyPane::~IGroupPropertyPane() = default;

CMibGroupDoc::CMibGroupDoc() {
  // A group cannot be saved.
  OnUpdateCommand(kx::docview::ID_FILE_SAVE, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
}

CMibGroupDoc::~CMibGroupDoc() {
  liveMarker_ = 0;
}

CMibGroupChildFrame *CMibGroupDoc::GetChildFrame() const {
  if (Views().empty()) return nullptr;
  return GetGroupFrame(Views().front());
}

CMibGroupModuleList *CMibGroupDoc::GetModuleList() const {
  CMibGroupChildFrame *frame = GetChildFrame();
  return frame ? frame->GetModuleList() : nullptr;
}

CMibGroupTreeView *CMibGroupDoc::GetTreeView() const {
  CMibGroupChildFrame *frame = GetChildFrame();
  return frame ? frame->GetTreeView() : nullptr;
}

int CMibGroupDoc::FindModuleItem(const std::string &text) const {
  CMibGroupModuleList *list = GetModuleList();
  return list ? list->FindItem(text) : -1;
}

int CMibGroupDoc::AddModule(const std::string &text, bool isFile, bool last) {
  CMibGroupTreeView *tree = GetTreeView();
  CMibGroupModuleList *list = GetModuleList();
  if (text.empty() || !tree || !list) return 0;
  if (list->FindItem(text) >= 0) return 1;
  CVaultHlp &loader = CVaultHlp::Instance();
  CVaultModule *record = loader.LoadModule(text, isFile);
  if (!record) return 0;
  // The record may go when the use is given back below: copies.
  const std::string moduleName = record->moduleName;
  const std::string loadName = record->loadName;
  const std::string filePath = record->filePath;
  Status("Loading " + loadName + "...");
  const int update = last ? 1 : 0;
  const int load = 0;
  BOOL added = FALSE;
  if (loadName.find(kSmiFile) != std::string::npos) {
    const char *noName = nullptr;
    added = tree->AddModule(&noName, filePath.c_str(), update, load);
  } else {
    added = tree->AddModule(loadName.c_str(), update, load);
  }
  if (added && list->FindItem(moduleName) < 0) {
    (void)list->InsertModule(moduleName, loadName, last);
  } else {
    // The tree already shows the module (a database file added again) or
    // the list already holds its name: this window keeps no second use.
    (void)loader.UnloadModule(loadName);
    if (added) (void)tree->RemoveModule(isFile ? filePath.c_str() : loadName.c_str(), 0, update, isFile ? 1 : 0);
  }
  // The last module of a batch ends the loading that the status bar names.
  if (last) Status("Ready");
  return 1;
}

int CMibGroupDoc::AddGroup(const std::string &name) {
  kx::CListOfModuleGroups groups;
  if (!groups.Load()) return 0;
  const kx::CModuleGroup *group = nullptr;
  for (const auto &candidate : groups.Groups())
    if (candidate->Name() == name) {
      group = candidate.get();
      break;
    }
  // A name that is not UTF-8 in the file (an 8-bit file from elsewhere)
  // reaches here as the group view shows it.
  if (!group) group = kx::ui::FindGroupShownAs(groups, QString::fromStdString(name), Qt::CaseSensitive);
  if (!group) return 0;
  const std::vector<std::string> &modules = group->Modules();
  for (size_t i = 0; i < modules.size(); ++i) {
    if (modules[i].empty()) continue;
    if (AddModule(modules[i], false, i + 1 == modules.size())) continue;
    // The window would otherwise stay without the module, and without the
    // ones after it, with no word of why.
    Status("Ready");
    (void)kx::qt::MessageBox(
        GetModuleList(),
        QString::fromLatin1(kGroupModuleFailedText)
            .arg(QString::fromStdString(modules[i]), QString::fromStdString(group->Name())),
        QStringLiteral("Warning"), kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
    break;
  }
  return 1;
}

int CMibGroupDoc::RefreshModules() {
  CMibGroupModuleList *list = GetModuleList();
  CMibGroupChildFrame *frame = GetChildFrame();
  IGroupPropertyPane *pane = frame ? frame->GetPropertyPane() : nullptr;
  CMibGroupTreeView *tree = GetTreeView();
  if (!list || !pane || !tree) return 0;
  Status("Updating MIB Modules array");
  pane->SetModules(list->LoadNames());
  Status("Updating MIB Tree");
  (void)tree->UpdateTv();
  Status("Ready");
  return 1;
}

int CMibGroupDoc::RemoveModule(const std::string &text, bool update, bool isFile) {
  CMibGroupTreeView *tree = GetTreeView();
  if (text.empty() || !tree) return 0;
  (void)CVaultHlp::Instance().UnloadModule(isFile ? kSmiFile + text : text);
  (void)tree->RemoveModule(text.c_str(), 0, update ? 1 : 0, isFile ? 1 : 0);
  return 1;
}

void CMibGroupDoc::ReleaseModules() {
  if (CMibGroupModuleList *list = GetModuleList()) list->ReleaseAll();
}

}  // namespace atlas
