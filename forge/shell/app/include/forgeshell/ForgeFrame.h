// The document's child frame: a splitter with the component tree on the
// left and the form pane on the right; F6 moves the focus between them, and
// the frame keeps the placement of document frames.
#pragma once

#include "forgemodel/TreeItems.h"
#include "kxdocview/ChildFrame.h"

class QLabel;

namespace kx::docview {
class SplitterWindow;
}

namespace forge::shell {

class CForgeApp;
class CMibFormBaseView;
class ForgeView;

class ForgeFrame : public kx::docview::ChildFrame {
 public:
  explicit ForgeFrame(QWidget *parent = nullptr);
  bool OnCreateClient(kx::docview::CreateContext &context) override;

  kx::docview::SplitterWindow *Splitter() const { return splitter_; }
  ForgeView *TreeView() const { return view_; }
  QWidget *FormPane() const { return form_; }
  // The form of the component the pane shows; null while it shows none.
  CMibFormBaseView *Form() const;
  // Puts a new form for the item into the pane: the component's form, or
  // "No properties" for folders, placeholders and kinds without a form.
  void ShowForm(ItemId item);
  // F6 and Shift+F6: the other pane gets the focus.
  void NextPane();

 protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  CForgeApp *ForgeApp() const;

  bool openMaximized_ = false;
  kx::docview::SplitterWindow *splitter_ = nullptr;
  ForgeView *view_ = nullptr;
  QWidget *form_ = nullptr;
};

}  // namespace forge::shell
