// Whether the desktop shows the programs' menus in a bar of its own, asked
// ahead of a window's first menu bar.
//
// A desktop that takes the programs' menus into a bar of its own has a menu
// registrar on the session bus. The toolkit asks the bus for it when it
// makes the first menu bar, on the main thread: connecting to the bus and
// asking takes some milliseconds of every start. StartDesktopMenuQuestion()
// asks on a thread of its own while the program loads and opens the display;
// DesktopMenuAnswer() gives the answer once it is in.
#pragma once

#include "platform/types.h"

namespace kx {

enum class DesktopMenu {
  kUnknown,  // no session bus named, no bus library, or no answer in time
  kNone,     // the bus answered: no registrar
  kPresent,  // the bus answered: a registrar holds its name
};

// Asks the session bus named by DBUS_SESSION_BUS_ADDRESS (nothing else: no
// bus is started for the question) on a thread of its own; once per
// process, later calls do nothing.
KX_PLATFORM_API void StartDesktopMenuQuestion();
// The answer, waiting for it at most waitMs milliseconds; kUnknown when no
// question was started or the answer did not come in time.
KX_PLATFORM_API DesktopMenu DesktopMenuAnswer(int waitMs);

}  // namespace kx
