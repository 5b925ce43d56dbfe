// The MIB group window: the flat tab control with the module list and the
// tree beside the property pane, the pane's toggle and dropped files.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include "atlasdocs/GroupPane.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlasdocs/MibGroupViews.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/Application.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/MdiFrame.h"
#include "kxui/CommandMenu.h"
#include "kxui/FlatTabCtrl.h"
#include "kxui/SizeSplitterWnd.h"

namespace atlas {

// Keeps one group window's tabs, views and property pane in step. A tab change runs from the tab
// control's override into the frame, which switches the active view and then has the view in front
// fill the pane; that last step is skipped while the splitter is hidden. Hiding the pane moves the
// tabs out of the splitter and back without recreating the views. The free functions climb from a
// widget to its frame, register the classes and the template, and search the open documents.
class CGroupTabCtrl : public kx::ui::CKXFlatTabCtrl {
 public:
  CGroupTabCtrl(CMibGroupChildFrame &frame, QWidget *parent)
      : kx::ui::CKXFlatTabCtrl(parent, kx::ui::FTS_ARROWS, kx::ui::FlatTabBuild::kAtlas), frame_(frame) {}

  BOOL SetActiveTab(int index) override {
    // The frame hears only of a real change: selecting tab 0 while it is already active leaves
    // both values at 0 and sends nothing.
    const int before = GetActiveTab();
    const BOOL done = kx::ui::CKXFlatTabCtrl::SetActiveTab(index);
    if (done && before != GetActiveTab()) frame_.OnTabChanged(GetActiveTab());
    return done;
  }

 private:
  CMibGroupChildFrame &frame_;
};

CMibGroupChildFrame::CMibGroupChildFrame(QWidget *parent) : kx::docview::ChildFrame(parent) {
  OnCommand(ID_MIB_NODE_PROPERTIES, [this] { TogglePropertyPane(); });
  OnUpdateCommand(ID_MIB_NODE_PROPERTIES, [this](kx::qt::CommandUi &ui) {
    ui.Enable(splitter_ != nullptr);
    ui.SetCheck(IsPaneShown());
  });
}

CMibGroupChildFrame::~CMibGroupChildFrame() = default;

kx::ui::CKXFlatTabCtrl *CMibGroupChildFrame::Tabs() const {
  return tabs_;
}

IGroupPropertyPane *CMibGroupChildFrame::GetPropertyPane() const {
  // paneWidget_ is set after the pane and its widget have been checked, so a failed creation reads
  // as no pane here.
  return paneWidget_ ? pane_ : nullptr;
}

// Returning false stops the build where it is, with the members set so far left as they are; the
// other methods therefore test their pointers.
bool CMibGroupChildFrame::OnCreateClient(kx::docview::CreateContext &context) {
  client_ = new QWidget(this);
  layout_ = new QVBoxLayout(client_);
  layout_->setContentsMargins(0, 0, 0, 0);
  splitter_ = new kx::ui::CSizeSplitterWnd(client_);
  if (!splitter_->CreateStatic(1, 2, kGroupSplitterId)) return false;
  layout_->addWidget(splitter_);

  tabs_ = new CGroupTabCtrl(*this, client_);
  tabs_->setGeometry(0, 0, 100, 100);
  if (!splitter_->AttachPane(0, 0, tabs_)) return false;

  list_ = dynamic_cast<CMibGroupModuleList *>(
      CreateView(context, tabs_, QString::fromLatin1(CMibGroupModuleList::kRuntimeClassName)));
  if (!list_) return false;
  (void)tabs_->AddTab(QStringLiteral("Modules"), list_, TRUE);

  tree_ = dynamic_cast<CMibGroupTreeView *>(
      CreateView(context, tabs_, QString::fromLatin1(CMibGroupTreeView::kRuntimeClassName)));
  if (!tree_) return false;
  // Stays 1 when there is no application object whose profile could be read.
  int modern = 1;
  if (kx::docview::Application *app = kx::docview::Application::Instance())
    modern = ReadSetting(app->GetProfile(), settings::kModernTheme);
  tree_->DisplayModern(modern);
  (void)tree_->DisplayCompleteTree(1);
  (void)tree_->Init();
  (void)tabs_->AddTab(QStringLiteral("MIB Tree"), tree_, FALSE);

  pane_ = CreateGroupPropertyPane(*this, client_);
  if (!pane_ || !pane_->Widget()) return false;
  paneWidget_ = pane_->Widget();
  paneWidget_->setGeometry(0, 0, 100, 100);
  if (!splitter_->AttachPane(0, 1, paneWidget_)) return false;
  tabs_->show();
  paneWidget_->show();

  // Set here because OnTabChanged returns early until both views exist, so adding the first tab
  // cannot have made the list the active view.
  SetActiveView(list_);
  setWidget(client_);
  setAcceptDrops(true);
  resize(800, 500);
  // The two halves add up to the 800 pixel width set just above.
  splitter_->setSizes({400, 400});
  return true;
}

bool CMibGroupChildFrame::IsPaneShown() const {
  // The splitter's own hidden flag is the only record of the pane's state. isHidden() does not
  // depend on whether the frame itself is on screen, as isVisible() would.
  return splitter_ && !splitter_->isHidden();
}

void CMibGroupChildFrame::TogglePropertyPane() {
  if (!splitter_ || !tabs_) return;
  if (IsPaneShown()) {
    // The tabs take the whole window.
    const QList<int> sizes = splitter_->sizes();
    // The sizes are read before this, while both panes are still in the splitter. Hidden at 300
    // and 500, the pane comes back at 300 and 500.
    splitter_->hide();
    (void)splitter_->DetachPane(0, 0);
    // As children of the hidden splitter the tabs could not appear. Qt hides a widget when its
    // parent changes, hence the show() after it.
    tabs_->setParent(client_);
    layout_->addWidget(tabs_);
    tabs_->show();
    savedSizes_ = sizes;
    return;
  }
  tabs_->hide();
  // The tabs leave the box layout first, so that only the splitter sets their geometry from here
  // on.
  layout_->removeWidget(tabs_);
  (void)splitter_->AttachPane(0, 0, tabs_);
  tabs_->show();
  if (paneWidget_) paneWidget_->show();
  splitter_->show();
  // Empty until the pane has been hidden once.
  if (savedSizes_.size() == 2) splitter_->setSizes(savedSizes_);
  // Must follow the splitter's show(), since RefreshPane does nothing while it is hidden. It
  // catches up with tab changes made in the meantime.
  RefreshPane();
}

void CMibGroupChildFrame::RefreshPane() {
  if (!IsPaneShown()) return;
  // Index 0 is the list because OnCreateClient adds it first; any other value goes to the tree.
  if (CurrentTab() == 0) {
    if (list_) list_->ShowSelectedModule();
  } else if (tree_) {
    tree_->ShowNodeProperties();
  }
}

int CMibGroupChildFrame::CurrentTab() const {
  return tabs_ ? tabs_->GetActiveTab() : -1;
}

void CMibGroupChildFrame::SelectTab(int index) {
  // The call is virtual and reaches CGroupTabCtrl, so a selection made from code also ends in
  // OnTabChanged.
  if (tabs_) (void)tabs_->SetActiveTab(index);
}

void CMibGroupChildFrame::OnTabChanged(int index) {
  if (!list_ || !tree_) return;
  // The view in front takes the window's commands.
  SetActiveView(index == 0 ? static_cast<kx::docview::View *>(list_) : tree_);
  RefreshPane();
}

// False means that the active document is not a group. Results of the single files are dropped, so
// true does not say that one was loaded.
bool CMibGroupChildFrame::OnDropFiles(const QStringList &paths) {
  if (kx::docview::MdiFrame *main = GetMDIFrame()) main->MDIActivate(this);
  auto *document = dynamic_cast<CMibGroupDoc *>(GetActiveDocument());
  if (!document) return false;
  // One file shows at once; several are shown once after the last, which
  // may be a file that does not load and so would show none of them.
  for (const QString &path : paths) (void)document->AddModule(path.toStdString(), true, paths.size() == 1);
  // With three files, AddModule runs three times with its last argument false, then this updates
  // the pane and the tree once.
  if (paths.size() > 1) (void)document->RefreshModules();
  return true;
}

// Qt sends move and drop events only to a widget that accepted the enter, so this test decides
// whether a drop can follow.
void CMibGroupChildFrame::dragEnterEvent(QDragEnterEvent *event) {
  if (kx::ui::DroppedLocalFiles(event->mimeData()).isEmpty()) {
    kx::docview::ChildFrame::dragEnterEvent(event);
    return;
  }
  event->acceptProposedAction();
}

void CMibGroupChildFrame::dragMoveEvent(QDragMoveEvent *event) {
  if (kx::ui::DroppedLocalFiles(event->mimeData()).isEmpty()) {
    kx::docview::ChildFrame::dragMoveEvent(event);
    return;
  }
  event->acceptProposedAction();
}

void CMibGroupChildFrame::dropEvent(QDropEvent *event) {
  const QStringList paths = kx::ui::DroppedLocalFiles(event->mimeData());
  if (paths.isEmpty()) {
    kx::docview::ChildFrame::dropEvent(event);
    return;
  }
  event->acceptProposedAction();
  (void)OnDropFiles(paths);
}

// ---------------------------------------------------------------------------

CMibGroupChildFrame *GetGroupFrame(QWidget *window) {
  // The search starts at the widget itself, so a frame finds itself; null skips the loop and gives
  // null.
  for (QWidget *w = window; w; w = w->parentWidget())
    if (auto *frame = dynamic_cast<CMibGroupChildFrame *>(w)) return frame;
  return nullptr;
}

CMibGroupTreeView *GetGroupTreeView(QWidget *window) {
  CMibGroupChildFrame *frame = GetGroupFrame(window);
  return frame ? frame->GetTreeView() : nullptr;
}

IGroupPropertyPane *GetGroupPropertyView(QWidget *window) {
  CMibGroupChildFrame *frame = GetGroupFrame(window);
  return frame ? frame->GetPropertyPane() : nullptr;
}

GroupWindowHost &GroupHost() {
  // Built on the first call and shared by all callers, who change the same object through the
  // reference.
  static GroupWindowHost host;
  return host;
}

void RegisterMibGroupClasses() {
  // The static initializer runs the registrations once per process, however often the function is
  // called.
  static const bool registered = [] {
    kx::docview::RegisterDocumentClass(QString::fromLatin1(CMibGroupDoc::kRuntimeClassName),
                                       [] { return std::make_unique<CMibGroupDoc>(); });
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMibGroupChildFrame::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMibGroupChildFrame(parent); });
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMibGroupModuleList::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMibGroupModuleList(parent); });
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMibGroupTreeView::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMibGroupTreeView(parent); });
    return true;
  }();
  (void)registered;
}

kx::docview::DocTemplate *RegisterMibGroupTemplate(kx::docview::Application &app) {
  RegisterMibGroupClasses();
  // Repeated calls reuse the template. This works only while the docName part of kDocString equals
  // this literal, so change the two together.
  for (const auto &docTemplate : app.DocTemplates())
    if (docTemplate->GetDocString(kx::docview::DocTemplate::docName) == QLatin1String("MIB Group"))
      return docTemplate.get();
  app.AddDocTemplate(std::make_unique<kx::docview::DocTemplate>(
      QString::fromLatin1(CMibGroupDoc::kDocString), QString::fromLatin1(CMibGroupDoc::kRuntimeClassName),
      QString::fromLatin1(CMibGroupChildFrame::kRuntimeClassName),
      QString::fromLatin1(CMibGroupModuleList::kRuntimeClassName)));
  // The application owns the template; the one just added is the last in its list.
  return app.DocTemplates().back().get();
}

CMibGroupDoc *OpenNewGroupDocument(kx::docview::Application &app) {
  kx::docview::DocTemplate *docTemplate = RegisterMibGroupTemplate(app);
  return dynamic_cast<CMibGroupDoc *>(docTemplate->OpenDocumentFile(QString()));
}

bool IsGroupDocumentOpen(const kx::docview::Application &app, const void *document) {
  if (!document) return false;
  // The pointer is only compared, never dereferenced, so it may belong to a document already
  // closed. It must be the address of the Document base, as void pointers are compared without
  // adjustment.
  for (const auto &docTemplate : app.DocTemplates())
    for (const kx::docview::Document *open : docTemplate->Documents())
      if (static_cast<const void *>(open) == document) return true;
  return false;
}

CMibGroupDoc *FindGroupByOrigin(const kx::docview::Application &app, const std::string &module) {
  // Without this, an empty name would match a group whose origin is empty.
  if (module.empty()) return nullptr;
  for (const auto &docTemplate : app.DocTemplates())
    for (kx::docview::Document *open : docTemplate->Documents())
      if (auto *group = dynamic_cast<CMibGroupDoc *>(open); group && group->OriginModule() == module)
        return group;
  return nullptr;
}

}  // namespace atlas
