// Export files of the list drivers.
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace atlas {

namespace {

// Closes and, unless kept, removes the temporary file.
class TempFile {
 public:
  explicit TempFile(std::string pattern) : name_(pattern.begin(), pattern.end()) {
    name_.push_back('\0');
    fd_ = mkstemp(name_.data());
  }
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (fd_ >= 0 && !kept_) unlink(name_.data());
  }
  TempFile(const TempFile &) = delete;
  TempFile &operator=(const TempFile &) = delete;

  bool Open() const { return fd_ >= 0; }
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(written));
    }
    return fchmod(fd_, 0644) == 0;
  }
  bool RenameTo(const std::string &path) {
    if (close(fd_) != 0) {
      fd_ = -1;
      unlink(name_.data());
      return false;
    }
    fd_ = -1;
    if (rename(name_.data(), path.c_str()) != 0) {
      unlink(name_.data());
      return false;
    }
    kept_ = true;
    return true;
  }

 private:
  std::vector<char> name_;
  int fd_ = -1;
  bool kept_ = false;
};

}  // namespace

OutputFileResult WriteOutputFile(const std::string &path, std::string_view bytes) {
  if (path.empty() || path.back() == '/' || IsFolder(path)) return OutputFileResult::kOpenFailed;
  TempFile file(path + ".XXXXXX");
  if (!file.Open()) return OutputFileResult::kOpenFailed;
  if (!file.Write(bytes) || !file.RenameTo(path)) return OutputFileResult::kWriteFailed;
  return OutputFileResult::kWritten;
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
