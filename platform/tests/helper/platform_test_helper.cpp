// A small program the platform tests start as a second process.
//   regwrite PREFIX COUNT   sets COUNT values PREFIX-i under HKCU\Software\Korinex\Race
//   copydata CLASS TEXT     sends TEXT as WM_COPYDATA to the window class, prints the result
//   echo                    copies stdin to stdout, writes "done" to stderr, exits with 3
//   fds                     prints its open descriptors, one a line, on stdout, then "err" on stderr
//   group                   starts a child that sleeps, prints the child's pid, sleeps
//   desktopmenu             asks the session bus for a desktop menu bar, prints
//                           "unknown", "none" or "present"
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/desktop_menu.h"
#include "platform/messages.h"
#include "platform/registry.h"

namespace {

int RegWrite(const char *prefix, int count) {
  for (int i = 0; i < count; ++i) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Korinex\\Race", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS) {
      return 1;
    }
    std::string name = std::string(prefix) + "-" + std::to_string(i);
    DWORD value = static_cast<DWORD>(i);
    LONG rc =
        RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return 2;
  }
  return 0;
}

int Echo() {
  char buffer[4096];
  ssize_t n;
  while ((n = read(0, buffer, sizeof buffer)) > 0) {
    if (write(1, buffer, static_cast<size_t>(n)) != n) return 1;
  }
  std::fputs("done", stderr);
  return 3;
}

int Fds() {
  DIR *dir = opendir("/proc/self/fd");
  if (!dir) return 1;
  while (dirent *entry = readdir(dir)) {
    if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == dirfd(dir)) continue;
    std::printf("%s\n", entry->d_name);
  }
  closedir(dir);
  std::fflush(stdout);
  std::fputs("err", stderr);
  return 0;
}

int Group() {
  pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    sleep(60);
    _exit(0);
  }
  std::printf("%d\n", static_cast<int>(child));
  std::fflush(stdout);
  sleep(60);
  return 0;
}

int DesktopMenu() {
  kx::StartDesktopMenuQuestion();
  const kx::DesktopMenu answer = kx::DesktopMenuAnswer(10000);
  std::printf("%s\n", answer == kx::DesktopMenu::kNone      ? "none"
                      : answer == kx::DesktopMenu::kPresent ? "present"
                                                            : "unknown");
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "regwrite") == 0) return RegWrite(argv[2], std::atoi(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "copydata") == 0) {
    LRESULT result = 0;
    if (!KxCopyDataSend(argv[2], 1, argv[3], static_cast<DWORD>(std::strlen(argv[3])), &result)) return 1;
    std::printf("%ld\n", static_cast<long>(result));
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "echo") == 0) return Echo();
  if (argc == 2 && std::strcmp(argv[1], "fds") == 0) return Fds();
  if (argc == 2 && std::strcmp(argv[1], "group") == 0) return Group();
  if (argc == 2 && std::strcmp(argv[1], "desktopmenu") == 0) return DesktopMenu();
  std::fprintf(stderr, "usage: platform_test_helper regwrite|copydata|echo|fds|group|desktopmenu ...\n");
  return 2;
}
