// The document's child frame: a splitter with the component tree on the
// left and the form pane on the right; F6 moves the focus between them, and
// the frame keeps the placement of document frames.
#pragma once

#include "forgeforms/FormViews.h"
#include "forgemodel/TreeItems.h"
#include "kxdocview/ChildFrame.h"

class QLabel;
class QScrollArea;

namespace kx::docview {
class SplitterWindow;
}

namespace forge::shell {

class CForgeApp;
class ForgeView;
using forms::CMibFormBaseView;

class ForgeFrame : public kx::docview::ChildFrame {
 public:
  explicit ForgeFrame(QWidget *parent = nullptr);
  bool OnCreateClient(kx::docview::CreateContext &context) override;
  // The title, and the module form's file name, follow the document's path.
  void OnUpdateFrameTitle() override;

  kx::docview::SplitterWindow *Splitter() const { return splitter_; }
  ForgeView *TreeView() const { return view_; }
  QWidget *FormPane() const { return form_; }
  // The form the pane shows (the empty form for folders).
  CMibFormBaseView *Form() const;
  // Puts a new form for the item into the pane: the form of its
  // component's form-view number, the empty form ("No properties") for
  // folders, placeholders and kinds without a form.
  void ShowForm(ItemId item);
  // F6 and Shift+F6: the other pane gets the focus.
  void NextPane();
  // The Edit commands of a text box of the form pane that has the focus are
  // the box's own; the rest go to the tree as ever.
  bool OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) override;
  // Keeps the frame's placement as the one the next frame opens with; the
  // frames still open at exit store theirs this way.
  void KeepPlacement();

 protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  CForgeApp *ForgeApp() const;
  // Keeps the frame's placement for the next frame and empties the Node
  // Preview bar: the frame is going away with its document.
  void LeaveMainFrame();

  bool left_ = false;

  bool openMaximized_ = false;
  // No placement was remembered: the first show sizes the frame to the area.
  bool sizeToArea_ = false;
  // A remembered placement came back: the first show splits the frame in half.
  bool halveAtShow_ = false;
  bool placeAtShow_ = false;  // the remembered place is set again once the document area shows the frame
  kx::docview::SplitterWindow *splitter_ = nullptr;
  ForgeView *view_ = nullptr;
  QWidget *form_ = nullptr;
  // The splitter's right pane, holding the form.
  QScrollArea *formScroll_ = nullptr;
};

}  // namespace forge::shell
