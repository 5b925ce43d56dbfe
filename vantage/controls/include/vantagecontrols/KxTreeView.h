// TKxTreeView: the adapter's tree with the explorer-look switches and a
// switch that stops a double click from expanding or collapsing a node.
// TKxRichEdit: a rich text log whose links open on a left click (web and
// mail addresses only) and that can let its parent's background show. Its
// lines do not wrap, and it lays out only the lines it shows, so that
// appending stays cheap however long the log grows.
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <functional>

#include "kxqt/TreeModel.h"
#include "vantagecontrols/ControlSupport.h"

class TKxTreeView : public kx::qt::TreeView {
 public:
  explicit TKxTreeView(QWidget *parent = nullptr);

  // The explorer look and its fading expand buttons: kept for the windows
  // that read them back; the style in effect draws the tree.
  [[nodiscard]] bool bEnableVistaTheme() const { return bFEnableVistaTheme; }
  void SetEnableVistaTheme(bool on) { bFEnableVistaTheme = on; }
  [[nodiscard]] bool bEnableVistaThemeFadeEfect() const { return bFEnableVistaThemeFadeEfect; }
  void SetEnableVistaThemeFadeEfect(bool on) { bFEnableVistaThemeFadeEfect = on; }
  // Whether a double click expands or collapses the node.
  bool bEnableExpandOnDblClick = true;

 protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  bool bFEnableVistaTheme = false;
  bool bFEnableVistaThemeFadeEfect = false;
};

// How the windows set a tree up from the preferred tree style: the two
// switches, tree lines and hot tracking.
void ApplyTreeViewStyle(TKxTreeView &tree, TVantageVistaTreeViewStyle style);

class TKxRichEdit : public QPlainTextEdit {
 public:
  // Opens a link's text; the default hands it to the desktop's URL handler.
  using LinkOpener = std::function<void(const QString &linkText)>;

  explicit TKxRichEdit(QWidget *parent = nullptr);

  [[nodiscard]] bool Transparent() const { return FTransparent; }
  void SetTransparent(bool transparent);
  void SetLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }

  // The text of the link at a point of the viewport; empty when none.
  [[nodiscard]] QString LinkTextAt(const QPoint &viewportPoint) const;
  // Whether a link's text is an address that may be opened: http, https
  // and mailto only, never a file, a program or a command.
  [[nodiscard]] static bool IsOpenableLink(const QString &linkText);

  // Called after text was added: when the last repaint was less than
  // `interval` ms ago, the next one waits until the interval has passed, so
  // that a stream of quick appends (a walk's answers) shares one repaint
  // instead of repainting after each. The text itself is in the document at
  // once; meanwhile the pane does not follow the document's size, so the
  // lines that arrive are laid out only when they are shown, and the
  // scroll bars catch up once at the repaint.
  void DeferRepaint(int interval);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void FollowDocumentSize(bool follow);

  bool FTransparent = false;
  LinkOpener opener_;
  QElapsedTimer lastRepaint_;
  bool repaintDeferred_ = false;
};
