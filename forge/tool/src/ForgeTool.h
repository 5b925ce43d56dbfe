// The commands of forgetool.
#pragma once

#include <string>
#include <vector>

namespace forge {

// Runs one command line (without the program name); 0 on success, 2 with
// the reason in *error otherwise. Questions of the roads are answered on
// their own and printed to stderr.
int RunForgeTool(const std::vector<std::string> &args, std::string *error);

// forgetool open INPUT OUTPUT.frgx: the file opened as the forge program
// opens it (without its windows), saved as a document; 0, or 1 with the
// reason in *error. It does not run beside a running Forge.
int RunForgeOpen(const std::string &input, const std::string &output, std::string *error);

// True when OUTPUT is INPUT's file (the same name, or a link to it): a run
// writing it would replace what it reads, and is refused with this reason.
bool OutputIsTheInput(const std::string &input, const std::string &output, std::string *error);

// True when a document is to be written under a ".frg" name (any case): the
// XML written there would be read back as the older binary form, which no
// road opens, so the run is refused with this reason.
bool DocumentOutputIsLegacy(const std::string &output, std::string *error);

}  // namespace forge
