// Compiler runs with fake compilers: pieces of output in order, the end mark,
// runs that end without it, the command-line echo, a compiler that cannot
// start, Stop, the child's descriptors and descendants holding the pipe.
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "build_fixture.h"
#include "fake_output.h"
#include "platform/folders.h"

namespace {

using loom::CFileCompile;
using loomtest::BuildTest;
using loomtest::PumpUntil;

class Runner : public BuildTest {
 protected:
  // A file job of count files whose only step is the compile (no scan).
  std::shared_ptr<CFileCompile> CompileJob(int count = 1) {
    build_->settings.runScan = 0;
    auto job = std::make_shared<CFileCompile>(*build_);
    job->SetShowResults(false);
    for (int i = 0; i < count; ++i) job->AddFile(env_.Path("file" + std::to_string(i) + ".mib").string());
    return job;
  }
  bool Completed() const { return host_.LastStatus() == loom::CCompileList::kCompletionText; }
  // The number in the first line that starts with word ("working 123").
  static pid_t PidAfter(const std::string &output, const std::string &word) {
    size_t at = output.find(word + " ");
    return at == std::string::npos ? 0 : static_cast<pid_t>(std::stol(output.substr(at + word.size() + 1)));
  }
  // Starts a compile job with the fake compiler of that mode, waits for its
  // first line ("working PID") and stops it; the compiler's process id once
  // the job list has stopped, 0 when something went wrong on the way.
  pid_t StartAndStop(const std::string &mode, const std::function<void()> &beforeStart = {}) {
    NewBuild();
    build_->settings.compilerPath = FakeCompiler(mode);
    build_->settings.displayCmd = 0;
    if (!build_->CreateCompilerPipes()) return 0;
    if (beforeStart) beforeStart();
    build_->Jobs().Append(CompileJob());
    build_->Jobs().Start();
    if (!PumpUntil([&] { return host_.output.find('\n') != std::string::npos; })) return 0;
    const pid_t compiler = PidAfter(host_.output, "working");
    build_->StopCompiler();
    if (!PumpUntil([&] { return !build_->Jobs().IsRunning(); })) return 0;
    return compiler;
  }
  // Gone, or a zombie nobody reaps yet.
  static bool Ended(pid_t pid) {
    std::string stat;
    if (!kx::ReadFileBytes("/proc/" + std::to_string(pid) + "/stat", stat)) return true;
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
  }
};

TEST_F(Runner, LongOutputArrivesInOrderInPiecesOfAtMost512Bytes) {
  NewBuild();
  build_->settings.compilerPath = FakeCompiler("big");
  build_->settings.displayCmd = 0;
  ASSERT_TRUE(RunJob(CompileJob()));
  const std::string expected = fakecompiler::Expected(1u << 20);
  EXPECT_EQ(build_->OutputText(), expected);
  ASSERT_EQ(host_.output.size(), expected.size() + 2);
  EXPECT_TRUE(host_.output == expected + "\n\n") << "the pieces differ from the compiler's output";
  for (const std::string &piece : host_.pieces) ASSERT_LE(piece.size(), 512u);
  EXPECT_TRUE(Completed());
}

// Only a run whose output ends with "Finished." goes on to the next file.
TEST_F(Runner, EndMarkDecidesBetweenEndAndFailure) {
  struct Case {
    const char *mode;
    bool finishes;
    const char *failure;  // what the Output says about a failed run
  } cases[] = {
      {"split", true, ""},
      {"xfinished", true, ""},
      {"noend", false, "\n\nThe compiler ended with exit code 0 before it finished.\n"},
      {"crash", false, "\n\nThe compiler was ended by signal 6 (Aborted) before it finished.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    host_ = {};
    NewBuild();
    build_->settings.compilerPath = FakeCompiler(c.mode);
    build_->settings.displayCmd = 0;
    ASSERT_TRUE(RunJob(CompileJob(2)));
    if (c.finishes) {
      EXPECT_TRUE(Completed());
      // Both files ran, each closed by an empty line.
      EXPECT_EQ(host_.output.find("before it finished"), std::string::npos);
      EXPECT_TRUE(host_.output.ends_with("Finished.\n\n")) << host_.output;
    } else {
      EXPECT_EQ(host_.output, std::string("partial output\n") + c.failure);
      EXPECT_EQ(host_.LastStatus(), "Ready");
      EXPECT_TRUE(host_.ready);
    }
    EXPECT_FALSE(build_->Jobs().IsRunning());
    build_->RemoveTemporaryFolder();
  }
}

TEST_F(Runner, VisibleRunEchoesItsCommandLineSilentCheckNever) {
  NewBuild();
  build_->settings.compilerPath = FakeCompiler("args");
  ASSERT_EQ(build_->settings.displayCmd, 1);
  auto job = CompileJob();
  ASSERT_TRUE(RunJob(job));
  ASSERT_FALSE(host_.pieces.empty());
  EXPECT_EQ(host_.pieces[0], job->CommandLine().DisplayText() + "\n\n");
  EXPECT_TRUE(host_.output.starts_with(build_->settings.compilerPath + " -e100 -rr -rso "));

  host_.output.clear();
  host_.pieces.clear();
  auto check = std::make_shared<loom::CCheckSourceCompile>(*build_);
  check->AddFile(env_.Path("x.mib").string());
  build_->Jobs().RunSubJob(check);
  ASSERT_TRUE(PumpUntil([&] { return !build_->IsCompilerRunning(); }));
  EXPECT_EQ(host_.output, "");
  EXPECT_TRUE(build_->CheckText().starts_with("arg -e100\narg -rr\n")) << build_->CheckText();
}

TEST_F(Runner, MissingCompilerReportsAndEndsTheList) {
  NewBuild();
  build_->settings.compilerPath = env_.Path("no-such-compiler").string();
  ASSERT_TRUE(RunJob(CompileJob(2)));
  EXPECT_EQ(host_.output, build_->settings.compilerPath + " -e100 -rr -rso " +
                              env_.Path("file0.mib").string() + " -sc" + build_->Paths().temporaryFolder +
                              "\n\n" + "Error while trying to run compiler engine !\n");
  // No end of a run came: the second file never started.
  EXPECT_EQ(host_.LastStatus(), "Ready");
  EXPECT_FALSE(build_->Jobs().IsRunning());
}

TEST_F(Runner, StopEndsTheRunAndTheNextBuildRuns) {
  const pid_t compiler = StartAndStop("hang");
  ASSERT_GT(compiler, 0);
  EXPECT_TRUE(host_.output.ends_with("\n\nProcess terminated by user.")) << host_.output;
  EXPECT_EQ(host_.LastStatus(), "Ready");
  EXPECT_TRUE(PumpUntil([&] { return Ended(compiler); }));

  host_.output.clear();
  build_->settings.compilerPath = FakeCompiler("args");
  build_->Jobs().Clear();
  ASSERT_TRUE(RunJob(CompileJob()));
  EXPECT_TRUE(Completed());
  EXPECT_TRUE(host_.output.starts_with("arg -e100")) << host_.output;
}

// A recompile stopped midway leaves the database compiled before for the
// Save dialog (the stopped run replaced no file); one that ends replaces it.
TEST_F(Runner, AStoppedRecompileKeepsTheDatabaseCompiledBefore) {
  const std::string source = env_.Path("file0.mib").string();
  const pid_t compiler = StartAndStop("hang", [&] {
    ASSERT_TRUE(
        build_->Jobs().Databases().Add("FILE0-MIB", env_.Path("tmp/FILE0-MIB.smidb").string(), source));
  });
  ASSERT_GT(compiler, 0);
  EXPECT_NE(build_->Jobs().Databases().FindByName("FILE0-MIB"), nullptr);
  build_->settings.compilerPath = FakeCompiler("args");
  ASSERT_TRUE(RunJob(CompileJob()));
  EXPECT_TRUE(Completed());
  EXPECT_EQ(build_->Jobs().Databases().FindByName("FILE0-MIB"), nullptr);
}

TEST_F(Runner, StopKillsACompilerThatIgnoresTheRequest) {
  const pid_t compiler = StartAndStop("stubborn");
  ASSERT_GT(compiler, 0);
  // Stopped at once for the user, ended for good a little later.
  EXPECT_FALSE(Ended(compiler));
  EXPECT_TRUE(PumpUntil([&] { return Ended(compiler); }));
}

TEST_F(Runner, ChildHoldsOnlyItsStandardStreams) {
  NewBuild();
  build_->settings.compilerPath = FakeCompiler("fds");
  build_->settings.displayCmd = 0;
  ASSERT_TRUE(RunJob(CompileJob()));
  EXPECT_EQ(build_->OutputText(), "fd 0\nfd 1\nfd 2\n\n\nFinished.");
}

TEST_F(Runner, DescendantHoldingThePipeCannotHoldTheRun) {
  for (const char *mode : {"descendant", "descendant-noend"}) {
    SCOPED_TRACE(mode);
    host_ = {};
    NewBuild();
    build_->settings.compilerPath = FakeCompiler(mode);
    build_->settings.displayCmd = 0;
    ASSERT_TRUE(RunJob(CompileJob(), 10000));
    const pid_t descendant = PidAfter(host_.output, "child");
    ASSERT_GT(descendant, 0);
    EXPECT_FALSE(Ended(descendant));
    if (std::string(mode) == "descendant") {
      EXPECT_TRUE(Completed());
    } else {
      EXPECT_TRUE(host_.output.ends_with("The compiler ended with exit code 1 before it finished.\n"));
    }
    kill(descendant, SIGKILL);
    build_->RemoveTemporaryFolder();
  }
}

// A run without the end mark leaves no reader behind: the next run's output
// is its own, and so is the collected text.
TEST_F(Runner, NoStaleReaderTakesTheNextRunsOutput) {
  NewBuild();
  build_->settings.displayCmd = 0;
  build_->settings.compilerPath = FakeCompiler("descendant-noend");
  ASSERT_TRUE(RunJob(CompileJob(), 10000));
  const pid_t descendant = PidAfter(host_.output, "child");

  host_.output.clear();
  build_->settings.compilerPath = FakeCompiler("args");
  build_->Jobs().Clear();
  auto job = CompileJob();
  ASSERT_TRUE(RunJob(job));
  EXPECT_TRUE(Completed());
  std::string expected;
  for (const std::string &arg : job->CommandLine().args) expected += "arg " + arg + "\n";
  expected += "\n\nFinished.";
  EXPECT_EQ(build_->OutputText(), expected);
  EXPECT_EQ(host_.output, expected + "\n\n");
  if (descendant > 0) kill(descendant, SIGKILL);
}

// Messages still on their way when the program shuts the runner down are
// freed with it (the leak check of the test build sees any that are not).
TEST_F(Runner, ShutDownFreesMessagesOnTheirWay) {
  NewBuild();
  build_->settings.compilerPath = FakeCompiler("big");
  ASSERT_TRUE(build_->CreateCompilerPipes());
  build_->Jobs().Append(CompileJob());
  build_->Jobs().Start();
  ASSERT_TRUE(PumpUntil([&] { return host_.output.size() > 4096; }));
  build_->ShutDownCompiler();
  const size_t seen = host_.output.size();
  loomtest::PumpFor(200);
  EXPECT_EQ(host_.output.size(), seen);
  EXPECT_FALSE(build_->IsCompilerRunning());
}

// A run started while another is current replaces it: the first is ended
// and nothing of it reaches the Output afterwards.
TEST_F(Runner, NewRunReplacesTheCurrentOne) {
  NewBuild();
  ASSERT_TRUE(build_->CreateCompilerPipes());
  build_->settings.displayCmd = 0;
  loom::CompilerCommand hang{FakeCompiler("hang"), {}};
  ASSERT_TRUE(build_->StartCompilerProcess(hang, true, loom::kOutputText));
  ASSERT_TRUE(PumpUntil([&] { return host_.output.find('\n') != std::string::npos; }));
  const pid_t first = PidAfter(host_.output, "working");
  host_.output.clear();
  loom::CompilerCommand args{FakeCompiler("args"), {"x"}};
  ASSERT_TRUE(build_->StartCompilerProcess(args, true, loom::kOutputText));
  ASSERT_TRUE(PumpUntil([&] { return !build_->IsCompilerRunning(); }));
  EXPECT_EQ(host_.output, "arg x\n\n\nFinished.\n\n");
  EXPECT_TRUE(PumpUntil([&] { return Ended(first); }));
}

}  // namespace
