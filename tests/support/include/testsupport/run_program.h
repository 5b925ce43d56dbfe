// Running a program of the build or a reference tool and taking what it
// prints, and the real-module corpus (erlang-snmp's and net-snmp's MIB
// modules) compiled by anvil. Header-only, so that benchmarks can use it too.
#pragma once

#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char **environ;

namespace kxtest {

struct ProgramOutput {
  std::string text;  // standard output
  int exitCode = -1;
};

// This process's environment plus extraEnv ("NAME=value"), whose names
// replace the same names.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string> &extraEnv) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string &x : extraEnv) {
      const size_t equals = x.find('=');
      replaced = replaced || (equals != std::string::npos && std::strncmp(*e, x.c_str(), equals + 1) == 0);
    }
    if (!replaced) env.push_back(*e);
  }
  for (const std::string &e : extraEnv) env.push_back(e);
  return env;
}

// Runs args[0] (a path) with args, without a shell, in this process's
// environment plus extraEnv ("NAME=value", replacing the same name); standard
// error is dropped. Waits until the program ends.
inline ProgramOutput RunProgram(const std::vector<std::string> &args,
                                const std::vector<std::string> &extraEnv = {}) {
  ProgramOutput result;
  int out[2];
  if (args.empty() || pipe(out) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText = EnvironmentWith(extraEnv);
  std::vector<char *> envp;
  for (std::string &e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc == 0) {
    char buffer[65536];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) result.text.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(out[0]);
  return result;
}

// Folders of the real-module corpus: the first erlang-snmp version found
// (its modules and their SMIv1 forms) and net-snmp's modules; empty when
// neither is installed.
inline std::vector<std::string> MibCorpusFolders() {
  std::vector<std::string> folders;
  glob_t g{};
  if (glob("/usr/lib/erlang/lib/snmp-*/mibs", 0, nullptr, &g) == 0 && g.gl_pathc > 0) {
    folders.push_back(g.gl_pathv[0]);
    folders.push_back(std::string(g.gl_pathv[0]) + "/v1");
  }
  globfree(&g);
  if (std::filesystem::is_directory("/usr/share/snmp/mibs")) folders.push_back("/usr/share/snmp/mibs");
  return folders;
}

// Copies the corpus module sources (.mib and .txt) into src, the first of
// each file name winning. Returns how many were copied.
inline size_t CopyMibCorpus(const std::filesystem::path &src) {
  namespace fs = std::filesystem;
  fs::create_directories(src);
  size_t copied = 0;
  for (const std::string &folder : MibCorpusFolders()) {
    for (const auto &entry : fs::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".mib" && ext != ".txt")) continue;
      if (fs::copy_file(entry.path(), src / entry.path().filename(), fs::copy_options::skip_existing))
        ++copied;
    }
  }
  return copied;
}

// Starts args[0] (a path) with args in this process's environment plus
// extraEnv (replacing the same name), its output dropped, and returns at
// once: the child's pid, or -1.
inline pid_t StartProgram(const std::vector<std::string> &args,
                          const std::vector<std::string> &extraEnv = {}) {
  if (args.empty()) return -1;
  std::vector<std::string> envText = EnvironmentWith(extraEnv);
  std::vector<char *> envp, argv;
  for (std::string &e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = args;
  for (std::string &a : words) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits up to seconds for the child to end: its wait status, or -1 when it
// was still running (it is then killed and reaped).
inline int WaitForProgramEnd(pid_t pid, int seconds) {
  int status = 0;
  for (int i = 0; i < seconds * 100; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    usleep(10000);
  }
  ::kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Registers every module source of src with anvil's scan, then compiles them
// all (with their imports) into databases in out, registered in the shared
// folder of the environment; extra is one more anvil option when not empty.
// Returns anvil's output.
inline std::string CompileWithAnvil(const std::string &anvil, const std::filesystem::path &src,
                                    const std::filesystem::path &out, const std::string &extra = "") {
  std::filesystem::create_directories(out);
  std::string all = (src / "*").string();
  std::string output = RunProgram({anvil, all, "-Lc", "-Rso", "-Pe"}).text;
  std::vector<std::string> args = {anvil, all, "-B", "-Rr", "-Rf", "-Sa" + out.string() + "/", "-Rdo", "-Pe"};
  if (!extra.empty()) args.push_back(extra);
  output += RunProgram(args).text;
  return output;
}

}  // namespace kxtest
