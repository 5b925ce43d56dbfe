// Whether Caps Lock is on, as the display tells it now. On X11 the
// pointer query's modifier mask carries the lock modifier; on a display that
// does not tell (offscreen, other platforms) the answer is false.
#pragma once

#include <functional>

#include "kxqt/Export.h"

namespace kx::qt {

KXQT_API bool CapsLockOn();

// Replaces the display's answer (tests drive windows with it); an empty
// function gives the display's answer back.
KXQT_API void SetCapsLockProbe(std::function<bool()> probe);

}  // namespace kx::qt
