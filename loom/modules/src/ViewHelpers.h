// What the two lists of the module bar share: menu items bound to their
// command map, and a drag of the program's own data.
#pragma once

#include <QMenu>
#include <QMimeData>
#include <memory>

#include "kxdocview/CommandTarget.h"

namespace loom {

// Adds an item that runs ID through TARGET, enabled as TARGET's update says.
QAction *AddCommandItem(QMenu *menu, kx::docview::CommandTarget &target, int id, const QString &text);
// Drags DATA (a drag object's data) from SOURCE for copying; when nothing
// takes it, its blocks are freed here.
void RunDrag(QWidget *source, std::unique_ptr<QMimeData> data);

}  // namespace loom
