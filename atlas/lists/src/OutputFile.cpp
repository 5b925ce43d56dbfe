// Export files of the list drivers.
#include "OutputFile.h"

#include <sys/stat.h>

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/lasterror.h"

namespace atlas {

OutputFileResult WriteOutputFile(const std::string &path, std::string_view bytes) {
  if (path.empty() || path.back() == '/' || IsFolder(path)) return OutputFileResult::kOpenFailed;
  // Written beside its place and renamed there; the temporaries that writers
  // killed part way left of this file go first, and the file keeps its
  // permissions and the link that names it.
  if (kx::WriteFileAtomic(path, bytes, kx::ReplacedFileMode(path), /*durable=*/false))
    return OutputFileResult::kWritten;
  // A file that cannot be made at all (a missing or refusing folder, a file
  // its user keeps read-only) is told apart from one that could not be written.
  switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return OutputFileResult::kOpenFailed;
    default:
      return OutputFileResult::kWriteFailed;
  }
}

bool PathExists(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string JoinPath(const std::string &folder, const std::string &name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace atlas
