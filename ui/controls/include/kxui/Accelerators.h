// The keys of a program's main frame: a table of key and command pairs, in
// which a command may have more than one key (Ctrl+C and Ctrl+Insert).
#pragma once

#include <QKeySequence>
#include <vector>

#include "kxui/Export.h"

namespace kx::docview {
class MdiFrame;
}

namespace kx::ui {

struct Accelerator {
  QKeySequence keys;
  int id;
};

// The first key of command ID in TABLE; none when it has no key.
KXUI_API QKeySequence FirstAccelerator(const std::vector<Accelerator> &table, int id);

// Gives every key of TABLE to FRAME's routed commands, whether a menu item
// shows the command or not: a command's first key on its routed action, each
// later key of the same command on a hidden action of its own that runs the
// command as a menu item would (updated first, run only when enabled), while
// the frame or a window inside it has the focus.
KXUI_API void MapAccelerators(kx::docview::MdiFrame &frame, const std::vector<Accelerator> &table);

}  // namespace kx::ui
