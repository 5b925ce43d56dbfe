// Export files and their support files.
#include "atlascommon/ExportFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "atlascommon/ShellServices.h"
#include "platform/ascii_case.h"
#include "platform/folders.h"

namespace atlas {

namespace fs = std::filesystem;

namespace {

std::string InFolder(const std::string &folder, const std::string &name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool Exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Copies SOURCE to TARGET unless TARGET exists: written beside the target
// under a temporary name and moved into place, which never replaces a file
// that appeared meanwhile. True when TARGET is a file afterwards (a folder
// of that name stands in its place: false). The temporaries that copies
// killed before they were done left beside an absent target go first.
bool CopyWithoutReplacing(const std::string &source, const std::string &target) {
  struct stat st;
  if (stat(target.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  std::string bytes;
  if (!kx::ReadFileBytes(source, bytes)) return false;
  if (Exists(target)) return true;
  kx::RemoveStaleTemporaries(target);
  std::string temporary = target + ".tmp-" + std::to_string(getpid()) + "-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool written = true;
  for (size_t done = 0; written && done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) written = false;
    done += n > 0 ? static_cast<size_t>(n) : 0;
  }
  written = fchmod(fd, 0644) == 0 && close(fd) == 0 && written;
  if (!written) {
    unlink(temporary.c_str());
    return false;
  }
  // Moved without replacing, so that no moment leaves the temporary beside
  // the placed file; a file system that cannot do so links it instead.
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  const int moveError = errno;
  bool placed = moveError == EEXIST;
  if (moveError == EINVAL || moveError == ENOSYS || moveError == EOPNOTSUPP)
    placed = link(temporary.c_str(), target.c_str()) == 0 || errno == EEXIST;
  unlink(temporary.c_str());
  return placed;
}

// Removes the picture folders that copies into folder were building when
// they died (named as temporaries of "img"; their writer no longer runs).
void RemoveGonePictureFolders(const std::string &folder) {
  std::error_code error;
  std::vector<fs::path> gone;
  for (const auto &entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    std::string_view target;
    pid_t writer = 0;
    if (!kx::ParseReplacementTemporary(name, &target, &writer) || target != "img" || writer <= 0) continue;
    std::error_code kind;
    if (!entry.is_directory(kind)) continue;
    if (kill(writer, 0) != 0 && errno == ESRCH) gone.push_back(entry.path());
  }
  for (const fs::path &path : gone) {
    std::error_code removed;
    fs::remove_all(path, removed);
  }
}

}  // namespace

bool WriteTextFile(const std::string &path, std::string_view text) {
  return kx::WriteFileAtomic(path, text, kx::ReplacedFileMode(path), /*durable=*/false);
}

bool WriteExportFile(ShellServices &owner, const std::string &path, std::string_view text) {
  if (!owner.yesToAll && Exists(path)) {
    switch (owner.AskOverwrite("File \"" + path + "\" already exists. Do you want to overwrite it? ")) {
      case 1:
        break;
      case 2:
        owner.yesToAll = true;
        break;
      default:
        return false;
    }
  }
  return WriteTextFile(path, text);
}

bool GetGrandparentFolder(std::string &path) {
  for (int cut = 0; cut < 2; ++cut) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    path.erase(slash);
  }
  return true;
}

bool IsWritableFolder(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(path.c_str(), W_OK) == 0;
}

std::string UserStartFolder() {
  const std::string documents = kx::DocumentsDir();
  return IsWritableFolder(documents) ? documents : kx::HomeDir();
}

std::string ProgramExportsFolder() {
  std::string folder = kx::ExecutableDir() + "/program";
  if (!GetGrandparentFolder(folder)) return {};
  return folder + "/Exports";
}

bool CopySmiDtd(const std::string &outputFolder, const std::string &exports) {
  return CopyWithoutReplacing(InFolder(exports, "smi.dtd"), InFolder(outputFolder, "smi.dtd"));
}

bool CopySmiXsd(const std::string &outputFolder, const std::string &exports) {
  return CopyWithoutReplacing(InFolder(exports, "smi.xsd"), InFolder(outputFolder, "smi.xsd"));
}

bool CopyDhtmlSupportFiles(const std::string &outputFolder, const std::string &exports) {
  if (outputFolder.empty()) return false;
  bool ok = CopyWithoutReplacing(InFolder(exports, "arbor.js"), InFolder(outputFolder, "arbor.js"));
  std::string images = InFolder(outputFolder, "img");
  RemoveGonePictureFolders(outputFolder);
  std::error_code found;
  if (Exists(images)) return ok && fs::is_directory(images, found);
  std::string sourceImages = InFolder(exports, "img");
  std::error_code error;
  if (!fs::is_directory(sourceImages, error)) return false;
  // The pictures are copied into a folder of this call's own, which becomes
  // "img" only once it holds all of them: an existing picture folder is never
  // filled, so a part of one (a full disk, or a copy killed part way) would
  // leave the pages of every later export into this folder without their
  // pictures.
  std::string building = images + ".tmp-" + std::to_string(getpid()) + "-XXXXXX";
  if (mkdtemp(building.data()) == nullptr) return false;
  if (chmod(building.c_str(), 0755) != 0) {
    std::error_code removed;
    fs::remove_all(building, removed);
    return false;
  }
  // The pages show none of their pictures without one: an installation
  // whose picture folder holds none has failed.
  bool anyPicture = false, picturesWhole = true;
  for (const auto &entry : fs::directory_iterator(sourceImages, error)) {
    if (kx::AsciiCaseCompare(entry.path().extension().c_str(), ".gif") != 0) continue;
    anyPicture = true;
    std::string bytes;
    if (!kx::ReadFileBytes(entry.path().string(), bytes) ||
        !WriteTextFile(InFolder(building, entry.path().filename().string()), bytes))
      picturesWhole = false;
  }
  const bool whole = picturesWhole && anyPicture && !error;
  // Another export into the same folder may have placed its picture folder
  // meanwhile (the rename finds it there and not empty): that one is whole.
  if (whole && rename(building.c_str(), images.c_str()) == 0) return ok;
  const bool placedByAnother = whole && (errno == EEXIST || errno == ENOTEMPTY);
  std::error_code removed;
  fs::remove_all(building, removed);
  return placedByAnother && ok && fs::is_directory(images, found);
}

std::optional<std::string> ExportFileBaseName(std::string_view moduleName) {
  if (moduleName.empty() || moduleName == "." || moduleName == "..") return std::nullopt;
  std::string name(moduleName);
  for (char &c : name)
    if (c == '/') c = '_';
  return name;
}

}  // namespace atlas
