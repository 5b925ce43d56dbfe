// Dragging a node of the main window's MIB tree into another window: the
// drag data (the node's text and, when the MIB database knows the node, its
// OID), the source that starts the drag from a tree view, and the target side
// that accepts such a drag on a list.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "kxqt/TreeModel.h"

class QMimeData;
class QWidget;

// The drag's MIME type.
inline constexpr char kMibTreeNodeDragFormat[] = "application/x-kx-vantage-mib-tree-node";

// What a dragged tree node carries: its text, and the dotted OID of its MIB
// database node (empty when the database does not know the node).
struct TMibTreeNodeDrag {
  QString nodeText;
  std::string oid;
};

[[nodiscard]] QMimeData *NewMibTreeNodeMimeData(const TMibTreeNodeDrag &drag);
// The node a drag carries; nothing when the data is not a tree node's.
[[nodiscard]] std::optional<TMibTreeNodeDrag> ReadMibTreeNodeDrag(const QMimeData *data);

// Starts a copy drag when the left button, pressed on an item of the view,
// moves past the drag distance. The view keeps the source (its child).
class TMibTreeDragSource : public QObject {
 public:
  // The drag data of an item.
  using DragData = std::function<TMibTreeNodeDrag(kx::qt::TreeItem item)>;
  // Runs the drag; the default is QDrag::exec with a copy action. The data
  // belongs to the runner.
  using DragRunner = std::function<void(QWidget *source, QMimeData *data)>;

  TMibTreeDragSource(kx::qt::TreeView *view, DragData dragData);
  // The item under the last left press (none after any other press).
  [[nodiscard]] kx::qt::TreeItem DragItem() const { return dragItem_; }

  // Tests run the drag themselves.
  static void SetDragRunner(DragRunner runner);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  kx::qt::TreeView *view_;
  DragData dragData_;
  kx::qt::TreeItem dragItem_ = kx::qt::kTreeNone;
  QPoint pressAt_;
};

// Makes a list (its viewport) take drops of tree nodes: a drag of a tree
// node is accepted and brings the list's window to the front; a drop hands
// the node to dropped. The list keeps the target (its child).
void AcceptMibTreeDrops(QWidget *list, std::function<void(const TMibTreeNodeDrag &)> dropped);
