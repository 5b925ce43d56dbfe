// Conch's start of a console tool in a terminal, and the hold mode.
#include "conch/ConchLaunch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/errors.h"
#include "platform/lasterror.h"
#include "platform/process.h"

extern char **environ;

namespace conch {

namespace {

std::string FindInPath(const std::string &name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) {
    std::error_code error;
    std::string absolute = std::filesystem::absolute(name, error).string();
    return !error && access(absolute.c_str(), X_OK) == 0 ? absolute : std::string();
  }
  const char *path = std::getenv("PATH");
  std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
      std::error_code error;
      std::string absolute = std::filesystem::absolute(candidate, error).string();
      return error ? candidate : absolute;
    }
    start = end + 1;
  }
  return {};
}

std::string OwnPath() {
  std::error_code error;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  return error ? std::string("conch") : path;
}

std::vector<char *> Argv(const std::vector<std::string> &words) {
  std::vector<char *> argv;
  argv.reserve(words.size() + 1);
  for (const std::string &word : words) argv.push_back(const_cast<char *>(word.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A tool that gave the terminal to a process group of its own (a shell with
// job control, or a job it ran) and ended without giving it back leaves this
// process in the background: the shell to come could not read the terminal,
// would end at once and close the window with the tool's output. The
// terminal is taken back, as a shell does when a job ends; changing it from
// the background raises SIGTTOU, ignored for the call.
void TakeBackTerminal() {
  if (!isatty(STDIN_FILENO)) return;
  const pid_t own = getpgrp();
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground < 0 || foreground == own) return;
  struct sigaction ignore = {};
  struct sigaction old = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  (void)sigaction(SIGTTOU, &ignore, &old);
  (void)tcsetpgrp(STDIN_FILENO, own);
  (void)sigaction(SIGTTOU, &old, nullptr);
}

}  // namespace

std::vector<std::string> SplitParameters(const std::string &text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : text) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        word += c;
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '"' || c == '\'')
      quote = c;
    else
      word += c;
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string ToolText(const std::vector<std::string> &tool) {
  std::string text;
  for (const std::string &word : tool) {
    if (!text.empty()) text += ' ';
    bool blank = word.find_first_of(" \t") != std::string::npos;
    text += blank ? "\"" + word + "\"" : word;
  }
  return text;
}

std::vector<std::string> TerminalArguments(const std::string &conchPath, const std::vector<std::string> &tool,
                                           const std::string &parameters) {
  std::vector<std::string> args = {"-e", conchPath, "--hold"};
  args.insert(args.end(), tool.begin(), tool.end());
  for (std::string &word : SplitParameters(parameters)) args.push_back(std::move(word));
  return args;
}

namespace {

// A Ctrl+Z reached this process with the tool's whole group: everything it
// stopped goes on. Waiting for the tool to report a stop is not enough: a
// tool stopped in the middle of starting a child (its child stopped before
// running its program) never stops itself and never reports.
void ContinueTheGroup(int) {
  (void)kill(0, SIGCONT);
}

std::string TerminalName() {
  const char *chosen = std::getenv("KORINEX_TERMINAL");
  return chosen && *chosen ? chosen : "x-terminal-emulator";
}

}  // namespace

std::string FindTerminal() {
  return FindInPath(TerminalName());
}

bool LaunchInTerminal(const std::vector<std::string> &tool, const std::string &parameters, DWORD *error,
                      std::string *failed) {
  std::string terminal = FindTerminal();
  if (terminal.empty()) {
    if (error) *error = ERROR_FILE_NOT_FOUND;
    if (failed) *failed = TerminalName();
    return false;
  }
  if (!kx::StartDetachedProcess(terminal, TerminalArguments(OwnPath(), tool, parameters))) {
    const DWORD code = GetLastError();
    if (error) *error = code;
    // A command line too long to start is the tool's, not the terminal's:
    // the message names the tool then.
    if (failed && code != ERROR_FILENAME_EXCED_RANGE) *failed = terminal;
    return false;
  }
  return true;
}

int RunHold(const std::vector<std::string> &words) {
  if (!words.empty()) {
    std::vector<char *> argv = Argv(words);
    // A Ctrl+C or Ctrl+\ typed in the terminal goes to its whole foreground
    // group: it ends the tool, while this process lives on to keep the
    // window and its output (as a command interpreter does). A Ctrl+Z would
    // stop this process and the tool alike, leaving a window where nothing
    // answers and no shell ever comes: this process continues the group at
    // once, and a tool that reports a stop is continued too. The tool gets
    // the signals' default handling back.
    struct sigaction ignore = {};
    struct sigaction carryOn = {};
    struct sigaction oldInt = {};
    struct sigaction oldQuit = {};
    struct sigaction oldStop = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    (void)sigaction(SIGINT, &ignore, &oldInt);
    (void)sigaction(SIGQUIT, &ignore, &oldQuit);
    carryOn.sa_handler = ContinueTheGroup;
    sigemptyset(&carryOn.sa_mask);
    carryOn.sa_flags = SA_RESTART;
    (void)sigaction(SIGTSTP, &carryOn, &oldStop);
    posix_spawnattr_t attributes;
    (void)posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGTSTP);
    (void)posix_spawnattr_setsigdefault(&attributes, &defaults);
    (void)posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, words[0].c_str(), nullptr, &attributes, argv.data(), environ);
    (void)posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
      std::printf("Can not run %s [error=%lu]\n", words[0].c_str(),
                  static_cast<unsigned long>(kx::Win32ErrorFromErrno(rc)));
    } else {
      int status = 0;
      for (;;) {
        if (waitpid(pid, &status, WUNTRACED) < 0) {
          if (errno == EINTR) continue;
          break;
        }
        if (!WIFSTOPPED(status)) break;
        // The key stopped the whole foreground group (the tool's own
        // children too): all of it goes on.
        (void)kill(0, SIGCONT);
      }
      TakeBackTerminal();
      int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::printf("\n[%s ended with exit code %d]\n", words[0].c_str(), code);
    }
    (void)sigaction(SIGINT, &oldInt, nullptr);
    (void)sigaction(SIGQUIT, &oldQuit, nullptr);
    (void)sigaction(SIGTSTP, &oldStop, nullptr);
  }
  std::fflush(stdout);
  const char *shell = std::getenv("SHELL");
  std::string program = shell && *shell ? shell : "/bin/sh";
  std::vector<std::string> shellWords = {program};
  std::vector<char *> argv = Argv(shellWords);
  execv(program.c_str(), argv.data());
  // $SHELL named nothing runnable: the system shell still keeps the window.
  if (program != "/bin/sh") {
    shellWords = {"/bin/sh"};
    argv = Argv(shellWords);
    execv("/bin/sh", argv.data());
  }
  std::perror("conch");
  return 127;
}

}  // namespace conch
