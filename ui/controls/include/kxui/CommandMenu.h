// What the module lists and group views of the programs share: menu items
// bound to a command map, a drag of the program's own data with a picture
// of the dragged items, and the pictures of registered modules.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QStringList>

class QDropEvent;
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "kxdocview/CommandTarget.h"
#include "kxui/Export.h"

namespace kx::ui {

// Adds an item that runs ID through TARGET, enabled as TARGET's update says,
// with the command's prompt.
KXUI_API QAction *AddCommandItem(QMenu *menu, kx::docview::CommandTarget &target, int id, const QString &text);
// Gives a pop-up menu's item the prompt of command ID, as the program's
// main frame knows it; the message pane shows it while the item is
// highlighted.
KXUI_API void SetCommandPrompt(QAction *action, int id);
// The picture that follows the pointer during a drag: each item's image
// and label, one below the other, in SOURCE's font.
KXUI_API QPixmap DragPicture(const QWidget &source, const std::vector<std::pair<QIcon, QString>> &items);
// Drags DATA (a drag object's data) from SOURCE for copying, PICTURE
// following the pointer; when nothing takes it, its blocks are freed here.
KXUI_API void RunDrag(QWidget *source, std::unique_ptr<QMimeData> data, const QPixmap &picture = {});
// A drag passing over or dropped on a module list: offered (or taken as) a
// copy when it carries this process's drag data of one of KINDS, refused
// otherwise. True when offered.
KXUI_API bool OfferCopyForKinds(QDropEvent *event, std::initializer_list<int> kinds);
// The local files a drop from the desktop carries (other addresses left out).
KXUI_API QStringList DroppedLocalFiles(const QMimeData *data);

// The picture of a registered module in the module lists: compiled or not,
// with the mark of a module whose source is not known.
KXUI_API QIcon ModuleListIcon(bool compiled, bool noSource);

}  // namespace kx::ui
