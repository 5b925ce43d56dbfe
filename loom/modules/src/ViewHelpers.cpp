// Menu items on the command map, and dragging the program's own data.
#include "ViewHelpers.h"

#include <QDrag>

#include "kxui/DragObject.h"

namespace loom {

// Connects menus to the command map and runs copy drags. An item's enabled state is worked out
// once, when it is added, and stays enabled if no handler gives an answer; triggering it routes
// the id through the target, which must outlive the menu.
QAction *AddCommandItem(QMenu *menu, kx::docview::CommandTarget &target, int id, const QString &text) {
  QAction *action = menu->addAction(text);
  kx::qt::CommandUi ui(id);
  kx::docview::UpdateRouted(target, id, ui);
  action->setEnabled(ui.Enabled().value_or(true));
  QObject::connect(action, &QAction::triggered, menu,
                   [&target, id] { (void)kx::docview::ExecuteRouted(target, id); });
  return action;
}

void RunDrag(QWidget *source, std::unique_ptr<QMimeData> data) {
  if (!data) return;
  // The handle is read before the data passes to the drag, because it is needed afterwards to free
  // the blocks if no one accepts the drop.
  HGLOBAL handle = kx::ui::CDragObject::HandleFromMimeData(data.get());
  auto *drag = new QDrag(source);
  drag->setMimeData(data.release());
  if (drag->exec(Qt::CopyAction) == Qt::IgnoreAction) {
    kx::ui::CDragObject back;
    if (back.Attach(handle)) back.Free();
  }
}

}  // namespace loom
