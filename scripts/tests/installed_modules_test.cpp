// The installation's MIB modules: scripts/install-modules on fresh folders
// compiles and registers the modules Debian ships, the first start of
// Vantage lists them and shows a walk of the system group with names, and
// a second run compiles nothing.
#include <gtest/gtest.h>

#include <QDialog>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "window_support.h"

namespace {

namespace fs = std::filesystem;
using namespace wintest;

// The values of one registration file ("Module Identity", "Database Path", ...).
std::map<std::string, std::string> Registration(const fs::path &file) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// The shared folders the installation fills, on fresh folders of the test's own.
class InstalledModulesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = std::make_unique<kxtest::TempEnvironment>();
    first_ = Install();
  }
  static void TearDownTestSuite() { env_.reset(); }

  static kxtest::ProgramOutput Install() {
    return kxtest::RunProgram(
        {"/bin/bash", kxtest::SourcePath("scripts/install-modules").string(), kxtest::BinaryDir().string()});
  }
  static fs::path Modules() { return env_->Path("shared") / "SMI Modules"; }
  // A program of the given name and script in a folder of its own, to come
  // first on PATH or stand in for the suite's folder.
  static fs::path Shim(const std::string &folder, const std::string &name, const std::string &script) {
    const fs::path shims = env_->Path(folder);
    fs::create_directories(shims);
    std::ofstream(shims / name) << script;
    fs::permissions(shims / name, fs::perms::owner_all);
    return shims;
  }
  static fs::path Registrations() { return Modules() / "Module Registrations"; }

  // Every file below the registrations and databases with its time of change.
  static std::map<std::string, fs::file_time_type> Stamps() {
    std::map<std::string, fs::file_time_type> stamps;
    for (const fs::path &folder : {Registrations(), Modules() / "MIB Modules" / "SMIDB"})
      for (const auto &entry : fs::directory_iterator(folder))
        stamps[entry.path().string()] = entry.last_write_time();
    return stamps;
  }

  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
  static inline kxtest::ProgramOutput first_;
};

// Every module file Debian ships is registered with its copied source; the
// modules whose imports Debian ships too are compiled, each with its database.
TEST_F(InstalledModulesTest, ShippedModulesAreRegisteredWithTheirSourcesAndDatabases) {
  ASSERT_EQ(first_.exitCode, 0) << first_.text;
  ASSERT_FALSE(kxtest::MibCorpusFolders().empty())
      << "erlang-snmp and snmp are installed by scripts/install-deps";
  std::vector<std::string> shipped;
  for (const std::string &folder : kxtest::MibCorpusFolders())
    for (const auto &entry : fs::directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".mib" || ext == ".txt")) shipped.push_back(entry.path().stem());
    }
  ASSERT_GE(shipped.size(), 20u);
  for (const std::string &module : shipped) {
    const auto values = Registration(Registrations() / (module + ".ini"));
    ASSERT_EQ(values.count("Source Path"), 1u) << module << "\n" << first_.text;
    EXPECT_EQ(fs::path(values.at("Source Path")).parent_path(), Modules() / "MIB Modules" / "SMI") << module;
  }
  for (const char *module : {"SNMPv2-SMI",
                             "SNMPv2-TC",
                             "SNMPv2-CONF",
                             "SNMPv2-MIB",
                             "SNMPv2-TM",
                             "RFC1155-SMI",
                             "RFC1213-MIB",
                             "SNMP-FRAMEWORK-MIB",
                             "SNMP-MPD-MIB",
                             "SNMP-TARGET-MIB",
                             "SNMP-NOTIFICATION-MIB",
                             "SNMP-USER-BASED-SM-MIB",
                             "SNMP-VIEW-BASED-ACM-MIB",
                             "SNMP-COMMUNITY-MIB",
                             "INET-ADDRESS-MIB",
                             "TRANSPORT-ADDRESS-MIB",
                             "NET-SNMP-MIB",
                             "NET-SNMP-TC",
                             "NET-SNMP-AGENT-MIB",
                             "NET-SNMP-EXTEND-MIB",
                             "NET-SNMP-VACM-MIB"}) {
    SCOPED_TRACE(module);
    const auto values = Registration(Registrations() / (std::string(module) + ".ini"));
    EXPECT_EQ(values.count("Root OID"), 1u);
    ASSERT_EQ(values.count("Database Path"), 1u) << first_.text;
    EXPECT_EQ(fs::path(values.at("Database Path")).parent_path(), Modules() / "MIB Modules" / "SMIDB");
    EXPECT_TRUE(fs::exists(values.at("Database Path")));
  }
  EXPECT_NE(first_.text.find("MIB modules registered in " + Modules().string()), std::string::npos)
      << first_.text;
}

// The first start lists the registered modules; contact and a walk of the
// system group ask to search them, load what names the bindings and show no
// binding with a bare OID.
TEST_F(InstalledModulesTest, TheFirstStartListsThemAndAWalkShowsNames) {
  REQUIRE_SNMPD();
  wintest::Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  const std::vector<std::string> &registered = w.MibParts().Lists().Registered();
  EXPECT_TRUE(w.MibParts().Lists().Loaded().empty());
  EXPECT_FALSE(w.MibParts().Lists().RegisteredPlaceholderShown());
  for (const char *module : {"SNMPv2-MIB", "SNMPv2-SMI", "SNMP-FRAMEWORK-MIB", "NET-SNMP-MIB"})
    EXPECT_NE(std::find(registered.begin(), registered.end(), module), registered.end()) << module;

  int prompts = 0;
  v.answerWindow = [&](QDialog &dialog) {
    if (dialog.objectName() != "TNotifyMessageDlg") return int(QDialog::Rejected);
    ++prompts;
    return 14;  // Yes To All
  };
  wintest::UseAgent(w, "127.0.0.1", wintest::Agent::Get()->Port(), SPV_SNMPv2c);
  ASSERT_TRUE(wintest::Contact(w));
  (void)w.InsertTreePath(
      {{"iso", 1}, {"org", 3}, {"dod", 6}, {"internet", 1}, {"mgmt", 2}, {"mib-2", 1}, {"system", 1}});
  ASSERT_TRUE(wintest::Walk(w));
  const std::string text = w.ResultsText();
  EXPECT_GE(prompts, 1);
  for (const char *name : {"sysDescr.0", "sysObjectID.0", "sysUpTime.0", "sysContact.0", "sysName.0",
                           "sysLocation.0", "sysORID.1", "sysORDescr.1"})
    EXPECT_TRUE(wintest::Contains(text, name)) << name << "\n" << text;
  EXPECT_TRUE(wintest::Contains(text, "[Loaded: ")) << text;
  EXPECT_EQ(wintest::PaneOids(text), std::vector<std::string>{}) << text;
  EXPECT_FALSE(w.MibParts().Lists().Loaded().empty());
}

// A second run leaves every registration and database as it was; a
// database that went missing is compiled again.
TEST_F(InstalledModulesTest, RunningItAgainCompilesOnlyWhatIsMissing) {
  const auto before = Stamps();
  ASSERT_FALSE(before.empty());
  const kxtest::ProgramOutput again = Install();
  EXPECT_EQ(again.exitCode, 0) << again.text;
  EXPECT_NE(again.text.find("already registered"), std::string::npos) << again.text;
  EXPECT_EQ(Stamps(), before);

  const fs::path database = Modules() / "MIB Modules" / "SMIDB" / "NET-SNMP-MIB.smidb";
  ASSERT_TRUE(fs::remove(database));
  const kxtest::ProgramOutput repaired = Install();
  EXPECT_EQ(repaired.exitCode, 0) << repaired.text;
  EXPECT_TRUE(fs::exists(database)) << repaired.text;

  // A source changed after its database was made is compiled again.
  const fs::path source = Modules() / "MIB Modules" / "SMI" / "NET-SNMP-MIB.txt";
  ASSERT_TRUE(fs::exists(source));
  const auto compiled = fs::last_write_time(database);
  fs::last_write_time(source, compiled + std::chrono::seconds(5));
  const kxtest::ProgramOutput changed = Install();
  EXPECT_EQ(changed.exitCode, 0) << changed.text;
  EXPECT_GT(fs::last_write_time(database), compiled) << changed.text;

  // A module that did not compile is registered with its source only; once
  // its source is mended, the next run compiles it. (The source changed
  // above goes back to a time before its database first.)
  fs::last_write_time(source, compiled);
  const fs::path broken = Modules() / "MIB Modules" / "SMI" / "KX-MENDED-MIB.mib";
  const std::string text =
      "KX-MENDED-MIB DEFINITIONS ::= BEGIN\n"
      "IMPORTS OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
      "kxMended OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current\n"
      "    DESCRIPTION \"d\" BROKEN\n"
      "    ::= { enterprises 32473 }\n"
      "END\n";
  std::ofstream(broken) << text;
  const kxtest::ProgramOutput failed = Install();
  EXPECT_EQ(failed.exitCode, 0) << failed.text;
  const fs::path registration = Registrations() / "KX-MENDED-MIB.ini";
  ASSERT_TRUE(fs::exists(registration)) << failed.text;
  EXPECT_EQ(Registration(registration).count("Database Path"), 0u) << failed.text;
  std::string mended = text;
  mended.erase(mended.find(" BROKEN"), 7);
  std::ofstream(broken) << mended;
  fs::last_write_time(broken, fs::last_write_time(registration) + std::chrono::seconds(5));
  const kxtest::ProgramOutput fixed = Install();
  EXPECT_EQ(fixed.exitCode, 0) << fixed.text;
  const auto values = Registration(registration);
  ASSERT_EQ(values.count("Database Path"), 1u) << fixed.text;
  EXPECT_TRUE(fs::exists(values.at("Database Path")));
}

// A run cut short while it copies a source (Ctrl+C, a full disk) leaves no
// partial copy under the module's name: the next run copies it whole. The
// copy here writes the start of the file and ends the script by SIGTERM.
TEST_F(InstalledModulesTest, ACopyCutShortIsCopiedWholeByTheNextRun) {
  const fs::path source = Modules() / "MIB Modules" / "SMI" / "NET-SNMP-TC.txt";
  ASSERT_TRUE(fs::exists(source));
  std::ifstream original(source, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
  original.close();
  ASSERT_GT(whole.size(), 100u);
  ASSERT_TRUE(fs::remove(source));

  const fs::path shims = Shim("cut-copy", "cp",
                              "#!/bin/sh\n"
                              "to=$3; [ -d \"$to\" ] && to=$to/${2##*/}\n"
                              "head -c 100 \"$2\" >\"$to\"\n"
                              "kill -TERM $PPID\n"
                              "exit 1\n");
  const char *path = std::getenv("PATH");
  const kxtest::ProgramOutput cut = kxtest::RunProgram(
      {"/bin/bash", kxtest::SourcePath("scripts/install-modules").string(), kxtest::BinaryDir().string()},
      {"PATH=" + shims.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")});
  EXPECT_NE(cut.exitCode, 0) << cut.text;

  const kxtest::ProgramOutput again = Install();
  EXPECT_EQ(again.exitCode, 0) << again.text;
  std::ifstream copied(source, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.size(), whole.size()) << again.text;
  EXPECT_TRUE(text == whole);
  for (const auto &entry : fs::directory_iterator(source.parent_path()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// A second run started while the first copies a source (a user in another
// terminal) waits for the first, which would otherwise find its copy in
// progress taken away and stop; both end well and every source is whole.
TEST_F(InstalledModulesTest, ASecondRunWaitsForTheFirst) {
  const fs::path source = Modules() / "MIB Modules" / "SMI" / "NET-SNMP-TC.txt";
  ASSERT_TRUE(fs::exists(source));
  std::ifstream original(source, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
  original.close();
  ASSERT_TRUE(fs::remove(source));

  // A cp that copies, then (once) starts the second run and lets the first
  // go on when the second has ended or says that it waits.
  const fs::path second = env_->Path("second-run");
  fs::create_directories(second);
  const char *path = std::getenv("PATH");
  const std::string realPath = path != nullptr ? path : "/usr/bin:/bin";
  const fs::path shims =
      Shim("start-second", "cp",
           "#!/bin/sh\n"
           "PATH=\"$REAL_PATH\" cp \"$@\" || exit 1\n"
           "[ -e \"$SECOND/started\" ] && exit 0\n"
           ": >\"$SECOND/started\"\n"
           "( PATH=\"$REAL_PATH\" /bin/bash \"$SCRIPT\" \"$BIN\" >\"$SECOND/out\" 2>&1\n"
           "  echo $? >\"$SECOND/rc\" ) 9<&- </dev/null >/dev/null 2>&1 &\n"
           "i=0\n"
           "while [ ! -e \"$SECOND/rc\" ] && ! grep -q waiting \"$SECOND/out\" 2>/dev/null; do\n"
           "  i=$((i + 1)); [ $i -gt 1200 ] && break; sleep 0.05\n"
           "done\n");
  const std::string script = kxtest::SourcePath("scripts/install-modules").string();
  const kxtest::ProgramOutput first = kxtest::RunProgram(
      {"/bin/bash", script, kxtest::BinaryDir().string()},
      {"PATH=" + shims.string() + ":" + realPath, "REAL_PATH=" + realPath, "SECOND=" + second.string(),
       "SCRIPT=" + script, "BIN=" + kxtest::BinaryDir().string()});
  EXPECT_EQ(first.exitCode, 0) << first.text;
  for (int i = 0; i < 1200 && !fs::exists(second / "rc"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(second / "rc"));
  std::ifstream rc(second / "rc");
  int secondExit = -1;
  rc >> secondExit;
  std::ifstream secondOut(second / "out");
  const std::string secondText((std::istreambuf_iterator<char>(secondOut)), std::istreambuf_iterator<char>());
  EXPECT_EQ(secondExit, 0) << secondText;
  EXPECT_NE(secondText.find("waiting for it to finish"), std::string::npos) << secondText;

  std::ifstream copied(source, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(text == whole);
  for (const auto &entry : fs::directory_iterator(source.parent_path()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// A run killed while anvil works (here: once the sources are registered,
// before any is compiled) leaves them registered without databases, as
// modules that did not compile look: the next run compiles them all the same.
TEST_F(InstalledModulesTest, ARunKilledWhileCompilingIsFinishedByTheNextRun) {
  std::vector<std::string> compiled;
  for (const auto &entry : fs::directory_iterator(Registrations()))
    if (Registration(entry.path()).count("Database Path"))
      compiled.push_back(entry.path().filename().string());
  ASSERT_FALSE(compiled.empty());
  for (const fs::path &folder : {Registrations(), Modules() / "MIB Modules" / "SMIDB"})
    for (const auto &entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  // The sources are older than the registrations the run makes (a source
  // changed since would be compiled again anyway).
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto &entry : fs::directory_iterator(Modules() / "MIB Modules" / "SMI"))
    fs::last_write_time(entry.path(), past);

  // An anvil that registers the sources as the real one does and ends the
  // script by SIGKILL when it is asked to compile them.
  const fs::path shims = Shim("killed-compile", "anvil",
                              "#!/bin/sh\n"
                              "for a in \"$@\"; do [ \"$a\" = -B ] && { kill -KILL $PPID; exit 1; }; done\n"
                              "exec \"" +
                                  (kxtest::BinaryDir() / "anvil").string() + "\" \"$@\"\n");
  const kxtest::ProgramOutput killed = kxtest::RunProgram(
      {"/bin/bash", kxtest::SourcePath("scripts/install-modules").string(), shims.string()});
  EXPECT_NE(killed.exitCode, 0) << killed.text;

  const kxtest::ProgramOutput again = Install();
  EXPECT_EQ(again.exitCode, 0) << again.text;
  for (const std::string &name : compiled) {
    const auto values = Registration(Registrations() / name);
    ASSERT_EQ(values.count("Database Path"), 1u) << name << "\n" << again.text;
    EXPECT_TRUE(fs::exists(values.at("Database Path"))) << name;
  }
}

}  // namespace
