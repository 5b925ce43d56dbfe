// Folders below the shared data folder, open to the installation's group.
#include "datafolders/common_data_path.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/folders.h"

namespace kx {
namespace {

// Appends SUB (levels separated by "\" or "/") to PATH, creating each level.
bool AppendFolders(std::string *path, const char *sub) {
  std::string rest(sub);
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find_first_of("\\/", start);
    if (end == std::string::npos) end = rest.size();
    std::string level = rest.substr(start, end - start);
    start = end + 1;
    if (level.empty()) continue;
    // A sub folder never climbs out of the shared folder.
    if (level == "." || level == "..") return false;
    *path += "/" + level;
    if (!CreateFolderTree(*path, true)) return false;
  }
  return true;
}

}  // namespace

bool CreateCommonDataPath(const char *subFolder, const char *fileName, std::string *path) {
  path->clear();
  std::string root = SharedDataDir();
  if (root.empty() || !CreateFolderTree(root, true)) return false;
  *path = root;
  if (subFolder && *subFolder && !AppendFolders(path, subFolder)) return false;
  if (fileName && *fileName) *path += std::string("/") + fileName;
  return true;
}

BOOL CreateCommonDataPath(const char *subFolder, const char *fileName, char *buffer) {
  if (!buffer) return FALSE;
  std::string path;
  bool ok = CreateCommonDataPath(subFolder, fileName, &path);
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
  mode_t mode = S_ISDIR(st.st_mode) ? (S_ISGID | 0775) : 0664;
  if ((st.st_mode & 07777) == mode) return TRUE;
  return chmod(path, mode) == 0 ? TRUE : FALSE;
}

}  // namespace kx
