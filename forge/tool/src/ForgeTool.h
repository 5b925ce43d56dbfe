// The commands of forgetool.
#pragma once

#include <string>
#include <vector>

namespace forge {

// Runs one command line (without the program name); 0 on success, 2 with
// the reason in *error otherwise. Questions of the roads are answered on
// their own and printed to stderr.
int RunForgeTool(const std::vector<std::string> &args, std::string *error);

}  // namespace forge
