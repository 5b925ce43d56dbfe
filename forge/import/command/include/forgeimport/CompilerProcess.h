// The compiler process of a compiler run, without a window library: started
// hidden, then waited for while the running thread serves its messages (the
// compiler's records reach the run as messages). The compiler run of the
// program and forgetool's open road both run the compiler this way.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace forge::dialogs {

// Starts the compiler of the argument vector (the program first) hidden: no
// terminal, its own process group, no inherited input or output.
// beforeSpawn, when given, runs just before the start. The child's id, or -1
// when it could not start.
pid_t SpawnHiddenCompiler(const std::vector<std::string> &arguments,
                          const std::function<void()> &beforeSpawn = {});

// Waits for the compiler's end, handing each message taken from this
// thread's queue to serve meanwhile. Once the compiler has ended, ended runs
// when given, then what is still queued is served too. The compiler's exit
// code; 0 when it ended by a signal or could not be waited for.
int WaitForCompilerServingMessages(pid_t child, const std::function<void(MSG &)> &serve,
                                   const std::function<void()> &ended = {});

}  // namespace forge::dialogs
