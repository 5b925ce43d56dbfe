// The document view that shows one tree control filling it.
#pragma once

#include <QWidget>

#include "kxdocview/View.h"
#include "kxui/Export.h"
#include "kxui/TreeCtrl.h"

namespace kx::ui {

// The view that shows one tree control filling it (control id 1891).
class KXUI_API CKXTreeView : public kx::docview::View {
 public:
  explicit CKXTreeView(QWidget *parent = nullptr);
  ~CKXTreeView() override;
  CKXTreeCtrl &GetTreeCtrl() { return *tree_; }

 private:
  CKXTreeCtrl *tree_;
};

}  // namespace kx::ui
