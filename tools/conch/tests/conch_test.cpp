// Conch: the parameters' words, the terminal's argument vector through a
// recording terminal, the hold mode run by the real program with a recording
// shell, the failure message, Cancel and the About box.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "conch/ConchDlg.h"
#include "conch/ConchLaunch.h"
#include "dialog_driver.h"
#include "platform/process.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Catches the next message box: its "Can not run" text goes to shown.
void CatchCanNotRun(QString &shown) {
  kxtest::WhenModalShown([&shown](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>())
      if (label->text().startsWith(QStringLiteral("Can not run"))) shown = label->text();
    box->close();
  });
}

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ConchTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("conch-test-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    oldTerminal_ = Get("KORINEX_TERMINAL");
  }
  void TearDown() override {
    if (oldTerminal_.empty())
      unsetenv("KORINEX_TERMINAL");
    else
      setenv("KORINEX_TERMINAL", oldTerminal_.c_str(), 1);
    fs::remove_all(folder_);
  }
  static std::string Get(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
  }
  // A script that writes its arguments, one per line, into LOG, writes its
  // process id beside it and then runs BODY.
  fs::path Recorder(const std::string &name, const fs::path &log, const std::string &body = "") {
    fs::path script = folder_ / name;
    std::ofstream out(script);
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.string() << ".tmp'\n"
        << "echo $$ > '" << log.string() << ".pid'\n"
        << "mv '" << log.string() << ".tmp' '" << log.string() << "'\n"
        << body << "\n";
    out.close();
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }
  static bool WaitForFile(const fs::path &path) {
    for (int i = 0; i < 1000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
  }
  fs::path folder_;
  std::string oldTerminal_;
};

TEST(ConchWords, ParametersSplitAtBlanksWithQuotesGrouping) {
  struct Case {
    const char *text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"'%s|' a;b \"c d\"", {"%s|", "a;b", "c d"}},
      {"a|b & $HOME > out *", {"a|b", "&", "$HOME", ">", "out", "*"}},
      {"x\"y z\"w", {"xy zw"}},
      {"'it''s'", {"its"}},
      {"\"\"", {""}},
      {"tab\tsep", {"tab", "sep"}},
      {"\"unclosed quote", {"unclosed quote"}},
  };
  for (const Case &c : cases) EXPECT_EQ(conch::SplitParameters(c.text), c.words) << c.text;
  EXPECT_EQ(conch::ToolText({"/opt/my tools/dump", "-v"}), "\"/opt/my tools/dump\" -v");
}

TEST_F(ConchTest, OkStartsTheRecordingTerminalWithAnArgumentVector) {
  const fs::path log = folder_ / "terminal.log";
  setenv("KORINEX_TERMINAL", Recorder("terminal", log).c_str(), 1);
  conch::CconchDlg dialog({"printf"});
  EXPECT_EQ(dialog.Prompt(), QStringLiteral("Enter parameters for printf:"));
  dialog.show();
  QTest::keyClicks(dialog.ParametersEdit(), QStringLiteral("'%s|' a;b \"c d\""));
  QTest::keyClick(dialog.ParametersEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_TRUE(WaitForFile(log));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(Lines(ReadFile(log)),
            (std::vector<std::string>{"-e", self, "--hold", "printf", "%s|", "a;b", "c d"}));
  // Nothing was run through a shell: no file named "d" or "b" appeared.
  EXPECT_FALSE(fs::exists("b"));
}

TEST_F(ConchTest, EmptyParametersAddNothingAndAToolWithBlanksStaysOneWord) {
  const fs::path log = folder_ / "terminal.log";
  setenv("KORINEX_TERMINAL", Recorder("terminal", log).c_str(), 1);
  conch::CconchDlg dialog({"/opt/my tools/dump", "-v"});
  EXPECT_EQ(dialog.Prompt(), QStringLiteral("Enter parameters for \"/opt/my tools/dump\" -v:"));
  dialog.accept();
  ASSERT_TRUE(WaitForFile(log));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(Lines(ReadFile(log)), (std::vector<std::string>{"-e", self, "--hold", "/opt/my tools/dump", "-v"}));
}

// Parameters pasted at once, far beyond a line edit's usual 32767
// characters, reach the tool whole: no word is lost or cut.
TEST_F(ConchTest, LongPastedParametersReachTheToolWhole) {
  std::string typed;
  for (int i = 0; typed.size() < 100 * 1024; ++i) typed += "word" + std::to_string(i) + " ";
  std::string received;
  conch::CconchDlg dialog({"printf"}, [&](const std::vector<std::string> &, const std::string &parameters,
                                          DWORD *, std::string *) {
    received = parameters;
    return true;
  });
  dialog.show();
  // What a paste does: the clipboard's text inserted at the cursor.
  dialog.ParametersEdit()->insert(QString::fromStdString(typed));
  QTest::keyClick(dialog.ParametersEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(received.size(), typed.size());
  EXPECT_TRUE(received == typed);
}

// The prompt shows the tool's words as typed, markup and all, and a long
// command line keeps the dialog at its size (the prompt cut off inside it),
// its OK button within reach.
TEST_F(ConchTest, ThePromptIsPlainTextAndALongToolKeepsTheDialogsSize) {
  conch::CconchDlg marked({"sed", "s/<br>/ /g", "<b>bold</b>"});
  EXPECT_EQ(marked.Prompt(), QStringLiteral("Enter parameters for sed \"s/<br>/ /g\" <b>bold</b>:"));
  const auto *label = marked.findChild<QLabel *>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  std::vector<std::string> tool = {"snmpget"};
  for (int i = 0; i < 30; ++i) tool.push_back("-option" + std::to_string(i) + "=value");
  conch::CconchDlg wide(tool);
  wide.show();
  QApplication::processEvents();
  EXPECT_LE(wide.width(), 600);
  const auto *ok = wide.findChild<QPushButton *>();
  ASSERT_NE(ok, nullptr);
  EXPECT_LE(ok->mapTo(&wide, QPoint(ok->width(), 0)).x(), wide.width());
}

TEST_F(ConchTest, ConchDoesNotWaitForTheTerminal) {
  const fs::path log = folder_ / "terminal.log";
  const fs::path release = folder_ / "release";
  // The terminal stays until the test lets it go.
  setenv("KORINEX_TERMINAL",
         Recorder("terminal", log, "while [ ! -e '" + release.string() + "' ]; do sleep 0.05; done").c_str(), 1);
  conch::CconchDlg dialog({"sluice"});
  dialog.accept();
  ASSERT_TRUE(WaitForFile(fs::path(log.string() + ".pid")) && WaitForFile(log));
  pid_t pid = std::stoi(ReadFile(fs::path(log.string() + ".pid")));
  // The dialog has returned while the terminal still runs.
  EXPECT_EQ(kill(pid, 0), 0);
  std::ofstream(release).put('x');
  for (int i = 0; i < 1000 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(kill(pid, 0), 0);
}

TEST_F(ConchTest, CancelStartsNothing) {
  const fs::path log = folder_ / "terminal.log";
  setenv("KORINEX_TERMINAL", Recorder("terminal", log).c_str(), 1);
  conch::CconchDlg dialog({"printf"});
  dialog.show();
  QTest::keyClicks(dialog.ParametersEdit(), QStringLiteral("x"));
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(log));
}

TEST_F(ConchTest, AnAbsentTerminalIsNamedWithItsCode) {
  const std::string terminal = (folder_ / "no-such-terminal").string();
  setenv("KORINEX_TERMINAL", terminal.c_str(), 1);
  conch::CconchDlg dialog({"printf"});
  QString shown;
  QString caption;
  kxtest::WhenModalShown([&](QWidget *box) {
    caption = box->windowTitle();
    for (QLabel *label : box->findChildren<QLabel *>())
      if (label->text().startsWith(QStringLiteral("Can not run"))) shown = label->text();
    box->close();
  });
  dialog.accept();
  EXPECT_EQ(shown, QStringLiteral("Can not run %1 [error=2]").arg(QString::fromStdString(terminal)));
  EXPECT_EQ(caption, QStringLiteral("Error"));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A tool whose words hold "%" and a digit is named as given, in the prompt
// and in the failure message: its text is never read as a placeholder of
// the message's own format.
TEST_F(ConchTest, AToolWithPercentAndDigitsIsNamedAsGiven) {
  const std::vector<std::vector<std::string>> tools = {
      {"my%1tool"}, {"run", "%2"}, {"%1", "%2", "%3"}, {"a%9b", "100%"}};
  for (const std::vector<std::string> &tool : tools) {
    SCOPED_TRACE(conch::ToolText(tool));
    const QString named = QString::fromStdString(conch::ToolText(tool));
    conch::CconchDlg dialog(
        tool, [](const std::vector<std::string> &, const std::string &, DWORD *error, std::string *) {
          *error = 2;
          return false;
        });
    EXPECT_EQ(dialog.Prompt(), QStringLiteral("Enter parameters for ") + named + QStringLiteral(":"));
    QString shown;
    CatchCanNotRun(shown);
    dialog.accept();
    EXPECT_EQ(shown, QStringLiteral("Can not run ") + named + QStringLiteral(" [error=2]"));
  }
}

// Parameters too long for the system to start the terminal with are the
// tool's command line: the message names the tool and the code says the
// line is too long, not that the terminal cannot be run.
TEST_F(ConchTest, ACommandLineTooLongIsTheTools) {
  const fs::path log = folder_ / "terminal.log";
  setenv("KORINEX_TERMINAL", Recorder("terminal", log).c_str(), 1);
  conch::CconchDlg dialog({"printf"});
  // One word longer than the system takes for a single argument.
  dialog.ParametersEdit()->insert(QString(256 * 1024, QLatin1Char('x')));
  QString shown;
  CatchCanNotRun(shown);
  dialog.accept();
  EXPECT_EQ(shown, QStringLiteral("Can not run printf [error=206]"));
  EXPECT_FALSE(fs::exists(log));
}

TEST_F(ConchTest, AboutComesFromTheContextMenu) {
  conch::CconchDlg dialog({"sluice"});
  dialog.show();
  QString product, version;
  bool stillOpen = false;
  kxtest::WhenPopupShown([&](QWidget *popup) {
    auto *menu = qobject_cast<QMenu *>(popup);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&About conch..."));
    kxtest::WhenModalShown([&](QWidget *box) {
      auto *about = dynamic_cast<conch::CAboutDlg *>(box);
      ASSERT_NE(about, nullptr);
      EXPECT_EQ(about->windowTitle(), QStringLiteral("About conch"));
      product = about->Product();
      version = about->Version();
      EXPECT_FALSE(about->Notice().isEmpty());
      about->accept();
    }, 10000, &dialog);
    menu->actions()[0]->trigger();
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), dialog.mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(&dialog, &event);
  stillOpen = dialog.isVisible();
  EXPECT_EQ(product, QStringLiteral("Korinex 64-bit Conch utility"));
  EXPECT_EQ(version, QStringLiteral("Version 2.0 Build 100"));
  EXPECT_TRUE(stillOpen);
}

// The real program in hold mode: the tool runs with its words, its end line
// follows, then the recording shell takes the process over.
TEST_F(ConchTest, HoldModeRunsTheToolThenTheShell) {
  const fs::path conch = ProgramFolder() / "conch";
  const fs::path shellLog = folder_ / "shell.log";
  const fs::path shell = Recorder("shell", shellLog);
  struct Case {
    std::vector<std::string> words;
    std::string output;
  } cases[] = {
      {{"printf", "%s|", "a;b", "c d"}, "a;b|c d|\n[printf ended with exit code 0]\n"},
      {{"sh", "-c", "exit 3"}, "\n[sh ended with exit code 3]\n"},
      {{"no-such-tool-here"}, "Can not run no-such-tool-here [error=2]\n"},
      {{}, ""},
  };
  for (const Case &c : cases) {
    fs::remove(shellLog);
    std::vector<std::string> args = {"/usr/bin/env", "SHELL=" + shell.string(), conch.string(), "--hold"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    kxtest::ProgramOutput result = kxtest::RunProgram(args);
    EXPECT_EQ(result.text, c.output) << c.words.size();
    // The shell replaced Conch: same process, started with no arguments.
    ASSERT_TRUE(fs::exists(shellLog));
    EXPECT_EQ(ReadFile(shellLog), "");
  }
}

// A Ctrl+C typed in the terminal (SIGINT to its foreground group) ends the
// tool only: hold mode says how it ended and runs the shell, so the window
// and the tool's output stay.
TEST_F(ConchTest, ACtrlCInHoldModeEndsTheToolOnly) {
  const fs::path conch = ProgramFolder() / "conch";
  const fs::path shellLog = folder_ / "shell.log", output = folder_ / "out.txt", tool = folder_ / "tool.pid";
  const fs::path shell = Recorder("shell", shellLog);
  kx::ProcessOptions options;
  options.newProcessGroup = true;
  kx::Process process;
  ASSERT_TRUE(process.Start("/bin/sh",
                            {"-c", "SHELL='" + shell.string() + "' exec '" + conch.string() +
                                       "' --hold sh -c 'echo $$ > \"$0\"; exec sleep 60' '" + tool.string() +
                                       "' > '" + output.string() + "'"},
                            options));
  ASSERT_TRUE(WaitForFile(tool));
  ASSERT_TRUE(process.KillGroup(SIGINT));
  ASSERT_TRUE(process.Wait(30000));
  EXPECT_EQ(ReadFile(output), "\n[sh ended with exit code 130]\n");
  EXPECT_TRUE(WaitForFile(shellLog));
}

// A Ctrl+Z typed in the terminal (SIGTSTP to its foreground group) stops
// neither hold mode nor, for good, the tool and its children: the tool goes
// on to its end, and the end line and the shell follow. That holds too when
// the key stops only the tool's children and the tool itself never reports
// a stop (a tool caught starting a child, or one that ignores the key).
TEST_F(ConchTest, ACtrlZInHoldModeLeavesTheToolRunning) {
  // The tool waits for GO in a loop of child processes (each "sleep" is
  // stopped by the key too).
  const std::string loop = "echo $$ > \"$0\"; while [ ! -e \"$1\" ]; do sleep 0.01; done; echo done";
  const struct {
    const char *trace;
    const char *folder;
    std::string script;
  } tools[] = {
      {"the tool stops", "stops", loop},
      {"only the tool's children stop", "children", "trap \"\" TSTP; (trap - TSTP; " + loop + ")"},
  };
  const fs::path conch = ProgramFolder() / "conch";
  for (const auto &t : tools) {
    SCOPED_TRACE(t.trace);
    const fs::path run = folder_ / t.folder;
    fs::create_directories(run);
    const fs::path shellLog = run / "shell.log", output = run / "out.txt", tool = run / "tool.pid",
                   go = run / "go";
    const fs::path shell = Recorder("shell", shellLog);
    kx::ProcessOptions options;
    options.newProcessGroup = true;
    kx::Process process;
    ASSERT_TRUE(process.Start(
        "/bin/sh",
        {"-c", "SHELL='" + shell.string() + "' exec '" + conch.string() + "' --hold sh -c '" + t.script +
                   "' '" + tool.string() + "' '" + go.string() + "' > '" + output.string() + "'"},
        options));
    ASSERT_TRUE(WaitForFile(tool));
    ASSERT_TRUE(process.KillGroup(SIGTSTP));
    std::ofstream(go).close();
    const bool ended = process.Wait(30000);
    if (!ended) (void)process.KillGroup(SIGKILL);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ReadFile(output), "done\n\n[sh ended with exit code 0]\n");
    EXPECT_TRUE(WaitForFile(shellLog));
  }
}

// A tool that ran a job of its own in the foreground and was killed before
// the job gave the terminal back: hold mode takes the terminal back, so the
// shell that follows reads what is typed instead of failing and closing the
// window. Hold mode runs as a terminal starts it: leading its own session on
// a pseudo terminal.
TEST_F(ConchTest, AToolThatEndsWithTheTerminalTakenGivesItBack) {
  const fs::path conch = ProgramFolder() / "conch";
  const fs::path shellLog = folder_ / "shell.log", started = folder_ / "started";
  const fs::path shell = folder_ / "shell", tool = folder_ / "tool";
  {
    std::ofstream out(shell);
    out << "#!/bin/sh\nif read line; then echo \"got [$line]\"; else echo \"read failed\"; fi > '"
        << shellLog.string() << "'\n";
  }
  {
    // With job control on, the inner shell is a job in a process group of
    // its own that holds the terminal while it kills the tool.
    std::ofstream out(tool);
    out << "#!/bin/sh\ntouch '" << started.string() << "'\nset -m\nsh -c 'kill -9 $PPID; sleep 0.2'\n";
  }
  fs::permissions(shell, fs::perms::owner_all);
  fs::permissions(tool, fs::perms::owner_all);

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  const std::string shellVariable = "SHELL=" + shell.string();
  const std::string conchPath = conch.string(), toolPath = tool.string();
  std::vector<char *> argv = {const_cast<char *>(conchPath.c_str()), const_cast<char *>("--hold"),
                              const_cast<char *>(toolPath.c_str()), nullptr};
  std::vector<char *> envp = {const_cast<char *>(shellVariable.c_str()),
                              const_cast<char *>("PATH=/usr/bin:/bin"), nullptr};
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Only calls safe after a fork: the first terminal a session leader opens
    // becomes its controlling terminal.
    (void)close(master);
    if (setsid() < 0) _exit(126);
    const int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0) _exit(126);
    (void)dup2(fd, 0);
    (void)dup2(fd, 1);
    (void)dup2(fd, 2);
    if (fd > 2) (void)close(fd);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ASSERT_TRUE(WaitForFile(started));
  ASSERT_EQ(write(master, "hello\n", 6), 6);
  // Read what the terminal shows until the session ends (the terminal hangs
  // up), so nothing it writes can block.
  std::string shown;
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 3000 && !ended; ++i) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
      char buffer[512];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) shown.append(buffer, static_cast<size_t>(n));
    }
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    (void)kill(pid, SIGKILL);
    (void)waitpid(pid, &status, 0);
  }
  close(master);
  ASSERT_TRUE(ended) << shown;
  EXPECT_NE(shown.find("ended with exit code 137]"), std::string::npos) << shown;
  EXPECT_EQ(ReadFile(shellLog), "got [hello]\n");
}

// The tool's words reach the dialog as given, even those the windowing
// library takes as its own options ("-platform", "--name"): the program
// starts and waits in its dialog (its main thread in its event loop's poll).
TEST_F(ConchTest, ToolWordsLikeWindowingOptionsAreTheTools) {
  kx::ProcessOptions options;
  options.environment = kxtest::EnvironmentWith({"QT_QPA_PLATFORM=offscreen"});
  kx::Process process;
  ASSERT_TRUE(process.Start((ProgramFolder() / "conch").string(),
                            {"mytool", "-platform", "no-such-platform", "--name", "x"}, options));
  auto waitingInItsDialog = [&] {
    std::ifstream in("/proc/" + std::to_string(process.Pid()) + "/syscall");
    long call = -1;
    return (in >> call) && (call == 7 || call == 271);  // poll, ppoll
  };
  bool waiting = false;
  for (int i = 0; i < 3000 && !waiting && process.Running(); ++i) {
    waiting = waitingInItsDialog();
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(waiting) << "ended with " << process.ExitCode() << " / signal " << process.TermSignal();
  (void)process.Kill(SIGTERM);
  EXPECT_TRUE(process.Wait(30000));
}

// The whole road: the dialog starts a terminal that runs what it was given,
// which is Conch in hold mode running the tool.
TEST_F(ConchTest, TheTerminalRunsConchWhichRunsTheTool) {
  const fs::path output = folder_ / "out.txt";
  const fs::path terminal = folder_ / "terminal";
  {
    std::ofstream out(terminal);
    // "-e PROGRAM ARGS...": run it, as a terminal emulator does.
    out << "#!/bin/sh\nshift\nSHELL=/bin/true exec \"$@\" > '" << output.string() << "' 2>&1\n";
  }
  fs::permissions(terminal, fs::perms::owner_all);
  setenv("KORINEX_TERMINAL", terminal.c_str(), 1);
  // The test binary stands in for Conch's own path; hold mode is Conch's, so
  // the launch is checked through the real program here.
  std::vector<std::string> args = conch::TerminalArguments((ProgramFolder() / "conch").string(), {"printf"},
                                                           "'%s|' a;b \"c d\"");
  kx::Process process;
  ASSERT_TRUE(process.Start(terminal.string(), args));
  ASSERT_TRUE(process.Wait(30000));
  EXPECT_EQ(ReadFile(output), "a;b|c d|\n[printf ended with exit code 0]\n");
}

}  // namespace
