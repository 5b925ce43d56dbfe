// Menu bars kept in the windows where the desktop has no bar of its own for
// the programs' menus, decided without the toolkit's question on the main
// thread.
#pragma once

#include "kxqt/Export.h"

namespace kx::qt {

// Called before a program's first menu bar, after kx::StartDesktopMenuQuestion()
// was called at its start. Where the session bus answered that the desktop
// has no menu registrar, menu bars are the windows' own (what the toolkit
// would have chosen) and the toolkit does not ask the bus again; where it has
// one, or no answer came within a tenth of a second, the toolkit asks and
// decides as always.
KXQT_API void UseWindowMenuBarsWithoutDesktopMenu();

}  // namespace kx::qt
