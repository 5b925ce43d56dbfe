// The toolkit's list of the installed fonts, built beside the main thread.
#pragma once

#include "kxqt/Export.h"

namespace kx::qt {

// Waits for fontconfig's configuration (kx::StartFontConfigWarmUp), then has
// the font database list the installed fonts on a thread of its own, which
// the first measured or drawn text would otherwise do on the calling thread
// (some 7 million instructions with a hundred fonts). The database is shared
// by all threads and guarded by the toolkit: a text that comes first waits
// for the list, never builds it twice. Called with a QGuiApplication made;
// kx::FontConfigWarmUpEnd waits for the thread. Without a started warm-up the
// list is left to the first text.
KXQT_API void BuildFontListBeside();

}  // namespace kx::qt
