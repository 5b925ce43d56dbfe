// The support report: its sections from given facts, the trimming adder,
// the real probes, saving with CR LF, the remembered layout, and no secret
// in the report or the mail.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QPlainTextEdit>
#include <QTest>
#include <csignal>
#include <fstream>

#include "AppDialogsTestSupport.h"
#include "PreferencesTestSupport.h"
#include "appdialogs/FormSupport.h"
#include "common/StaticTypes.h"
#include "preferences/PreferencesDlg.h"
#include "security/UsmUser.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/peers.h"
#include "vantagegui/TaskMessages.h"

namespace fs = std::filesystem;

namespace {

// Fixed facts that several tests share, so their expected lines are literal text. Changing a value
// here means changing those lines too. Entries come in pairs where the report has two forms, such
// as a module that was found and one that was not.
TSupportFacts SampleFacts() {
  TSupportFacts f;
  f.about.LabelAppName = "Korinex Vantage 2016";
  f.about.LabelAppOtherStuff = "Professional Edition";
  f.about.LabelAppVersion = "Version 14.0.0.5 UR (64-bit)";
  f.about.LabelVersion = "Running on Test OS (Build 6.1)";
  f.supportAddress = "support@korinex.example";
  f.installedProducts = {"korinex-vantage 14.0"};
  f.now = "14.12.2026 10:00:00";
  // The first two numbers are minutes and the last is seconds: -60 minutes are -3600 seconds,
  // printed as "-1:0h [-3600s]".
  f.timeZone = TTimeZoneFacts{TTimeZoneFacts::Standard, -60, 0, -3600};
  f.modules = {{"libconduit.so", true, "/opt/korinex/libconduit.so", "14.0.0.5"},
               {"libsieve.so", false, "", ""}};
  // The version is optional. With std::nullopt the expected line keeps the blank after the path
  // but has no brackets.
  f.programFiles = {{"/opt/korinex/mimic", std::string("14.0.0.5")}, {"/opt/korinex/anvil", std::nullopt}};
  f.services = {{"Korinex SNMP TRAP service running:   ", true, "/opt/korinex/beacon", "14.0.0.5"}};
  f.desktop = {0, 0, 3840, 1080, false};
  // Each monitor is given by its left, top, right and bottom edges and whether it is the primary
  // one. The third starts at -1280, so its width is 0 - (-1280) = 1280.
  f.monitors = {{0, 0, 1920, 1080, true}, {1920, 0, 3840, 1080, false}, {-1280, 0, 0, 1024, false}};
  f.detailedMemory = true;
  f.heapClasses = {{32, 10, 320, 4096}};
  f.handles = 12;
  f.directories = {{"Temp:        [", "/definitely/missing/folder", true}, {"AppData:     [", "/", false}};
  f.registry = {{"User root:    [HKEY_CURRENT_USER\\SOFTWARE\\Korinex] ", "(RW)", false},
                {"Shared root:  [HKEY_LOCAL_MACHINE\\SOFTWARE\\Korinex] ", "(N/A)", true}};
  return f;
}

// Returns the lines below a heading, which must match a whole line. Element 0 is therefore the
// rule of hyphens and element 1 the first line of content. An unknown heading gives an empty
// vector, so callers that use at() fail with an exception instead of reading past the end.
std::vector<std::string> Section(const TSupportReport &report, const std::string &heading) {
  const auto &lines = report.Lines();
  auto it = std::find(lines.begin(), lines.end(), heading);
  if (it == lines.end()) return {};
  std::vector<std::string> out;
  // The first step skips the heading, which would otherwise end the loop at once. A section ends
  // at a non-empty line that starts with neither a blank nor a hyphen. Empty lines inside a
  // section are kept, and those at its end are dropped afterwards.
  for (++it; it != lines.end() && !(it->size() > 0 && (*it)[0] != ' ' && (*it)[0] != '-'); ++it)
    out.push_back(*it);
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

TEST(SupportReport, SectionsFromGivenFacts) {
  TSupportReport report;
  report.Build(SampleFacts());
  const auto &lines = report.Lines();
  EXPECT_EQ(lines[0], std::string(72, '='));
  EXPECT_EQ(lines[5], "<support@korinex.example> along with a concise description of the problem.");
  for (const char *heading : {"Program:", "Date and Time:", "Modules:", "Operating System:", "User Name:",
                              "Locale:", "Processor:", "Display:", "Memory:", "Directories:", "Registry:"}) {
    auto it = std::find(lines.begin(), lines.end(), heading);
    ASSERT_NE(it, lines.end()) << heading;
    EXPECT_EQ(*(it + 1), std::string(std::strlen(heading), '-')) << heading;
    if (std::string(heading) != "Program:") {
      EXPECT_EQ(*(it - 1), "") << heading;
    }
  }
  EXPECT_EQ(Section(report, "Program:"),
            (std::vector<std::string>{"--------", "    Korinex Vantage 2016", "    Professional Edition",
                                      "    Version 14.0.0.5 UR (64-bit)",
                                      "    Installed product name: [korinex-vantage 14.0]"}));
  const std::vector<std::string> time = Section(report, "Date and Time:");
  // Minutes are not padded to two digits: -60 minutes give "-1:0h", not "-1:00h".
  EXPECT_NE(std::find(time.begin(), time.end(), "    Time zone GMT/UTC bias:  -1:0h [-3600s]"), time.end());
  EXPECT_NE(std::find(time.begin(), time.end(), "    Time zone:               -1:0h"), time.end());
  EXPECT_NE(std::find(time.begin(), time.end(), "    Time zone DST effective: No"), time.end());
  const std::vector<std::string> modules = Section(report, "Modules:");
  // Only the presence of these lines is checked, not their order. The module that was not found is
  // listed by name with "(N/A)", and the service takes two lines, its state and its path.
  for (const char *line :
       {"    /opt/korinex/libconduit.so  [14.0.0.5]", "    libsieve.so (N/A)",
        "    /opt/korinex/mimic [14.0.0.5]", "    /opt/korinex/anvil ",
        "    Korinex SNMP TRAP service running:   Yes", "    Path: /opt/korinex/beacon [14.0.0.5]"})
    EXPECT_NE(std::find(modules.begin(), modules.end(), line), modules.end()) << line;
  const std::vector<std::string> display = Section(report, "Display:");
  // The four edges are followed by width and height, so monitor 2 has 3840 - 1920 = 1920 and 1080
  // - 0 = 1080. The last word is "Primary", or the side on which the monitor lies: 1920 is to the
  // right and -1280 to the left.
  for (const char *line : {"    Desktop:           0      0   3840   1080   3840   1080",
                           "    Monitor:    1      0      0   1920   1080   1920   1080  Primary",
                           "    Monitor:    2   1920      0   3840   1080   1920   1080    Right",
                           "    Monitor:    3  -1280      0      0   1024   1280   1024     Left",
                           "    Pixels Per Inch:   96 (100%)"})
    EXPECT_NE(std::find(display.begin(), display.end(), line), display.end()) << line;
  const std::vector<std::string> memory = Section(report, "Memory:");
  // The row starts with a number counted from 1. The 320 bytes stay in B, while 4096 bytes become
  // 4096 / 1024 = 4 KB.
  EXPECT_NE(
      std::find(memory.begin(), memory.end(), "       1:       32         10          320 B           4 KB"),
      memory.end());
  const std::vector<std::string> dirs = Section(report, "Directories:");
  // Index 1 is the first directory, since index 0 is the rule. The parent of this path is missing
  // too, and the expected code is 3.
  EXPECT_EQ(
      dirs.at(1),
      "    Temp:        [/definitely/missing/folder] (ERROR(3): The system cannot find the path specified)");
  // The gap follows the entry whose last member is true. Section keeps it because another
  // directory comes after it.
  EXPECT_EQ(dirs.at(2), "");
  // Section has removed empty lines at the end, so back() is the last registry entry itself.
  EXPECT_EQ(Section(report, "Registry:").back(),
            "    Shared root:  [HKEY_LOCAL_MACHINE\\SOFTWARE\\Korinex] (N/A)");
}

// Compares the complete list of time-zone lines, so an extra line fails as well. In the daylight
// case 300 - 60 = 240 minutes are 14400 seconds, shown as "4:0h"; the zone line shows the 300
// alone as "5:0h", and the DST line the -60 as "-1:0h". With Unknown there is no DST line. A bias
// of -30 minutes has 0 hours, yet the minus sign must remain: "-0:30h".
TEST(SupportReport, TimeZoneLines) {
  const struct {
    TTimeZoneFacts tz;
    std::vector<std::string> lines;
  } cases[] = {
      {{TTimeZoneFacts::Standard, -60, 0, -3600},
       {"Time zone GMT/UTC bias:  -1:0h [-3600s]", "Time zone:               -1:0h",
        "Time zone DST effective: No"}},
      {{TTimeZoneFacts::Unknown, -30, 0, -1800},
       {"Time zone GMT/UTC bias:  -0:30h [-1800s]", "Time zone:               -0:30h"}},
      {{TTimeZoneFacts::Daylight, 300, -60, 14400},
       {"Time zone GMT/UTC bias:  4:0h [14400s]", "Time zone:               5:0h",
        "Time zone DST effective: Yes [-1:0h]"}},
      {{TTimeZoneFacts::Unknown, -330, 0, -19800},
       {"Time zone GMT/UTC bias:  -5:30h [-19800s]", "Time zone:               -5:30h"}},
  };
  for (const auto &c : cases) {
    TSupportFacts f = SampleFacts();
    f.timeZone = c.tz;
    TSupportReport report;
    report.Build(f);
    std::vector<std::string> time = Section(report, "Date and Time:");
    // What is left are the time-zone lines alone, so they can be compared with the table as a
    // whole.
    time.erase(time.begin(), time.begin() + 2);  // the rule and the date
    // Removes the indent of four blanks. A line shorter than that would make substr throw.
    for (std::string &line : time) line = line.substr(4);
    EXPECT_EQ(time, c.lines);
  }
  TSupportFacts none = SampleFacts();
  none.timeZone.reset();
  TSupportReport report;
  report.Build(none);
  // The two lines that remain are the rule and the date.
  EXPECT_EQ(Section(report, "Date and Time:").size(), 2u) << "no time-zone information: no lines";
}

TEST(SupportReport, TrimmingAdderKeepsAtMost500LinesAnd29000Characters) {
  TSupportReport lines;
  for (int i = 0; i < 700; ++i) lines.AddTrimmed("line " + std::to_string(i));
  EXPECT_EQ(lines.Lines().size(), 501u);
  EXPECT_EQ(lines.Lines().back(), "line 699");
  TSupportReport characters;
  // With its CR LF each line takes 1000 characters, so 100 lines would make 100000. That is far
  // below the limit on lines, so only the limit on characters acts here. The result may exceed
  // 29000 by at most one such line.
  for (int i = 0; i < 100; ++i) characters.AddTrimmed(std::string(998, 'x'));
  EXPECT_LE(characters.Text().size(), 29000u + 1000u);
  EXPECT_GE(characters.Text().size(), 29000u);
  // Data lines are not trimmed.
  TSupportReport data;
  // 600 lines are more than the trimming adder would keep, so this shows that Add has no such
  // limit.
  for (int i = 0; i < 600; ++i) data.Add("d");
  EXPECT_EQ(data.Lines().size(), 600u);
}

class SupportDialogTest : public ::testing::Test {
 protected:
  // Runs after both members are constructed. env_ is declared first, so it is set up before
  // environment_ and outlives it.
  void SetUp() override { InitGlobalParameters(); }
  kxtest::TempEnvironment env_;
  preftest::TTestEnvironment environment_;
};

// Uses the facts of the machine the test runs on, so it checks the form of the report and its
// agreement with the file system rather than fixed text. Two lines are the least a filled section
// can have: the rule and one line of content.
TEST_F(SupportDialogTest, RealProbesFillEverySectionAndErrorsOnlyForMissingPaths) {
  TPreferencesDlg settings(environment_);
  const TAboutTexts about = BuildAboutTexts(SystemIdentityProbes());
  TSupportReport report;
  report.Build(CollectSupportFacts(&settings, about));
  for (const char *heading : {"Program:", "Date and Time:", "Modules:", "Operating System:", "User Name:",
                              "Locale:", "Processor:", "Display:", "Memory:", "Directories:", "Registry:"})
    EXPECT_GE(Section(report, heading).size(), 2u) << heading;
  // A line ending in "[]" would mean that the user name between the brackets is empty.
  EXPECT_FALSE(Section(report, "User Name:").at(1).ends_with("[]"));
  for (const std::string &line : Section(report, "Directories:")) {
    if (line.empty() || line[0] == '-') continue;
    // The path lies between the first '[' and the first "] ". The blank is part of the search so
    // that a ']' inside a folder name does not cut the path short unless a blank follows it.
    const size_t open = line.find('['), close = line.find("] ");
    const std::string path = line.substr(open + 1, close - open - 1);
    const bool error = line.find("(ERROR(") != std::string::npos;
    // Checked in both directions: a missing path must carry an error, and an existing one must
    // not. The test asks the file system itself instead of relying on the report.
    EXPECT_EQ(error, !fs::exists(path)) << line;
    if (error) {
      EXPECT_TRUE(line.find("(ERROR(2)") != std::string::npos || line.find("(ERROR(3)") != std::string::npos)
          << line;
    }
  }
  const std::vector<std::string> memory = Section(report, "Memory:");
  EXPECT_NE(memory.at(1).find(" KB"), std::string::npos);
}

TEST_F(SupportDialogTest, SaveWritesCrLfWithoutByteOrderMarkAndTheLayoutPersists) {
  TPreferencesDlg settings(environment_);
  const TAboutTexts about = BuildAboutTexts(SystemIdentityProbes());
  TSupportDialogSeams seams;
  // The seams replace the probes, so the text in the dialog is known in advance, including the
  // time-zone line checked below.
  seams.facts = [] { return SampleFacts(); };
  seams.startupTimeZone = [] { return SampleFacts().timeZone; };
  const fs::path saved = env_.Path("out/report.txt");
  fs::create_directories(saved.parent_path());
  // Stands in for the file dialog. It checks the proposed name and filter, puts the chosen path
  // into FileName and returns true, as if the user had accepted.
  SetFileDialogRunner([&](TFileDialogComponent &dialog, QWidget *, bool save) {
    EXPECT_TRUE(save);
    EXPECT_EQ(dialog.FileName, "VantageSupportInformation.txt");
    EXPECT_EQ(dialog.Filter, "Text File (*.txt)|*.txt|All Files (*.*)|*.*");
    dialog.FileName = QString::fromStdString(saved.string());
    return true;
  });
  {
    // The inner block destroys the dialog before the saved file and the stored layout are read.
    TFormSupport dialog(nullptr, about, &settings, seams);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.MemoSupport->isReadOnly());
    EXPECT_TRUE(dialog.MemoSupport->toPlainText().contains("Time zone GMT/UTC bias:  -1:0h [-3600s]"));
    dialog.ActionFileSaveExecute();
    // The size is changed before hiding because the values read back below must be these, not the
    // dialog's initial size.
    dialog.setGeometry(40, 50, 700, 420);
    dialog.hide();
  }
  // The runner holds references to locals of this test, so it must not outlive them.
  SetFileDialogRunner(nullptr);
  const std::string text = apptest::ReadText(saved);
  ASSERT_FALSE(text.empty());
  // These three bytes are the UTF-8 byte order mark.
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
  // 72 equal signs and the two characters of the line end make 74.
  EXPECT_EQ(text.substr(0, 74), std::string(72, '=') + "\r\n");
  // Counts line feeds and those with a carriage return before them. Equal counts mean that no bare
  // line feed is in the file. The test for i > 0 keeps the look back inside the text.
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') (++lf, crlf += i > 0 && text[i - 1] == '\r');
  EXPECT_EQ(lf, crlf);
  if (kxtest::RequireTool("file")) {
    std::string out;
    ASSERT_EQ(kxtest::RunCommand({"file", saved.string()}, 10000, &out), 0);
    EXPECT_NE(out.find("CRLF line terminators"), std::string::npos) << out;
  }
  const TRegistryIniFile store = TRegistryIniFile::VantageSettings();
  EXPECT_EQ(store.ReadInteger("Layouts\\Support", "Width", 0), 700);
  EXPECT_EQ(store.ReadInteger("Layouts\\Support", "Height", 0), 420);
  // A second dialog has to take its size from the store, since the first one is gone.
  TFormSupport again(nullptr, about, &settings, seams);
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  EXPECT_EQ(again.size(), QSize(700, 420));
}

// A report saved over an older one on a disk without room (here a file size
// limit) fails and leaves the older report whole.
TEST_F(SupportDialogTest, SaveWithoutRoomKeepsTheOldReport) {
  TSupportReport report;
  report.Build(SampleFacts());
  const fs::path saved = env_.Path("out/report.txt");
  fs::create_directories(saved.parent_path());
  const std::string oldText = "an older report\r\n";
  // The stream is a temporary, closed at the end of this statement, so the old text is on disk
  // before the limit applies. Binary mode keeps the CR LF as written.
  std::ofstream(saved, std::ios::binary) << oldText;
  bool ok = false;
  {
    // 64 bytes do not even hold the first line, which takes 74 with its line end, so the save
    // cannot succeed. The block ends the limit before the file is read and saved again.
    const kxtest::ScopedFileSizeLimit limit(64);
    ok = report.SaveToFile(saved.string());
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(apptest::ReadText(saved), oldText);
  // The same report and path succeed without the limit, so the earlier failure came from the limit
  // alone. The file must then equal Text() byte for byte.
  ASSERT_TRUE(report.SaveToFile(saved.string()));
  EXPECT_EQ(apptest::ReadText(saved), report.Text());
}

// Communities, passwords and keys in the store, the profiles and the users
// appear nowhere in the report or the mail.
TEST_F(SupportDialogTest, NoSecretInTheReportOrTheMail) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  // Calls SnmpCleanup on each way out, including a failed ASSERT, which returns early. It is
  // declared after the start-up succeeded, and the dialog and settings declared later are
  // destroyed before it runs.
  struct Cleanup {
    ~Cleanup() { SnmpCleanup(); }
  } cleanup;
  // Unusual words, so that finding one in the text means a leak and not a chance match. The first
  // two serve as communities, the others as passwords.
  const std::vector<std::string> secrets = {"c0mmunityS3cret", "wr1teS3cret", "authPassS3cret",
                                            "privPassS3cret"};
  const TRegistryIniFile store = TRegistryIniFile::VantageSettings();
  store.WriteString("AgentProfiles\\p\\Protocol", "Community", secrets[0]);
  store.WriteString("AgentProfiles\\p\\Protocol", "SetCommunity", secrets[1]);
  TUsmUser user;
  user.SetUserName("secretuser");
  user.SetUserSecurityName("secretuser");
  user.SetAuthProtocol(apHmacSha);
  user.SetPrivProtocol(ppCfbAes128);
  user.m_sUsmUserAuthPassword = secrets[2];
  user.m_sUsmUserPrivPassword = secrets[3];
  // The keys are derived from the passwords set above, so this must come after them. The keys are
  // searched for at the end too.
  ASSERT_TRUE(user.PasswordToKeyAuth());
  ASSERT_TRUE(user.PasswordToKeyPriv());
  ASSERT_TRUE(user.WriteUserToProfile(std::string(kVantageRegistryRoot) + "\\AgentProfiles\\p", ""));
  (void)user.WriteUser("secretuser", false);
  apptest::WriteText(fs::path(GlobalParameters.szVantageAgentProfilesPath) / "p.apfx",
                     "<x>" + secrets[0] + secrets[2] + "</x>");

  // Created after the secrets are stored, so that the settings and the report have had the chance
  // to pick them up.
  TPreferencesDlg settings(environment_);
  std::vector<std::string> argv;
  TSupportDialogSeams seams;
  seams.tempFolder = env_.Path("tmp").string();
  fs::create_directories(seams.tempFolder);
  seams.mail.findComposer = [] { return std::string("/usr/bin/xdg-email"); };
  // Records the arguments instead of starting a program. The 0 it returns is the result expected
  // from the mail action below.
  seams.mail.run = [&](const std::vector<std::string> &a) {
    argv = a;
    return 0;
  };
  // An error message shown during the test counts as a failure.
  seams.showError = [](const std::string &text) { ADD_FAILURE() << text; };
  TFormSupport dialog(nullptr, BuildAboutTexts(SystemIdentityProbes()), &settings, seams);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.ActionFileEmailExecute(), 0);
  std::string everything = dialog.Report().Text() + apptest::ReadText(dialog.LastMailFile());
  for (const std::string &a : argv) everything += a;
  // Proves that the mail step got as far as the composer. Otherwise the search would pass without
  // having looked at a mail command.
  ASSERT_FALSE(argv.empty());
  std::vector<std::string> keys;
  for (const auto &key : {user.m_bytesUsmUserAuthKey, user.m_bytesUsmUserPrivKey}) {
    std::string hex;
    // Writes the high half of each byte first, so 0x4F becomes "4f". The search is for this form,
    // lower case and without separators.
    for (BYTE b : key) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    keys.push_back(hex);
  }
  for (const std::string &secret : secrets) EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
  // An empty key would be found at position 0 and fail here, so the check cannot pass on keys that
  // were never derived.
  for (const std::string &key : keys) EXPECT_EQ(everything.find(key), std::string::npos) << key;
}

}  // namespace
