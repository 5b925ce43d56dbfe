// The dependency window: the tree and the imports list side by side above
// the list of all modules.
#pragma once

#include "kxdocview/ChildFrame.h"
#include "kxdocview/SplitterWindow.h"

namespace atlas {

class CDependTreeView;
class CDependListView;
class CDependHorListView;

class CDependChildFrame : public kx::docview::ChildFrame {
 public:
  explicit CDependChildFrame(QWidget *parent = nullptr);
  ~CDependChildFrame() override;

  bool OnCreateClient(kx::docview::CreateContext &context) override;

  kx::docview::SplitterWindow *OuterSplitter() const { return outer_; }
  kx::docview::SplitterWindow *InnerSplitter() const { return inner_; }
  CDependTreeView *TreeView() const;
  CDependListView *ImportsView() const;
  CDependHorListView *AllModulesView() const;

 protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  kx::docview::SplitterWindow *outer_ = nullptr;
  kx::docview::SplitterWindow *inner_ = nullptr;
};

}  // namespace atlas
