// The dependency document and the group host it reaches the group windows through.
#include "atlasdepends/DependDoc.h"

#include <QApplication>
#include <QGuiApplication>

#include "atlasdepends/DependFrame.h"
#include "atlasdepends/DependViews.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/View.h"
#include "kxqt/MessageBox.h"
#include "kxqt/TaskDialog.h"
#include "mibhelpers/VaultHlp.h"

namespace atlas {

namespace {

// Loads a module's dependency tree, hands it to the three panes of the window, and gives back the
// loaded modules when the tree is replaced, fails to load or its document closes. LoadDependencies
// clears the old tree first, walks the new one and then fills the panes; Clear undoes this in
// reverse. The document owns the tree, while the tree pane keeps raw pointers to its edges.
// Separately, one process-wide host pointer, null until set, links the panes to the group windows.
IDependGroupHost *&Host() {
  static IDependGroupHost *host = nullptr;
  return host;
}

// Drops one use of every module the walk loaded below NODE: each loaded
// module has exactly one edge in the tree.
void ReleaseBelow(const CDependence &node) {
  for (const auto &edge : node.edges) {
    if (!edge->child) continue;
    if (!edge->child->failed) (void)CVaultHlp::Instance().UnloadModule(edge->child->moduleName);
    ReleaseBelow(*edge->child);
  }
}

}  // namespace

IDependGroupHost *DependGroupHost() {
  return Host();
}

// Stores the pointer without taking ownership: the host must outlive its use here, or be replaced
// by another or by null.
void SetDependGroupHost(IDependGroupHost *host) {
  Host() = host;
}

KXDV_DOCUMENT_CLASS(CDependDoc);

CDependDoc::CDependDoc() {
  // A dependency document is never saved: Save and Save As stay disabled.
  for (int command : {kx::docview::ID_FILE_SAVE, kx::docview::ID_FILE_SAVE_AS})
    OnUpdateCommand(command, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
}

CDependDoc::~CDependDoc() {
  Clear();
}

// The reporter is shared by all documents, and callers assign through the returned reference. An
// empty function silences the message, since LoadDependencies tests it before the call.
std::function<void(QWidget *owner)> &CDependDoc::InvalidFileReporter() {
  static std::function<void(QWidget *)> reporter = [](QWidget *owner) {
    (void)kx::qt::MessageBox(owner, QStringLiteral("Invalid file type."), QStringLiteral("Dependency"),
                             kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  };
  return reporter;
}

namespace {

// Null while the document has no view or sits in another kind of frame, so callers of the three
// getters below must check.
CDependChildFrame *FrameOf(const CDependDoc &doc) {
  if (doc.Views().empty()) return nullptr;
  return dynamic_cast<CDependChildFrame *>(doc.Views().front()->GetParentFrame());
}

}  // namespace

CDependTreeView *CDependDoc::GetTreeView() const {
  CDependChildFrame *frame = FrameOf(*this);
  return frame ? frame->TreeView() : nullptr;
}

CDependListView *CDependDoc::GetImportsView() const {
  CDependChildFrame *frame = FrameOf(*this);
  return frame ? frame->ImportsView() : nullptr;
}

CDependHorListView *CDependDoc::GetAllModulesView() const {
  CDependChildFrame *frame = FrameOf(*this);
  return frame ? frame->AllModulesView() : nullptr;
}

int CDependDoc::LoadDependencies(const std::string &text, bool isFile) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  Clear();
  root_ = std::make_unique<CDependence>();
  input_ = text;
  inputIsFile_ = isFile;
  SetPathName(QString::fromStdString(text), false);
  DependenceWalk walk;
  // Override cursors stack in Qt: the wait cursor is popped while the message shows and pushed
  // again after, which keeps the final restore balanced.
  walk.reportInvalidFile = [this] {
    QGuiApplication::restoreOverrideCursor();
    QWidget *owner = kx::qt::DialogOwner();
    if (InvalidFileReporter()) InvalidFileReporter()(owner);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  };
  int result = 0;
  if (root_->LoadDependencies(text, isFile, walk)) {
    if (CDependTreeView *tree = GetTreeView()) tree->ShowTree(*root_);
    if (CDependListView *imports = GetImportsView()) imports->FillImportsList(nullptr);
    if (CDependHorListView *all = GetAllModulesView()) all->FillAllModulesList(*root_);
    SetTitle(QStringLiteral("%1 Dependencies").arg(QString::fromStdString(text)));
    result = 1;
  } else {
    // Also gives back whatever the walk loaded before it failed. Root() is null from here on, but
    // Input() still returns the text that failed.
    Clear();
    SetPathName(QString(), false);
    SetTitle(QStringLiteral("<none>"));
  }
  QGuiApplication::restoreOverrideCursor();
  return result;
}

void CDependDoc::Clear() {
  if (!root_) return;
  ReleaseBelow(*root_);
  // No edge leads to the root, so ReleaseBelow does not cover it and its own use is dropped here.
  if (!root_->loadName.empty()) (void)CVaultHlp::Instance().UnloadModule(root_->loadName);
  // The panes are emptied before root_ is freed, because the tree pane's edge pointers lead into
  // it.
  if (CDependTreeView *tree = GetTreeView()) tree->DeleteAllItems();
  if (CDependListView *imports = GetImportsView()) imports->FillImportsList(nullptr);
  if (CDependHorListView *all = GetAllModulesView()) all->List()->clear();
  root_.reset();
}

bool CDependDoc::OnNewDocument() {
  return kx::docview::Document::OnNewDocument();
}

void CDependDoc::OnCloseDocument() {
  // Comes before the base call so that the panes can still be reached; the destructor's Clear then
  // finds root_ null and returns.
  Clear();
  kx::docview::Document::OnCloseDocument();
}

}  // namespace atlas
