// A stand-in for the compiler in the runner's tests, chosen by the name it
// is started under (a symbolic link to it):
//   big / huge   1 MB / 20 MB of numbered lines, some on standard error, then "Finished."
//   split        "Finished." in two writes with a pause between them
//   xfinished    a last line that ends with "Finished."
//   fds          its open descriptors, one a line, then "Finished."
//   args         its arguments, one a line, then "Finished."
//   noend        some output and a plain exit, no "Finished."
//   crash        some output, then killed by SIGABRT
//   hang         "working PID", then waits until it is ended
//   stubborn     as hang, ignoring SIGTERM
//   descendant   starts a child that keeps the output open and sleeps, prints
//                "child PID", then "Finished." and exits ("descendant-noend": without it)
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_output.h"

namespace {

void Write(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) _exit(3);
    done += static_cast<size_t>(n);
  }
}

void Out(const std::string &text) {
  Write(1, text);
}

void WaitForever() {
  for (;;) pause();
}

int Descendant(bool finish) {
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    sleep(60);
    _exit(0);
  }
  Out("child " + std::to_string(child) + "\n");
  if (finish) Out("\n\nFinished.");
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  std::string mode = argv[0];
  mode = mode.substr(mode.rfind('/') + 1);
  if (mode == "big" || mode == "huge") {
    fakecompiler::ForEachPiece(mode == "big" ? (1u << 20) : (20u << 20),
                               [](const std::string &text, bool toError) { Write(toError ? 2 : 1, text); });
    return 1;
  }
  if (mode == "split") {
    Out("Compiling.\n\nFini");
    usleep(300000);
    Out("shed.");
    return 1;
  }
  if (mode == "xfinished") {
    Out("some output\nxFinished.");
    return 1;
  }
  if (mode == "fds") {
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) return 2;
    while (dirent *entry = readdir(dir)) {
      if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == dirfd(dir)) continue;
      Out(std::string("fd ") + entry->d_name + "\n");
    }
    closedir(dir);
    Out("\n\nFinished.");
    return 1;
  }
  if (mode == "args") {
    for (int i = 1; i < argc; ++i) Out(std::string("arg ") + argv[i] + "\n");
    Out("\n\nFinished.");
    return 1;
  }
  if (mode == "noend") {
    Out("partial output\n");
    return 0;
  }
  if (mode == "crash") {
    Out("partial output\n");
    signal(SIGABRT, SIG_DFL);
    raise(SIGABRT);
    return 2;
  }
  if (mode == "hang" || mode == "stubborn") {
    if (mode == "stubborn") signal(SIGTERM, SIG_IGN);
    Out("working " + std::to_string(getpid()) + "\n");
    WaitForever();
  }
  if (mode == "descendant") return Descendant(true);
  if (mode == "descendant-noend") return Descendant(false);
  std::fprintf(stderr, "fake compiler: unknown mode %s\n", mode.c_str());
  return 2;
}
