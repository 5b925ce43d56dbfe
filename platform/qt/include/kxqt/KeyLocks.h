// Whether a lock key (Caps Lock, Num Lock, Scroll Lock) is on, as the display
// tells it now. On X11 the pointer query's modifier mask carries Caps Lock
// and Num Lock (the lock modifier and Mod2, as the standard keymaps bind
// them), and the keyboard's LED mask Scroll Lock (the third LED); on a
// display that does not tell (offscreen, other platforms) the answer is false.
#pragma once

#include <functional>

#include "kxqt/Export.h"

namespace kx::qt {

enum class KeyLock { Caps, Num, Scroll };

KXQT_API bool KeyLockOn(KeyLock key);
inline bool CapsLockOn() {
  return KeyLockOn(KeyLock::Caps);
}

// Replaces the display's answer for Caps Lock (tests drive windows with it);
// an empty function gives the display's answer back.
KXQT_API void SetCapsLockProbe(std::function<bool()> probe);

}  // namespace kx::qt
