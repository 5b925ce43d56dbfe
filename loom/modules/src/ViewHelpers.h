// What the two lists of the module bar share: menu items bound to their
// command map, and a drag of the program's own data.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <memory>
#include <utility>
#include <vector>

#include "kxdocview/CommandTarget.h"

namespace loom {

// Adds an item that runs ID through TARGET, enabled as TARGET's update says.
QAction *AddCommandItem(QMenu *menu, kx::docview::CommandTarget &target, int id, const QString &text);
// The picture that follows the pointer during a drag: each item's image
// and label, one below the other, in SOURCE's font.
QPixmap DragPicture(const QWidget &source, const std::vector<std::pair<QIcon, QString>> &items);
// Drags DATA (a drag object's data) from SOURCE for copying, PICTURE
// following the pointer; when nothing takes it, its blocks are freed here.
void RunDrag(QWidget *source, std::unique_ptr<QMimeData> data, const QPixmap &picture = {});

}  // namespace loom
