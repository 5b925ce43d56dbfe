// The document frame with its splitter.
#include "forgeshell/ForgeFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QShortcut>

#include "forgeshell/ForgeView.h"
#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/SplitterWindow.h"

namespace forge::shell {

namespace {
constexpr const char *kPlacementName = "CForgeFrame";
}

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
  // The form views come with their own issue: until then the pane says so.
  auto *empty = new QLabel(QStringLiteral("No properties"));
  empty->setAlignment(Qt::AlignCenter);
  empty->setFocusPolicy(Qt::StrongFocus);
  empty->setAutoFillBackground(true);
  form_ = empty;
  splitter_->AttachPane(0, 0, view_);
  splitter_->AttachPane(0, 1, form_);
  splitter_->SetColumnInfo(0, std::max(0, width() / 2), 0);
  splitter_->RecalcLayout();
  setWidget(splitter_);
  SetActiveView(view_);
  kx::docview::Application *app = GetMDIFrame() != nullptr ? &GetMDIFrame()->App() : nullptr;
  if (app != nullptr) {
    if (auto bytes = app->GetProfileBinary(QStringLiteral("Layout"), QString::fromLatin1(kPlacementName)))
      restoreGeometry(*bytes);
  }
  return true;
}

void ForgeFrame::NextPane() {
  if (view_ == nullptr || form_ == nullptr) return;
  if (view_->isAncestorOf(QApplication::focusWidget()) || view_ == QApplication::focusWidget())
    form_->setFocus(Qt::TabFocusReason);
  else
    view_->Tree()->setFocus(Qt::TabFocusReason);
}

void ForgeFrame::closeEvent(QCloseEvent *event) {
  kx::docview::Application *app = GetMDIFrame() != nullptr ? &GetMDIFrame()->App() : nullptr;
  bool maximized = isMaximized();
  if (app != nullptr) {
    (void)app->WriteProfileBinary(QStringLiteral("Layout"), QString::fromLatin1(kPlacementName),
                                  saveGeometry());
    (void)app->WriteProfileInt(QStringLiteral("Layout"), QStringLiteral("CForgeFrame Maximized"),
                               maximized ? 1 : 0);
  }
  ChildFrame::closeEvent(event);
}

}  // namespace forge::shell
