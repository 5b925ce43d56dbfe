// The system's font configuration read ahead of a window's first text.
//
// A windowed program's first measured or drawn text waits for fontconfig to
// read its configuration (FcInit: the XML files under /etc/fonts and the
// font caches), some 20-30 million instructions that nothing before it needs.
// StartFontConfigWarmUp() has that done on a thread of its own while the
// program goes on (loading its libraries, opening the display);
// WaitFontConfigWarmUp(), called before the first text, waits for it, so that
// the toolkit finds the configuration loaded and never reads it twice. What
// is read is what the toolkit would read itself: only the time moves.
// FollowFontConfigWarmUp() hands the same thread a further step that needs
// the configuration (the toolkit's list of the installed fonts), done after
// it while the program goes on.
#pragma once

#include <functional>

#include "platform/types.h"

namespace kx {

// Starts the thread (once per process; later calls do nothing). Where
// fontconfig's library cannot be opened nothing happens.
KX_PLATFORM_API void StartFontConfigWarmUp();
// Waits for the thread started by StartFontConfigWarmUp(), and for the one
// FollowFontConfigWarmUp() started; at once when none runs.
KX_PLATFORM_API void WaitFontConfigWarmUp();
// Has `then` run once the configuration is read, on the warm-up's thread
// after the steps handed on before it (or, when that thread has ended, on a
// new one once an earlier step's thread has ended), and returns;
// WaitFontConfigWarmUp() (and FontConfigWarmUpEnd) then waits for all.
// Where no warm-up was started `then` does not run: the toolkit does that
// work itself when it first needs it.
KX_PLATFORM_API void FollowFontConfigWarmUp(std::function<void()> then);
// Whether the last started thread read the configuration (for tests).
KX_PLATFORM_API bool FontConfigWarmedUp();

// Declared right after the QApplication: waits for the thread before the
// toolkit ends. On its way out the toolkit destroys fontconfig's current
// configuration, and one still being read beside it would be set after that
// and lost; a start that ends early (one handed over to a running instance)
// never waits otherwise.
class FontConfigWarmUpEnd {
 public:
  FontConfigWarmUpEnd() = default;
  ~FontConfigWarmUpEnd() { WaitFontConfigWarmUp(); }
  FontConfigWarmUpEnd(const FontConfigWarmUpEnd &) = delete;
  FontConfigWarmUpEnd &operator=(const FontConfigWarmUpEnd &) = delete;
};

}  // namespace kx
