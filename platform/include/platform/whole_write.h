// A stdio stream over a descriptor whose blocks reach it whole: a write that
// a signal cuts goes on with the rest, where the standard stream would drop
// its buffer (a pipe whose reader is behind, a console program's output read
// by a window).
#pragma once

#include <cstdio>

#include "platform/types.h"

namespace kx {

// Closing the stream leaves FD open. Null when it cannot be made.
KX_PLATFORM_API FILE *OpenWholeWriteStream(int fd);

}  // namespace kx
