// Folders below the shared data folder, open to the installation's group.
#include "datafolders/common_data_path.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "platform/folders.h"

namespace kx {
namespace {

// Appends SUB (levels separated by "\" or "/") to PATH, creating each level.
bool AppendFolders(std::string *path, const char *sub, bool shared) {
  std::string rest(sub);
  size_t start = 0;
  // Each level is created before the next is added: "SMI Modules\Groups" makes PATH/SMI Modules,
  // then PATH/SMI Modules/Groups. Leading, doubled or trailing separators give empty levels, which
  // are skipped.
  while (start <= rest.size()) {
    size_t end = rest.find_first_of("\\/", start);
    if (end == std::string::npos) end = rest.size();
    std::string level = rest.substr(start, end - start);
    start = end + 1;
    if (level.empty()) continue;
    // A sub folder never climbs out of the shared folder.
    if (level == "." || level == "..") return false;
    *path += "/" + level;
    // PATH already includes the level that failed, so after false it holds a partial path that
    // callers must not use.
    if (!CreateFolderTree(*path, shared)) return false;
  }
  return true;
}

}  // namespace

// SHARED is true only for the two common folders and is handed on to CreateFolderTree. An id
// outside the cases clears PATH and returns false.
bool SpecialFolderPath(int folderId, bool withMaker, std::string *path, bool *shared) {
  auto parent = [](const std::string &folder) {
    return std::filesystem::path(folder).parent_path().string();
  };
  *shared = false;
  switch (folderId) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
      *path = withMaker ? UserDataDir() : parent(UserDataDir());
      return true;
    case CSIDL_COMMON_APPDATA:
      *shared = true;
      *path = withMaker ? SharedDataDir() : parent(SharedDataDir());
      return true;
    case CSIDL_COMMON_DOCUMENTS:
      *shared = true;
      *path = withMaker ? SharedDataDir() + "/Documents" : SharedDataDir();
      return true;
    case CSIDL_PERSONAL:
      *path = withMaker ? DocumentsDir() + "/Korinex" : DocumentsDir();
      return true;
    default:
      path->clear();
      return false;
  }
}

bool CreateVendorDataPath(int folderId, const char *subFolder, const char *fileName, std::string *path) {
  bool shared = false;
  std::string root;
  path->clear();
  if (!SpecialFolderPath(folderId, true, &root, &shared) || root.empty() || !CreateFolderTree(root, shared))
    return false;
  *path = root;
  if (subFolder && *subFolder && !AppendFolders(path, subFolder, shared)) return false;
  // The file name is only appended; the file itself is not created here.
  if (fileName && *fileName) *path += std::string("/") + fileName;
  return true;
}

bool CreateCommonDataPath(const char *subFolder, const char *fileName, std::string *path) {
  return CreateVendorDataPath(CSIDL_COMMON_APPDATA, subFolder, fileName, path);
}

BOOL CreateCommonDataPath(const char *subFolder, const char *fileName, char *buffer) {
  if (!buffer) return FALSE;
  std::string path;
  bool ok = CreateCommonDataPath(subFolder, fileName, &path);
  // The terminating zero needs a byte too, so the longest path that fits has MAX_PATH - 1 bytes
  // and BUFFER must hold MAX_PATH.
  if (path.size() >= MAX_PATH) {
    buffer[0] = '\0';
    return FALSE;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return ok ? TRUE : FALSE;
}

BOOL GrantEveryoneAccess(const char *path) {
  if (!path || !*path) return FALSE;
  struct stat st;
  if (stat(path, &st) != 0) return FALSE;
  // The group may write, others may not. The set-group-ID bit makes entries created in a folder
  // take over its group.
  mode_t mode = S_ISDIR(st.st_mode) ? (S_ISGID | 0775) : 0664;
  // chmod() is refused to anyone but the owner or a privileged process, so this lets another user
  // succeed when the mode is already right.
  if ((st.st_mode & 07777) == mode) return TRUE;
  return chmod(path, mode) == 0 ? TRUE : FALSE;
}

}  // namespace kx
