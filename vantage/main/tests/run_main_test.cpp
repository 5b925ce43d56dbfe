// The main job of `make run`: scripts/run-main starts mimic in the background
// and Vantage contacting it, and mimic goes with Vantage, also when the
// script itself is ended (a closed terminal, a kill). A stand-in Vantage
// records its arguments, contacts mimic with net-snmp and waits.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/process.h"
#include "testsupport/peers.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path &file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RunMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KXTEST_REQUIRE_TOOL("snmpget");
    port_ = kxtest::FreeLoopbackPort();
    bin_ = env_.Path("build") / "bin";
    fs::create_directories(bin_);
    fs::create_symlink(kxtest::BinaryDir() / "mimic", bin_ / "mimic");
    // The stand-in asks mimic for up to twelve seconds: the script gives it one
    // second to start, which a loaded machine (and a sanitizer build) can exceed.
    std::ofstream(bin_ / "vantage")
        << "#!/bin/sh\n"
           "out=$(dirname \"$0\")/..\n"
           "echo $$ > \"$out/vantage.pid\"\n"
           "echo \"$@\" > \"$out/vantage.args\"\n"
           "snmpget -v2c -c public -r5 -t2 127.0.0.1:$MIMIC_PORT 1.3.6.1.2.1.1.3.0 "
           "> \"$out/contact.txt\" 2>&1\n"
           "exec sleep \"$KX_HOLD\"\n";
    fs::permissions(bin_ / "vantage", fs::perms::owner_all);
  }
  void TearDown() override { StopStandIn(); }
  // Ends the stand-in Vantage that is still waiting, by the pid it wrote.
  void StopStandIn() {
    const fs::path file = env_.Path("build") / "vantage.pid";
    const std::string pid = ReadAll(file);
    if (!pid.empty()) (void)::kill(std::stoi(pid), SIGKILL);
    fs::remove(file);
  }
  // The script's environment: a display (the stand-in needs none), mimic's
  // port and how long the stand-in stays.
  std::vector<std::string> Environment(int holdSeconds) const {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("DISPLAY=:99");
    env.push_back("MIMIC_PORT=" + std::to_string(port_));
    env.push_back("KX_HOLD=" + std::to_string(holdSeconds));
    return env;
  }
  bool MimicAnswers() const {
    return kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t1",
                               "127.0.0.1:" + std::to_string(port_), "1.3.6.1.2.1.1.3.0"},
                              5000) == 0;
  }
  bool MimicStops() const {
    for (int i = 0; i < 10; ++i) {
      if (!MimicAnswers()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return false;
  }
  std::string Contact() const { return ReadAll(env_.Path("build") / "contact.txt"); }

  kxtest::TempEnvironment env_;
  int port_ = 0;
  fs::path bin_;
};

TEST_F(RunMainTest, MimicServesVantageAndStopsWithIt) {
  kx::Process script;
  kx::ProcessOptions options;
  options.environment = Environment(0);
  ASSERT_TRUE(script.Start(
      "/bin/bash", {kxtest::SourcePath("scripts/run-main").string(), env_.Path("build").string()}, options));
  ASSERT_TRUE(script.Wait(30000));
  EXPECT_EQ(script.ExitCode(), 0);
  EXPECT_EQ(ReadAll(env_.Path("build") / "vantage.args"),
            "-a 127.0.0.1 -p " + std::to_string(port_) + " -v 2 -c public -au\n");
  EXPECT_NE(Contact().find("Timeticks"), std::string::npos) << Contact();
  EXPECT_TRUE(MimicStops());
}

TEST_F(RunMainTest, MimicStopsWhenTheScriptIsEnded) {
  for (int signal : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    fs::remove(env_.Path("build") / "contact.txt");
    kx::Process script;
    kx::ProcessOptions options;
    options.environment = Environment(60);
    ASSERT_TRUE(script.Start("/bin/bash",
                             {kxtest::SourcePath("scripts/run-main").string(), env_.Path("build").string()},
                             options));
    for (int i = 0; i < 300 && Contact().find("Timeticks") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_NE(Contact().find("Timeticks"), std::string::npos) << Contact();
    ASSERT_TRUE(script.Kill(signal));
    ASSERT_TRUE(script.Wait(10000));
    EXPECT_TRUE(MimicStops());
    StopStandIn();
  }
}

}  // namespace
