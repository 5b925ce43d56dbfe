// The command line: keyword matching as whole words, splitting, and the
// program's install, uninstall, usage and single-instance behaviour.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/process.h"
#include "service/nt_service.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace beacon {
namespace {

struct KeywordCase {
  const char *argument;
  CommandKeyword keyword;
};

TEST(CommandLine, KeywordsMatchWholeWordsIgnoringCase) {
  const KeywordCase cases[] = {
      {"?", CommandKeyword::kUsage},
      {"-?", CommandKeyword::kUsage},
      {"h", CommandKeyword::kUsage},
      {"-H", CommandKeyword::kUsage},
      {"HELP", CommandKeyword::kUsage},
      {"i", CommandKeyword::kInstall},
      {"-i", CommandKeyword::kInstall},
      {"Install", CommandKeyword::kInstall},
      {"u", CommandKeyword::kUninstall},
      {"-U", CommandKeyword::kUninstall},
      {"uninstall", CommandKeyword::kUninstall},
      {"c", CommandKeyword::kConsole},
      {"-c", CommandKeyword::kConsole},
      {"console", CommandKeyword::kConsole},
      // Words that merely begin with a keyword select nothing.
      {"-close", CommandKeyword::kUnknown},
      {"iffy", CommandKeyword::kUnknown},
      {"update", CommandKeyword::kUnknown},
      {"hx", CommandKeyword::kUnknown},
      {"", CommandKeyword::kUnknown},
      {"--i", CommandKeyword::kUnknown},
  };
  for (const KeywordCase &c : cases) EXPECT_EQ(MatchKeyword(c.argument), c.keyword) << c.argument;
}

TEST(CommandLine, SplitsOnBlanksAndQuotes) {
  auto args = SplitCommandLine("\"/opt/my dir/beacon\" c\t \"two words\" last");
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], "/opt/my dir/beacon");
  EXPECT_EQ(args[1], "c");
  EXPECT_EQ(args[2], "two words");
  EXPECT_EQ(args[3], "last");
  std::string many = "prog";
  for (int i = 0; i < 200; ++i) many += " a";
  EXPECT_EQ(SplitCommandLine(many).size(), 128u);
}

class BeaconProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = (kxtest::BinaryDir() / "beacon").string();
    units_ = env_.Path("units");
    std::filesystem::create_directories(units_);
    setenv("KORINEX_SYSTEMD_UNIT_DIR", units_.c_str(), 1);
    unsetenv("INVOCATION_ID");
    unsetenv("NOTIFY_SOCKET");
  }
  int Run(const std::vector<std::string> &args, std::string *out, std::string *err = nullptr) {
    kx::Process process;
    kx::ProcessOptions options;
    options.pipeStdout = options.pipeStderr = true;
    EXPECT_TRUE(process.Start(program_, args, options));
    std::string ignored;
    out->clear();
    if (err != nullptr) err->clear();
    EXPECT_TRUE(process.Communicate("", out, err != nullptr ? err : &ignored, 20000));
    return process.ExitCode();
  }

  kxtest::TempEnvironment env_;
  std::string program_;
  std::filesystem::path units_;
};

TEST_F(BeaconProgram, InstallTwiceThenUninstallTwice) {
  std::string out;
  EXPECT_EQ(Run({"install"}, &out), 0);
  EXPECT_EQ(out, "Korinex SNMP Trap Service was installed.\r\n");
  std::filesystem::path unit = units_ / "korinex-snmp-trap-service.service";
  ASSERT_TRUE(std::filesystem::exists(unit));
  std::ifstream file(unit);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("ExecStart=\"" + program_ + "\""), std::string::npos);
  EXPECT_NE(text.find("Description=Korinex SNMP Trap Service"), std::string::npos);

  EXPECT_EQ(Run({"-I"}, &out), 0);
  EXPECT_EQ(out, "Korinex SNMP Trap Service has already been installed.\r\n");
  EXPECT_EQ(Run({"u"}, &out), 0);
  EXPECT_EQ(out, "Korinex SNMP Trap Service was uninstalled.\r\n");
  EXPECT_FALSE(std::filesystem::exists(unit));
  EXPECT_EQ(Run({"-u"}, &out), 0);
  EXPECT_EQ(out, "Korinex SNMP Trap Service is not installed.\r\n");
}

TEST_F(BeaconProgram, InstallIntoMissingFolderReportsTheSystemError) {
  setenv("KORINEX_SYSTEMD_UNIT_DIR", env_.Path("missing/units").c_str(), 1);
  std::string out;
  EXPECT_EQ(Run({"i"}, &out), 0);
  EXPECT_EQ(out.rfind("Korinex SNMP Trap Service failed to install. ", 0), 0u) << out;
}

TEST_F(BeaconProgram, UsageAndStartsByHand) {
  std::string out, err;
  EXPECT_EQ(Run({"HELP"}, &out, &err), 0);
  EXPECT_NE(err.find("Beacon c \tRun from command line (x to exit)."), std::string::npos);
  // Without systemd and without a keyword the usage is shown and the exit
  // code is -1; an argument that only begins with a keyword is no keyword.
  EXPECT_EQ(Run({}, &out, &err), 255);
  EXPECT_NE(err.find("Beacon i \tInstallService."), std::string::npos);
  EXPECT_EQ(Run({"-close"}, &out, &err), 255);
  EXPECT_EQ(Run({"iffy"}, &out, &err), 255);
  EXPECT_FALSE(std::filesystem::exists(units_ / "korinex-snmp-trap-service.service"));
}

}  // namespace
}  // namespace beacon

namespace beacon {
namespace {

TEST_F(BeaconProgram, ServiceModeUnderSystemdStopsOnSigterm) {
  setenv("KORINEX_TRAP_PORT", std::to_string(kxtest::FreeLoopbackPort()).c_str(), 1);
  setenv("INVOCATION_ID", "0123456789abcdef", 1);
  kx::Process service;
  ASSERT_TRUE(service.Start(program_, {}));
  unsetenv("INVOCATION_ID");
  // Running: a second start finds the lock taken and ends at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(service.Running());
  std::string out, err;
  EXPECT_EQ(Run({"c"}, &out, &err), 0);
  EXPECT_NE(err.find("Another instance of Beacon.exe is allready running."), std::string::npos);
  ASSERT_TRUE(service.Kill(SIGTERM));
  EXPECT_TRUE(service.Wait(10000));
  EXPECT_EQ(service.ExitCode(), 0);
}

// "beacon c &" from a shell: the console service runs as a background job of
// a terminal. It must not touch that terminal (the terminal would stop it,
// and a stopped service serves no client and ignores SIGTERM), so it
// serves, and ends on SIGTERM.
TEST_F(BeaconProgram, ConsoleModeInTheBackgroundOfATerminalEndsOnSigterm) {
  setenv("KORINEX_TRAP_PORT", std::to_string(kxtest::FreeLoopbackPort()).c_str(), 1);
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The shell: a session leader that owns the terminal and keeps it in the
  // foreground, with the service in a process group of its own.
  const pid_t shell = fork();
  ASSERT_GE(shell, 0);
  if (shell == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      dup2(slave, STDERR_FILENO);
      execl(program_.c_str(), program_.c_str(), "c", static_cast<char *>(nullptr));
      _exit(127);
    }
    (void)!write(ready[1], &job, sizeof job);
    int status = 0;
    waitpid(job, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  close(slave);
  close(ready[1]);
  pid_t job = 0;
  ASSERT_EQ(read(ready[0], &job, sizeof job), static_cast<ssize_t>(sizeof job));
  close(ready[0]);
  // The console banner ends with the exit hint; the service then waits.
  std::string text;
  for (int i = 0; i < 200 && text.find("Press x to exit.") == std::string::npos; ++i) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char chunk[256];
    const ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  EXPECT_NE(text.find("Press x to exit."), std::string::npos) << text;
  kill(job, SIGTERM);
  int status = -1;
  pid_t ended = 0;
  for (int i = 0; i < 1000 && ended == 0; ++i) {
    ended = waitpid(shell, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    kill(job, SIGKILL);
    kill(job, SIGCONT);
    waitpid(shell, &status, 0);
  }
  EXPECT_NE(ended, 0) << "the background service did not end on SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(master);
  unsetenv("KORINEX_TRAP_PORT");
}

}  // namespace
}  // namespace beacon
