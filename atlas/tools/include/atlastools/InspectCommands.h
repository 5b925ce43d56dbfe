// The subcommands of atlas-inspect, Atlas's headless tool for checks and
// scripts. Each takes the arguments after its own name, writes its result to
// OUT and its complaints to ERR, and returns the process's exit code.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace atlasinspect {

using Arguments = std::vector<std::string>;

// pages MODULE|FILE.smidb... [-- NAME|OID...]: the property pages of the
// named nodes, or each module's page; 1 when a module does not load.
int RunPages(const Arguments &args, std::ostream &out, std::ostream &err);

// A module argument is a database file when it names one (a path, or a name
// ending in ".smidb"); otherwise it is a registered module name.
bool IsDatabaseFileArgument(const std::string &argument);

}  // namespace atlasinspect
