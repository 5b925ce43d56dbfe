// MIB tree drags: the data, the source on a tree view, the targets on lists.
#include "vantagegui/MibTreeDrag.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Carries a MIB tree node from a tree view to a list by drag and drop. The source filters the tree
// viewport's mouse events, remembers the item under a left press and turns a long enough move into
// a drag. A target filters the list's drag events, decodes the dropped data and passes it to its
// callback. Both objects are Qt children of their widget and die with it. The runner kept here is
// shared by all sources and, when set, replaces QDrag.
TMibTreeDragSource::DragRunner &Runner() {
  static TMibTreeDragSource::DragRunner runner;
  return runner;
}

// The widget that receives a list's drag events.
QWidget *DropSurface(QWidget *list) {
  // A scroll area receives drag events on its viewport, so a filter on the list itself would miss
  // them.
  auto *area = qobject_cast<QAbstractScrollArea *>(list);
  return area ? area->viewport() : list;
}

class TMibTreeDropTarget : public QObject {
 public:
  TMibTreeDropTarget(QWidget *list, std::function<void(const TMibTreeNodeDrag &)> dropped)
      : QObject(list), list_(list), dropped_(std::move(dropped)) {
    DropSurface(list)->setAcceptDrops(true);
    DropSurface(list)->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (!e->mimeData() || !e->mimeData()->hasFormat(kMibTreeNodeDragFormat)) return false;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // Moves arrive repeatedly; raising on entry alone avoids reactivating the window each
        // time.
        if (event->type() == QEvent::DragEnter) {
          list_->window()->raise();
          list_->window()->activateWindow();
        }
        return true;
      }
      case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const std::optional<TMibTreeNodeDrag> drag = ReadMibTreeNodeDrag(e->mimeData());
        if (!drag) return false;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        dropped_(*drag);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QWidget *list_;
  std::function<void(const TMibTreeNodeDrag &)> dropped_;
};

}  // namespace

// The caller owns the result, which has no parent.
QMimeData *NewMibTreeNodeMimeData(const TMibTreeNodeDrag &drag) {
  auto *data = new QMimeData;
  // The OID (no line breaks) on the first line, the text after it.
  data->setData(kMibTreeNodeDragFormat, QByteArray::fromStdString(drag.oid) + '\n' + drag.nodeText.toUtf8());
  data->setText(drag.nodeText);
  return data;
}

std::optional<TMibTreeNodeDrag> ReadMibTreeNodeDrag(const QMimeData *data) {
  if (!data || !data->hasFormat(kMibTreeNodeDragFormat)) return std::nullopt;
  const QByteArray bytes = data->data(kMibTreeNodeDragFormat);
  // The first line break ends the OID, so later ones stay in the text.
  const qsizetype end = bytes.indexOf('\n');
  if (end < 0) return std::nullopt;
  TMibTreeNodeDrag drag;
  drag.oid = bytes.left(end).toStdString();
  drag.nodeText = QString::fromUtf8(bytes.mid(end + 1));
  return drag;
}

TMibTreeDragSource::TMibTreeDragSource(kx::qt::TreeView *view, DragData dragData)
    : QObject(view), view_(view), dragData_(std::move(dragData)) {
  view_->viewport()->installEventFilter(this);
}

void TMibTreeDragSource::SetDragRunner(DragRunner runner) {
  Runner() = std::move(runner);
}

bool TMibTreeDragSource::eventFilter(QObject *, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto *e = static_cast<QMouseEvent *>(event);
    // Forgets the previous press, so a right click or a press on empty space cannot start a drag.
    dragItem_ = kx::qt::kTreeNone;
    if (e->button() != Qt::LeftButton || !view_->Model()) return false;
    const QModelIndex index = view_->indexAt(e->position().toPoint());
    if (!index.isValid()) return false;
    dragItem_ = view_->Model()->ItemOf(index);
    pressAt_ = e->position().toPoint();
    return false;
  }
  if (event->type() != QEvent::MouseMove || dragItem_ == kx::qt::kTreeNone) return false;
  auto *e = static_cast<QMouseEvent *>(event);
  // With a start distance of 10, moving 6 across and 4 down starts the drag; 6 and 3 does not.
  if (!(e->buttons() & Qt::LeftButton) ||
      (e->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
    return false;
  const kx::qt::TreeItem item = dragItem_;
  // Cleared before the drag runs, so one press starts at most one drag.
  dragItem_ = kx::qt::kTreeNone;
  // The item may have left the model since the press.
  if (!view_->Model()->IsValid(item)) return false;
  QMimeData *data = NewMibTreeNodeMimeData(dragData_(item));
  if (Runner()) {
    Runner()(view_, data);
    return true;
  }
  // Qt deletes the drag object itself, and the drag owns the data.
  auto *drag = new QDrag(view_);
  drag->setMimeData(data);
  (void)drag->exec(Qt::CopyAction);
  return true;
}

void AcceptMibTreeDrops(QWidget *list, std::function<void(const TMibTreeNodeDrag &)> dropped) {
  (void)new TMibTreeDropTarget(list, std::move(dropped));
}
