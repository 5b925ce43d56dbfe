// File-system steps shared by the data-folder helpers.
#pragma once

#include <string>

namespace kx::detail {

// Writes CONTENTS to a temporary file beside PATH and renames it over PATH;
// the old file stays intact when anything fails.
[[nodiscard]] bool ReplaceFileContents(const std::string &path, const std::string &contents);

}  // namespace kx::detail

namespace kx::detail {

// The installation's shared data folder (the maker folder of the suite).
[[nodiscard]] std::string SharedDataDir();

}  // namespace kx::detail
