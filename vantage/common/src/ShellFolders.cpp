// Folders, file names, shell copy and delete, and default viewers.
#include "common/ShellFolders.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>

#include "DesktopViewer.h"
#include "common/VantageServices.h"
#include "datafolders/common_data_path.h"
#include "platform/ascii_class.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;

constexpr char kInvalidFileNameChars[] = "\\/:*?\"<>|";

std::string Parent(const std::string &path) {
  return fs::path(path).parent_path().string();
}

// The shell folder of an id, with or without the maker's folder; folders of
// the suite already end in it ($XDG_DATA_HOME/Korinex, the shared folder).
bool ShellFolder(int folderId, bool withMaker, std::string *path, bool *shared) {
  if (folderId == CSIDL_SYSTEM) {
    *shared = false;
    return SystemFolder(path);
  }
  return kx::SpecialFolderPath(folderId, withMaker, path, shared);
}

// Percent-encodes a path for a trash information file: every byte but the
// ASCII letters, digits and "/-_.~" (bytes beyond ASCII too, which a
// single-byte locale takes for letters).
std::string EncodePath(const std::string &path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (kx::AsciiIsAlnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

std::string LocalTimeText() {
  const time_t now = time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

// Reserves a name in the trash by creating its information file; the name
// is the file's own, with ".2", ".3", ... when taken.
bool ReserveTrashName(const std::string &trash, const std::string &base, const std::string &original,
                      std::string *name) {
  const std::string info =
      "[Trash Info]\nPath=" + EncodePath(original) + "\nDeletionDate=" + LocalTimeText() + "\n";
  for (int n = 1; n < 10000; ++n) {
    *name = n == 1 ? base : base + "." + std::to_string(n);
    if (fs::exists(fs::symlink_status(trash + "/files/" + *name))) continue;
    const std::string infoPath = trash + "/info/" + *name + ".trashinfo";
    int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool ok = write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
    close(fd);
    if (!ok) unlink(infoPath.c_str());
    return ok;
  }
  return false;
}

// Moves a path into the user's trash ($XDG_DATA_HOME/Trash), copying it
// there when it lives on another file system.
bool MoveToTrash(const std::string &path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec).lexically_normal();
  if (ec || !fs::exists(fs::symlink_status(absolute))) return false;
  std::string dataHome = Parent(kx::UserDataDir());
  const std::string trash = dataHome + "/Trash";
  fs::create_directories(trash + "/files", ec);
  fs::create_directories(trash + "/info", ec);
  chmod(trash.c_str(), 0700);
  std::string name;
  if (!ReserveTrashName(trash, absolute.filename().string(), absolute.string(), &name)) return false;
  const std::string target = trash + "/files/" + name;
  bool moved = rename(absolute.c_str(), target.c_str()) == 0;
  if (!moved && errno == EXDEV) {
    fs::copy(absolute, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    moved = !ec && fs::remove_all(absolute, ec) > 0 && !ec;
  }
  if (!moved) unlink((trash + "/info/" + name + ".trashinfo").c_str());
  return moved;
}

}  // namespace

bool CreateShellSubfolder(int folderId, const std::string &folderName, const std::string &subFolderName,
                          std::string *path, bool withMaker) {
  std::string base;
  bool shared = false;
  if (!path || folderName.empty() || !ShellFolder(folderId, withMaker, &base, &shared) || base.empty())
    return false;
  std::string folder = base + "/" + folderName;
  if (!kx::CreateFolderTree(folder, shared)) return false;
  if (!subFolderName.empty()) folder += "/" + subFolderName;
  *path = folder;
  return true;
}

bool CreateLocalAppDataFolder(const std::string &folderName, const std::string &subFolderName,
                              std::string *path) {
  return CreateShellSubfolder(CSIDL_LOCAL_APPDATA, folderName, subFolderName, path, true);
}

bool CreateCommonAppDataFolder(const std::string &folderName, const std::string &subFolderName,
                               std::string *path) {
  return CreateShellSubfolder(CSIDL_COMMON_APPDATA, folderName, subFolderName, path, true);
}

bool CreateDocumentsFolder(const std::string &folderName, const std::string &subFolderName,
                           std::string *path) {
  return CreateShellSubfolder(CSIDL_PERSONAL, folderName, subFolderName, path, false);
}

bool SystemFolder(std::string *path) {
  if (!path) return false;
  *path = "/usr/lib";
  return true;
}

std::string ProgramFolder() {
  return kx::ExecutableDir();
}

std::string TemplateFolderPath() {
  const std::string program = ProgramFolder();
  return program.empty() ? std::string()
                         : (fs::path(program) / ".." / "Template").lexically_normal().string();
}

std::string DocumentationFolder() {
  const std::string program = ProgramFolder();
  return program.empty() ? std::string() : (fs::path(program) / ".." / "Doc").lexically_normal().string();
}

std::string InvalidFileNameChars() {
  return "\\ / : * ? \" < > |";
}

bool FindInvalidFileNameChar(const std::string &text) {
  return text.find_first_of(kInvalidFileNameChars) != std::string::npos;
}

std::string ReplaceInvalidFileNameChars(const std::string &text) {
  std::string out = text;
  for (char &c : out)
    if (std::string_view(kInvalidFileNameChars).find(c) != std::string_view::npos) c = '_';
  return out;
}

bool ShellCopyPath(HWND, const std::string &source, const std::string &destination, bool) {
  std::error_code ec;
  const fs::file_status from = fs::status(source, ec);
  if (ec || !fs::exists(from)) return false;
  fs::path target = destination;
  if (fs::is_directory(from) && fs::is_directory(target)) target /= fs::path(source).filename();
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return !ec;
}

bool ShellDeletePath(HWND, const std::string &path, bool) {
  return MoveToTrash(path);
}

bool ShellCopyFiles(const std::string &destination, const std::string &source) {
  const fs::path from(source);
  std::string pattern = from.filename().string();
  fs::path folder = from.parent_path();
  std::error_code ec;
  if (fs::is_regular_file(from, ec)) {
    fs::create_directories(destination, ec);
    return fs::copy_file(from, fs::path(destination) / pattern, fs::copy_options::overwrite_existing, ec);
  }
  if (pattern == "*.*") pattern = "*";
  bool ok = false;
  for (const auto &entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file() || fnmatch(pattern.c_str(), entry.path().filename().c_str(), 0) != 0)
      continue;
    fs::create_directories(destination, ec);
    ok = fs::copy_file(entry.path(), fs::path(destination) / entry.path().filename(),
                       fs::copy_options::overwrite_existing, ec);
    if (!ok) return false;
  }
  return ok;
}

bool GrantEveryoneFileAccess(const std::string &path) {
  return kx::GrantEveryoneAccess(path.c_str()) == TRUE;
}

bool OpenWithDefaultViewer(const std::string &extension, const std::string &pathOrUrl, bool findOnly) {
  std::string type = desktop::SchemeHandlerType(pathOrUrl);
  if (type.empty()) {
    std::string fileName = "file";
    if (!extension.empty() && extension[0] != '.') fileName += '.';
    type = desktop::MimeTypeForFileName(fileName + extension);
  }
  const std::string entry = desktop::DefaultApplicationEntry(type);
  std::vector<std::string> argv;
  const bool found = !entry.empty() && desktop::EntryCommandLine(entry, pathOrUrl, &argv);
  if (findOnly) return found;
  if (found && kx::StartDetachedProcess(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end())))
    return true;
  MainWindowServices().ShowError("Windows can't locate the default WEB browser! Please visit URL " +
                                 pathOrUrl);
  return false;
}
