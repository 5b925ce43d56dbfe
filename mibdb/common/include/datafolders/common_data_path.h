// Folders below the installation's shared data folder (the module
// registration folder and its neighbours), created open to the
// installation's group.
#pragma once

#include <string>

#include "platform/types.h"

namespace kx {

// Builds SharedDataDir / SUBFOLDER [/ FILENAME] into *path, creating the
// folders (SUBFOLDER may name several levels separated by "\" or "/").
// Returns false when the shared folder is unknown or a folder cannot be
// created; *path then holds what was built so far.
[[nodiscard]] bool CreateCommonDataPath(const char *subFolder, const char *fileName, std::string *path);
// The same into a MAX_PATH-character buffer; FALSE also when the path does not fit.
BOOL CreateCommonDataPath(const char *subFolder, const char *fileName, char *buffer);

// Opens a folder or file to the installation's group: folders 2775, files
// 0664 (never world-writable). FALSE when the object does not exist or its
// mode cannot be changed.
BOOL GrantEveryoneAccess(const char *path);

}  // namespace kx
