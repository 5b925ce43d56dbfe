// The compiler run: its argument vector, its settings and aliases, and real
// runs of anvil from the application's open and import roads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "datafolders/lock_file.h"
#include "dialog_driver.h"
#include "forge_files_test_util.h"
#include "forgefiles/XmlDocument.h"
#include "forgeimport/CompilerRun.h"
#include "forgeimport/DatabaseWindow.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/MainFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/Profile.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/MessagePump.h"
#include "kxui/Folders.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::dialogs {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The expected vectors are compared whole, so order counts as well as presence: compiler, error
// limit, "-rr", aliases, "-n", "-oc", extra words, "-ob" with the thread, source, "-sc" with the
// database, "-ok". Mode 0 carries the "-ob" word and mode 1 leaves it out.
TEST(CompilerArguments, EverySettingInItsPlace) {
  CompilerSettings all;
  all.compilerPath = "/opt/my tools/anvil";
  all.maximumErrors = "7";
  all.skipCompiled = all.strictComments = 1;
  // Two blanks before the quoted part must not yield an empty argument, and the quoted part must
  // arrive as one argument with its blanks kept and its quotes gone.
  all.additionalParameters = "-Pe  \"-Mname with blank\" -oa";
  const std::vector<CAliasData> aliases = {{"RFC1155-SMI", "SNMPv2-SMI"}, {"OLD-MIB", "NEW-MIB"}};
  CompilerSettings none;
  none.compilerPath = "anvil";
  // Each switch set to 0 removes its own words although their data is still supplied: no "-rr", no
  // "-A" words despite the two aliases passed, and no "-Pe" from the line below. The error limit,
  // left at its default, still gives "-e100".
  none.readFromRegistry = none.specifySource = none.reuseCommand = 0;
  none.additionalParameters = "-Pe";
  CompilerSettings emptyExtra;
  emptyExtra.compilerPath = "anvil";
  struct Case {
    const char *what;
    // Held by reference, so the settings objects must outlive the table; they are locals declared
    // above it.
    const CompilerSettings &settings;
    int mode;
    uint32_t thread;
    Args want;
  } cases[] = {
      {"all, mode 0", all, 0, 0x1A2B,
       {"/opt/my tools/anvil", "-e7", "-rr", "-ARFC1155-SMI:SNMPv2-SMI", "-AOLD-MIB:NEW-MIB", "-n", "-oc", "-Pe",
        "-Mname with blank", "-oa", "-ob0x00001a2b", "/src/a b.mib", "-sc/tmp/Forge1.smitm", "-ok"}},
      {"all, mode 1", all, 1, 0x1A2B,
       {"/opt/my tools/anvil", "-e7", "-rr", "-ARFC1155-SMI:SNMPv2-SMI", "-AOLD-MIB:NEW-MIB", "-n", "-oc", "-Pe",
        "-Mname with blank", "-oa", "/src/a b.mib", "-sc/tmp/Forge1.smitm", "-ok"}},
      {"switched off", none, 0, 0xFFFFFFFF,
       {"anvil", "-e100", "-obffffffff" /*placeholder*/, "/src/a b.mib", "-sc/tmp/Forge1.smitm", "-ok"}},
      {"defaults, no extra words", emptyExtra, 1, 5,
       {"anvil", "-e100", "-rr", "-ARFC1155-SMI:SNMPv2-SMI", "-AOLD-MIB:NEW-MIB", "/src/a b.mib",
        "-sc/tmp/Forge1.smitm", "-ok"}},
  };
  // The thread is written as "0x" and eight lower-case digits: 0x1A2B is padded to 0x00001a2b,
  // while the largest value fills all eight. This word has to be set before the loop compares the
  // row.
  cases[2].want[2] = "-ob0xffffffff";
  for (const Case &c : cases)
    EXPECT_EQ(BuildCompilerArguments(c.settings, aliases, c.mode, c.thread, "/src/a b.mib", "/tmp/Forge1.smitm"),
              c.want)
        << c.what;
  // Without aliases to give, "Specify Source" adds nothing.
  EXPECT_EQ(BuildCompilerArguments(emptyExtra, {}, 0, 1, "s", "d"), (Args{"anvil", "-e100", "-rr", "-ob0x00000001",
                                                                          "s", "-scd", "-ok"}));
}

// Blanks and tabs separate words only outside quotes. Quotes join text even in mid-word and then
// vanish, so an empty pair still makes one empty word where plain blanks make none. A quote left
// open runs to the end of the text. Characters such as ";", "|" and "$(" have no special meaning
// and stay in their word.
TEST(CompilerArguments, WordsOfTheAdditionalParameters) {
  const std::pair<const char *, Args> cases[] = {
      {"", {}},
      {"   ", {}},
      {"-a -b", {"-a", "-b"}},
      {"  -a\t-b  ", {"-a", "-b"}},
      {"\"two words\" x", {"two words", "x"}},
      {"-M\"a b\"c", {"-Ma bc"}},
      {"\"\"", {""}},
      {"\"open quote", {"open quote"}},
      {"a;b|c $(x)", {"a;b|c", "$(x)"}},
  };
  for (const auto &[text, want] : cases) EXPECT_EQ(SplitParameters(text), want) << text;
}

// A name starts with a letter of either case and goes on with letters, digits and single hyphens,
// none at the end. Blanks and punctuation are refused. That matters because both halves of an
// alias are joined by a colon into one "-AOLD:NEW" word, where a colon inside a name could not be
// told from the separator.
TEST(CompilerArguments, ModuleNames) {
  const std::pair<const char *, bool> cases[] = {
      {"SNMPv2-SMI", true}, {"RFC1213-MIB", true}, {"A", true},       {"", false},
      {"1ABC", false},      {"A--B", false},       {"AB-", false},     {"A B", false},
      {"A;rm", false},      {"-A", false},         {"A:B", false},     {"a-mib", true},
  };
  for (const auto &[name, want] : cases) EXPECT_EQ(IsModuleName(name), want) << name;
}

// A name with bytes beyond ASCII is no module name under a single-byte
// locale either, where the C library takes them for letters (an alias
// name of Latin-1 letters in the aliases file went to the compiler there).
TEST(CompilerArguments, ModuleNamesBeyondAsciiUnderASingleByteLocale) {
  // A null name only asks for the current locale. The answer is copied because later setlocale
  // calls may overwrite the storage it points to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  kxtest::CompiledLocale latin1("de_DE.ISO-8859-1");
  ASSERT_TRUE(latin1.Ok());
  // The empty name makes the C library take its locale from the environment. A null result means
  // that locale could not be set, and the cases below would then say nothing about single-byte
  // letters.
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  // 0xC4 and 0xE9 are letters in ISO-8859-1, so a check built on the C library's own letter test
  // would accept them here. The first literal is split after \xC4 because a hex escape takes every
  // hex digit that follows and would swallow the "B". The last case shows that plain names still
  // pass.
  const std::pair<const char *, bool> cases[] = {
      {"\xC4"
       "B-MIB",
       false},
      {"A\xE9", false},
      {"\xC3\xAA-MIB", false},
      {"A-\xB5", false},
      {"AB-MIB", true},
  };
  for (const auto &[name, want] : cases) EXPECT_EQ(IsModuleName(name), want) << name;
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_ALL, before.c_str());
}

// A compiler record as the compiler archives it.
std::string Record(const std::string &className, uint32_t kind, const std::string &name, uint32_t thread,
                   uint32_t magic) {
  // Layout in order: class name length, class name, kind, name length, name, thread, signature.
  // Numbers take four bytes, and the texts have neither terminator nor padding, so the decoder can
  // find each later field only through the lengths before it.
  std::string bytes;
  auto u32 = [&](uint32_t v) {
    // The low byte goes first whatever the machine's own order: 0x1234 becomes 34 12 00 00.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  u32(static_cast<uint32_t>(className.size()));
  bytes += className;
  u32(kind);
  u32(static_cast<uint32_t>(name.size()));
  bytes += name;
  u32(thread);
  u32(magic);
  return bytes;
}

TEST(CompilerRecords, DecodingChecksEveryLength) {
  // The class name has 24 bytes and the name 13, so the record is 4 + 24 + 4 + 4 + 13 + 4 + 4 = 57
  // bytes long. The loop below therefore tries every size from 0 to 56.
  const std::string good = Record("class CTypeAssignmentPdu", 1, "DisplayString", 0x1234, 0xBABEFACE);
  CompilerRecord record;
  ASSERT_TRUE(DecodeCompilerRecord(good.data(), good.size(), &record));
  EXPECT_EQ(record.className, "class CTypeAssignmentPdu");
  EXPECT_EQ(record.kind, 1u);
  EXPECT_EQ(record.name, "DisplayString");
  EXPECT_EQ(record.threadId, 0x1234u);
  EXPECT_EQ(record.magic, 0xBABEFACEu);
  // Every cut short of the whole record fails.
  for (size_t size = 0; size < good.size(); ++size)
    EXPECT_FALSE(DecodeCompilerRecord(good.data(), size, &record)) << size;
  // A length beyond the block.
  std::string lying = good;
  // This is the low byte of the class name length, which goes from 24 to 127. That is more than
  // the 57 bytes of the block, so the decoder has to refuse it instead of reading past the end.
  lying[0] = '\x7F';
  EXPECT_FALSE(DecodeCompilerRecord(lying.data(), lying.size(), &record));
  // A null block is refused even when the size given with it is not zero.
  EXPECT_FALSE(DecodeCompilerRecord(nullptr, 10, &record));
}

// Records go only to a running compile worker: one naming this thread (which
// has a queue but runs no compile) or carrying a wrong signature is dropped.
TEST(CompilerRecords, OnlyRunningWorkersGetRecords) {
  // Peeking gives this thread its message queue. Without one, nothing could be posted to it, and
  // the checks below would pass even if the record had been routed here.
  MSG probe;
  (void)PeekMessage(&probe, nullptr, 0, 0, PM_NOREMOVE);
  const uint32_t self = GetCurrentThreadId();
  // Compared with a count taken beforehand rather than with zero, so payloads left from elsewhere
  // do not matter. An unchanged count shows that a dropped record leaves no payload waiting for a
  // receiver.
  const size_t before = kx::qt::PendingPayloadCount();
  // The first record carries the right signature, so only the lack of a running compile can stop
  // it. In the second the two halves of the signature are swapped.
  for (const std::string &bytes : {Record("class CTypeAssignmentPdu", 1, "DisplayString", self, 0xBABEFACE),
                                   Record("class CTypeAssignmentPdu", 1, "DisplayString", self, 0xFACEBABE)}) {
    RouteCompilerRecord(bytes.data(), bytes.size());
    EXPECT_EQ(kx::qt::PendingPayloadCount(), before);
    EXPECT_FALSE(PeekMessage(&probe, nullptr, kCompilerRecordMessage, kCompilerRecordMessage, PM_NOREMOVE));
  }
}

// The shared folders, the aliases file and a temporary folder of one test.
class CompileRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *old = std::getenv("TMPDIR");
    // Stays empty when the variable was not set, so that TearDown removes it again instead of
    // leaving it set to an empty text.
    if (old != nullptr) oldTmp_ = old;
    fs::create_directories(Tmp());
    // Has to be set before a run makes its temporary database. The folder belongs to this test
    // alone, which lets Leftovers() count files without meeting those of other programs.
    setenv("TMPDIR", Tmp().c_str(), 1);
    std::string modules;
    ASSERT_TRUE(kx::ui::CreateCommonDataPath("SMI Modules", nullptr, &modules));
    modules_ = modules;
    // Only the folder is made. A test that wants an aliases file calls WriteAliases, since a
    // missing file is itself one of the cases.
    fs::create_directories(modules_ / "Global Aliases");
  }
  void TearDown() override {
    if (oldTmp_)
      setenv("TMPDIR", oldTmp_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  fs::path Tmp() const { return env_.Path("tmp"); }
  fs::path Aliases() const { return modules_ / "Global Aliases" / "aliases.ini"; }
  void WriteAliases(const std::string &text) { forgetest::WriteFile(Aliases(), text); }
  // Temporary databases left in the temporary folder.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    // Looks at the top level of the folder only and goes by the extension, so other temporary
    // files there do not count as left over.
    for (const auto &entry : fs::directory_iterator(Tmp()))
      if (entry.path().extension() == ".smitm") names.push_back(entry.path().filename().string());
    return names;
  }

  kxtest::TempEnvironment env_;
  fs::path modules_;
  std::optional<std::string> oldTmp_;
};

// Five entries go in and three come out. "bad name" falls for the blank in its key and X-MIB for
// its value "-oq", which would read as a compiler switch. ZED-MIB staying before A-MIB shows that
// nothing is sorted.
TEST_F(CompileRoad, AliasesInFileOrderWithoutTheOnesThatAreNoModuleNames) {
  WriteAliases("[Aliases]\nRFC1155-SMI=SNMPv2-SMI\nbad name=SNMPv2-TC\nZED-MIB=A-MIB\nX-MIB=-oq\nA-MIB=B-MIB\n");
  CCompilerOptions options(0, "x.mib");
  ASSERT_EQ(options.ReadAliases(), 1);
  ASSERT_EQ(options.Aliases().size(), 3u);
  EXPECT_EQ(options.Aliases()[0].key, "RFC1155-SMI");
  EXPECT_EQ(options.Aliases()[0].value, "SNMPv2-SMI");
  EXPECT_EQ(options.Aliases()[1].key, "ZED-MIB");
  EXPECT_EQ(options.Aliases()[2].key, "A-MIB");

  // A writer holding the registration lock: the aliases cannot be read.
  kx::CLockFile writer(modules_.string());
  // While the lock is held, reading returns 0 even though the same object has read the file
  // before. After the release it returns 1 again, so a failed read does not spoil the object.
  ASSERT_TRUE(writer.LockForWrite());
  EXPECT_EQ(options.ReadAliases(), 0);
  writer.Release();
  EXPECT_EQ(options.ReadAliases(), 1);
  // A missing file is a failure and not an empty list. A file with nothing but its section header
  // is enough for a run, as the tests further down use it.
  fs::remove(Aliases());
  EXPECT_EQ(options.ReadAliases(), 0);
}

TEST_F(CompileRoad, TemporaryDatabasesAreMadeExclusivelyAndNeverReused) {
  // Both objects have the same mode and source, so neither can account for the different names.
  // Each call leaves its file on disk, which keeps the name taken for the next one.
  CCompilerOptions first(0, "x.mib"), second(0, "x.mib");
  ASSERT_EQ(first.MakeTempFileName(), 1);
  ASSERT_EQ(second.MakeTempFileName(), 1);
  EXPECT_NE(first.TempFileName(), second.TempFileName());
  for (const std::string &name : {first.TempFileName(), second.TempFileName()}) {
    const fs::path path(name);
    EXPECT_EQ(path.parent_path(), Tmp());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the name begins with "Forge".
    EXPECT_EQ(path.filename().string().rfind("Forge", 0), 0u) << name;
    EXPECT_EQ(path.extension(), ".smitm");
    EXPECT_TRUE(fs::exists(path));
    // Only the user may read what the compiler writes there.
    EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  }
}

// A display server for one test, on a display number no server on the
// machine serves; stopped with the object unless the test stops it first.
class OwnDisplay {
 public:
  OwnDisplay() {
    // Tries the numbers from 180 to 999 until a server process starts. If that process never opens
    // its socket, the search still ends and the name stays empty, which is what a caller has to
    // check.
    for (int n = 180; n < 1000 && pid_ <= 0; ++n) {
      const std::string number = std::to_string(n);
      // Either trace is enough to pass a number over: the socket of a running server or the lock
      // file of one.
      if (fs::exists("/tmp/.X11-unix/X" + number) || fs::exists("/tmp/.X" + number + "-lock")) continue;
      pid_ = kxtest::StartProgram(
          {"/usr/bin/Xvfb", ":" + number, "-screen", "0", "800x600x24", "-nolisten", "tcp"});
      // The process exists before it can take connections, so its socket is awaited for up to 1000
      // times 10 ms, or 10 seconds.
      for (int i = 0; i < 1000 && pid_ > 0 && !fs::exists("/tmp/.X11-unix/X" + number); ++i) usleep(10000);
      if (fs::exists("/tmp/.X11-unix/X" + number)) name_ = ":" + number;
    }
  }
  ~OwnDisplay() { Stop(); }
  [[nodiscard]] const std::string &Name() const { return name_; }
  void Stop() {
    // Makes a second call harmless, which the destructor relies on when a test has already stopped
    // the server.
    if (pid_ <= 0) return;
    (void)::kill(pid_, SIGTERM);
    (void)kxtest::WaitForProgramEnd(pid_, 10);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A log-out while a compile runs: the program ends with status 0 and its
// layout kept, the compiler it started is stopped rather than left to run
// on alone, and its temporary database goes. The same when the display goes
// away (a dropped remote session), where the toolkit ends the program.
TEST_F(CompileRoad, TheEndOfTheSessionStopsARunningCompiler) {
  WriteAliases("[Aliases]\n");
  const fs::path marker = env_.Path("compiler.pid"), compiler = env_.Path("slow-anvil");
  // The script writes its own process id and then replaces itself with sleep, which keeps that id.
  // The id in the marker is thus the process that has to be gone later. Its 120 seconds outlast
  // the waits below (30 to start, 30 to end, 5 for the compiler), so it cannot pass by ending on
  // its own.
  forgetest::WriteFile(compiler, "#!/bin/sh\necho $$ > '" + marker.string() + "'\nexec sleep 120\n");
  fs::permissions(compiler, fs::perms::owner_all);
  const kx::docview::Profile anvil(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Anvil\\7.0"));
  // The program under test is a separate process here, so the slow compiler is handed to it
  // through the stored settings.
  ASSERT_TRUE(anvil.WriteString(QStringLiteral("Settings"), QStringLiteral("Compiler Path"),
                                QString::fromStdString(compiler.string())));
  const fs::path source = env_.Path("SLOW-MIB.mib");
  forgetest::WriteFile(source, "SLOW-MIB DEFINITIONS ::= BEGIN\nEND\n");

  for (const bool displayGoes : {false, true}) {
    SCOPED_TRACE(displayGoes ? "the display goes away" : "a log-out");
    // A marker left from the first round would give the id of a process that has already ended.
    fs::remove(marker);
    OwnDisplay display;
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen"};
    if (displayGoes) {
      ASSERT_FALSE(display.Name().empty()) << "no display server could be started";
      environment = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display.Name()};
    }
    const pid_t forge =
        kxtest::StartProgram({(kxtest::BinaryDir() / "forge").string(), source.string()}, environment);
    ASSERT_GT(forge, 0);

    pid_t compilerPid = 0;
    // Waits up to 30 seconds. The shell creates the marker before it writes the id, so a file that
    // is still empty counts as not ready and is read again.
    for (int i = 0; i < 3000 && compilerPid == 0; ++i) {
      std::ifstream in(marker);
      if (!(in >> compilerPid)) compilerPid = 0;
      if (compilerPid == 0) usleep(10000);
    }
    // The assertion below leaves the test at once, so the program is stopped first and does not
    // run on.
    if (compilerPid == 0) ::kill(forge, SIGKILL);
    ASSERT_GT(compilerPid, 0) << "the compiler never started";
    // Shows that the run had its database, without which finding none at the end would prove
    // nothing.
    EXPECT_EQ(Leftovers().size(), 1u);
    if (displayGoes)
      display.Stop();
    else
      ASSERT_EQ(::kill(forge, SIGTERM), 0);
    const int status = kxtest::WaitForProgramEnd(forge, 30);
    // The compiler's end is waited for: the program ends its group and
    // removes the database when it has gone.
    for (int i = 0; i < 500 && ::kill(compilerPid, 0) == 0; ++i) usleep(10000);
    // Signal 0 delivers nothing and only asks whether the process still exists. The loop above has
    // given it up to 5 seconds to go.
    const bool compilerRan = ::kill(compilerPid, 0) == 0;
    if (compilerRan) ::kill(compilerPid, SIGKILL);
    EXPECT_NE(status, -1);
    EXPECT_FALSE(compilerRan);
    EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());
    // The exit status and the kept layout are required after a log-out only. When the display
    // goes, it is enough that the program ends, the compiler stops and the database is removed.
    if (!displayGoes) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      const kx::docview::Profile forgeProfile(HKEY_CURRENT_USER,
                                              QStringLiteral("Software\\Korinex\\Forge\\1.5"));
      EXPECT_TRUE(
          forgeProfile.GetBinary(QStringLiteral("Layout"), QStringLiteral("Main Window")).has_value());
    }
  }
}

// The application with the compile road, its questions recorded.
class CompileRoadApp : public CompileRoad {
 protected:
  // The GUI thread serves the platform's queue, where the records arrive.
  static void SetUpTestSuite() {
    // One pump serves the whole process. It is made only when there is none yet and is not deleted
    // after the suite.
    if (kx::qt::MessagePump::Instance() == nullptr) new kx::qt::MessagePump;
  }
  void SetUp() override {
    CompileRoad::SetUp();
    app_ = std::make_unique<shell::CForgeApp>();
    // The compiler's records come through the first instance's endpoint.
    ASSERT_TRUE(app_->CheckSingleInstance({}));
    // No modal new-module wizard once the splash closes.
    ASSERT_TRUE(app_->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
    // Comes after the profile value above, which has to be in place before the program starts up.
    // The compile road is installed on the application once its frame exists.
    frame_ = app_->InitInstance();
    InstallCompileRoad(*app_);
    // From here on questions are answered and recorded by the fixture. A real message box would
    // wait for a user and hold up the test.
    shell::MessageBoxQuestions::SetAnswerer(&told_);
  }
  void TearDown() override {
    // The answerer is a member of this fixture, so the application must let go of it before the
    // fixture is destroyed.
    shell::MessageBoxQuestions::SetAnswerer(nullptr);
    // Clears the changed marks first, so that closing the documents raises no question about
    // saving.
    for (kx::docview::Document *doc : app_->AllDocuments()) doc->SetModifiedFlag(false);
    app_->CloseAllDocuments();
    delete frame_;
    app_->ExitInstance();
    app_->StopSingleInstance();
    app_.reset();
    // Objects marked for later deletion are destroyed now, because no event loop runs between
    // tests to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CompileRoad::TearDown();
  }
  // Registers the corpus modules the fixtures import.
  void RegisterCorpus() {
    const fs::path src = env_.Path("corpus"), out = env_.Path("compiled");
    forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib"});
    ASSERT_TRUE(fs::exists(src / "SNMPv2-TC.mib"));
    kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, out);
  }
  QString Status() const { return frame_->GetStatusBar()->GetPaneText(0); }
  // Starts the road on a file and waits for the run's end.
  void RunOn(const fs::path &file, bool import) {
    const QString path = QString::fromStdString(file.string());
    if (import)
      app_->ImportSource(path);
    else
      (void)app_->OpenDocumentFile(path);
    // Read before any event is handled, so it holds the text shown while the compiler runs.
    // Afterwards the bar has moved on to the result.
    running_ = Status();
    // Handles events while it waits, which the run needs in order to deliver its result. The limit
    // is 120000 ms, or two minutes.
    QTRY_VERIFY_WITH_TIMEOUT(!frame_->IsBusyAnimating(), 120000);
  }
  std::vector<std::string> Told() const {
    std::vector<std::string> texts;
    for (const Question &q : told_.Asked()) texts.push_back(q.caption + ": " + q.text);
    return texts;
  }

  std::unique_ptr<shell::CForgeApp> app_;
  shell::CMainFrame *frame_ = nullptr;
  PolicyQuestions told_;
  QString running_;
};

// Two names are used without being imported: DisplayString, which becomes the one broken type, and
// mib-2, which leaves strayNode without a parent.
constexpr const char *kBrokenModule =
    "IMPORT-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, enterprises FROM SNMPv2-SMI;\n"
    "importTest MODULE-IDENTITY LAST-UPDATED \"201601010000Z\" ORGANIZATION \"Tests\"\n"
    "  CONTACT-INFO \"none\" DESCRIPTION \"A module with a type it does not import.\"\n"
    "  ::= { enterprises 99991 }\n"
    "importName OBJECT-TYPE SYNTAX DisplayString (SIZE (0..32)) MAX-ACCESS read-only STATUS current\n"
    "  DESCRIPTION \"A name.\" ::= { importTest 1 }\n"
    "strayNode OBJECT IDENTIFIER ::= { mib-2 4711 }\n"
    "END\n";

// The same module with DisplayString imported and strayNode left out, so the compiler has nothing
// to complain about.
constexpr const char *kCleanModule =
    "IMPORT-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, enterprises FROM SNMPv2-SMI DisplayString FROM SNMPv2-TC;\n"
    "importTest MODULE-IDENTITY LAST-UPDATED \"201601010000Z\" ORGANIZATION \"Tests\"\n"
    "  CONTACT-INFO \"none\" DESCRIPTION \"A clean module.\"\n"
    "  ::= { enterprises 99991 }\n"
    "importName OBJECT-TYPE SYNTAX DisplayString (SIZE (0..32)) MAX-ACCESS read-only STATUS current\n"
    "  DESCRIPTION \"A name.\" ::= { importTest 1 }\n"
    "END\n";

TEST_F(CompileRoadApp, OpeningSourceWithAMissingImportGivesADocumentToRepair) {
  RegisterCorpus();
  WriteAliases("[Aliases]\nRFC1155-SMI=SNMPv2-SMI\n");
  const fs::path source = env_.Path("IMPORT-TEST-MIB.mib");
  forgetest::WriteFile(source, kBrokenModule);
  RunOn(source, false);
  EXPECT_EQ(running_, QStringLiteral("Running Anvil"));
  EXPECT_EQ(Status(), QStringLiteral("Ready"));
  // A question about the SMI version is allowed, but any other caption fails the test: a missing
  // import has to open as a document and not as an error.
  for (const std::string &text : Told()) EXPECT_EQ(text.rfind("SMI Version: ", 0), 0u) << text;
  EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());
  ASSERT_EQ(app_->AllDocuments().size(), 1u);
  auto *doc = dynamic_cast<shell::ForgeDocument *>(app_->AllDocuments().front());
  ASSERT_NE(doc, nullptr);
  CForgeDoc &model = doc->Model();
  const CBrokenMibInfo *broken = model.GetBrokenInfo();
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->IsBrokenType("DisplayString"), 1);
  EXPECT_EQ(broken->GetRecordCount(), 1);
  const ComponentTree &tree = *model.GetTreeView();
  ASSERT_NE(tree.GetInvalidTypeFolder(), kNoItem);
  // The missing type gets an item of its own under the folder for invalid types, while the node
  // without a parent goes to the folder for unlinked ones.
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("DisplayString")), tree.GetInvalidTypeFolder());
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("strayNode")), tree.GetUnlinkedFolder());
  EXPECT_GE(broken->GetUnlinkedCount(), 1);
  for (int command : {kCommandExport, kCommandExportPreview, kCommandExportHtml, kCommandCheck,
                      kCommandSmiConversion})
    EXPECT_FALSE(model.IsCommandEnabled(command)) << command;
  // Being filled from a compile and holding repairs to be made does not count as a change by the
  // user.
  EXPECT_FALSE(model.IsModified());

  // The saved document keeps the record, passes xmllint and reads back so.
  const fs::path saved = env_.Path("saved.frgx");
  ASSERT_EQ(SaveDocumentXml(model, saved.string()), 1);
  const std::string xml = forgetest::ReadFile(saved);
  EXPECT_NE(xml.find("<broken_mib_info>"), std::string::npos) << xml.substr(0, 400);
  const size_t record = xml.find("<smi_type_pdu ");
  ASSERT_NE(record, std::string::npos);
  // Cut from the start of the element to its "/>", so the attribute checks cannot be met by some
  // other element.
  const std::string element = xml.substr(record, xml.find("/>", record) - record);
  EXPECT_NE(element.find(" name=\"DisplayString\""), std::string::npos) << element;
  EXPECT_NE(element.find(" type=\"1\""), std::string::npos) << element;
  // The search starts one character after the first hit, so finding nothing means that there is
  // exactly one record.
  EXPECT_EQ(xml.find("<smi_type_pdu ", record + 1), std::string::npos);
  EXPECT_EQ(std::system(("xmllint --noout --nonet '" + saved.string() + "'").c_str()), 0);
  CForgeDoc reloaded;
  ASSERT_EQ(LoadDocumentXml(reloaded, saved.string()), 1);
  ASSERT_NE(reloaded.GetBrokenInfo(), nullptr);
  EXPECT_EQ(reloaded.GetBrokenInfo()->IsBrokenType("DisplayString"), 1);
  EXPECT_EQ(reloaded.GetBrokenInfo()->GetRecordCount(), 1);
  const fs::path again = env_.Path("again.frgx");
  ASSERT_EQ(SaveDocumentXml(reloaded, again.string()), 1);
  // Saving what was loaded has to give the same bytes, so anything lost or reordered on the way
  // through the file shows up here.
  EXPECT_EQ(forgetest::ReadFile(again), xml);
}

TEST_F(CompileRoadApp, ASourceTheCompilerRefusesOpensNothing) {
  RegisterCorpus();
  WriteAliases("[Aliases]\n");
  const fs::path source = env_.Path("BAD-MIB.mib");
  // The text has neither a valid assignment nor an END. Unlike a missing import, this ends the run
  // with one message and no document.
  forgetest::WriteFile(source, "BAD-MIB DEFINITIONS ::= BEGIN\n this is no module\n");
  RunOn(source, false);
  EXPECT_EQ(Status(), QStringLiteral("Ready"));
  EXPECT_TRUE(app_->AllDocuments().empty());
  EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());
  ASSERT_EQ(Told().size(), 1u);
  EXPECT_EQ(Told()[0], "Compilation error: There were some errors while compiling '" + source.string() +
                           "'. Run Korinex Anvil and correct the errors. Save compiled MIB Module to Vault "
                           "database and edit the database in Forge.");
}

// File Open of a source starts the compiler and returns at once: the status
// bar says so until the compiler's result, and only then reads "Ready".
TEST_F(CompileRoadApp, FileOpenOfASourceSaysRunningAnvilUntilTheRunEnds) {
  RegisterCorpus();
  WriteAliases("[Aliases]\n");
  const fs::path source = env_.Path("IMPORT-TEST-MIB.mib");
  forgetest::WriteFile(source, kCleanModule);
  // Set up before the command is run, because the file dialog keeps control until it is closed.
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *dialog = qobject_cast<QFileDialog *>(window);
    ASSERT_NE(dialog, nullptr);
    kxtest::TypeFileName(dialog, QString::fromStdString(source.string()));
    // Called by name because QFileDialog does not make this slot public.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(frame_->ExecuteCommand(kx::docview::ID_FILE_OPEN));
  // The result comes through the event loop, which has not turned since.
  EXPECT_TRUE(frame_->IsBusyAnimating());
  EXPECT_EQ(Status(), QStringLiteral("Running Anvil"));
  QTRY_VERIFY_WITH_TIMEOUT(!frame_->IsBusyAnimating(), 120000);
  EXPECT_EQ(Status(), QStringLiteral("Ready"));
  EXPECT_EQ(app_->AllDocuments().size(), 1u);
  EXPECT_TRUE(Told().empty()) << ::testing::PrintToString(Told());
}

TEST_F(CompileRoadApp, RunsThatCannotStartSayWhy) {
  const fs::path source = env_.Path("ANY-MIB.mib");
  forgetest::WriteFile(source, kBrokenModule);
  // No aliases file.
  RunOn(source, false);
  ASSERT_EQ(Told().size(), 1u);
  // The cause arises before there is a command line, so the message says 'Empty' in its place.
  EXPECT_EQ(Told()[0].rfind("Error: Unable to run Korinex Anvil. Reported cause 'Failed to read compiler settings'. "
                            "Command line was 'Empty'.",
                            0),
            0u)
      << Told()[0];
  EXPECT_EQ(Status(), QStringLiteral("Ready"));
  // Clears the record, so that the count of one below belongs to the second run alone.
  told_.Forget();

  // No compiler where the settings point.
  WriteAliases("[Aliases]\n");
  const kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Anvil\\7.0"));
  ASSERT_TRUE(profile.WriteString(QStringLiteral("Settings"), QStringLiteral("Compiler Path"),
                                  QString::fromStdString(env_.Path("no/anvil").string())));
  RunOn(source, false);
  ASSERT_EQ(Told().size(), 1u);
  // This time the command line was built and is quoted. No "-A" word is expected in it, as the
  // aliases file has only its header. The text is matched up to "-rr " because the source and the
  // database name follow.
  EXPECT_NE(Told()[0].find("Reported cause 'Failed to run compiler engine'. Command line was '" +
                           env_.Path("no/anvil").string() + " -e100 -rr "),
            std::string::npos)
      << Told()[0];
  EXPECT_TRUE(app_->AllDocuments().empty());
  EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());
}

TEST_F(CompileRoadApp, ImportingSourceShowsATemporaryCompiledModuleWindow) {
  RegisterCorpus();
  WriteAliases("[Aliases]\n");
  const fs::path source = env_.Path("IMPORT-TEST-MIB.mib");
  forgetest::WriteFile(source, kCleanModule);
  RunOn(source, true);
  EXPECT_EQ(Status(), QStringLiteral("Ready"));
  ASSERT_EQ(app_->AllDocuments().size(), 1u) << ::testing::PrintToString(Told());
  auto *window = dynamic_cast<CDatabaseDoc *>(app_->AllDocuments().front());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetModuleName(), QStringLiteral("IMPORT-TEST-MIB"));
  EXPECT_EQ(window->GetDeleteOnClose(), 1);
  // Unlike the open road, an import keeps its database while the window is up. It is the closing
  // of the window that removes it.
  ASSERT_EQ(Leftovers().size(), 1u);
  window->OnCloseDocument();
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
}  // namespace forge::dialogs
