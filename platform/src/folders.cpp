// Folder resolution, folder creation and atomic file replacement.
#include "platform/folders.h"

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ascii_class.h"
#include "platform/errors.h"
#include "platform/lasterror.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace kx {
namespace {

// An XDG variable counts only when set to an absolute path.
std::string AbsoluteEnv(const char *name) {
  const char *value = getenv(name);
  if (!value || value[0] != '/') return {};
  std::string path = value;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string XdgDir(const char *name, const char *fallbackBelowHome) {
  std::string dir = AbsoluteEnv(name);
  return dir.empty() ? HomeDir() + "/" + fallbackBelowHome : dir;
}

bool Writable(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode) && access(path, W_OK) == 0;
}

std::string Parent(const std::string &path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

struct DirCloser {
  void operator()(DIR *d) const { closedir(d); }
};

struct FileCloser {
  void operator()(FILE *f) const { fclose(f); }
};

}  // namespace

// Every dynamically linked object has a dynamic section; a program linked
// static (the compiler) has none, and the weak reference stays null there.
// (<link.h> declares it; the pragma makes that declaration weak.)
#pragma weak _DYNAMIC

namespace {

// The home folder of the user in the password file itself. A program linked
// static cannot ask the system's other user sources: their modules are
// loaded into the process and are built against the shared C library, and a
// user they know (not listed in /etc/passwd) makes such a process crash.
std::optional<std::string> HomeInPasswordFile(uid_t uid) {
  std::unique_ptr<FILE, FileCloser> file(fopen("/etc/passwd", "re"));
  if (!file) return std::nullopt;
  passwd pw;
  passwd *entry = nullptr;
  char buffer[4096];
  while (fgetpwent_r(file.get(), &pw, buffer, sizeof buffer, &entry) == 0 && entry) {
    if (entry->pw_uid == uid && entry->pw_dir) return std::string(entry->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

std::string HomeDir() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  if (_DYNAMIC == nullptr) return HomeInPasswordFile(getuid()).value_or("/");
  passwd pw;
  passwd *found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::string UserDataDir() {
  return XdgDir("XDG_DATA_HOME", ".local/share") + "/Korinex";
}

std::string UserConfigDir() {
  return XdgDir("XDG_CONFIG_HOME", ".config") + "/korinex";
}

std::string SharedDataDir() {
  std::string dir = AbsoluteEnv("KORINEX_SHARED_DIR");
  if (!dir.empty()) return dir;
  if (Writable("/var/lib/korinex")) return "/var/lib/korinex";
  return UserDataDir() + "/Shared";
}

std::string MachineDir() {
  std::string dir = AbsoluteEnv("KORINEX_MACHINE_DIR");
  if (!dir.empty()) return dir;
  if (Writable("/var/lib/korinex/machine")) return "/var/lib/korinex/machine";
  return XdgDir("XDG_STATE_HOME", ".local/state") + "/korinex/machine";
}

std::string DocumentsDir() {
  std::string dir = AbsoluteEnv("XDG_DOCUMENTS_DIR");
  return dir.empty() ? HomeDir() + "/Documents" : dir;
}

std::string RuntimeDir() {
  std::string dir = AbsoluteEnv("XDG_RUNTIME_DIR");
  // The session's folder is used when it is this user's own and closed to
  // others: after "su" without a login, or with a folder several users
  // share, the variable names another's folder, where this user's programs
  // could neither listen nor be found by each other. One that is not there
  // (removed when the user's last login ended, while a terminal multiplexer
  // keeps the variable) is made, closed to others, where its parent allows:
  // the sockets and files placed in it need the folder itself.
  if (!dir.empty()) {
    struct stat session;
    if (lstat(dir.c_str(), &session) != 0 && errno == ENOENT) (void)mkdir(dir.c_str(), 0700);
    if (lstat(dir.c_str(), &session) == 0 && S_ISDIR(session.st_mode) && session.st_uid == geteuid() &&
        (session.st_mode & 077) == 0)
      return dir;
  }
  // Without a session runtime folder, a private one below /tmp.
  dir = PrivateRuntimeDir();
  return dir.empty() ? HomeDir() : dir;
}

std::string PrivateRuntimeDir() {
  // A folder of that name owned by someone else is not used.
  std::string dir = "/tmp/korinex-runtime-" + std::to_string(geteuid());
  mkdir(dir.c_str(), 0700);
  struct stat st;
  if (lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()) {
    if (st.st_mode & 077) chmod(dir.c_str(), 0700);
    return dir;
  }
  return {};
}

std::string TempDir() {
  std::string dir = AbsoluteEnv("TMPDIR");
  return dir.empty() ? "/tmp" : dir;
}

// The program's file does not move while it runs: read once.
std::string ExecutableDir() {
  static const std::string *const dir = [] {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return new std::string(n <= 0 ? "." : Parent(std::string(buffer, static_cast<size_t>(n))));
  }();
  return *dir;
}

std::string InstallLibDir() {
  return Parent(ExecutableDir()) + "/lib";
}

bool CreateFolderTree(const std::string &path, bool shared) {
  if (path.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  std::string parent = Parent(path);
  if (parent != path && !CreateFolderTree(parent, shared)) return false;
  if (mkdir(path.c_str(), shared ? 02775 : 0755) != 0) {
    if (errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    SetLastErrorFromErrno(errno);
    return false;
  }
  // mkdir applies the umask; shared folders get their mode regardless of it.
  if (shared && chmod(path.c_str(), 02775) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  return true;
}

namespace {

constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr size_t kRandomLength = 6;

// The six ASCII letters and digits the writer draws: a single-byte locale
// would take a name's bytes beyond ASCII for letters too, and another file
// so named would pass for a temporary left behind.
bool IsRandomPart(std::string_view text) {
  return text.size() == kRandomLength && std::all_of(text.begin(), text.end(), [](char c) {
           return kx::AsciiIsAlnum(static_cast<unsigned char>(c));
         });
}

// Seconds since the epoch, with their fraction.
double Seconds(const timespec &t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// When the process started, in seconds since the epoch: its start in clock
// ticks after boot (field 22 of /proc/PID/stat) plus the boot time. Nullopt
// when it cannot be read (the process is gone, or /proc is not there).
std::optional<double> ProcessStartTime(pid_t pid) {
  // Read without touching the caller's last error.
  auto readAll = [](const std::string &path, std::string &text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return n == 0;
  };
  std::string stat, system;
  if (!readAll("/proc/" + std::to_string(pid) + "/stat", stat) || !readAll("/proc/stat", system))
    return std::nullopt;
  // The command name (field 2) may hold blanks and parentheses: count from
  // the last ')'.
  const size_t paren = stat.rfind(')');
  if (paren == std::string::npos) return std::nullopt;
  const char *field = stat.c_str() + paren + 1;
  for (int i = 3; i < 22 && field; ++i) {
    field = std::strchr(field + 1, ' ');
  }
  const size_t boot = system.find("\nbtime ");
  if (!field || boot == std::string::npos) return std::nullopt;
  const long ticks = sysconf(_SC_CLK_TCK);
  const unsigned long long started = std::strtoull(field + 1, nullptr, 10);
  const unsigned long long booted = std::strtoull(system.c_str() + boot + 7, nullptr, 10);
  if (ticks <= 0 || booted == 0) return std::nullopt;
  return static_cast<double>(booted) + static_cast<double>(started) / static_cast<double>(ticks);
}

// When this library was loaded: taken at load, the fallback of OwnStartTime.
double LoadTime() {
  static const double loaded = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Seconds(now);
  }();
  return loaded;
}
[[maybe_unused]] const double gLoadTime = LoadTime();

// This process's start: read once, when first asked (reading /proc at every
// program's start would cost each one that never replaces a file); the time
// this library was loaded when /proc cannot tell.
double OwnStartTime() {
  static const double start = ProcessStartTime(getpid()).value_or(LoadTime());
  return start;
}

// Times read from the boot time and clock ticks are exact to a second or so:
// a file counts as older than a process only by more than this.
constexpr double kStartTimeSlack = 2.0;

bool WriterGone(pid_t writer, double modified) {
  if (writer == 0) return modified < OwnStartTime() - kStartTimeSlack;
  if (kill(writer, 0) != 0 && errno == ESRCH) return true;
  const std::optional<double> started = ProcessStartTime(writer);
  return started && modified < *started - kStartTimeSlack;
}

}  // namespace

bool ParseReplacementTemporary(std::string_view name, std::string_view *target, pid_t *writer) {
  const size_t at = name.rfind(kTemporaryMarker);
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view rest = name.substr(at + kTemporaryMarker.size());
  pid_t pid = 0;
  if (rest.size() > kRandomLength) {
    const size_t dash = rest.size() - kRandomLength - 1;
    if (rest[dash] != '-' || dash == 0 || dash > 10) return false;
    unsigned long long value = 0;
    for (char c : rest.substr(0, dash)) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 0x7FFFFFFF) return false;
    pid = static_cast<pid_t>(value);
    rest = rest.substr(dash + 1);
  }
  if (!IsRandomPart(rest)) return false;
  if (target) *target = name.substr(0, at);
  if (writer) *writer = pid;
  return true;
}

namespace {

// A replacement temporary seen in a folder.
struct Temporary {
  std::string name;    // the entry's own name
  std::string target;  // the file it stands for
  pid_t writer = 0;
};

struct KeepErrno {
  int saved = errno;
  ~KeepErrno() { errno = saved; }
};

// The folder of path and the file's name in it.
std::pair<std::string, std::string> SplitPath(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Every entry of folder named as a replacement temporary (false when the
// folder cannot be read).
bool ScanTemporaries(const std::string &folder, std::vector<Temporary> &found) {
  found.clear();
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return false;
  while (const dirent *entry = readdir(dir.get())) {
    std::string_view target;
    pid_t writer = 0;
    if (!ParseReplacementTemporary(entry->d_name, &target, &writer)) continue;
    // A temporary of a temporary (a writer that made a file of its own
    // beside the target first and then replaced that one) stands for the
    // target: once its writer is gone, the next replacement of the target
    // removes it, as nothing else ever writes the first temporary's name.
    for (std::string_view inner; ParseReplacementTemporary(target, &inner, nullptr);) target = inner;
    found.push_back({entry->d_name, std::string(target), writer});
  }
  return true;
}

// The longest entry name folder takes.
size_t NameLimit(const std::string &folder) {
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

// The part of base a temporary's name keeps: all of it, or for a name too
// long to take the temporary's suffix, its start cut (at a character
// boundary) so that the temporary's name still fits the folder.
std::string_view TemporaryStem(const std::string &folder, std::string_view base) {
  const size_t suffix =
      kTemporaryMarker.size() + std::to_string(GetCurrentProcessId()).size() + 1 + kRandomLength;
  const size_t limit = NameLimit(folder);
  if (base.size() + suffix <= limit) return base;
  size_t keep = limit > suffix ? limit - suffix : 1;
  keep = std::min(keep, base.size());
  while (keep > 1 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
  return base.substr(0, keep);
}

// The mkostemp pattern of the temporary that replaces path, beside it.
std::string TemporaryName(const std::string &folder, const std::string &base, const std::string &path) {
  const std::string_view stem = TemporaryStem(folder, base);
  return path.substr(0, path.size() - base.size()) + std::string(stem) + std::string(kTemporaryMarker) +
         std::to_string(GetCurrentProcessId()) + "-XXXXXX";
}

// Whether a temporary stands for base: named after it, or after the start of
// a name too long to be kept whole in a temporary's name.
bool TemporaryOf(const Temporary &temporary, const std::string &folder, const std::string &base) {
  if (temporary.target == base) return true;
  return temporary.target.size() < base.size() &&
         base.compare(0, temporary.target.size(), temporary.target) == 0 &&
         temporary.name.size() + (base.size() - temporary.target.size()) > NameLimit(folder);
}

// Removes the temporaries of base among known whose writer is gone, and
// drops them from known.
void RemoveGoneTemporaries(const std::string &folder, const std::string &base, std::vector<Temporary> &known) {
  std::erase_if(known, [&](const Temporary &temporary) {
    if (!TemporaryOf(temporary, folder, base)) return false;
    const std::string file = folder + "/" + temporary.name;
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0) return true;  // gone already
    if (!S_ISREG(st.st_mode) || !WriterGone(temporary.writer, Seconds(st.st_mtim))) return false;
    return unlink(file.c_str()) == 0 || errno == ENOENT;
  });
}

// What a folder held right after this process last replaced a file in it:
// the temporaries left in it, and the folder's own change times then. While
// those times are unchanged nobody has added or removed an entry since, and a
// replacement needs no new scan of the folder (a scan per file would make
// writing N files into one folder cost N * N entries read).
struct FolderState {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{}, changed{};
  std::vector<Temporary> temporaries;
};

bool SameTime(const timespec &a, const timespec &b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

class FolderStates {
 public:
  // The temporaries recorded for folder, when it is unchanged since.
  bool Unchanged(const std::string &folder, std::vector<Temporary> &temporaries) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = states_.find(folder);
    if (found == states_.end()) return false;
    const FolderState &state = found->second;
    if (state.device != st.st_dev || state.inode != st.st_ino || !SameTime(state.modified, st.st_mtim) ||
        !SameTime(state.changed, st.st_ctim))
      return false;
    temporaries = state.temporaries;
    return true;
  }

  void Remember(const std::string &folder, std::vector<Temporary> temporaries) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || temporaries.size() > kMostTemporaries) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (states_.size() >= kMostFolders && !states_.contains(folder)) states_.clear();
    states_[folder] = FolderState{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, std::move(temporaries)};
  }

 private:
  static constexpr size_t kMostFolders = 64;
  static constexpr size_t kMostTemporaries = 256;
  std::mutex mutex_;
  std::unordered_map<std::string, FolderState> states_;
};

FolderStates &TheFolderStates() {
  static FolderStates *states = new FolderStates;  // used until the very end of the process
  return *states;
}

// Puts temp in place of an existing entry at path by swapping the two names,
// then removes the old entry (now under temp's name); false when path is
// missing or a folder, or the swap cannot be made, with nothing changed.
// Readers see the old or the new file as with a rename, but the file system
// is not made to allocate and start writing the new file's blocks at once, as
// ext4 does when a rename replaces a file: for output written without sync
// that wait was most of the cost of each file. Should the process die between
// the two steps, the old file is left under a temporary's name of this
// process, which the next writer removes as stale. The swap is tried without
// looking at path first: a folder swapped in cannot be unlinked and is
// swapped back, and any other entry (a symbolic link, say) is removed, as the
// rename would have replaced it.
bool ExchangeWithRegularFile(const std::string &temp, const std::string &path) {
  KeepErrno keepErrno;
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) return false;
  if (unlink(temp.c_str()) != 0 && errno != ENOENT) {
    (void)renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, temp.c_str(), RENAME_EXCHANGE);
    return false;
  }
  return true;
}

}  // namespace

void RemoveStaleTemporaries(const std::string &path) {
  KeepErrno keepErrno;
  const auto [folder, base] = SplitPath(path);
  if (base.empty()) return;
  std::vector<Temporary> temporaries;
  if (ScanTemporaries(folder, temporaries)) RemoveGoneTemporaries(folder, base, temporaries);
}

namespace {

// A target that is no regular file (a device such as /dev/null, a pipe) is
// written in place: renaming a temporary over it would replace it.
bool WriteInPlace(const std::string &path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      close(fd);
      SetLastErrorFromErrno(err);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  return true;
}

}  // namespace

// The file a path names once the writer's own symbolic links are followed
// (a link to a link, a relative link, a link whose target does not exist
// yet): the replacement is made beside that file and renamed over it, so the
// link stays and the file it names gets the new bytes. A link someone else
// made is not followed but replaced, as a file would be: in a folder others
// may write to, a planted link must not send this writer's bytes into a file
// of the writer's. A path that is no link, or a chain that does not end, is
// the path itself.
std::string LinkTarget(const std::string &path) {
  constexpr int kMaxLinks = 40;
  std::string at = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    if (st.st_uid != geteuid()) return i == 0 ? path : at;
    std::string next(PATH_MAX, '\0');
    const ssize_t n = readlink(at.c_str(), next.data(), next.size());
    if (n <= 0 || static_cast<size_t>(n) >= next.size()) return path;
    next.resize(static_cast<size_t>(n));
    if (next[0] != '/') {
      const size_t slash = at.rfind('/');
      if (slash != std::string::npos) next = at.substr(0, slash + 1) + next;
    }
    at = std::move(next);
  }
  return path;
}

mode_t ReplacedFileMode(const std::string &path, mode_t mode) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 07777 : mode;
}

bool WriteFileAtomic(const std::string &linkedPath, std::string_view bytes, mode_t mode, bool durable) {
  const std::string path = LinkTarget(linkedPath);
  // A link still at the path is one LinkTarget would not follow (another
  // owner's, or a chain that does not end): it is replaced by the rename
  // below, never looked through, so whatever it names (a device, a pipe, a
  // folder, a file) neither takes the bytes nor refuses them. The system's
  // own links (/dev/stdout, owned by root, which no one else can plant) are
  // still written through.
  struct stat link {};
  const bool linkLeft = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid != 0;
  struct stat target {};
  const bool exists = !linkLeft && stat(path.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) {
    if (S_ISDIR(target.st_mode)) {
      SetLastErrorFromErrno(EISDIR);
      return false;
    }
    return WriteInPlace(path, bytes);
  }
  // A file its user made read-only stays as it is: the rename below needs only
  // the folder's permission, where writing the file in place would be refused.
  // No write bit at all counts as read-only for a privileged user too.
  if (exists && ((target.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)) {
    SetLastErrorFromErrno(EACCES);
    return false;
  }
  const auto [folder, base] = SplitPath(path);
  std::vector<Temporary> temporaries;
  bool known = false;
  {
    KeepErrno keepErrno;
    known = TheFolderStates().Unchanged(folder, temporaries) || ScanTemporaries(folder, temporaries);
    if (known && !base.empty()) RemoveGoneTemporaries(folder, base, temporaries);
  }
  std::string temp = TemporaryName(folder, base, path);
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  auto fail = [&](int err) {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    SetLastErrorFromErrno(err);
    return false;
  };
  if (fchmod(fd, mode & 07777) != 0) return fail(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) return fail(ENOSPC);
    done += static_cast<size_t>(n);
  }
  if (durable && fsync(fd) != 0) return fail(errno);
  int rc = close(fd);
  fd = -1;
  if (rc != 0) return fail(errno);
  // Durable: the data is on disk before the rename, after a crash the name
  // holds the old or the new file, never a partial one. (The folder itself is not
  // synced; at worst a crash right after the rename keeps the old file.)
  if (!(!durable && ExchangeWithRegularFile(temp, path)) && rename(temp.c_str(), path.c_str()) != 0)
    return fail(errno);
  if (known) TheFolderStates().Remember(folder, std::move(temporaries));
  return true;
}

bool ReadFileBytes(const std::string &path, std::string &bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      close(fd);
      SetLastErrorFromErrno(err);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

namespace {

// Fails a read: the descriptor is closed and the last error set.
bool FailRead(int fd, DWORD error) {
  close(fd);
  SetLastError(error);
  return false;
}

}  // namespace

bool ReadRegularFile(const std::string &path, size_t maxBytes, std::string &bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) return FailRead(fd, Win32ErrorFromErrno(errno));
  if (!S_ISREG(info.st_mode)) return FailRead(fd, ERROR_ACCESS_DENIED);
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) return FailRead(fd, ERROR_FILE_TOO_LARGE);
  bytes.clear();
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    // One byte past the limit tells a file that grew since it was measured.
    size_t want = std::min(maxBytes - bytes.size(), sizeof buffer - 1) + 1;
    ssize_t n = read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailRead(fd, Win32ErrorFromErrno(errno));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > maxBytes) {
      bytes.clear();
      return FailRead(fd, ERROR_FILE_TOO_LARGE);
    }
  }
  close(fd);
  return true;
}

std::string FindFileNoCase(const std::string &dir, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  std::string exact = dir + "/" + std::string(name);
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return exact;
  std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
  if (!d) return {};
  while (dirent *entry = readdir(d.get())) {
    if (EqualsNoCase(entry->d_name, name)) return dir + "/" + entry->d_name;
  }
  return {};
}

}  // namespace kx
