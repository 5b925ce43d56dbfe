// Running the sluice and anvil programs of the build, and compiling MIB
// modules into a temporary shared folder, for the dump tool's tests.
#pragma once

#include <fcntl.h>
#include <glob.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/temp_env.h"

extern char **environ;

namespace sluicetest {

namespace fs = std::filesystem;

struct Output {
  std::string text;
  int exitCode = -1;
};

// Runs a program with an argument vector (no shell); standard error is dropped.
inline Output Run(const std::vector<std::string> &args, const std::vector<std::string> &extraEnv = {}) {
  Output result;
  int out[2];
  if (pipe(out) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char **e = environ; *e; ++e) envText.push_back(*e);
  for (const std::string &e : extraEnv) envText.push_back(e);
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

inline std::string Program(const char *name) {
  return (kxtest::BinaryDir() / name).string();
}

// Runs sluice with ARGS.
inline Output Sluice(const std::vector<std::string> &args) {
  std::vector<std::string> all = {Program("sluice")};
  all.insert(all.end(), args.begin(), args.end());
  return Run(all);
}

// Registers every module source of SRC with anvil's scan, then compiles them
// all (with their imports) into databases in OUT, registered in the shared
// folder of the environment. Returns anvil's output.
inline std::string CompileFolder(const fs::path &src, const fs::path &out, const std::string &extra = "") {
  fs::create_directories(out);
  std::string anvil = Program("anvil");
  std::string all = (src / "*").string();
  std::string output = Run({anvil, all, "-Lc", "-Rso", "-Pe"}).text;
  std::vector<std::string> args = {anvil, all, "-B", "-Rr", "-Rf", "-Sa" + out.string() + "/", "-Rdo", "-Pe"};
  if (!extra.empty()) args.push_back(extra);
  output += Run(args).text;
  return output;
}

// Folders of the real-module corpus: erlang-snmp's and net-snmp's modules.
inline std::vector<std::string> CorpusFolders() {
  std::vector<std::string> folders;
  glob_t g{};
  if (glob("/usr/lib/erlang/lib/snmp-*/mibs", 0, nullptr, &g) == 0 && g.gl_pathc > 0) {
    folders.push_back(g.gl_pathv[0]);
    folders.push_back(std::string(g.gl_pathv[0]) + "/v1");
  }
  globfree(&g);
  if (fs::is_directory("/usr/share/snmp/mibs")) folders.push_back("/usr/share/snmp/mibs");
  return folders;
}

// Copies the corpus module sources into SRC (the first of each file name wins).
inline size_t CopyCorpus(const fs::path &src) {
  fs::create_directories(src);
  size_t copied = 0;
  for (const std::string &folder : CorpusFolders()) {
    for (const auto &entry : fs::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".mib" && ext != ".txt")) continue;
      if (fs::copy_file(entry.path(), src / entry.path().filename(), fs::copy_options::skip_existing))
        ++copied;
    }
  }
  return copied;
}

inline bool Contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

}  // namespace sluicetest
