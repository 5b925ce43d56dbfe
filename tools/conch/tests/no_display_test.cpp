// The windowed programs started where there is no display (cron, a plain ssh
// session, a container) or where the display named cannot be reached (one
// left over from an ended session): each ends at once with one line on
// standard error and status 1, never with the toolkit's abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/temp_env.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

struct Ended {
  bool exited = false;
  int status = -1;  // exit status, or the signal
  std::string errors;
};

// Runs program without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, or with
// DISPLAY set to display when one is given, its standard error into a file of
// folder.
Ended RunWithoutDisplay(const fs::path &program, const fs::path &folder, const std::string &display = {}) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("QT_QPA_PLATFORM=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  std::vector<char *> envp;
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  char *argv[] = {path.data(), nullptr};
  const fs::path errors = folder / (program.filename().string() + ".stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Ended ended;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return ended;
  int status = 0;
  waitpid(pid, &status, 0);
  ended.exited = WIFEXITED(status);
  ended.status = ended.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  std::ifstream in(errors, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ended.errors = text.str();
  return ended;
}

TEST(WindowedProgramsWithoutDisplay, EndWithAMessageAndStatusOne) {
  kxtest::TempEnvironment env;
  for (const char *name : {"conch", "loom", "forge", "vantage"}) {
    const Ended ended = RunWithoutDisplay(kxtest::BinaryDir() / name, env.Root());
    EXPECT_TRUE(ended.exited) << name << " ended by signal " << ended.status;
    EXPECT_EQ(ended.status, 1) << name;
    EXPECT_EQ(ended.errors, std::string(name) +
                                ": no display to show the windows on (set DISPLAY, WAYLAND_DISPLAY or "
                                "QT_QPA_PLATFORM)\n")
        << name;
  }
}

TEST(WindowedProgramsWithoutDisplay, AnUnreachableDisplayEndsWithAMessageAndStatusOne) {
  kxtest::TempEnvironment env;
  // A display name no server can answer to: the connection fails at once.
  const std::string display = (env.Root() / "no-server").string() + ":7";
  for (const char *name : {"conch", "loom", "forge", "vantage"}) {
    const Ended ended = RunWithoutDisplay(kxtest::BinaryDir() / name, env.Root(), display);
    EXPECT_TRUE(ended.exited) << name << " ended by signal " << ended.status;
    EXPECT_EQ(ended.status, 1) << name;
    EXPECT_EQ(ended.errors.rfind(std::string(name) + ": cannot show the windows: ", 0), 0u) << ended.errors;
    EXPECT_EQ(std::count(ended.errors.begin(), ended.errors.end(), '\n'), 1) << ended.errors;
  }
}

}  // namespace
