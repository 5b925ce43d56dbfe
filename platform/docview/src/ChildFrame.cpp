// Child frames: views, the active view, the title and closing.
#include "kxdocview/ChildFrame.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "kxdocview/Application.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/Document.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/View.h"
#include "kxqt/IconSet.h"

namespace kx::docview {

ChildFrame::ChildFrame(QWidget *parent) : QMdiSubWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(kx::qt::ProjectIcon(QStringLiteral("document")));
  // Maximised, the window's title goes in brackets behind the main window's
  // own; restored, the main window names the document again.
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this] {
    if (auto *main = dynamic_cast<MdiFrame *>(window()); main && main->MDIGetActive() == this) main->UpdateTitle();
  });
}

ChildFrame::~ChildFrame() {
  // The views leave their document while this frame is still whole, so the
  // document's title update never meets a half-destroyed frame.
  for (QWidget *child : findChildren<QWidget *>()) {
    auto *view = dynamic_cast<View *>(child);
    if (Document *document = view ? view->GetDocument() : nullptr) document->RemoveView(view);
  }
}

bool ChildFrame::OnCreateClient(CreateContext &context) {
  View *view = CreateView(context, this);
  if (!view) return false;
  setWidget(view);
  SetActiveView(view);
  return true;
}

View *ChildFrame::CreateView(CreateContext &context, QWidget *parent, const QString &viewClass) {
  QWidget *window = CreateWindowByClass(viewClass.isEmpty() ? context.viewClass : viewClass, parent);
  auto *view = dynamic_cast<View *>(window);
  if (!view) {
    delete window;
    return nullptr;
  }
  if (context.document) {
    context.document->AddView(view);
    if (!document_) document_ = context.document;
  }
  return view;
}

void ChildFrame::SetActiveView(View *view) {
  View *old = activeView_;
  if (old == view) return;
  activeView_ = view;
  if (old) old->OnActivateView(false, view, old);
  if (view) {
    view->OnActivateView(true, view, old);
    if (view->GetDocument()) document_ = view->GetDocument();
  }
}

Document *ChildFrame::GetActiveDocument() const {
  if (activeView_ && activeView_->GetDocument()) return activeView_->GetDocument();
  return document_;
}

MdiFrame *ChildFrame::GetMDIFrame() const {
  if (QMdiArea *area = mdiArea()) {
    if (auto *frame = dynamic_cast<MdiFrame *>(area->window())) return frame;
  }
  auto *app = Application::Instance();
  return app ? app->GetMainFrame() : nullptr;
}

void ChildFrame::OnUpdateFrameTitle() {
  Document *document = GetActiveDocument();
  if (!document) return;
  QString title = document->GetTitle();
  if (windowNumber_ > 0) title += QLatin1Char(':') + QString::number(windowNumber_);
  if (document->IsModified()) title += QStringLiteral(" *");
  setWindowTitle(title);
  // The main window's caption names the active window's document: a title
  // that changes after the window came up is shown there too.
  if (auto *main = dynamic_cast<MdiFrame *>(window()); main && main->MDIGetActive() == this) main->UpdateTitle();
}

void ChildFrame::ActivateFrame() {
  show();
  if (QMdiArea *area = mdiArea()) area->setActiveSubWindow(this);
  if (activeView_) activeView_->setFocus();
}

bool ChildFrame::OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) {
  if (activeView_) {
    if (activeView_->OnCmdMsg(id, code, ui)) return true;
  } else if (document_ && document_->OnCmdMsg(id, code, ui)) {
    return true;
  }
  return DispatchOwnCommand(id, code, ui);
}

void ChildFrame::closeEvent(QCloseEvent *event) {
  Document *document = GetActiveDocument();
  if (document && !document->CanCloseFrame(this)) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

}  // namespace kx::docview
