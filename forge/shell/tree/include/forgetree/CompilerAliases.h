// The compiler's alias file ("aliases.ini", section "Aliases") as Forge
// reads it when it prepares a compiler run: the shared data file reader,
// UTF-8, without touching the process's locale.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace forge {

inline constexpr const char *kAliasesFileName = "aliases.ini";
inline constexpr const char *kAliasesSection = "Aliases";

// The (alias, module) pairs of the file's "Aliases" section in file order;
// empty when the file is missing or unreadable or has no such section.
std::vector<std::pair<std::string, std::string>> ReadCompilerAliases(const std::string &path);

}  // namespace forge
