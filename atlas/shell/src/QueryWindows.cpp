// The query windows' host in the program.
#include "atlasshell/QueryWindows.h"

#include <QTimer>
#include <QTreeWidget>

#include "atlasdetails/DetailsBar.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlasdocs/MibGroupViews.h"
#include "atlasqueryui/MibQueryDlg.h"
#include "atlasqueryui/MibQueryResultsView.h"
#include "atlasshell/AtlasApp.h"
#include "atlasshell/MainFrame.h"
#include "kxdocview/DocTemplate.h"
#include "kxui/FlatTabCtrl.h"

namespace atlas {

namespace {

constexpr char kFilePrefix[] = "SmiFile:";

// The windows whose host is installed; another frame going away leaves it.
CQueryWindows *installed = nullptr;

// The group documents in the group template's order.
std::vector<CMibGroupDoc *> GroupDocuments(const kx::docview::Application &app) {
  std::vector<CMibGroupDoc *> documents;
  for (const auto &docTemplate : app.DocTemplates())
    for (kx::docview::Document *open : docTemplate->Documents())
      if (auto *group = dynamic_cast<CMibGroupDoc *>(open)) documents.push_back(group);
  return documents;
}

}  // namespace

void InstallQueryResultsPages() {
  CDetailsBar::SetQueryListFactory([](QWidget *parent) { return new CMibQueryResultsView(parent); });
}

// Clears the shared host and fills it with callbacks that capture this object, so they are valid
// just as long as it lives; the destructor clears them again. A second instance takes the host
// over from the first.
CQueryWindows::CQueryWindows(CAtlasApp &app, CMainFrame &frame) : app_(app), frame_(frame) {
  installed = this;
  MibQueryHost &host = QueryHost();
  host = {};
  host.mainWindow = [this] { return static_cast<QWidget *>(&frame_); };
  host.resultsPage = [this](int page) -> CMibQueryResultsView * {
    CDetailsBar *bar = frame_.DetailsBar();
    if (!bar) return nullptr;
    // A hidden bar is shown first, so that the tab chosen next can be seen. Page 2 picks the
    // second results view; every other number falls to the first.
    if (bar->isHidden()) frame_.ShowControlBar(bar, true, false);
    if (bar->TabControl()) (void)bar->TabControl()->SetActiveTab(page == 2 ? 2 : 1);
    return dynamic_cast<CMibQueryResultsView *>(page == 2 ? bar->GetQueryResultsView2()
                                                          : bar->GetQueryResultsView1());
  };
  host.openGroups = [this] {
    std::vector<QueryGroupInfo> open;
    for (CMibGroupDoc *document : GroupDocuments(app_))
      open.push_back({IdOf(document), document->GetTitle().toStdString()});
    return open;
  };
  host.openModuleInNewGroup = [this](const std::string &module, bool isFile) -> QueryGroupId {
    // The id 0 tells the caller that no document was opened. A module that cannot be added does
    // not change the result: the new group stays open and its id is returned.
    CMibGroupDoc *document = OpenNewGroupDocument(app_);
    if (!document) return 0;
    if (!module.empty()) (void)document->AddModule(module, isFile, true);
    return IdOf(document);
  };
  host.isGroupOpen = [this](QueryGroupId id) { return DocumentOf(id) != nullptr; };
  host.groupShowsModule = [this](QueryGroupId id, const std::string &module) {
    CMibGroupDoc *document = DocumentOf(id);
    CMibGroupModuleList *list = document ? document->GetModuleList() : nullptr;
    if (!list) return false;
    for (int i = 0; i < list->List()->topLevelItemCount(); ++i) {
      const std::string load = list->LoadNameAt(i);
      // A module loaded from a file may be listed with the prefix, so both forms match: for a
      // module X, a row named X or SmiFile:X.
      if (load == module || load == kFilePrefix + module) return true;
    }
    return false;
  };
  host.addModuleToGroup = [this](QueryGroupId id, const std::string &module, bool isFile) {
    CMibGroupDoc *document = DocumentOf(id);
    return document && document->AddModule(module, isFile, false) == 1;
  };
  host.refreshGroup = [this](QueryGroupId id) {
    CMibGroupDoc *document = DocumentOf(id);
    if (!document) return;
    (void)document->RefreshModules();
    if (CMibGroupChildFrame *frame = document->GetChildFrame()) frame->ActivateFrame();
  };
  host.showInGroupTree = [this](QueryGroupId id, const std::string &text, bool byName) {
    CMibGroupDoc *document = DocumentOf(id);
    CMibGroupTreeView *tree = document ? document->GetTreeView() : nullptr;
    if (!tree) return false;
    // The frame comes forward and its tab changes before the search, so the tree is in view even
    // when nothing is found and false is returned.
    if (CMibGroupChildFrame *frame = document->GetChildFrame()) {
      frame->ActivateFrame();
      frame->SelectTab(1);
    }
    const kx::qt::TreeItem item = tree->FindItem(QString::fromStdString(text), byName);
    if (item == kx::qt::kTreeNone) return false;
    tree->SelectItem(item);
    return true;
  };
  host.refreshNodeProperties = [this](QueryGroupId id) {
    CMibGroupDoc *document = DocumentOf(id);
    if (CMibGroupTreeView *tree = document ? document->GetTreeView() : nullptr) tree->ShowNodeProperties();
  };
}

CQueryWindows::~CQueryWindows() {
  // The dialog goes first, while the host's callbacks are still in place. Deleting null does
  // nothing, so a dialog that was never shown needs no test.
  delete dialog_.data();
  if (installed != this) return;
  installed = nullptr;
  QueryHost() = {};
}

// Gives a document the id it already has, or the next number. Entries whose document is gone are
// dropped on the way, up to the match. Numbers are not handed out again: with group 1 closed and
// group 2 open, a new document gets 3, so an old id cannot come to mean another group.
QueryGroupId CQueryWindows::IdOf(CMibGroupDoc *document) {
  for (auto it = groups_.begin(); it != groups_.end();) {
    if (it->second.isNull()) {
      it = groups_.erase(it);
      continue;
    }
    if (it->second.data() == document) return it->first;
    ++it;
  }
  groups_[++lastId_] = document;
  return lastId_;
}

// Null for an unknown id and for one whose document has closed, which is why the host's callbacks
// test the result before use.
CMibGroupDoc *CQueryWindows::DocumentOf(QueryGroupId id) const {
  auto found = groups_.find(id);
  if (found == groups_.end() || found->second.isNull()) return nullptr;
  return dynamic_cast<CMibGroupDoc *>(found->second.data());
}

bool CQueryWindows::IsRunning() const {
  return dialog_ && dialog_->IsRunning();
}

// The dialog is made on the first call and reused while it exists, but the module choice is
// applied on every call. A null list means the registered modules; an empty list is still passed
// on as a list.
CMibQueryDlg *CQueryWindows::Show(const std::vector<std::string> *modules) {
  if (!dialog_) {
    dialog_ = new CMibQueryDlg(&frame_);
    dialog_->setWindowFlag(Qt::Window);
    // A close asked for during the run is done now; from the event loop,
    // as closing the frame may free the dialog that is still returning.
    dialog_->onRunEnded = [this] {
      if (!closeAfterRun_) return;
      // Cleared before the close is queued, so one request closes the frame once. The frame is
      // also the timer's context: if it is destroyed first, the queued call is dropped.
      closeAfterRun_ = false;
      QTimer::singleShot(0, &frame_, [frame = &frame_] { (void)frame->close(); });
    };
    // The size must be settled before the move, which uses the dialog's own centre to place it
    // over the middle of the frame.
    dialog_->adjustSize();
    dialog_->move(frame_.geometry().center() - dialog_->rect().center());
  }
  if (modules)
    (void)dialog_->UseListedModules(*modules);
  else
    dialog_->UseRegisteredModules();
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
  return dialog_;
}

}  // namespace atlas
