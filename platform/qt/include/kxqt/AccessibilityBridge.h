// The toolkit's accessibility bridge, made at the program's start.
#pragma once

#include "kxqt/Export.h"

namespace kx::qt {

// Has the toolkit make its accessibility bridge now: its connection to the
// session bus and its question whether an accessibility bus is there, for
// which the calling thread (the QApplication's) waits on the bus library's
// thread. Left to itself the toolkit makes the bridge at the first text
// given to a widget, when that thread queues behind the helper threads the
// window's building has started and the main thread waits the longer; made
// at the start, the bus thread has the main thread's core while it waits.
// Screen readers find the same bridge either way.
KXQT_API void StartAccessibilityBridge();

}  // namespace kx::qt
