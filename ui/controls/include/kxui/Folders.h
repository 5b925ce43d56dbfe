// The windowed programs' file locations: the suite's folders standing for
// the shell's special folders (the maker's folder "Korinex" is their root),
// the maker's data folders with the programs' sub-folders, the running
// program's folder and files beside it, a splitter of paths, and opening a
// shared folder or file to the installation's group.
//
// Every creating operation makes each missing level of the sub-folder
// (one implementation for the whole suite), except AppendAndCreateFolder,
// which makes only the last level of what it appends.
#pragma once

#include <string>

#include "datafolders/common_data_path.h"
#include "kxui/Export.h"
#include "platform/types.h"

namespace kx::ui {

using kx::CSIDL_APPDATA;
using kx::CSIDL_COMMON_APPDATA;
using kx::CSIDL_COMMON_DOCUMENTS;
using kx::CSIDL_LOCAL_APPDATA;
using kx::CSIDL_PERSONAL;

// Shell result codes.
inline constexpr int S_OK = 0;
inline constexpr int E_FAIL = static_cast<int>(0x80004005u);

// The folder that holds the maker's folder for a special folder id, created
// when missing: S_OK, or E_FAIL (negative) for an unknown id or a folder
// that cannot be made.
KXUI_API int GetSpecialFolderPath(int folderId, std::string *path);
// The running program's full path, read once; null when it cannot be read or
// is longer than MAX_PATH - 1.
KXUI_API const char *GetModulePath();
// The program's folder with a trailing "/" into a MAX_PATH buffer; null
// when the program's path is not available.
KXUI_API char *GetProgramFolder(char *buffer);
KXUI_API bool GetProgramFolder(std::string *folder);
// Appends SUBFOLDER (may be null) to *path and creates its last level (an
// existing folder is no error), then appends FILENAME (may be null; the file
// is not created). FALSE when the folder cannot be made; *path holds what
// was built.
KXUI_API BOOL AppendAndCreateFolder(const char *subFolder, const char *fileName, std::string *path);
// The maker's folder of a special folder / SUBFOLDER [/ FILENAME], every
// missing level created.
using kx::CreateVendorDataPath;
// The same for the shared application-data folder.
using kx::CreateCommonDataPath;
// The program folder / SUBFOLDER [/ FILENAME] (AppendAndCreateFolder).
KXUI_API BOOL GetProgramFilePath(const char *subFolder, const char *fileName, std::string *path);
// Folders 2775, files 0664: open to the installation's group, never to the world.
using kx::GrantEveryoneAccess;

// The parts of a path, as fixed arrays: drive (always empty here), folder
// with its trailing separator, file name, and extension with its dot. "/" and
// "\\" both separate.
class KXUI_API CPathParts {
 public:
  CPathParts &Split(const char *path);
  const char *GetDrive() const { return drive_; }
  const char *GetDir() const { return dir_; }
  const char *GetName() const { return name_; }
  const char *GetExt() const { return ext_; }

 private:
  char drive_[3] = {};
  char dir_[256] = {};
  char name_[256] = {};
  char ext_[256] = {};
};

}  // namespace kx::ui
