// The compiler's argument vectors: every step of every job kind under the
// settings that change them, as the compiler receives them, and the same
// vectors run by the real anvil.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "build_fixture.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;
using loom::CBuild;
using loom::CCompile;
using loomtest::BuildTest;
using loomtest::CheckDialog;
using loomtest::PumpUntil;

// Checks the exact arguments that each job kind hands to the compiler. A script takes the
// compiler's place and logs its arguments; Run drives one job to its end, and Runs reads the log
// back for comparison with a table of expected vectors. Each case starts from fresh settings and
// without an old log, and vectors that match are then run by the real anvil. A second test covers
// the splitting of additional switches and the command's display text, without running a job.
class Commands : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    log_ = env_.Path("runs.log").string();
    // Writes each run's arguments as one line, separated by "|".
    compiler_ = ScriptCompiler("logger",
                               "first=1\nfor a in \"$@\"; do\n"
                               "  [ $first = 1 ] || printf '|' >> '" +
                                   log_ +
                                   "'\n"
                                   "  first=0; printf '%s' \"$a\" >> '" +
                                   log_ +
                                   "'\n"
                                   "done\nprintf '\\n' >> '" +
                                   log_ + "'\nprintf Finished.");
  }

  // The argument vectors of the runs so far, one per run.
  std::vector<std::string> Runs() const {
    // If the compiler was not started there is no log file; the stream then fails at once and the
    // list is empty.
    std::ifstream in(log_);
    std::vector<std::string> runs;
    for (std::string line; std::getline(in, line);) runs.push_back(line);
    return runs;
  }

  // Runs the job to its end; a check job as a dialog's sub-job.
  void Run(const std::shared_ptr<CCompile> &job, bool check) {
    // The script appends, so lines of an earlier job would otherwise count as runs of this one.
    fs::remove(log_);
    host_ = {};
    if (!check) {
      build_->Jobs().Clear();
      // A fatal assertion leaves only this helper; the caller still goes on to compare the log.
      ASSERT_TRUE(RunJob(job));
      EXPECT_EQ(host_.LastStatus(), loom::CCompileList::kCompletionText);
      return;
    }
    CheckDialog dialog;
    // The cast is unchecked, so check may be true only for a job made as a CCheckSourceCompile.
    auto checkJob = std::static_pointer_cast<loom::CCheckSourceCompile>(job);
    checkJob->SetCallback(&dialog);
    ASSERT_TRUE(build_->CreateCompilerPipes());
    build_->Jobs().RunSubJob(job);
    // finished stays negative until the job reports back; a check that ran gives 1.
    ASSERT_TRUE(PumpUntil([&] { return dialog.finished >= 0; }));
    EXPECT_EQ(dialog.finished, 1);
    EXPECT_EQ(build_->Jobs().EndSubJob(), job);
  }

  std::string log_;
  std::string compiler_;
};

TEST_F(Commands, EveryStepAndSettingGivesItsExactVector) {
  const fs::path src = env_.Path("src");
  ASSERT_GT(kxtest::CopyMibCorpus(src), 20u);
  // A module under a name with a blank: the path stays one argument.
  const std::string file = (src / "my module.mib").string();
  fs::copy_file(src / "SNMPv2-MIB.mib", file);
  const std::string pattern = (src / "*").string();
  CBuild &build = NewBuild();
  const std::string tmp = build.Paths().temporaryFolder;
  // The list names real sources because anvil is given this file when the batch vector is
  // replayed.
  const std::string list = loom::CBatchCompile::WriteListFile(tmp, {file, (src / "SNMPv2-TC.mib").string()});
  ASSERT_FALSE(list.empty());

  // These helpers build a job only when called, which the loop does after the case's settings are
  // in place.
  auto fileJob = [&] {
    auto job = std::make_shared<loom::CFileCompile>(build);
    job->SetShowResults(false);
    job->AddFile(file);
    return job;
  };
  auto moduleJob = [&](bool scanOnly) {
    auto job = std::make_shared<loom::CModuleCompile>(build);
    job->SetScanOnly(scanOnly);
    job->AddFile(file);
    return job;
  };
  auto batchJob = [&](const std::string &what, bool stopOnFailure, bool subfolders, bool listFile) {
    auto job = std::make_shared<loom::CBatchCompile>(build);
    job->SetShowResults(false);
    // The two middle flags are passed in the opposite order from the lambda's own parameters.
    job->SetBatchOptions(true, subfolders, stopOnFailure, listFile);
    job->AddFile(what);
    return job;
  };
  auto scanJob = [&](bool subfolders, bool registerSource) {
    auto job = std::make_shared<loom::CScanSourceCompile>(build);
    job->SetIncludeSubfolders(subfolders);
    job->SetRegistration(registerSource, true);
    job->AddFile(pattern);
    return job;
  };
  auto checkJob = [&] {
    auto job = std::make_shared<loom::CCheckSourceCompile>(build);
    job->AddFile(file);
    return job;
  };
  auto sources = [&](bool specify) {
    // Both entries are added either way, so the case with specify off shows that the setting, not
    // an empty list, keeps -M and -A out.
    build.settings.specifySource = specify ? 1 : 0;
    auto source = std::make_unique<loom::CModuleSourceEntry>();
    source->name = "FOO-MIB";
    source->sourcePath = "/path with blanks/foo.mib";
    build.ModuleSources().AddEntry(std::move(source));
    auto alias = std::make_unique<loom::CModuleSourceEntry>();
    alias->name = "OLD-MIB";
    alias->isAlias = true;
    alias->aliasTarget = "NEW-MIB";
    build.ModuleSources().AddEntry(std::move(alias));
  };

  struct Case {
    const char *name;
    std::function<void()> settings;
    std::function<std::shared_ptr<CCompile>()> job;
    std::vector<std::string> runs;  // FILE, PATTERN, LIST and TMP stand for their paths
    bool check = false;
  };
  // The scan has -rsn and ends with -li; the compile has -rso and ends with -sc joined to the
  // temporary folder.
  const std::string scan = "-e100|-rr|-rsn|FILE|-li";
  const std::string compile = "-e100|-rr|-rso|FILE|-scTMP";
  const Case cases[] = {
      {"defaults: scan, then compile", [] {}, fileJob, {scan, compile}},
      {"run scan off", [&] { build.settings.runScan = 0; }, fileJob, {compile}},
      {"compile imported",
       [&] {
         build.settings.runScan = 0;
         // Only the last switch changes: -sa takes the place of -sc before the folder.
         build.settings.compileImported = 1;
       },
       fileJob,
       {"-e100|-rr|-rso|FILE|-saTMP"}},
      {"sources and aliases, one element each",
       [&] { sources(true); },
       fileJob,
       {"-e100|-rr|-MFOO-MIB:/path with blanks/foo.mib|-AOLD-MIB:NEW-MIB|-rsn|FILE|-li",
        "-e100|-rr|-MFOO-MIB:/path with blanks/foo.mib|-AOLD-MIB:NEW-MIB|-rso|FILE|-scTMP"}},
      {"sources not specified", [&] { sources(false); }, fileJob, {scan, compile}},
      {"suppress info only",
       [&] {
         build.settings.runScan = 0;
         // Suppressing one kind is passed on by listing the others: without information -pe and
         // -pw remain, without warnings -pe and -pi, without both just -pe. With neither
         // suppressed there is no -p switch.
         build.settings.suppressInfo = 1;
       },
       fileJob,
       {"-e100|-rr|-rso|-pe|-pw|FILE|-scTMP"}},
      {"suppress both",
       [&] {
         build.settings.runScan = 0;
         build.settings.suppressInfo = build.settings.suppressWarnings = 1;
       },
       fileJob,
       {"-e100|-rr|-rso|-pe|FILE|-scTMP"}},
      {"suppress warnings only",
       [&] {
         build.settings.runScan = 0;
         build.settings.suppressWarnings = 1;
       },
       fileJob,
       {"-e100|-rr|-rso|-pe|-pi|FILE|-scTMP"}},
      {"errors, registry, skip, strict comments, additional switches",
       [&] {
         build.settings.runScan = 0;
         build.settings.numberOfErrors = "5";
         // Turning this off removes -rr from the vector.
         build.settings.readFromRegistry = 0;
         build.settings.skipAlreadyCompiled = 1;
         build.settings.strictComments = 1;
         // The two blanks make one break and the quotes disappear, giving -ok and -MX-MIB:/a
         // b/x.mib as two elements ahead of the file.
         build.settings.additionalParam = "-ok  \"-MX-MIB:/a b/x.mib\"";
       },
       fileJob,
       {"-e5|-rso|-n|-oc|-ok|-MX-MIB:/a b/x.mib|FILE|-scTMP"}},
      {"module job", [] {}, [&] { return moduleJob(false); }, {scan, compile}},
      {"module job, scan only", [] {}, [&] { return moduleJob(true); }, {scan}},
      {"module job, scan only, run scan off",
       [&] { build.settings.runScan = 0; },
       [&] { return moduleJob(true); },
       {scan}},
      {"check keeps information",
       [&] { build.settings.suppressInfo = 1; },
       checkJob,
       {"-e100|-rr|FILE|-lc"},
       true},
      {"check with both suppressed",
       [&] { build.settings.suppressInfo = build.settings.suppressWarnings = 1; },
       checkJob,
       {"-e100|-rr|-pe|-pi|FILE|-lc"},
       true},
      {"folder scan", [] {}, [&] { return scanJob(false, false); }, {"-e100|-rr|PATTERN|-lc"}},
      {"folder scan with subfolders, registering",
       [] {},
       [&] { return scanJob(true, true); },
       {"-e100|-rr|-rso|PATTERN|-lc|-i"}},
      {"batch over a pattern",
       [] {},
       [&] { return batchJob(pattern, false, false, false); },
       {"-e100|-rr|-rso|PATTERN|-b|-p14536|-scTMP"}},
      {"batch stopping on failure, with subfolders",
       [] {},
       [&] { return batchJob(pattern, true, true, false); },
       {"-e100|-rr|-rso|PATTERN|-bs|-i|-p14536|-scTMP"}},
      {"batch over a list file",
       [] {},
       [&] { return batchJob(list, false, false, true); },
       {"-e100|-rr|-rso|LIST|-b|-f|-p14536|-scTMP"}},
  };
  auto substituted = [&](std::string text) {
    for (auto [token, value] : {std::pair<std::string, std::string>{"PATTERN", pattern},
                                {"FILE", file},
                                {"LIST", list},
                                {"TMP", tmp}}) {
      // The search restarts at the front after each replacement, so no path may contain its own
      // token. With a folder /t/run/, -scTMP becomes -sc/t/run/.
      for (size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), value);
    }
    return text;
  };
  // Registers the corpus, so that anvil finds the modules' imports.
  kxtest::RunProgram({loomtest::AnvilPath(), pattern, "-Lc", "-Rso", "-Pe"});

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The reset wipes the compiler path, so it is set again before the case applies its own
    // changes. The source list is reset separately, or entries added by one case would reach the
    // next.
    build.settings = loom::CBuildSettings();
    build.settings.compilerPath = compiler_;
    build.ModuleSources() = loom::CModuleSourceList();
    c.settings();
    Run(c.job(), c.check);
    std::vector<std::string> expected;
    for (const std::string &run : c.runs) expected.push_back(substituted(run));
    // A mismatch ends the test here, so anvil receives only vectors that the jobs really produced.
    ASSERT_EQ(Runs(), expected);

    // The real compiler takes every vector: no usage text, a proper end.
    for (const std::string &run : expected) {
      std::vector<std::string> args = {loomtest::AnvilPath()};
      std::stringstream parts(run);
      // Splitting at the log's separator keeps blanks inside an argument, but no argument may
      // itself hold a "|". The line -e100|-rr|FILE|-lc gives four arguments.
      for (std::string arg; std::getline(parts, arg, '|');) args.push_back(arg);
      const std::string output = kxtest::RunProgram(args).text;
      EXPECT_EQ(output.find("Usage"), std::string::npos) << run << "\n" << output;
      // The ending is what counts, not whether modules compile: the path given for FOO-MIB, for
      // one, is not created by this test.
      EXPECT_TRUE(output.ends_with("Finished.")) << run << "\n" << output;
    }
  }
}

// Double quotes group text and are dropped, even in the middle of a word, so -M"X:/p q"r is one
// argument. An empty pair still yields an empty argument, while single quotes and semicolons are
// ordinary characters.
TEST(CompilerCommand, AdditionalParamSplitsAtBlanksWithQuotesGrouping) {
  const struct {
    const char *text;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"  -a\t-b  ", {"-a", "-b"}},
      {"\"a b\" c", {"a b", "c"}},
      {"-M\"X:/p q\"r", {"-MX:/p qr"}},
      {"\"\"", {""}},
      {"'a b'", {"'a", "b'"}},
      {"a;rm -rf x", {"a;rm", "-rf", "x"}},
  };
  for (const auto &c : cases) EXPECT_EQ(loom::SplitArguments(c.text), c.args) << c.text;
  const loom::CompilerCommand command{"/bin/anvil", {"-e100", "/a b/c.mib", "x\"y"}};
  // Only arguments with a blank or a double quote are wrapped here, and an inner quote is shown
  // unescaped: x"y appears as "x"y".
  EXPECT_EQ(command.DisplayText(), "/bin/anvil -e100 \"/a b/c.mib\" \"x\"y\"");
  // "Use long file names": every path in double quotes, switches as they are.
  const loom::CompilerCommand longNames{
      "/bin/anvil", {"-e100", "-MX-MIB:/src/x.mib", "-rr", "/a/c.mib"}, true};
  // In a source switch the quotes open after the colon, so the module name stays outside them.
  EXPECT_EQ(longNames.DisplayText(), "\"/bin/anvil\" -e100 -MX-MIB:\"/src/x.mib\" -rr \"/a/c.mib\"");
}

}  // namespace
