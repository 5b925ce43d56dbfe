// Shared pieces of the multiple-bindings windows.
#include "multigui/MultiWindowsSupport.h"

#include <QToolButton>

namespace {
TSelectOidHook &SelectOid() {
  static TSelectOidHook hook;
  return hook;
}
TNodeInfoHook &NodeInfo() {
  static TNodeInfoHook hook;
  return hook;
}
}  // namespace

void SetSelectOidHook(TSelectOidHook hook) {
  SelectOid() = std::move(hook);
}
const TSelectOidHook &SelectOidHook() {
  return SelectOid();
}
void SetNodeInfoHook(TNodeInfoHook hook) {
  NodeInfo() = std::move(hook);
}
const TNodeInfoHook &NodeInfoHook() {
  return NodeInfo();
}

TToolStatusBar::TToolStatusBar(QWidget *parent, const std::vector<int> &widths, int securityPanel)
    : kx::qt::StatusPanels(parent), light_(std::make_unique<TSemaphore>(this)) {
  SetPanels(widths);
  light_->SetSemaphoreState(SEM_IDLE);
  SetPanelDrawer(0, [this](QPainter &p, const QRect &r) { light_->Update(p, r); });
  SetPanelDrawer(securityPanel, [this](QPainter &p, const QRect &r) { security_.SecurityUpdate(p, r); });
}

QToolButton *ToolButton(QWidget *parent, const QString &hint, QStyle::StandardPixmap icon) {
  auto *b = new QToolButton(parent);
  b->setToolTip(hint);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setAutoRaise(true);
  return b;
}

QToolButton *TextToolButton(QWidget *parent, const QString &hint, const QString &text) {
  auto *b = new QToolButton(parent);
  b->setToolTip(hint);
  b->setText(text);
  b->setAutoRaise(true);
  return b;
}
