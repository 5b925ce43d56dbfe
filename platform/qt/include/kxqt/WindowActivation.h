// A window that closes while it is the active one hands the activation back
// to the window that owns it, as a window manager does when a dialog
// closes. On a display without a window manager nothing else does: after a
// modal dialog the main window stayed inactive with no focused control, and
// the commands that follow the focus (a module list's menu commands) were
// disabled until the user clicked into the window again.
//
// Architecture: an event filter on the application sees the deactivation
// that the hiding of an owned window brings (or the hiding of an owned modal
// window that was never made active) and, once the event loop has run
// on, activates the owner's window when no window of the program is active
// (under a window manager the manager has done so already, and the call
// changes nothing). The owner's window gives the focus back to the control
// that had it.
#pragma once

#include "kxqt/Export.h"

namespace kx::qt {

// Installs the filter on the running QApplication (once; later calls do
// nothing).
KXQT_API void ReturnActivationToOwners();

}  // namespace kx::qt
