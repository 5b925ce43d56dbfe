// Folders below the installation's shared data folder (the module
// registration folder and its neighbours), created open to the
// installation's group.
#pragma once

#include <string>

#include "platform/types.h"

namespace kx {

// Shell folder ids that stand for the suite's folders.
enum SpecialFolderId : int {
  CSIDL_PERSONAL = 5,          // the user's documents
  CSIDL_APPDATA = 26,          // per-user application data
  CSIDL_LOCAL_APPDATA = 28,    // per-user application data (this machine)
  CSIDL_COMMON_APPDATA = 35,   // the installation's shared data
  CSIDL_COMMON_DOCUMENTS = 46  // documents every user shares
};

// The folder of the suite that stands for a shell folder id, with the maker's
// folder ("Korinex") or without it. The suite's data folders already end in
// the maker's folder ($XDG_DATA_HOME/Korinex, the shared folder); documents
// get it appended. *shared tells whether the folder belongs to the whole
// installation (its folders are then made open to the installation's group).
// False for an id that names no folder of the suite.
[[nodiscard]] bool SpecialFolderPath(int folderId, bool withMaker, std::string *path, bool *shared);

// Builds the maker's folder of a shell folder id / SUBFOLDER [/ FILENAME]
// into *path, creating every missing level (SUBFOLDER may name several
// levels separated by "\" or "/"; "." and ".." are refused). The file is
// never created. False when the id is unknown or a folder cannot be made;
// *path then holds what was built so far.
[[nodiscard]] bool CreateVendorDataPath(int folderId, const char *subFolder, const char *fileName,
                                        std::string *path);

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
