// The RFC extraction run and the files of a folder pattern.
#include "atlasrfc/RfcExtractRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "atlascommon/ExportHelpers.h"
#include "atlasrfc/Rfc2Smi.h"
#include "atlassettingkeys/SettingKeys.h"
#include "platform/ascii_case.h"

namespace fs = std::filesystem;

namespace {

// "*" and "?" wildcards, no case. Each "*" takes as few characters as it can
// and, on a mismatch after it, one more: only the last "*" passed is ever
// gone back to, so many stars against a long name take no more than the
// name's length times the mask's.
bool MatchFrom(const char *name, const char *mask) {
  const char *star = nullptr, *resume = nullptr;
  while (*name) {
    if (*mask == '*') {
      star = mask++;
      resume = name;
    } else if (*mask && (*mask == '?' || kx::AsciiToLower(static_cast<unsigned char>(*mask)) ==
                                             kx::AsciiToLower(static_cast<unsigned char>(*name)))) {
      ++mask;
      ++name;
    } else if (star) {
      mask = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return !*mask;
}

// The entries of FOLDER sorted by name: the files that match MASK and the
// folders (not linked ones) to descend into.
void ListFolder(const std::string &folder, const std::string &mask, std::vector<std::string> &files,
                std::vector<std::string> &folders) {
  std::error_code error;
  fs::directory_iterator it(folder.empty() ? "/" : folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    std::error_code kindError;
    if (it->is_directory(kindError)) {
      if (!it->is_symlink(kindError) && name != "." && name != "..") folders.push_back(name);
    } else if (MatchesFileMask(name, mask)) {
      files.push_back(name);
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
}

bool AddFromFolder(std::vector<std::string> &list, const std::string &folder, const std::string &mask,
                   bool recurse, int depth) {
  std::vector<std::string> files, folders;
  ListFolder(folder, mask, files, folders);
  bool added = !files.empty();
  for (const std::string &name : files) list.push_back(folder + "/" + name);
  // The depth bound stops a folder tree that loops through bind mounts.
  if (recurse && depth < 64)
    for (const std::string &name : folders)
      added = AddFromFolder(list, folder + "/" + name, mask, true, depth + 1) || added;
  return added;
}

// Writes TEXT beside PATH and renames it over PATH; the reason on failure.
// The temporary file's name is short and of its own, so a PATH whose name is
// near the longest a folder takes can be written too.
bool WriteReplacing(const std::string &path, const std::string &text, std::string &reason) {
  // The system would take the path only up to a NUL: another file.
  if (path.find('\0') != std::string::npos) {
    reason = std::strerror(EINVAL);
    return false;
  }
  size_t slash = path.rfind('/');
  std::string temporary =
      (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".rfc-extract-XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  int error = fchmod(fd, 0644) == 0 ? 0 : errno;
  for (size_t done = 0; error == 0 && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : ENOSPC;
    else
      done += static_cast<size_t>(n);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    reason = std::strerror(error);
    return false;
  }
  return true;
}

}  // namespace

bool MatchesFileMask(const std::string &name, const std::string &mask) {
  if (MatchFrom(name.c_str(), mask.c_str())) return true;
  // "name.*" also takes names without an extension, as "*.*" takes every name.
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
    return MatchFrom(name.c_str(), mask.substr(0, mask.size() - 2).c_str());
  return false;
}

int AddFolderFiles(std::vector<std::string> &list, const std::string &pattern, bool recurse) {
  if (pattern.empty()) return 0;
  size_t slash = pattern.rfind('/');
  std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash);
  std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (mask.empty()) return 0;
  return AddFromFolder(list, folder, mask, recurse, 0) ? 1 : 0;
}

CRfcExtractRun::CRfcExtractRun(const CRFCWizardTemplate *wizardTemplate, OverwriteQuestion ask)
    : template_(wizardTemplate), ask_(std::move(ask)) {}

bool CRfcExtractRun::Begin() {
  if (!template_) return false;
  files_ = template_->m_files;
  destination_ = template_->m_strDestination;
  scheme_ = atlas::ExportProfileInt(atlas::settings::kRfcExtractFileNames);
  next_ = 0;
  saved_ = 0;
  found_ = 0;
  return true;
}

std::string CRfcExtractRun::TargetPath(const std::string &fileName) const {
  if (!destination_.empty() && destination_.back() == '/') return destination_ + fileName;
  return destination_ + "/" + fileName;
}

bool CRfcExtractRun::Step() {
  if (Done()) return false;
  const std::string &file = files_[next_];
  status_ = "Extracting definitions from " + file + "...";
  CRfc2Smi extractor;
  extractor.SetFileNameMode(scheme_);
  if (extractor.Extract(file) == 1) {
    for (const std::string &problem : extractor.Problems()) log_ += problem + "\r\n";
    found_ += static_cast<int>(extractor.Modules().size());
    // Modules of this RFC that are named alike (one file per RFC) go into
    // the one file, one after the other, rather than replacing each other.
    // A file the user chose to keep (or that could not be written) is not
    // asked about again for the RFC's later modules: a Yes there would
    // replace it with those modules alone.
    std::map<std::string, std::string> written;
    std::set<std::string> notWritten;
    for (const auto &module : extractor.Modules()) {
      std::string target = TargetPath(module->m_strFileName);
      if (notWritten.count(target)) continue;
      auto earlier = written.find(target);
      if (earlier != written.end()) {
        const std::string joined = earlier->second + "\r\n" + module->m_strText;
        std::string reason;
        if (WriteReplacing(target, joined, reason))
          earlier->second = joined;
        else
          log_ += "Cannot write " + target + ": " + reason + ".\r\n";
        continue;
      }
      if (SaveExtractedFile(target, module->m_strText) == 1) {
        log_ += "Saving " + target + ".\r\n";
        ++saved_;
        written.emplace(target, module->m_strText);
      } else {
        notWritten.insert(target);
      }
    }
  } else {
    for (const std::string &problem : extractor.Problems()) log_ += problem + "\r\n";
  }
  ++next_;
  return true;
}

void CRfcExtractRun::Complete() {
  status_ = "MIB extraction complete.";
  // Modules found but all kept as they were (or not writable) are no
  // "nothing found": the count of files extracted says it.
  if (saved_ == 0 && found_ == 0) {
    log_ += "No MIB definitions found.\r\n";
  } else {
    log_ += "\r\nCompleted.\r\n";
    log_ += std::to_string(saved_) + " file(s) extracted.\r\n";
  }
}

int CRfcExtractRun::RunExtraction() {
  if (!Begin()) return 0;
  while (Step()) {
  }
  Complete();
  return 1;
}

int CRfcExtractRun::SaveExtractedFile(const std::string &path, const std::string &text) {
  struct stat st;
  if (!overwriteAll_ && lstat(path.c_str(), &st) == 0) {
    int answer =
        ask_ ? ask_("File \"" + path + "\" already exists. Do you want to overwrite it? ") : kOverwriteNo;
    if (answer == kOverwriteAll)
      overwriteAll_ = true;
    else if (answer != kOverwriteYes)
      return 0;
  }
  std::string reason;
  if (!WriteReplacing(path, text, reason)) {
    log_ += "Cannot write " + path + ": " + reason + ".\r\n";
    return 0;
  }
  return 1;
}
