// The built program as a script runs it: exit statuses and the one line on
// standard error, without any display, and without a window library loaded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/loader_bindings.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ProgramRun {
  int status = -1;
  std::string errors;  // standard error
  std::string loaded;  // the dynamic loader's record of the files it opened
};

// Runs PROGRAM with ARGS in FOLDER, with no display and no Qt platform in
// its environment, recording what the loader opens. A FILE_SIZE_LIMIT other
// than 0 starts it as a shell does after "ulimit -f": files limited to that
// many bytes, with SIGXFSZ at its default action.
ProgramRun RunAtlas(const std::string &program, const std::vector<std::string> &args, const fs::path &folder,
                    const std::vector<std::string> &extraEnv = {}, rlim_t fileSizeLimit = 0) {
  const fs::path errors = folder / "stderr.txt", ldLog = folder / "ld";
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("LD_DEBUG", 0) == 0)
      continue;
    env.push_back(entry);
  }
  // The loader's record is a file too, which the limit would stop.
  if (!fileSizeLimit) {
    env.push_back("LD_DEBUG=files");
    env.push_back("LD_DEBUG_OUTPUT=" + ldLog.string());
  }
  for (const std::string &e : extraEnv) env.push_back(e);
  std::vector<char *> envp, argv;
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  for (std::string &a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string cwd = fs::current_path().string();
  fs::current_path(folder);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  if (fileSizeLimit) {
    rlimit small = was;
    small.rlim_cur = fileSizeLimit;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  pid_t pid = 0;
  ProgramRun run;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  setrlimit(RLIMIT_FSIZE, &was);
  fs::current_path(cwd);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = Read(errors);
  for (const auto &entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("ld.", 0) == 0) {
      run.loaded += Read(entry.path());
      fs::remove(entry.path());
    }
  fs::remove(errors);
  return run;
}

bool LoadedWindowLibrary(const std::string &ldLog) {
  for (const char *library : {"libQt6Widgets", "libQt6Gui", "libatlasui", "libkxui", "libkxqt"})
    if (ldLog.find(library) != std::string::npos) return true;
  return false;
}

class AtlasProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(run_);
    fs::create_directories(out_);
    std::ofstream(env_.Path("IF-MIB.smidb")) << "database";
  }
  std::string Program() const { return (kxtest::BinaryDir() / "atlas").string(); }

  kxtest::TempEnvironment env_;
  fs::path run_ = env_.Path("run"), out_ = env_.Path("out");
};

TEST_F(AtlasProgramTest, BatchStatusTableWithoutAnyWindowLibrary) {
  const std::string out = "-o:" + out_.string(), db = "-f:" + env_.Path("IF-MIB.smidb").string();
  const std::string missingFolder = "-o:" + env_.Path("none").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char *message;
  } cases[] = {
      {{out}, 3, "no module given"},
      {{"-e:xml"}, 3, "no module given"},
      {{"-m:SNMPv2-MIB"}, 4, "no export format given"},
      {{"-f:" + env_.Path("missing.smidb").string()}, 2, "missing.smidb\" does not exist"},
      {{"-m:SNMPv2-MIB", "-e:htmlrep", missingFolder}, 5, "does not exist"},
      {{"-m:SNMPv2-MIB", "-e:htmlrep", out}, 6, "HTML report"},
      {{"-m:SNMPv2-MIB", "-e:svg", out},
       4,
       "unknown export format \"svg\" (known: xml, html, dhtml, mosy, pdf, txt, yang, xsd)"},
      {{"-m:SNMPv2-MIB", "-e:XML", out}, 6, "the XML export of \"SNMPv2-MIB\" failed"},
      {{"-m:SNMPv2-MIB", "-e:xsd", out}, 6, "the XML Schema export of \"SNMPv2-MIB\" failed"},
      {{db, "-e:yang", out + "/"}, 6, "the YANG export of \""},
      {{"-m:SNMPv2-MIB", "-e:mosy"}, 6, "the MOSY export of \"SNMPv2-MIB\" failed"},
  };
  for (const Case &c : cases) {
    std::string line;
    for (const std::string &a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    ProgramRun run = RunAtlas(Program(), c.args, run_);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.rfind("atlas: ", 0), 0u) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_FALSE(run.loaded.empty()) << "the loader wrote no record";
    EXPECT_FALSE(LoadedWindowLibrary(run.loaded));
  }
  EXPECT_TRUE(fs::is_empty(out_));
  EXPECT_TRUE(fs::is_empty(run_));
}

// A database compiled beside its source names no source path: a text export
// into that folder does not write over the source, found by the checksum the
// database keeps of it.
TEST_F(AtlasProgramTest, AnExportBesideTheSourceLeavesTheSource) {
  const fs::path folder = env_.Path("beside");
  fs::create_directories(folder);
  const std::string source =
      "BESIDE-MIB DEFINITIONS ::= BEGIN\n"
      "-- the user's own comment\n"
      "beside OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99991 }\n"
      "END\n";
  std::ofstream(folder / "BESIDE-MIB.txt", std::ios::binary) << source;
  kxtest::ProgramOutput compiled = kxtest::RunProgram(
      {(kxtest::BinaryDir() / "anvil").string(), (folder / "BESIDE-MIB.txt").string(), "-Ss"});
  ASSERT_TRUE(fs::exists(folder / "BESIDE-MIB.smidb")) << compiled.text;
  ProgramRun run = RunAtlas(
      Program(), {"-f:" + (folder / "BESIDE-MIB.smidb").string(), "-e:txt", "-o:" + folder.string()}, run_);
  EXPECT_EQ(run.status, 6);
  EXPECT_NE(run.errors.find("is the source file of the module"), std::string::npos) << run.errors;
  EXPECT_EQ(Read(folder / "BESIDE-MIB.txt"), source);
  // Into another folder the export is written.
  run = RunAtlas(Program(), {"-f:" + (folder / "BESIDE-MIB.smidb").string(), "-e:txt", "-o:" + out_.string()},
                 run_);
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_NE(Read(out_ / "BESIDE-MIB.txt").find("beside"), std::string::npos);
}

// Under a file-size limit smaller than the export (ulimit -f), every format
// fails the run with its message, leaves no part of the new export and keeps
// the earlier export whole.
TEST_F(AtlasProgramTest, AnExportPastTheFileSizeLimitFailsWithSixAndKeepsTheEarlierFile) {
  const fs::path source = env_.Path("src/LIMIT-MIB.txt");
  fs::create_directories(source.parent_path());
  std::string text = "LIMIT-MIB DEFINITIONS ::= BEGIN\n";
  for (int i = 1; i <= 40; ++i)
    text += "limitNode" + std::to_string(i) + " OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99992 " +
            std::to_string(i) + " }\n";
  std::ofstream(source, std::ios::binary) << text << "END\n";
  kxtest::ProgramOutput compiled =
      kxtest::RunProgram({(kxtest::BinaryDir() / "anvil").string(), source.string(), "-Ss"});
  const fs::path db = env_.Path("src/LIMIT-MIB.smidb");
  ASSERT_TRUE(fs::exists(db)) << compiled.text;
  const std::string earlier = "an earlier export";
  for (const char *format : {"xml", "html", "dhtml", "mosy", "pdf", "txt", "yang", "xsd"}) {
    SCOPED_TRACE(format);
    fs::remove_all(out_);
    fs::create_directories(out_);
    for (const char *name : {"LIMIT-MIB.xml", "LIMIT-MIB.html", "LIMIT-MIB-mosy.txt", "LIMIT-MIB.pdf",
                             "LIMIT-MIB.txt", "LIMIT-MIB.yang", "LIMIT-MIB.xsd"})
      std::ofstream(out_ / name) << earlier;
    ProgramRun run = RunAtlas(
        Program(), {"-f:" + db.string(), std::string("-e:") + format, "-o:" + out_.string()}, run_, {}, 64);
    EXPECT_EQ(run.status, 6) << run.errors;
    EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
    for (const auto &entry : fs::directory_iterator(out_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;  // no part of the new export is left
      if (entry.is_regular_file() && name.rfind("LIMIT-MIB", 0) == 0)
        EXPECT_EQ(Read(entry.path()), earlier) << name;
    }
  }
}

TEST_F(AtlasProgramTest, WindowsWithoutADisplayEndWithSeven) {
  ProgramRun run = RunAtlas(Program(), {}, run_);
  EXPECT_EQ(run.status, 7);
  EXPECT_NE(run.errors.find("no display"), std::string::npos) << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  EXPECT_FALSE(LoadedWindowLibrary(run.loaded));
}

// A copy of the program in a folder without libatlasui.so (the suite's
// libraries still found) cannot open its windows.
TEST_F(AtlasProgramTest, WindowsLibraryMissingEndsWithSeven) {
  const fs::path copy = env_.Path("lonely/atlas");
  fs::create_directories(copy.parent_path());
  fs::copy_file(Program(), copy);
  ProgramRun run = RunAtlas(copy.string(), {}, run_,
                            {"QT_QPA_PLATFORM=offscreen", "LD_LIBRARY_PATH=" + kxtest::BinaryDir().string()});
  EXPECT_EQ(run.status, 7);
  EXPECT_NE(run.errors.find("cannot load the windows"), std::string::npos) << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
}

// A log-out (SIGTERM) or a closed terminal (SIGHUP) ends the windowed
// program as File > Exit does: status 0, the window's layout kept.
TEST_F(AtlasProgramTest, EndOfSessionKeepsTheLayout) {
  const char *config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  const fs::path profile = fs::path(config) / "korinex" / "user.reg";
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    fs::remove(profile);
    const pid_t pid = kxtest::StartProgram({Program(), "-nologo"}, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_GT(pid, 0);
    // The start writes the program's settings once the signals are taken.
    bool started = false;
    for (int i = 0; i < 3000 && !started; ++i) {
      started = Read(profile).find("[Software\\Korinex\\Atlas\\Settings]") != std::string::npos;
      if (!started) usleep(10000);
    }
    EXPECT_TRUE(started);
    ASSERT_EQ(::kill(pid, signal), 0);
    const int status = kxtest::WaitForProgramEnd(pid, 30);
    ASSERT_NE(status, -1) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(Read(profile).find("\"Main Window\"=hex:"), std::string::npos);
  }
}

// A display named but not reachable: the window system cannot open.
// A display number no X server on this machine serves (none has its socket
// or lock file), so that the test never reaches a real display.
std::string UnservedDisplay() {
  for (int n = 97; n < 1000; ++n) {
    const std::string number = std::to_string(n);
    if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock"))
      return ":" + number;
  }
  return ":999";
}

TEST_F(AtlasProgramTest, UnreachableDisplayEndsWithSeven) {
  ProgramRun run = RunAtlas(Program(), {}, run_, {"DISPLAY=" + UnservedDisplay()});
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(run.errors.rfind("atlas: cannot show the windows", 0), 0u) << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
}

}  // namespace

// KX_EXIT_AT_FIRST_PAINT, which the start-up benchmark times the program
// with: the windows open, and the program ends by itself with status 0 once
// the main window has painted, where it would otherwise stay open.
TEST_F(AtlasProgramTest, ExitAtFirstPaintEndsTheWindowedRunWithZero) {
  ProgramRun run = RunAtlas(Program(), {}, run_, {"QT_QPA_PLATFORM=offscreen", "KX_EXIT_AT_FIRST_PAINT=1"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.loaded.find("libatlasui"), std::string::npos);
}

// Qt Gui, loaded with the window library, asks that library's own
// definition, not Qt Core's, whether to fill on the calling thread: the
// windows paint on the GUI thread.
TEST_F(AtlasProgramTest, QtGuiAsksTheWindowLibraryWhereToFill) {
  EXPECT_TRUE(kxtest::QtGuiAsksTheSuiteWhereToFill(Program()));
}
