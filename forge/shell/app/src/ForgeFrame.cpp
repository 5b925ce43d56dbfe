// The document frame with its splitter.
#include "forgeshell/ForgeFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QLabel>
#include <QShortcut>

#include "forgeforms/DescriptionBar.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/PreviewBar.h"
#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/SplitterWindow.h"

namespace forge::shell {

namespace {
constexpr const char *kPlacementName = "CForgeFrame";

}  // namespace

ForgeFrame::ForgeFrame(QWidget *parent) : ChildFrame(parent) {
  auto *next = new QShortcut(QKeySequence(Qt::Key_F6), this);
  next->setContext(Qt::WidgetWithChildrenShortcut);
  connect(next, &QShortcut::activated, this, [this] { NextPane(); });
  auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
  previous->setContext(Qt::WidgetWithChildrenShortcut);
  connect(previous, &QShortcut::activated, this, [this] { NextPane(); });
}

bool ForgeFrame::OnCreateClient(kx::docview::CreateContext &context) {
  splitter_ = new kx::docview::SplitterWindow(this);
  if (!splitter_->CreateStatic(1, 2)) return false;
  view_ = dynamic_cast<ForgeView *>(CreateView(context, nullptr, QStringLiteral("CForgeView")));
  if (view_ == nullptr) return false;
  form_ = forms::CreateFormView(forms::kFormEmpty, *view_, kNoItem);
  splitter_->AttachPane(0, 0, view_);
  splitter_->AttachPane(0, 1, form_);
  splitter_->SetColumnInfo(0, std::max(0, width() / 2), 0);
  splitter_->RecalcLayout();
  setWidget(splitter_);
  SetActiveView(view_);
  if (CForgeApp *app = ForgeApp()) {
    const int restored = app->RestoreWindowPlacement(this, QString::fromLatin1(kPlacementName));
    openMaximized_ = restored == 3;
    sizeToArea_ = restored < 0;
    halveAtShow_ = restored >= 0;
  }
  return true;
}

void ForgeFrame::OnUpdateFrameTitle() {
  ChildFrame::OnUpdateFrameTitle();
  if (CMibFormBaseView *form = Form()) form->ShowDocumentPath();
}

CMibFormBaseView *ForgeFrame::Form() const {
  return dynamic_cast<CMibFormBaseView *>(form_);
}

void ForgeFrame::ShowForm(ItemId item) {
  if (splitter_ == nullptr || view_ == nullptr || view_->Editor() == nullptr) return;
  const CComponentNode *component = view_->Editor()->Tree().GetTreeItemComponent(item);
  const bool hadFocus = form_ != nullptr && form_->isAncestorOf(QApplication::focusWidget());
  QWidget *next = forms::CreateFormView(forms::FormViewOfComponent(component), *view_, item);
  // The tree keeps the width the user gave it: the new form takes the rest.
  int treeWidth = 0, minimum = 0;
  splitter_->GetColumnInfo(0, treeWidth, minimum);
  QWidget *old = splitter_->DetachPane(0, 1);
  splitter_->AttachPane(0, 1, next);
  form_ = next;
  if (treeWidth > 0) splitter_->SetColumnInfo(0, treeWidth, minimum);
  splitter_->RecalcLayout();
  if (old != nullptr) old->deleteLater();
  if (hadFocus) form_->setFocus();
}

CForgeApp *ForgeFrame::ForgeApp() const {
  return GetMDIFrame() != nullptr ? dynamic_cast<CForgeApp *>(&GetMDIFrame()->App()) : nullptr;
}

void ForgeFrame::showEvent(QShowEvent *event) {
  ChildFrame::showEvent(event);
  // Without a remembered placement the first frame takes the free part of
  // the document area (from where the area placed it), so that the tree and
  // the form show their names whole; the tree gets half of it.
  if (sizeToArea_) {
    sizeToArea_ = false;
    if (QWidget *area = parentWidget()) {  // the document area's viewport
      const QSize free(area->width() - x(), area->height() - y());
      if (free.width() > width() || free.height() > height()) resize(free.expandedTo(size()));
      if (splitter_ != nullptr) {
        splitter_->SetColumnInfo(0, std::max(0, splitter_->width() / 2), 0);
        splitter_->RecalcLayout();
      }
    }
  }
  if (openMaximized_) {
    openMaximized_ = false;
    showMaximized();
  }
  // The tree takes half of the frame as it opens with a remembered placement,
  // not half of the size the frame was made in (the form would be squeezed).
  if (halveAtShow_) {
    halveAtShow_ = false;
    if (splitter_ != nullptr) {
      splitter_->SetColumnInfo(0, std::max(0, splitter_->width() / 2), 0);
      splitter_->RecalcLayout();
    }
  }
}

void ForgeFrame::NextPane() {
  if (view_ == nullptr || form_ == nullptr) return;
  if (view_->isAncestorOf(QApplication::focusWidget()) || view_ == QApplication::focusWidget())
    form_->setFocus(Qt::TabFocusReason);
  else
    view_->Tree()->setFocus(Qt::TabFocusReason);
}

void ForgeFrame::KeepPlacement() {
  // The placement of the last document frame closed is the one the next
  // frame opens with.
  if (CForgeApp *app = ForgeApp()) app->SaveWindowPlacement(this, QString::fromLatin1(kPlacementName));
}

void ForgeFrame::LeaveMainFrame() {
  if (left_) return;
  left_ = true;
  KeepPlacement();
  // The preview and the additional properties empty with their document;
  // the next active document's view fills them again when activated.
  auto *main = dynamic_cast<CMainFrame *>(GetMDIFrame());
  if (main == nullptr) return;
  main->NodePreviewBar()->ClearNodePreview();
  if (forms::CDescriptionBar *bar = main->AdditionalBar(); bar != nullptr && !bar->isHidden()) bar->SetTabs(0);
}

void ForgeFrame::closeEvent(QCloseEvent *event) {
  LeaveMainFrame();
  ChildFrame::closeEvent(event);
  if (!event->isAccepted()) {
    left_ = false;
    if (view_ != nullptr) view_->RefreshPreviewBar();
  }
}

void ForgeFrame::hideEvent(QHideEvent *event) {
  // A document closed by File > Close, or with the others at exit, hides
  // its frames without a close event.
  kx::docview::Document *document = GetActiveDocument();
  if (!event->spontaneous() && document != nullptr && document->IsClosing()) LeaveMainFrame();
  ChildFrame::hideEvent(event);
}

}  // namespace forge::shell
