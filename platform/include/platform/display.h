// Whether a windowed program has a display to show its windows on.
//
// Started from cron, a plain ssh session or a container, a windowed program
// finds no display. The toolkit would then end the process with an abort
// (a core dump, status 134), which a script cannot tell from a crash. The
// programs ask first and end with a message and a status of their own.
#pragma once

#include <string>

#include "platform/types.h"

namespace kx {

// True when the environment names a display (DISPLAY, WAYLAND_DISPLAY) or
// the toolkit's platform (QT_QPA_PLATFORM, for one that needs no display),
// or when the toolkit is given one on the command line ("-display",
// "-platform", also with two dashes; pass argc 0 for a program that keeps
// its arguments from the toolkit). A variable set to an empty text names
// nothing.
KX_PLATFORM_API bool DisplayNamed(int argc, const char *const *argv);

// The line a windowed program prints on standard error when DisplayNamed()
// is false: "PROGRAM: no display to show the windows on (...)".
KX_PLATFORM_API std::string NoDisplayMessage(const char *program);

}  // namespace kx
