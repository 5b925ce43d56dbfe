// The paths removed by the process's exit handler.
#include "platform/exit_cleanup.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace kx {
namespace {

// Made once and never destroyed: the handler runs while other statics go.
struct ExitPaths {
  std::mutex mutex;
  std::set<std::string> paths;
  std::set<pid_t> children;
};

ExitPaths &Paths() {
  static ExitPaths *paths = new ExitPaths;
  return *paths;
}

void RemoveOne(const std::string &path) {
  struct stat st {};
  // lstat looks at the link itself, so a symbolic link is removed and what it names stays.
  if (lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    (void)unlink(path.c_str());
    return;
  }
  if (DIR *folder = opendir(path.c_str())) {
    while (const dirent *entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string inside = path + "/" + name;
      struct stat is {};
      // Only one level is emptied: a subfolder is skipped, and the rmdir below then fails and
      // leaves the folder in place.
      if (lstat(inside.c_str(), &is) == 0 && !S_ISDIR(is.st_mode)) (void)unlink(inside.c_str());
    }
    closedir(folder);
  }
  (void)rmdir(path.c_str());
}

void RemoveAll() {
  ExitPaths &paths = Paths();
  std::set<std::string> left;
  std::set<pid_t> children;
  {
    std::lock_guard lock(paths.mutex);
    // Swapping the sets out keeps the lock short; the signals and file work below run without it.
    left.swap(paths.paths);
    children.swap(paths.children);
  }
  // Children are told to end before the paths go, but nothing waits for them.
  for (pid_t child : children) (void)kill(child, SIGTERM);
  for (const std::string &path : left) RemoveOne(path);
}

void RegisterHandler() {
  static std::once_flag registered;
  // Registered once however many entries are added; atexit handlers run on exit or a return from
  // main, not on _exit or a fatal signal.
  std::call_once(registered, [] { std::atexit(RemoveAll); });
}

}  // namespace

void EndAtExit(pid_t child) {
  // kill takes 0 and negative numbers as process groups, so such a value must not enter the set.
  if (child <= 0) return;
  RegisterHandler();
  ExitPaths &paths = Paths();
  std::lock_guard lock(paths.mutex);
  paths.children.insert(child);
}

// Needed once a child has been reaped: its number may be reused, and exit would then signal a
// stranger.
void ForgetEndAtExit(pid_t child) {
  ExitPaths &paths = Paths();
  std::lock_guard lock(paths.mutex);
  paths.children.erase(child);
}

void RemoveAtExit(const std::string &path) {
  if (path.empty()) return;
  RegisterHandler();
  ExitPaths &paths = Paths();
  std::lock_guard lock(paths.mutex);
  paths.paths.insert(path);
}

// Matches by exact text, so the path must be spelled as it was when added.
void ForgetAtExit(const std::string &path) {
  ExitPaths &paths = Paths();
  std::lock_guard lock(paths.mutex);
  paths.paths.erase(path);
}

}  // namespace kx
