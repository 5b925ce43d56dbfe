// Conch's start of a console tool: the typed parameters split into words,
// the terminal's argument vector, the start of the terminal, and the hold
// mode that runs inside the terminal (the tool, its end line, then the
// user's shell, so the window stays open).
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace conch {

// The parameters as words: split at blanks and tabs; double or single quotes
// group (and are dropped), a quoted part joins the word it touches. Every
// other character is ordinary: nothing here is a shell.
std::vector<std::string> SplitParameters(const std::string &text);

// The tool as the dialog names it: its words joined by blanks, a word with a
// blank shown in double quotes.
std::string ToolText(const std::vector<std::string> &tool);

// The terminal's arguments: "-e", CONCHPATH, "--hold", the tool's words and
// the parameters' words.
std::vector<std::string> TerminalArguments(const std::string &conchPath, const std::vector<std::string> &tool,
                                           const std::string &parameters);

// The terminal program: KORINEX_TERMINAL when set, else x-terminal-emulator;
// a name without "/" is looked up in PATH. Empty when it is not found.
std::string FindTerminal();

// Starts the terminal with the tool and the parameters and does not wait.
// False with the platform's error code in ERROR when it cannot start, and in
// FAILED the name of the terminal that could not be found or started (the
// tool itself is only looked for once the terminal runs it).
bool LaunchInTerminal(const std::vector<std::string> &tool, const std::string &parameters, DWORD *error,
                      std::string *failed = nullptr);

// The hold mode (`conch --hold WORD...`): runs the first word as the program
// (looked up in PATH) with the others as its arguments, waits for it, prints
// "[%s ended with exit code %d]", then replaces the process with $SHELL (else
// /bin/sh). With no words the shell comes at once. Returns only when the
// shell itself cannot be started (the exit status to use).
int RunHold(const std::vector<std::string> &words);

}  // namespace conch
