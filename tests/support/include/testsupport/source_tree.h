// The source tree a test program was built from, found at run time: the
// configuration writes its path into the build folder, beside bin/. Test
// data are named relative to it, so that no absolute path reaches the
// compile commands and a test compiles from the compiler cache in any
// checkout.
#pragma once

#include <filesystem>
#include <string>

namespace kxtest {

// The root of the source tree; a test fails at once when the build folder
// does not name it.
const std::filesystem::path &SourceDir();

// A file or folder of the source tree, from its path relative to the root
// ("vantage/common/tests/mib").
std::filesystem::path SourcePath(const std::string &relative);

}  // namespace kxtest
