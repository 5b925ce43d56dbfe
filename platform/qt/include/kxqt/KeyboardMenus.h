// Shift+F10 opens the context menu of the focused control, as the Menu key
// does: the desktop's keyboard way to a pop-up menu, which Qt leaves to the
// Menu key alone here.
//
// Architecture: an event filter on the application turns a Shift+F10 press
// at the focused control into the keyboard context-menu event that the
// toolkit makes of the Menu key, at the same place (the current item of a
// list or tree, the cursor of a text).
#pragma once

#include "kxqt/Export.h"

namespace kx::qt {

// Installs the filter on the running QApplication (once; later calls do
// nothing).
KXQT_API void OpenContextMenusOnShiftF10();

}  // namespace kx::qt
