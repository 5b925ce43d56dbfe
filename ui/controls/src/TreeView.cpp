// The document view that shows one tree control filling it.
#include "kxui/TreeView.h"

namespace kx::ui {

CKXTreeView::CKXTreeView(QWidget *parent) : View(parent), tree_(new CKXTreeCtrl(this)) {
  tree_->Create(kTreeViewControlId, 0, 0, 0, 0);
  SetContent(tree_);
  setFocusProxy(tree_);
}

CKXTreeView::~CKXTreeView() = default;

}  // namespace kx::ui
