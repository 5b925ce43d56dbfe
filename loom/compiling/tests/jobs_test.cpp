// Compile jobs: the decisions after a scan for each job kind, the databases
// collected from a compile's output, the job list's order and sub-jobs, list
// files, and the same roads with the real anvil on corpus modules.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "build_fixture.h"
#include "platform/folders.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;
using loom::CCompile;
using loom::CListOfOutputDatabases;
using loom::MissingModuleAnswer;
using loomtest::BuildTest;
using loomtest::CheckDialog;
using loomtest::PumpUntil;

// The lines of a file.
std::string Lines(const std::string &path) {
  std::ifstream in(path);
  std::string all, line;
  while (std::getline(in, line)) all += (all.empty() ? "" : "|") + line;
  return all;
}

class Jobs : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    log_ = env_.Path("runs.log").string();
  }

  // A compiler that logs "scan NAME" or "compile NAME" for each run and
  // answers a scan by the file's name: "err…" an error, "unknown…" an
  // unknown module until a source for it is given, "known…" an unknown
  // module always, "uptodate…" the database is newer than the source,
  // "imports…" an import whose database is newer than its source.
  std::string ScanningCompiler() {
    return ScriptCompiler(
        "scanner",
        "file=; scan=0; given=0\n"
        "for a in \"$@\"; do case \"$a\" in -li) scan=1;; -MMISSING-MIB:*) given=1;; -*) ;; "
        "*) file=$a;; esac; done\n"
        "name=$(basename \"$file\" .mib)\n"
        "if [ $scan = 1 ]; then\n"
        "  echo \"scan $name\" >> '" +
            log_ +
            "'\n"
            "  printf '%s(1) : Info 1 : Found module \"MOD-%s\"\\n' \"$file\" \"$name\"\n"
            "  case $name in\n"
            "    err*) printf '%s(2) : Error 12 : Syntax error\\n' \"$file\";;\n"
            "    unknown*) [ $given = 1 ] || printf '%s(3) : Error 25 : Unknown module "
            "\"MISSING-MIB\"\\n' \"$file\";;\n"
            "    known*) printf '%s(3) : Error 25 : Unknown module \"KNOWN-MIB\"\\n' \"$file\";;\n"
            "    uptodate*) printf '%s(1) : Info 3 : Skipping \"MOD-%s\". Database file newer than source "
            "file\\n' \"$file\" \"$name\";;\n"
            "    imports*) printf '%s(2) : Info 2 : Found import module \"DONE-MIB\"\\n' \"$file\"\n"
            "      printf 'done.mib(1) : Info 1 : Found module \"DONE-MIB\"\\n'\n"
            "      printf 'done.mib(1) : Info 3 : Skipping \"DONE-MIB\". Database file newer than source "
            "file\\n';;\n"
            "  esac\n"
            "else\n"
            "  echo \"compile $name\" >> '" +
            log_ +
            "'\n"
            "fi\n"
            "printf '\\n\\nFinished.'");
  }

  std::string log_;
};

// Results 0/1/2/3/4/6 of a scan, and a known unknown module, for the file
// job, the module job and the module job that only scans.
TEST_F(Jobs, ScanResultsDecideTheNextStepOfEachJobKind) {
  loom::CBuild &build = NewBuild();
  build.settings.compilerPath = ScanningCompiler();
  const std::string sourceOfMissing = env_.Path("missing.mib").string();
  struct Case {
    const char *name;
    const char *first;  // the first file; the second, "b", is clean
    std::vector<MissingModuleAnswer::Choice> answers;
    const char *fileRuns, *moduleRuns, *scanOnlyRuns;
  } cases[] = {
      {"0: another error", "err", {}, "scan err", "scan err|scan b|compile b", "scan err|scan b"},
      {"1: clean",
       "a",
       {},
       "scan a|compile a|scan b|compile b",
       "scan a|compile a|scan b|compile b",
       "scan a|scan b"},
      {"1: unknown module the source list knows",
       "known",
       {},
       "scan known|compile known|scan b|compile b",
       "scan known|compile known|scan b|compile b",
       "scan known|scan b"},
      {"2: cancel",
       "unknown",
       {MissingModuleAnswer::kCancel},
       "scan unknown",
       "scan unknown",
       "scan unknown"},
      {"3: skip",
       "unknown",
       {MissingModuleAnswer::kSkip},
       "scan unknown|scan b|compile b",
       "scan unknown|scan b|compile b",
       "scan unknown|scan b"},
      {"4: up to date",
       "uptodate",
       {},
       "scan uptodate|scan b|compile b",
       "scan uptodate|scan b|compile b",
       "scan uptodate|scan b"},
      {"1: an import up to date, the file still compiled",
       "imports",
       {},
       "scan imports|compile imports|scan b|compile b",
       "scan imports|compile imports|scan b|compile b",
       "scan imports|scan b"},
      {"6: source given, scanned again",
       "unknown",
       {MissingModuleAnswer::kOk},
       "scan unknown|scan unknown|compile unknown|scan b|compile b",
       "scan unknown|scan unknown|compile unknown|scan b|compile b",
       "scan unknown|scan unknown|scan b"},
  };
  enum Kind { kFile, kModule, kScanOnly };
  for (const Case &c : cases) {
    for (Kind kind : {kFile, kModule, kScanOnly}) {
      SCOPED_TRACE(std::string(c.name) + (kind == kFile     ? " / file job"
                                          : kind == kModule ? " / module job"
                                                            : " / scan only"));
      fs::remove(log_);
      host_ = {};
      for (auto choice : c.answers) {
        MissingModuleAnswer answer;
        answer.choice = choice;
        answer.sourcePath = sourceOfMissing;
        host_.answers.push_back(answer);
      }
      build.ModuleSources() = loom::CModuleSourceList();
      auto known = std::make_unique<loom::CModuleSourceEntry>();
      known->name = "KNOWN-MIB";
      known->sourcePath = env_.Path("known-source.mib").string();
      build.ModuleSources().AddEntry(std::move(known));
      build.settings.specifySource = 0;

      std::shared_ptr<CCompile> job;
      if (kind == kFile) {
        auto fileJob = std::make_shared<loom::CFileCompile>(build);
        fileJob->SetShowResults(false);
        job = fileJob;
      } else {
        auto moduleJob = std::make_shared<loom::CModuleCompile>(build);
        moduleJob->SetScanOnly(kind == kScanOnly);
        job = moduleJob;
      }
      job->AddFile(env_.Path(std::string(c.first) + ".mib").string());
      job->AddFile(env_.Path("b.mib").string());
      build.Jobs().Clear();
      ASSERT_TRUE(RunJob(job));
      EXPECT_EQ(Lines(log_), kind == kFile ? c.fileRuns : kind == kModule ? c.moduleRuns : c.scanOnlyRuns);
      EXPECT_EQ(host_.LastStatus(), loom::CCompileList::kCompletionText);
      const bool asked = std::string(c.first) == "unknown";
      EXPECT_EQ(host_.questions,
                asked ? std::vector<std::string>{"MISSING-MIB"} : std::vector<std::string>{});
      // The given source became an entry, and the setting that passes it on.
      if (!c.answers.empty() && c.answers[0] == MissingModuleAnswer::kOk) {
        const loom::CModuleSourceEntry *entry = build.ModuleSources().FindEntry("MISSING-MIB");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->sourcePath, sourceOfMissing);
        EXPECT_EQ(build.settings.specifySource, 1);
      }
      // Modules a scan found leave the tree windows before they are compiled again.
      if (kind == kScanOnly) {
        EXPECT_TRUE(host_.removedFromWindows.empty());
      } else {
        EXPECT_EQ(host_.removedFromWindows.front(), std::string("MOD-") + c.first);
      }
    }
  }
}

// Only a "Saving" at a line start naming a ".smidb" file directly in the
// run's temporary folder counts; "Saving" without "Saved" ends the collection.
TEST_F(Jobs, CollectsOnlyTheRunsOwnSavedDatabases) {
  loom::CBuild &build = NewBuild();
  const std::string tmp = build.Paths().temporaryFolder;
  const std::string text = "Saving \"" + tmp + "GOOD-MIB.smidb\"\nSaved OK.\n" +   // counts
                           "Saving \"/etc/OUTSIDE.smidb\"\nSaved OK.\n" +          // another folder
                           "Saving \"" + tmp + "sub/DEEP.smidb\"\nSaved OK.\n" +   // below the folder
                           "Saving \"" + tmp + "NOTDB.txt\"\nSaved OK.\n" +        // not a database
                           "x Saving \"" + tmp + "MIDLINE.smidb\"\nSaved OK.\n" +  // not at a line start
                           "Saving \"" + tmp +
                           "TWO\nLINES.smidb\"\nSaved OK.\n" +  // a line break in the name
                           "Saving \"" + tmp + "SECOND-MIB.smidb\"\nSaved OK.\n" +  // counts
                           "Saving \"" + tmp + "BROKEN-MIB.smidb\"\nError 17\n" +   // no "Saved"
                           "Saving \"" + tmp + "LATE-MIB.smidb\"\nSaved OK.\n\n\nFinished.";
  std::ofstream(env_.Path("output.txt")) << text;
  build.settings.compilerPath = ScriptCompiler("saver", "cat '" + env_.Path("output.txt").string() + "'");
  build.settings.runScan = 0;
  auto job = std::make_shared<loom::CFileCompile>(build);
  job->AddFile(env_.Path("source.mib").string());
  ASSERT_TRUE(RunJob(job));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].text, "Cannot save temporary file BROKEN-MIB.\nPlease see the ouput window.");
  EXPECT_EQ(host_.messages[0].caption, "Error");
  EXPECT_EQ(host_.messages[0].icon, loom::MessageIcon::kError);
  CListOfOutputDatabases &all = build.Jobs().Databases();
  ASSERT_EQ(all.GetCount(), 2);
  EXPECT_EQ(all.GetName(0), "GOOD-MIB");
  EXPECT_EQ(all.GetPath(0), tmp + "GOOD-MIB.smidb");
  EXPECT_EQ(all.GetAt(0)->Source(), env_.Path("source.mib").string());
  EXPECT_EQ(all.GetName(1), "SECOND-MIB");
  // A failed collection opens no results and offers no save, yet the job ends.
  EXPECT_EQ(host_.moduleListRefreshes, 1);  // the job's end only
  EXPECT_EQ(host_.LastStatus(), loom::CCompileList::kCompletionText);

  // Compiling the same source again drops its records first.
  host_ = {};
  std::ofstream(env_.Path("output.txt")) << "Saving \"" + tmp + "THIRD-MIB.smidb\"\nSaved OK.\n\n\nFinished.";
  build.Jobs().Clear();
  auto again = std::make_shared<loom::CFileCompile>(build);
  again->AddFile(env_.Path("./x/../source.mib").string());
  ASSERT_TRUE(RunJob(again));
  ASSERT_EQ(all.GetCount(), 1);
  EXPECT_EQ(all.GetName(0), "THIRD-MIB");
  EXPECT_EQ(host_.treeWindowsOpened, 1);
  EXPECT_EQ(host_.modulesShown, std::vector<std::string>{"THIRD-MIB"});
  EXPECT_EQ(host_.saveMibsOffers, 1);
}

// Jobs run in the order appended; one appended while another runs waits for
// it; a job without files ends at once and the list goes on.
TEST_F(Jobs, JobListRunsJobsInOrder) {
  loom::CBuild &build = NewBuild();
  build.settings.compilerPath = ScanningCompiler();
  build.settings.runScan = 0;
  auto fileJob = [&](std::vector<std::string> names) {
    auto job = std::make_shared<loom::CFileCompile>(build);
    job->SetShowResults(false);
    for (const std::string &name : names) job->AddFile(env_.Path(name + ".mib").string());
    return job;
  };
  ASSERT_TRUE(build.CreateCompilerPipes());
  auto first = fileJob({"a1", "a2"});
  build.Jobs().Append(fileJob({}));
  build.Jobs().Append(first);
  ASSERT_TRUE(build.Jobs().Start());
  EXPECT_EQ(build.Jobs().CurrentJob(), first);
  auto later = fileJob({"b1"});
  build.Jobs().Append(later);
  EXPECT_TRUE(build.Jobs().Start());
  EXPECT_EQ(build.Jobs().CurrentJob(), first);
  ASSERT_TRUE(PumpUntil([&] { return !build.Jobs().IsRunning(); }));
  EXPECT_EQ(Lines(log_), "compile a1|compile a2|compile b1");
  EXPECT_EQ(host_.LastStatus(),
            "Compilation complete. Use F4, F11 or F12 to step through messages, warnings or errors");
  EXPECT_TRUE(host_.ready);
  EXPECT_FALSE(build.Jobs().Start());
}

// A dialog's check runs as a sub-job, keeps the modules its scan found and
// gives the interrupted job back.
TEST_F(Jobs, CheckRunsAsSubJobAndKeepsFoundModules) {
  loom::CBuild &build = NewBuild();
  build.settings.compilerPath = ScriptCompiler(
      "checker",
      "printf 'f(1) : Info 1 : Found module \"ONE-MIB\"\\nf(9) : Info 1 : Found module \"TWO-MIB\"\\n"
      "\\n\\nFinished.'");
  ASSERT_TRUE(build.CreateCompilerPipes());
  CheckDialog dialog;
  auto check = std::make_shared<loom::CCheckSourceCompile>(build);
  check->SetCallback(&dialog);
  check->AddFile(env_.Path("x.mib").string());
  build.Jobs().RunSubJob(check);
  EXPECT_EQ(build.Jobs().CurrentJob(), check);
  ASSERT_TRUE(PumpUntil([&] { return dialog.finished >= 0; }));
  EXPECT_EQ(dialog.finished, 1);
  ASSERT_EQ(check->FoundModules().GetCount(), 2);
  EXPECT_EQ(check->FoundModules().GetName(1), "TWO-MIB");
  EXPECT_EQ(build.Jobs().EndSubJob(), check);
  EXPECT_EQ(build.Jobs().CurrentJob(), nullptr);
  EXPECT_TRUE(host_.output.empty());  // silent

  // A check that cannot run tells its dialog so.
  build.settings.compilerPath = env_.Path("nothing-here").string();
  CheckDialog failing;
  auto broken = std::make_shared<loom::CCheckSourceCompile>(build);
  broken->SetCallback(&failing);
  broken->AddFile(env_.Path("x.mib").string());
  build.Jobs().RunSubJob(broken);
  ASSERT_TRUE(PumpUntil([&] { return failing.finished >= 0; }));
  EXPECT_EQ(failing.finished, 0);
  EXPECT_EQ(build.Jobs().EndSubJob(), broken);
}

TEST_F(Jobs, ListFilesAreCreatedExclusivelyWithCrLfLines) {
  NewBuild();
  const std::string tmp = build_->Paths().temporaryFolder;
  const std::string first = loom::CBatchCompile::WriteListFile(tmp, {"/a b/x.mib", "y.mib"});
  const std::string second = loom::CBatchCompile::WriteListFile(tmp, {});
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::path(first).parent_path().string() + "/", tmp);
  EXPECT_TRUE(fs::path(first).filename().string().starts_with("Batch_"));
  std::string bytes;
  ASSERT_TRUE(kx::ReadFileBytes(first, bytes));
  EXPECT_EQ(bytes, "/a b/x.mib\r\ny.mib\r\n");
  EXPECT_EQ(fs::file_size(second), 0u);
  struct stat st {};
  ASSERT_EQ(stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(loom::CBatchCompile::WriteListFile(env_.Path("no-folder/").string(), {"x"}), "");
}

TEST(OutputDatabases, AddKeepsThePresentRecord) {
  CListOfOutputDatabases list;
  EXPECT_FALSE(list.Add(std::nullopt, "/p"));
  EXPECT_TRUE(list.Add("A-MIB", std::nullopt, "/s/a.mib"));
  EXPECT_TRUE(list.Add("A-MIB", "/t/A-MIB.smidb", "/other.mib"));  // had no path: takes it
  ASSERT_TRUE(list.SetSaved("A-MIB", true));
  EXPECT_FALSE(list.Add("A-MIB", "/u/A-MIB.smidb"));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetPath(0), "/t/A-MIB.smidb");
  EXPECT_EQ(list.GetAt(0)->Source(), "/s/a.mib");
  EXPECT_FALSE(list.GetAt(0)->saved);
  EXPECT_FALSE(list.SetSaved("B-MIB", true));
  EXPECT_FALSE(list.Remove("B-MIB"));
  EXPECT_TRUE(list.Remove("A-MIB"));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetName(0), std::nullopt);
}

TEST(OutputDatabases, FindBySourceUnderAnotherSpelling) {
  kxtest::TempEnvironment env;
  fs::create_directories(env.Path("src/sub"));
  std::ofstream(env.Path("src/a.mib")) << "x";
  fs::create_directory_symlink(env.Path("src"), env.Path("link"));
  const std::string real = env.Path("src/a.mib").string();
  CListOfOutputDatabases list;
  list.Add("Z-MIB", "/t/Z.smidb", env.Path("src/z.mib").string());
  list.Add("A-MIB", "/t/A.smidb", real);
  for (const std::string &spelling : {real, env.Path("link/a.mib").string(), env.Path("src/./a.mib").string(),
                                      env.Path("src/sub/../a.mib").string()}) {
    int index = -1;
    const loom::COutputDatabase *found = list.FindBySource(spelling, &index);
    ASSERT_NE(found, nullptr) << spelling;
    EXPECT_EQ(found->Name(), "A-MIB");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.FindBySource(spelling, &index, 2), nullptr);
    EXPECT_EQ(index, -1);
  }
  EXPECT_EQ(list.FindBySource(env.Path("src/b.mib").string()), nullptr);
  EXPECT_EQ(list.FindBySource(std::nullopt), nullptr);
  list.RemoveBySource(env.Path("link/a.mib").string());
  EXPECT_EQ(list.GetCount(), 1);
}

// With the real compiler: a module importing an unregistered one asks for
// it; OK with its source rescans and compiles, and the databases recorded
// are exactly those in the run's temporary folder; Cancel ends the job.
class RealJobs : public Jobs {
 protected:
  void SetUp() override {
    Jobs::SetUp();
    // The default compiler: the one beside the program.
    fs::create_symlink(loomtest::AnvilPath(), ProgramFolder() / "anvil");
    const fs::path src = env_.Path("src");
    ASSERT_GT(kxtest::CopyMibCorpus(src), 20u);
    kxtest::RunProgram({loomtest::AnvilPath(), (src / "*").string(), "-Lc", "-Rso", "-Pe"});
    fs::create_directories(env_.Path("new"));
    std::ofstream(env_.Path("new/USES-MIB.mib"))
        << "USES-MIB DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI\n"
           "  thing FROM NOT-THERE-MIB;\nusesMib OBJECT IDENTIFIER ::= { thing 1 }\nEND\n";
    std::ofstream(env_.Path("elsewhere.mib"))
        << "NOT-THERE-MIB DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI;\n"
           "thing OBJECT IDENTIFIER ::= { enterprises 99999 }\nEND\n";
  }

  // The ".smidb" files in the temporary folder, and the records, by name.
  std::set<std::string> FilesInTemporaryFolder() {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(build_->Paths().temporaryFolder)) {
      if (entry.path().extension() == ".smidb") names.insert(entry.path().string());
    }
    return names;
  }
  std::set<std::string> Recorded() {
    std::set<std::string> names;
    CListOfOutputDatabases &all = build_->Jobs().Databases();
    for (int i = 0; i < all.GetCount(); ++i) names.insert(all.GetPath(i).value_or(""));
    return names;
  }
};

TEST_F(RealJobs, UnknownImportAskedThenCompiled) {
  loom::CBuild &build = NewBuild();
  ASSERT_EQ(build.settings.compilerPath, (ProgramFolder() / "anvil").string());
  build.settings.compileImported = 1;

  // Cancel: the job ends without compiling.
  host_.answers.push_back({});
  auto cancelled = std::make_shared<loom::CFileCompile>(build);
  cancelled->AddFile(env_.Path("new/USES-MIB.mib").string());
  ASSERT_TRUE(RunJob(cancelled));
  EXPECT_EQ(host_.questions, std::vector<std::string>{"NOT-THERE-MIB"});
  EXPECT_TRUE(FilesInTemporaryFolder().empty());
  EXPECT_EQ(host_.LastStatus(), loom::CCompileList::kCompletionText);

  host_ = {};
  MissingModuleAnswer ok;
  ok.choice = MissingModuleAnswer::kOk;
  ok.sourcePath = env_.Path("elsewhere.mib").string();
  host_.answers.push_back(ok);
  auto job = std::make_shared<loom::CFileCompile>(build);
  job->AddFile(env_.Path("new/USES-MIB.mib").string());
  build.Jobs().Clear();
  ASSERT_TRUE(RunJob(job));
  EXPECT_EQ(host_.questions, std::vector<std::string>{"NOT-THERE-MIB"});
  EXPECT_NE(host_.output.find("-MNOT-THERE-MIB:" + ok.sourcePath), std::string::npos);
  const std::set<std::string> files = FilesInTemporaryFolder();
  EXPECT_GE(files.size(), 3u);  // the module and what it imports
  EXPECT_EQ(Recorded(), files);
  EXPECT_NE(job->ProducedDatabases().FindByName("USES-MIB"), nullptr);
  EXPECT_NE(build.Jobs().Databases().FindByName("NOT-THERE-MIB"), nullptr);
  EXPECT_EQ(host_.modulesShown.size(), files.size());
  EXPECT_EQ(host_.saveMibsOffers, 1);
  EXPECT_EQ(host_.LastStatus(), loom::CCompileList::kCompletionText);

  // The check of the same source finds its module without a word in the Output.
  host_ = {};
  CheckDialog dialog;
  auto check = std::make_shared<loom::CCheckSourceCompile>(build);
  check->SetCallback(&dialog);
  check->AddFile(env_.Path("new/USES-MIB.mib").string());
  build.Jobs().RunSubJob(check);
  ASSERT_TRUE(PumpUntil([&] { return dialog.finished >= 0; }));
  EXPECT_NE(check->FoundModules().FindByName("USES-MIB"), nullptr);
  EXPECT_TRUE(host_.output.empty());
  build.Jobs().EndSubJob();
}

// A source whose path holds a double quote (in its name, or in a folder
// reached through ".."), or a word of the compiler's messages, is scanned and
// compiled like any other.
TEST_F(RealJobs, ASourceWhosePathLooksLikeCompilerOutputIsScannedAndCompiled) {
  struct Case {
    std::string path;
    bool relative;  // given relative to the current folder, the file's own
  } cases[] = {
      {"quo\"te.mib", false},
      {"q\"/sub/../up.mib", false},
      {"my Error reports/plain.mib", false},
      {"an Error 25 : \"X\".mib", false},
      {"d \"q/%s.mib", true},
  };
  const fs::path before = fs::current_path();
  int number = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    // A module of its own for each file: a registration of an earlier one
    // does not stand in for it.
    const std::string module = "ODD" + std::to_string(++number) + "-MIB";
    const fs::path file = env_.Path(c.path);
    fs::create_directories(fs::path(file).lexically_normal().parent_path());
    if (c.path.find("/../") != std::string::npos) fs::create_directories(file.parent_path());
    std::ofstream(file) << module << " DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI;\n"
                        << "odd OBJECT IDENTIFIER ::= { enterprises 99999 " << number << " }\nEND\n";
    if (c.relative) fs::current_path(file.parent_path());
    host_ = {};
    loom::CBuild &build = NewBuild();
    auto job = std::make_shared<loom::CFileCompile>(build);
    job->SetShowResults(false);
    job->AddFile(c.relative ? file.filename().string() : file.string());
    const bool ran = RunJob(job);
    fs::current_path(before);
    ASSERT_TRUE(ran);
    EXPECT_NE(host_.output.find("Compiled OK."), std::string::npos) << host_.output;
    EXPECT_NE(job->ProducedDatabases().FindByName(module), nullptr) << host_.output;
    build.RemoveTemporaryFolder();
  }
}

// A temporary folder reached through a link or an unfolded path: the
// compiler names the databases it saves by their resolved folder, and they
// are still the run's own.
TEST_F(RealJobs, DatabasesSavedUnderAnUnresolvedTemporaryFolderAreRecorded) {
  fs::create_directories(env_.Path("real-tmp"));
  fs::create_directory_symlink(env_.Path("real-tmp"), env_.Path("tmp-link"));
  const char *before = getenv("TMPDIR");
  const std::string saved = before ? before : "";
  const std::string cases[] = {env_.Path("tmp-link").string(), env_.Root().string() + "//real-tmp",
                               env_.Root().string() + "/./real-tmp"};
  for (const std::string &tmpdir : cases) {
    SCOPED_TRACE(tmpdir);
    setenv("TMPDIR", tmpdir.c_str(), 1);
    host_ = {};
    loom::CBuild &build = NewBuild();
    auto job = std::make_shared<loom::CFileCompile>(build);
    job->AddFile(env_.Path("elsewhere.mib").string());
    const bool ran = RunJob(job);
    EXPECT_TRUE(ran);
    const std::set<std::string> files = FilesInTemporaryFolder();
    EXPECT_FALSE(files.empty()) << host_.output;
    EXPECT_EQ(Recorded(), files);
    EXPECT_NE(build.Jobs().Databases().FindByName("NOT-THERE-MIB"), nullptr) << host_.output;
    EXPECT_EQ(host_.saveMibsOffers, 1);
    build.RemoveTemporaryFolder();
  }
  if (before) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

// Compile All: a list file of registered sources, run in one batch; an
// empty list runs as well.
TEST_F(RealJobs, CompileAllOverAListFile) {
  loom::CBuild &build = NewBuild();
  const std::string tmp = build.Paths().temporaryFolder;
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty list" : "two sources");
    host_ = {};
    std::vector<std::string> sources;
    if (!empty)
      sources = {env_.Path("src/SNMPv2-MIB.mib").string(), env_.Path("src/SNMP-FRAMEWORK-MIB.mib").string()};
    auto job = std::make_shared<loom::CBatchCompile>(build);
    job->SetBatchOptions(true, false, false, true);
    job->AddFile(loom::CBatchCompile::WriteListFile(tmp, sources));
    build.Jobs().Clear();
    ASSERT_TRUE(RunJob(job));
    EXPECT_EQ(host_.LastStatus(), loom::CCompileList::kCompletionText);
    // The compiler's output, then the batch's count of failed modules.
    std::string output = host_.output;
    std::erase(output, '\r');
    EXPECT_TRUE(output.ends_with("Finished.\n\n\n0 of " + std::to_string(sources.size()) +
                                 " MIB modules failed to compile.\n"))
        << host_.output;
    if (!empty) {
      EXPECT_NE(build.Jobs().Databases().FindByName("SNMPv2-MIB"), nullptr);
      EXPECT_NE(build.Jobs().Databases().FindByName("SNMP-FRAMEWORK-MIB"), nullptr) << host_.output;
      EXPECT_EQ(Recorded(), FilesInTemporaryFolder());
    }
  }
}

}  // namespace
