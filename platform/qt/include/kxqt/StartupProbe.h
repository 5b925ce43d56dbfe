// A way to time a windowed program's start from outside: with the
// environment variable KX_EXIT_AT_FIRST_PAINT set to 1, the program prints
// "first paint" on its standard output and ends at once (status 0, nothing
// saved, no shutdown) just after the first paint of its main window (the
// first QMainWindow painted) that follows the end of every start step the
// program holds it for. Without the variable (or with it empty or 0) nothing
// changes. The benchmark of the programs' start-up uses it.
#pragma once

#include "kxqt/Export.h"

namespace kx::qt::startup_probe {

// Whether KX_EXIT_AT_FIRST_PAINT asks for the exit (read once).
[[nodiscard]] KXQT_API bool Requested();
// Watches for the main window's first paint when Requested(); call it once
// the QApplication exists and before the main window is shown.
KXQT_API void Arm();
// A start step that runs on after the window is shown (a first contact): the
// exit waits for the paint after its Release(). Each Hold needs its Release.
KXQT_API void Hold();
KXQT_API void Release();

}  // namespace kx::qt::startup_probe
