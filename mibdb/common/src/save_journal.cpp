// The save journal of a compiler run, and the finishing of journals whose run died.
#include "datafolders/save_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <random>

#include "datafolders/data_file.h"
#include "platform/text.h"

namespace kx {
namespace {

constexpr const char *kJournalPrefix = "save-";
constexpr const char *kJournalSuffix = ".journal";
constexpr const char *kTemporaryPrefix = ".anvil-";
constexpr size_t kTokenLength = 6;

std::string RandomToken() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string token;
  for (size_t i = 0; i < kTokenLength; ++i) token += kChars[pick(device)];
  return token;
}

std::string FolderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A path the journal can hold as a value: read back unchanged by CDataFile.
bool Storable(const std::string &text) {
  if (text.empty()) return true;
  if (text.find_first_of("\r\n") != std::string::npos) return false;
  std::string_view ends = " \t=:";
  return ends.find(text.front()) == std::string_view::npos &&
         ends.find(text.back()) == std::string_view::npos;
}

bool WriteAll(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string Line(const char *key, const std::string &value) {
  return std::string(key) + "=" + value + "\r\n";
}

// The temporary of target number INDEX (from 1) of the journal with TOKEN.
std::string TemporaryName(const std::string &token, size_t index) {
  return std::string(kTemporaryPrefix) + token + "-" + std::to_string(index);
}

// Creates the journal file locked, its name appearing only once the lock and
// TEXT are in it (an unnamed file linked into the folder); where the file
// system has no unnamed files, it is created under its name and locked at once.
int CreateLocked(const std::string &folder, const std::string &text, std::string &path, std::string &token) {
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0664);
  if (fd >= 0) {
    if (flock(fd, LOCK_EX) != 0 || !WriteAll(fd, text)) {
      close(fd);
      return -1;
    }
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
      token = RandomToken();
      path = folder + "/" + kJournalPrefix + token + kJournalSuffix;
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return fd;
      if (errno != EEXIST) break;
    }
    close(fd);
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    token = RandomToken();
    path = folder + "/" + kJournalPrefix + token + kJournalSuffix;
    fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0664);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX) == 0 && WriteAll(fd, text)) return fd;
    unlink(path.c_str());
    close(fd);
    return -1;
  }
  return -1;
}

// The token of a journal's file name, or empty for another file.
std::string TokenOf(const std::string &name) {
  std::string prefix = kJournalPrefix, suffix = kJournalSuffix;
  if (name.size() != prefix.size() + kTokenLength + suffix.size()) return std::string();
  if (name.compare(0, prefix.size(), prefix) != 0) return std::string();
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return std::string();
  return name.substr(prefix.size(), kTokenLength);
}

bool IsRegularFile(const std::string &path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The journal's file replacements: a temporary is taken only under the name
// the journal itself gave it, beside its target.
struct Replacement {
  std::string temporary, target;
};

std::vector<Replacement> ReplacementsOf(const CDataFile &file, const std::string &token) {
  std::vector<Replacement> out;
  for (size_t i = 1;; ++i) {
    std::string section = "Replace " + std::to_string(i);
    if (!file.FindSection(section)) return out;
    Replacement r{file.GetValue(section, "Temporary"), file.GetValue(section, "Target")};
    std::string folder = FolderOf(r.target);
    if (!r.target.empty() && r.temporary == folder + "/" + TemporaryName(token, i)) out.push_back(r);
  }
}

std::vector<JournalRegistration> RegistrationsOf(const CDataFile &file) {
  std::vector<JournalRegistration> out;
  for (size_t i = 1;; ++i) {
    std::string section = "Register " + std::to_string(i);
    if (!file.FindSection(section)) return out;
    JournalRegistration r;
    r.name = file.GetValue(section, "Module Identity");
    r.sourcePath = file.GetValue(section, "Source Path");
    r.databasePath = file.GetValue(section, "Database Path");
    r.rootOid = file.GetValue(section, "Root OID");
    r.replaceSource = file.GetValue(section, "Replace Source") == "1";
    r.replaceDatabase = file.GetValue(section, "Replace Database") == "1";
    if (!r.name.empty()) out.push_back(r);
  }
}

bool NewerThan(const struct timespec &a, const struct timespec &b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Whether a later save replaced one of the journal's targets after the
// journal was committed (its last write): the run that died is then older
// than what is in place, and its databases and registrations must not come
// back over that save's.
bool Overtaken(const std::string &path, const std::vector<Replacement> &replacements) {
  struct stat journal {};
  if (stat(path.c_str(), &journal) != 0) return false;
  for (const Replacement &r : replacements) {
    struct stat target {};
    if (IsRegularFile(r.temporary) && stat(r.target.c_str(), &target) == 0 &&
        NewerThan(target.st_mtim, journal.st_mtim))
      return true;
  }
  return false;
}

// Whether the run put one of its databases in place before it died (its
// temporaries exist until then: the commit comes after they are written).
bool AnyPlaced(const std::vector<Replacement> &replacements) {
  for (const Replacement &r : replacements)
    if (!IsRegularFile(r.temporary)) return true;
  return false;
}

// Finishes one journal whose lock this process holds.
void Finish(const std::string &path, const std::string &token,
            const std::function<void(const JournalRegistration &)> &registerModule,
            const std::function<void()> &write) {
  CDataFile file;
  DWORD result = 0;
  if (file.Load(path, &result, 0)) {
    const std::vector<Replacement> replacements = ReplacementsOf(file, token);
    const bool committed = file.FindSection("Commit") != nullptr && !Overtaken(path, replacements);
    for (const Replacement &r : replacements) {
      if (!IsRegularFile(r.temporary)) continue;
      if (committed) {
        (void)rename(r.temporary.c_str(), r.target.c_str());
      } else {
        (void)unlink(r.temporary.c_str());
      }
    }
    if (committed) {
      std::vector<JournalRegistration> registrations = RegistrationsOf(file);
      for (const JournalRegistration &r : registrations) registerModule(r);
      if (!registrations.empty()) write();
    }
  }
  (void)unlink(path.c_str());
}

}  // namespace

CSaveJournal::~CSaveJournal() {
  End();
}

bool CSaveJournal::Begin(const std::string &folder, const std::vector<std::string> &targets) {
  End();
  if (folder.empty()) return false;
  for (const std::string &target : targets)
    if (target.empty() || target[0] != '/' || !Storable(target)) return false;
  // The temporaries' names hold the journal's token, which is known only once
  // the journal has its name: the first text names none, the full one follows.
  std::string token;
  int fd = CreateLocked(folder, "\r\n", path_, token);
  if (fd < 0) return false;
  fd_ = fd;
  std::string text;
  temporaries_.clear();
  for (size_t i = 0; i < targets.size(); ++i) {
    temporaries_.push_back(FolderOf(targets[i]) + "/" + TemporaryName(token, i + 1));
    text += "[Replace " + std::to_string(i + 1) + "]\r\n";
    text += Line("Temporary", temporaries_.back()) + Line("Target", targets[i]);
  }
  for (const std::string &temporary : temporaries_) {
    if (!Storable(temporary)) {
      End();
      return false;
    }
  }
  if (!WriteAll(fd_, text)) {
    End();
    return false;
  }
  return true;
}

bool CSaveJournal::Commit(const std::vector<JournalRegistration> &registrations) {
  if (fd_ < 0) return false;
  std::string text;
  for (size_t i = 0; i < registrations.size(); ++i) {
    const JournalRegistration &r = registrations[i];
    for (const std::string *value : {&r.name, &r.sourcePath, &r.databasePath, &r.rootOid})
      if (!Storable(*value)) return false;
    text += "[Register " + std::to_string(i + 1) + "]\r\n" + Line("Module Identity", r.name);
    if (!r.sourcePath.empty()) text += Line("Source Path", r.sourcePath);
    if (!r.databasePath.empty()) text += Line("Database Path", r.databasePath);
    if (!r.rootOid.empty()) text += Line("Root OID", r.rootOid);
    text += Line("Replace Source", r.replaceSource ? "1" : "0");
    text += Line("Replace Database", r.replaceDatabase ? "1" : "0");
  }
  text += "[Commit]\r\n";
  return WriteAll(fd_, text);
}

void CSaveJournal::End() {
  if (fd_ < 0) return;
  // The journal goes while its lock is still held, so no one finishes it twice.
  int removed;
  do {
    removed = unlink(path_.c_str());
  } while (removed != 0 && errno == EINTR);
  // One the folder keeps is emptied: without its commit it names nothing to
  // finish, so readers do not hold the run's databases back and the next
  // program removes it without making the run's registrations again.
  if (removed != 0 && errno != ENOENT) (void)ftruncate(fd_, 0);
  close(fd_);
  fd_ = -1;
  path_.clear();
  temporaries_.clear();
}

void CSaveJournal::Keep() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  path_.clear();
  temporaries_.clear();
}

namespace {

// The last folder whose scan found no journal, as it was then. Adding or
// renaming a file into a folder moves its modification time, so while that
// time and the inode stay the same the folder still holds no journal; a scan
// whose folder changed within the last two seconds is not remembered, since
// a change right after it may keep the same coarse time stamp.
struct JournalFreeFolder {
  std::string folder;
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified {};
};
std::mutex gJournalFreeMutex;
JournalFreeFolder gJournalFree;

bool SameFolderState(const JournalFreeFolder &known, const std::string &folder, const struct stat &st) {
  return known.folder == folder && known.device == st.st_dev && known.inode == st.st_ino &&
         known.modified.tv_sec == st.st_mtim.tv_sec && known.modified.tv_nsec == st.st_mtim.tv_nsec;
}

}  // namespace

bool UnfinishedSaveTouches(const std::string &folder, const std::string &databasePath,
                           const std::string &moduleName) {
  if (folder.empty()) return false;
  struct stat st {};
  const bool stated = stat(folder.c_str(), &st) == 0;
  if (stated) {
    std::lock_guard<std::mutex> hold(gJournalFreeMutex);
    if (SameFolderState(gJournalFree, folder, st)) return false;
  }
  struct timespec scanned {};
  (void)clock_gettime(CLOCK_REALTIME, &scanned);
  std::vector<std::string> journals;
  if (DIR *dir = opendir(folder.c_str())) {
    while (dirent *entry = readdir(dir))
      if (!TokenOf(entry->d_name).empty()) journals.push_back(entry->d_name);
    closedir(dir);
    if (journals.empty() && stated && scanned.tv_sec > st.st_mtim.tv_sec + 1) {
      std::lock_guard<std::mutex> hold(gJournalFreeMutex);
      gJournalFree = JournalFreeFolder{folder, st.st_dev, st.st_ino, st.st_mtim};
    }
  }
  for (const std::string &name : journals) {
    std::string path = folder + "/" + name;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A shared lock fails while the run that writes the journal lives.
    bool orphaned = flock(fd, LOCK_SH | LOCK_NB) == 0;
    close(fd);
    if (!orphaned) continue;
    CDataFile file;
    DWORD result = 0;
    if (!file.Load(path, &result, 0) || file.FindSection("Commit") == nullptr) continue;
    // Until the run placed a database, the old databases and registrations
    // are all in place and agree; a journal a later save overtook finishes
    // as nothing.
    const std::vector<Replacement> replacements = ReplacementsOf(file, TokenOf(name));
    if (!AnyPlaced(replacements) || Overtaken(path, replacements)) continue;
    for (const Replacement &r : replacements)
      if (r.target == databasePath) return true;
    for (const JournalRegistration &r : RegistrationsOf(file))
      if (EqualsNoCase(r.name, moduleName)) return true;
  }
  return false;
}

int RecoverSaveJournals(const std::string &folder,
                        const std::function<void(const JournalRegistration &)> &registerModule,
                        const std::function<void()> &write) {
  if (folder.empty()) return 0;
  std::vector<std::string> journals;
  if (DIR *dir = opendir(folder.c_str())) {
    while (dirent *entry = readdir(dir))
      if (!TokenOf(entry->d_name).empty()) journals.push_back(entry->d_name);
    closedir(dir);
  }
  int finished = 0;
  for (const std::string &name : journals) {
    std::string path = folder + "/" + name;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {
    }, named{};
    // Held by its run, or already finished and replaced by another: left alone.
    bool ours = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                lstat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
                held.st_dev == named.st_dev;
    if (ours) {
      Finish(path, TokenOf(name), registerModule, write);
      ++finished;
    }
    close(fd);
  }
  return finished;
}

}  // namespace kx
