// The anvil program started in a bare environment: no home folder, no data
// folders named, and a user that the password file does not list (a user of
// a directory service, or a container's arbitrary user id).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/temp_env.h"

namespace fs = std::filesystem;

namespace {

// A user id no user source knows.
uid_t UnknownUser() {
  for (uid_t uid = 37777; uid < 38777; ++uid)
    if (getpwuid(uid) == nullptr) return uid;
  return 0;
}

// Runs args as user uid with only the environment env; standard output into
// output. The wait status, or -1 when the program could not be started.
int RunAsUser(uid_t uid, const std::vector<std::string> &args, const std::vector<std::string> &env,
              const fs::path &output) {
  std::vector<char *> argv, envp;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
  envp.push_back(nullptr);
  const std::string outputPath = output.string();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || setgroups(0, nullptr) != 0 || setgid(uid) != 0 ||
        setuid(uid) != 0)
      _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

}  // namespace

// Without HOME the data folders fall back to the user's home in the user
// database. The program answers with its usual end, whatever it finds there,
// and does not die looking the user up.
TEST(AnvilProgram, NoHomeAndAUserMissingFromThePasswordFileEndsWithTheUsualOutput) {
  if (geteuid() != 0) GTEST_SKIP() << "starting the program as another user needs root";
  const uid_t uid = UnknownUser();
  ASSERT_NE(uid, 0u);
  kxtest::TempEnvironment env;
  const fs::path work = env.Path("bare");
  fs::create_directories(work);
  const fs::path source = work / "BARE-HOME-MIB.mib";
  std::ofstream(source) << "BARE-HOME-MIB DEFINITIONS ::= BEGIN\n"
                           "bareRoot OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 32473 88 }\n"
                           "END\n";
  ASSERT_EQ(chown(work.c_str(), uid, uid), 0);
  ASSERT_EQ(chown(source.c_str(), uid, uid), 0);
  const fs::path output = env.Path("anvil.out");
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  const int status = RunAsUser(uid, {anvil, source.string()}, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"}, output);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  std::ifstream in(output);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Compiling \""), std::string::npos) << text;
  EXPECT_NE(text.find("\nFinished."), std::string::npos) << text;
}
