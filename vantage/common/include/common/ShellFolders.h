// The manager's folders (per-user, shared and documents folders below the
// maker's folder, templates and documentation beside the program), file-name
// checks, the shell's copy and delete (delete moves to the desktop trash),
// and opening files and URLs with the viewer the desktop registered.
#pragma once

#include <string>

#include "platform/types.h"

inline constexpr char kMakerFolderName[] = "Korinex";

// The shell folders the manager asks for.
enum : int {
  CSIDL_PERSONAL = 5,         // the user's documents
  CSIDL_LOCAL_APPDATA = 28,   // per-user application data
  CSIDL_COMMON_APPDATA = 35,  // the installation's shared data
  CSIDL_SYSTEM = 37,          // the system's library folder
};

// Builds shell folder [/ maker] / folderName [/ subFolderName] into *path,
// creating every level but the sub-folder (shared folders open to the
// installation's group). False when the shell folder is unknown, the folder
// name is empty or a folder cannot be created.
bool CreateShellSubfolder(int folderId, const std::string &folderName, const std::string &subFolderName,
                          std::string *path, bool withMaker);
bool CreateLocalAppDataFolder(const std::string &folderName, const std::string &subFolderName,
                              std::string *path);
bool CreateCommonAppDataFolder(const std::string &folderName, const std::string &subFolderName,
                               std::string *path);
bool CreateDocumentsFolder(const std::string &folderName, const std::string &subFolderName,
                           std::string *path);
bool SystemFolder(std::string *path);

// The running program's folder, and the "Template" and "Doc" folders beside
// it (empty when the program folder is unknown).
std::string ProgramFolder();
std::string TemplateFolderPath();
std::string DocumentationFolder();

// The characters a file name may not hold, as messages show them.
std::string InvalidFileNameChars();
bool FindInvalidFileNameChar(const std::string &text);
// The text with each such character replaced by "_".
std::string ReplaceInvalidFileNameChars(const std::string &text);

// Copies a file or folder (a folder into an existing destination folder
// lands inside it), overwriting what is there.
bool ShellCopyPath(HWND owner, const std::string &source, const std::string &destination, bool silent);
// Moves a file or folder to the desktop trash, from where it can be restored.
bool ShellDeletePath(HWND owner, const std::string &path, bool silent);
// Copies the files (never folders) that source names, which may end in a
// pattern ("*.mib"), into the destination folder.
bool ShellCopyFiles(const std::string &destination, const std::string &source);

// Opens a file or folder to the installation's group (never to the world).
bool GrantEveryoneFileAccess(const std::string &path);

// Opens the file or URL with the viewer the desktop registered for the
// extension ("pdf", ".html") or the URL's scheme. The viewer is started with
// an argument vector, never through a shell. With findOnly only tells
// whether such a viewer exists. When it cannot be started the message
// "Windows can't locate the default WEB browser! Please visit URL " and the
// URL is shown and the result is false.
bool OpenWithDefaultViewer(const std::string &extension, const std::string &pathOrUrl, bool findOnly);
