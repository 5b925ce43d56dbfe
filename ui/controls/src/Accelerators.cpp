// The keys of a main frame's command table.
#include "kxui/Accelerators.h"

#include <QAction>
#include <map>

#include "kxdocview/MdiFrame.h"

namespace kx::ui {

QKeySequence FirstAccelerator(const std::vector<Accelerator> &table, int id) {
  for (const Accelerator &key : table)
    if (key.id == id) return key.keys;
  return {};
}

void MapAccelerators(kx::docview::MdiFrame &frame, const std::vector<Accelerator> &table) {
  // A command's action shows one key only; the second keys of commands that
  // have two get actions of their own.
  std::map<int, int> seen;
  for (const Accelerator &key : table) {
    if (seen[key.id]++ == 0) continue;
    auto *extra = new QAction(&frame);
    extra->setShortcut(key.keys);
    extra->setShortcutContext(Qt::WindowShortcut);
    const int id = key.id;
    QObject::connect(extra, &QAction::triggered, &frame, [&frame, id] { (void)frame.ExecuteCommand(id); });
    frame.addAction(extra);
  }
  for (const Accelerator &key : table) (void)frame.CreateAction(key.id, QString(), &frame, key.keys);
}

}  // namespace kx::ui
