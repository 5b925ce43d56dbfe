// The consistency report list: the messages of the active document's log,
// one row each with its severity and text; double-click or Enter takes the
// tree to the items concerned; Copy and Copy All put the messages on the
// clipboard as text.
#pragma once

#include <functional>
#include <string>

#include "forgemodel/TreeItems.h"
#include "forgeviews/ListCtrls.h"
#include "kxdocview/CommandTarget.h"

class QMenu;
class QTimer;

namespace forge {
class ComponentTree;
class MessageLog;
}  // namespace forge

namespace forge::views {

enum : int {
  ID_REPORT_SELECT_ALL = 57642,
  ID_REPORT_COPY = 57634,
  ID_REPORT_COPY_ALL = 32847,
};

class CLogListCtrl : public CKXRowListCtrl, public kx::docview::CommandTarget {
 public:
  // What navigation does in the tree: select item (when not kNoItem) and
  // highlight related, then give the tree the focus.
  using Navigator = std::function<void(const ComponentTree *tree, ItemId item, ItemId related)>;

  explicit CLogListCtrl(QWidget *parent = nullptr);

  // Shows the log's messages (or none). The same run handed over again adds
  // nothing. A long log is listed a batch of rows per turn of the event
  // loop, so that the window stays live; the first batch comes at once.
  void SetLog(const MessageLog *log);
  static constexpr size_t kRowsPerTurn = 1000;
  // Whether rows of the log are still to come.
  bool Filling() const;
  const MessageLog *Log() const { return log_; }
  const ComponentTree *Tree() const { return tree_; }
  void SetNavigator(Navigator navigator) { navigator_ = std::move(navigator); }

  // The text Copy (selected rows) and Copy All (every row) put on the clipboard.
  std::string CopyText(bool all) const;
  void Copy(bool all);
  void SelectAllRows();
  // Navigation to the items of the first selected row's message.
  void Navigate();
  bool ContextMenuShown() const { return menuShown_; }
  QMenu *CreateContextMenu();

  bool GetCellTextColor(int row, int column, QColor *colour) const override;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  const MessageLog *log_ = nullptr;
  const ComponentTree *tree_ = nullptr;
  uint64_t shownRun_ = 0;
  bool columnsSized_ = false;
  bool menuShown_ = false;
  Navigator navigator_;
  // The next log entry to list, and the turn that lists it.
  void AppendRows();
  void FinishRows();
  size_t nextEntry_ = 0;
  QTimer *fill_ = nullptr;
};

}  // namespace forge::views
