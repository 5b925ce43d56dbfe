// The dependency and source windows' templates, and the group windows and
// module-list commands a dependency window reaches through its host.
#include "atlasshell/DependWindowsHost.h"

#include "atlasdepends/DependDoc.h"
#include "atlasdepends/DependFrame.h"
#include "atlasdepends/DependViews.h"
#include "atlasdocs/MibGroupViews.h"
#include "atlaslists/ModuleList.h"
#include "atlasmodules/MibSource.h"
#include "atlasshell/ListCommandHost.h"
#include "atlasshell/MainFrame.h"
#include "kxdocview/Application.h"
#include "kxdocview/DocTemplate.h"
#include "kxqt/QtText.h"

namespace atlas {

using kx::docview::DocTemplate;

namespace {

using kx::qt::Q;

}  // namespace

// A file's module keeps its "SmiFile:" source and file flag, so that the
// export reads the file and names its output after the module.
ModuleListSnapshot SelectedModuleRows(const std::vector<DependListedModule> &modules) {
  std::vector<ModuleRow> rows;
  // The prefix counts only at the very start of the load name: rfind with position 0 tries no
  // later place, so a name that merely contains "SmiFile:" further on is no file. The last field
  // is true for every row, as the window hands over just the modules the command is to work on.
  for (const DependListedModule &module : modules)
    rows.push_back({module.name, module.load, module.load.rfind(kSmiFilePrefix, 0) == 0, true});
  return ModuleListSnapshot(std::move(rows));
}

// The frame is reached through the document's first view. A document without views, or whose first
// view has no frame, is left as it is.
void ActivateDocument(kx::docview::Document &doc) {
  if (!doc.Views().empty())
    if (kx::docview::ChildFrame *frame = doc.Views().front()->GetParentFrame()) frame->ActivateFrame();
}

// ---------------------------------------------------------------------------
// Templates

DocTemplate *FindDocTemplate(const kx::docview::Application &app, const char *name) {
  // The first template with that document name wins. The pointer stays owned by the application,
  // so callers must not delete it.
  for (const auto &docTemplate : app.DocTemplates())
    if (docTemplate->GetDocString(DocTemplate::docName) == QLatin1String(name)) return docTemplate.get();
  return nullptr;
}

// May be called again at any time: a template already registered under this name is returned, so
// the application never gets a second one from here.
DocTemplate *RegisterDependencyTemplate(kx::docview::Application &app) {
  if (DocTemplate *found = FindDocTemplate(app, kDependencyDocName)) return found;
  // The line breaks part the string into fields by position, and the empty first and sixth ones
  // hold their places. Dropping one would shift every field after it, the document name that the
  // lookup above compares included.
  app.AddDocTemplate(std::make_unique<DocTemplate>(
      QStringLiteral("\nMIB Dependencies\nMIB Dependencies\nMib Source Files (*.smi, *.sm2, *.mib, *.mi2, *.my)\n"
                     ".smi;.sm2;.mib;.mi2;.my\n\nDependence.Document\nDependence "),
      QStringLiteral("CDependDoc"), QStringLiteral("CDependChildFrame"), QStringLiteral("CDependTreeView")));
  // Counts on AddDocTemplate putting the new template last in the list.
  return app.DocTemplates().back().get();
}

DocTemplate *RegisterSourceTemplate(kx::docview::Application &app) {
  // Runs on every call, before the lookup can return early, because the template below names its
  // document, frame and view classes only by text.
  RegisterAtlasSourceClasses();
  if (DocTemplate *found = FindDocTemplate(app, kSourceDocName)) return found;
  app.AddDocTemplate(std::make_unique<DocTemplate>(QString::fromLatin1(CMibSourceDoc::kDocString),
                                                   QString::fromLatin1(CMibSourceDoc::kRuntimeClassName),
                                                   QString::fromLatin1(CMibSourceFrame::kRuntimeClassName),
                                                   QString::fromLatin1(CMibSourceView::kRuntimeClassName)));
  return app.DocTemplates().back().get();
}

// ---------------------------------------------------------------------------
// The dependency windows' host

std::vector<CMibGroupDoc *> CDependWindowsHost::GroupDocuments(kx::docview::Application &app) {
  // The list is empty when no "MIB Group" template is registered, and the cast leaves out any
  // document of another class.
  std::vector<CMibGroupDoc *> groups;
  if (DocTemplate *docTemplate = FindDocTemplate(app, "MIB Group"))
    for (kx::docview::Document *doc : docTemplate->Documents())
      if (auto *group = dynamic_cast<CMibGroupDoc *>(doc)) groups.push_back(group);
  return groups;
}

CMibGroupDoc *CDependWindowsHost::Group(DependGroupId group) const {
  auto found = groups_.find(group);
  // The map keeps guarded pointers, so the entry of a destroyed document reads as null here while
  // its id is still listed.
  if (found == groups_.end() || !found->second) return nullptr;
  CMibGroupDoc *doc = found->second.data();
  // A document can still exist when it no longer counts as open, so a live pointer alone is not
  // enough. The other methods go through this one and treat null as a closed group.
  return IsGroupDocumentOpen(app_, doc) ? doc : nullptr;
}

// Gives a document the same id for as long as it lives, and makes one the first time it is asked
// about. This const method therefore changes groups_ and nextId_. With ids 3 and 4 known and
// nextId_ at 5, asking for the document of 4 gives 4; once the document of 3 is gone, a new
// document drops entry 3 and gets 5.
DependGroupId CDependWindowsHost::IdOf(CMibGroupDoc *doc) const {
  for (const auto &[id, known] : groups_)
    if (known.data() == doc) return id;
  // Ids of closed groups are dropped, never given out again.
  std::erase_if(groups_, [](const auto &entry) { return entry.second.isNull(); });
  const DependGroupId id = nextId_++;
  groups_[id] = doc;
  return id;
}

DependGroupId CDependWindowsHost::OpenModuleInNewGroup(const std::string &module) {
  CMibGroupDoc *doc = OpenNewGroupDocument(app_);
  // Zero tells the caller that no group was opened.
  if (!doc) return 0;
  // An empty name leaves the new group empty. The result of AddModule is dropped, so the caller
  // gets the group's id even when the module could not be added.
  if (!module.empty()) (void)doc->AddModule(module, false, true);
  return IdOf(doc);
}

bool CDependWindowsHost::IsGroupOpen(DependGroupId group) const {
  return Group(group) != nullptr;
}

std::string CDependWindowsHost::GroupOrigin(DependGroupId group) const {
  CMibGroupDoc *doc = Group(group);
  return doc ? doc->OriginModule() : std::string();
}

void CDependWindowsHost::SetGroupOrigin(DependGroupId group, const std::string &module) {
  if (CMibGroupDoc *doc = Group(group)) doc->SetOriginModule(module);
}

bool CDependWindowsHost::ShowInGroupTree(DependGroupId group, const std::string &text, bool byName) {
  CMibGroupDoc *doc = Group(group);
  CMibGroupChildFrame *frame = doc ? doc->GetChildFrame() : nullptr;
  CMibGroupTreeView *tree = doc ? doc->GetTreeView() : nullptr;
  // Nothing is activated unless both the frame and the tree are there.
  if (!frame || !tree) return false;
  // The window comes forward and its tab is switched before the search, so a text that is not
  // found still leaves the group in front, with false returned.
  frame->ActivateFrame();
  frame->SelectTab(1);
  const kx::qt::TreeItem item = tree->FindItem(Q(text), byName);
  if (item == kx::qt::kTreeNone) return false;
  tree->SelectItem(item);
  return true;
}

void CDependWindowsHost::ShowNodeProperties(DependGroupId group) {
  if (CMibGroupDoc *doc = Group(group))
    if (CMibGroupTreeView *tree = doc->GetTreeView()) tree->ShowNodeProperties();
}

std::vector<DependGroupInfo> CDependWindowsHost::OpenGroups() const {
  std::vector<DependGroupInfo> groups;
  // Groups that were opened elsewhere get their id here through IdOf, so the window can pass any
  // listed id back to the other methods.
  for (CMibGroupDoc *doc : GroupDocuments(app_)) groups.push_back({IdOf(doc), doc->GetTitle().toStdString()});
  return groups;
}

void CDependWindowsHost::AddModules(DependGroupId group, const std::vector<std::string> &modules) {
  CMibGroupDoc *doc = Group(group);
  if (!doc) return;
  // The last argument is false here, unlike in OpenModuleInNewGroup, and a single RefreshModules
  // follows the loop for the whole batch. An empty list still refreshes the group and brings it
  // forward.
  for (const std::string &module : modules) (void)doc->AddModule(module, false, false);
  (void)doc->RefreshModules();
  ActivateDocument(*doc);
}

void CDependWindowsHost::RunModuleListCommand(int command, const std::vector<DependListedModule> &modules) {
  // The rows live only until this method returns, so a command must not keep the pointer it is
  // given.
  const ModuleListSnapshot rows = SelectedModuleRows(modules);
  (void)frame_.ListCommands().Run(command, &rows);
}

}  // namespace atlas
