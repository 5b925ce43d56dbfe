// The sectioned text data file of the windowed programs ("groups.ini" of the
// module groups, the aliases files): the suite's one reader and writer of
// such files, shared with the module registration folder.
#pragma once

#include "datafolders/data_file.h"

namespace kx::ui {

using kx::CDataFile;

}  // namespace kx::ui
