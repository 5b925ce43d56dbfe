// Files and folders a process made for itself, removed on any end that runs
// the C library's exit handlers: the program's own end, and exit() called
// inside a library (the toolkit ends the program so when its display goes
// away), which skips the program's own clean-up. A folder loses the files
// directly in it, then itself; nothing below it is followed.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/folders.h"

namespace kx {

KX_PLATFORM_API void RemoveAtExit(const std::string &path);
// The path was removed (or handed on) by the program itself: left alone at exit.
KX_PLATFORM_API void ForgetAtExit(const std::string &path);

// A child process that must not outlive the program (it holds a port, say):
// sent SIGTERM on that road unless forgotten once the program ended it.
KX_PLATFORM_API void EndAtExit(pid_t child);
KX_PLATFORM_API void ForgetEndAtExit(pid_t child);

}  // namespace kx
