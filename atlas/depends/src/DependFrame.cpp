// The dependency window's frame: two static splitters holding the panes.
#include "atlasdepends/DependFrame.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "atlasdepends/DependDoc.h"
#include "atlasdepends/DependViews.h"
#include "kxdocview/ClassRegistry.h"

namespace atlas {

// Registers the pane and frame classes, builds the nested splitters of the window and loads a file
// dropped on it. OnCreateClient creates the panes by class name, so its strings must match the
// names registered here. The pane getters look into the splitters, which stay null until
// OnCreateClient has run, and a drop goes to the active document.
KXDV_WINDOW_CLASS(CDependTreeView);
KXDV_WINDOW_CLASS(CDependListView);
KXDV_WINDOW_CLASS(CDependHorListView);
KXDV_WINDOW_CLASS(CDependChildFrame);

CDependChildFrame::CDependChildFrame(QWidget *parent) : kx::docview::ChildFrame(parent) {}

CDependChildFrame::~CDependChildFrame() = default;

bool CDependChildFrame::OnCreateClient(kx::docview::CreateContext &context) {
  // A frame without a usable size is laid out as 800 x 600: each row starts 300 high and each
  // upper pane 400 wide.
  const QSize client = size().isValid() && !size().isEmpty() ? size() : QSize(800, 600);
  outer_ = new kx::docview::SplitterWindow(this);
  outer_->setOrientation(Qt::Vertical);
  if (!outer_->CreateStatic(2, 1)) return false;
  if (!outer_->CreateView(1, 0, QStringLiteral("CDependHorListView"), QSize(client.width(), client.height() / 2),
                          &context))
    return false;
  inner_ = new kx::docview::SplitterWindow(this);
  // The upper row holds the second splitter instead of a view, which puts the tree and the imports
  // list side by side.
  if (!inner_->CreateStatic(1, 2) || !outer_->AttachPane(0, 0, inner_)) return false;
  if (!inner_->CreateView(0, 0, QStringLiteral("CDependTreeView"), QSize(client.width() / 2, client.height() / 2),
                          &context) ||
      !inner_->CreateView(0, 1, QStringLiteral("CDependListView"), QSize(client.width() / 2, client.height() / 2),
                          &context))
    return false;
  inner_->show();
  inner_->SetColumnInfo(0, client.width() / 2, 0);
  inner_->SetColumnInfo(1, client.width() / 2, 0);
  outer_->SetRowInfo(0, client.height() / 2, 0);
  outer_->SetRowInfo(1, client.height() / 2, 0);
  outer_->RecalcLayout();
  inner_->RecalcLayout();
  setWidget(outer_);
  SetActiveView(TreeView());
  setAcceptDrops(true);
  return true;
}

CDependTreeView *CDependChildFrame::TreeView() const {
  // The cast also gives null when the pane holds another class.
  return inner_ ? dynamic_cast<CDependTreeView *>(inner_->GetPane(0, 0)) : nullptr;
}

CDependListView *CDependChildFrame::ImportsView() const {
  return inner_ ? dynamic_cast<CDependListView *>(inner_->GetPane(0, 1)) : nullptr;
}

CDependHorListView *CDependChildFrame::AllModulesView() const {
  return outer_ ? dynamic_cast<CDependHorListView *>(outer_->GetPane(1, 0)) : nullptr;
}

void CDependChildFrame::dragEnterEvent(QDragEnterEvent *event) {
  // Qt delivers a drop only after the drag was accepted. Any URL passes here; whether it is a
  // local file is checked in dropEvent.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Dropped files: the first local file becomes the root; the others are ignored.
void CDependChildFrame::dropEvent(QDropEvent *event) {
  ActivateFrame();
  for (const QUrl &url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    if (auto *doc = dynamic_cast<CDependDoc *>(GetActiveDocument()))
      (void)doc->LoadDependencies(url.toLocalFile().toStdString(), true);
    event->acceptProposedAction();
    return;
  }
}

}  // namespace atlas
