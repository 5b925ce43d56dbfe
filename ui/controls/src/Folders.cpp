// Special folders, the program's folder and files beside it, folder
// creation and the path splitter.
#include "kxui/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/folders.h"

namespace kx::ui {
namespace {

// The program's path, read on first use (the programs first use it on the
// main thread at start-up); empty when it could not be read or is too long.
const std::string &ModulePathCache() {
  static const std::string path = [] {
    char buffer[MAX_PATH];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer)) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
  }();
  return path;
}

bool UnderSharedFolder(const std::string &path) {
  const std::string shared = kx::SharedDataDir();
  return !shared.empty() && path.compare(0, shared.size(), shared) == 0;
}

// Copies text into a fixed array, cut to fit with its terminator.
template <size_t N>
void CopyPart(char (&out)[N], const std::string &text) {
  size_t n = std::min(text.size(), N - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

int GetSpecialFolderPath(int folderId, std::string *path) {
  bool shared = false;
  if (!kx::SpecialFolderPath(folderId, false, path, &shared) || path->empty()) return E_FAIL;
  return kx::CreateFolderTree(*path, shared) ? S_OK : E_FAIL;
}

const char *GetModulePath() {
  const std::string &path = ModulePathCache();
  return path.empty() ? nullptr : path.c_str();
}

bool GetProgramFolder(std::string *folder) {
  const std::string &path = ModulePathCache();
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path).parent_path(), ec);
  if (ec) return false;
  *folder = absolute.string();
  if (folder->empty() || folder->back() != '/') *folder += '/';
  return true;
}

char *GetProgramFolder(char *buffer) {
  std::string folder;
  if (!buffer || !GetProgramFolder(&folder) || folder.size() >= MAX_PATH) return nullptr;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return buffer;
}

BOOL AppendAndCreateFolder(const char *subFolder, const char *fileName, std::string *path) {
  auto append = [path](const std::string &part) {
    if (!path->empty() && path->back() != '/') *path += '/';
    *path += part;
  };
  if (subFolder && *subFolder) {
    std::string sub(subFolder);
    for (char &c : sub)
      if (c == '\\') c = '/';
    while (!sub.empty() && sub.front() == '/') sub.erase(0, 1);
    while (!sub.empty() && sub.back() == '/') sub.pop_back();
    for (const auto &level : std::filesystem::path(sub))
      if (level == "." || level == "..") return FALSE;  // never climbs out
    append(sub);
    // Only the last level is made: the levels above must exist.
    if (mkdir(path->c_str(), 0775) != 0 && errno != EEXIST) return FALSE;
    struct stat st {};
    if (stat(path->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FALSE;
    if (UnderSharedFolder(*path)) (void)kx::GrantEveryoneAccess(path->c_str());
  }
  if (fileName && *fileName) append(fileName);
  return TRUE;
}

BOOL GetProgramFilePath(const char *subFolder, const char *fileName, std::string *path) {
  if (!GetProgramFolder(path)) return FALSE;
  return AppendAndCreateFolder(subFolder, fileName, path);
}

CPathParts &CPathParts::Split(const char *path) {
  std::string text = path ? path : "";
  size_t slash = text.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
  size_t dot = file.rfind('.');
  std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
  drive_[0] = '\0';
  CopyPart(dir_, dir);
  CopyPart(name_, name);
  CopyPart(ext_, ext);
  return *this;
}

}  // namespace kx::ui
