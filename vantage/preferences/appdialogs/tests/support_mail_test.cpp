// The support e-mail: the report file's name and rights, the composer's
// argument vector through a stub xdg-email, the mailto fallback and the
// failure messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTest>
#include <clocale>

#include "AppDialogsTestSupport.h"
#include "PreferencesTestSupport.h"
#include "appdialogs/FormSupport.h"
#include "appdialogs/SupportMail.h"
#include "common/StaticTypes.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/compiled_locale.h"

namespace fs = std::filesystem;

namespace {

// Sends the support mail through the real form and the real launcher, and controls what the
// launcher finds by changing PATH. StubComposer puts a script named xdg-email first in the search,
// which writes its arguments to a file that RecordedArgv reads back. Without the stub the form
// falls back to a mailto link, caught in links_, while failures are caught in errors_. PATH
// belongs to the whole process, so it is saved before each test and restored after it.
class SupportMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlobalParameters();
    // Copied into a string because setenv may invalidate the pointer from getenv, which is also
    // null when the variable is not set.
    path_ = getenv("PATH") ? getenv("PATH") : "";
    bin_ = env_.Path("bin");
    fs::create_directories(bin_);
    temp_ = env_.Path("tmp");
    fs::create_directories(temp_);
  }
  void TearDown() override { setenv("PATH", path_.c_str(), 1); }

  // A stub composer that records its arguments, one per line ("\n" inside
  // an argument as "\\n"), and exits with the status.
  void StubComposer(int status) {
    const fs::path stub = bin_ / "xdg-email";
    // Each line break inside an argument is written as a backslash and an n, so one line of the
    // file is one argument. The file is appended to, so several runs within one test add up.
    apptest::WriteText(
        stub, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" | sed ':a;N;$!ba;s/\\n/\\\\n/g' >> \"" +
                  (env_.Path("argv")).string() + "\"; done\nexit " + std::to_string(status) + "\n");
    fs::permissions(stub, fs::perms::owner_all);
    // The stub's folder comes first so that it wins over an installed xdg-email; the system
    // folders stay because the script needs sed.
    setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
  }
  std::vector<std::string> RecordedArgv() const {
    std::vector<std::string> argv;
    std::istringstream lines(apptest::ReadText(env_.Path("argv")));
    for (std::string line; std::getline(lines, line);) argv.push_back(line);
    return argv;
  }

  TSupportDialogSeams Seams() {
    TSupportDialogSeams seams;
    seams.facts = [] {
      TSupportFacts f;
      f.supportAddress = "support@korinex.example";
      return f;
    };
    seams.tempFolder = temp_.string();
    seams.mail = SystemMailLauncher();
    // Only the link opener is replaced, so starting xdg-email and reading its exit status still
    // run for real. The lambda refers to the fixture, which must outlive the dialog.
    seams.mail.openLink = [this](const std::string &url) {
      links_.push_back(url);
      return true;
    };
    seams.showError = [this](const std::string &text) { errors_.push_back(text); };
    return seams;
  }

  kxtest::TempEnvironment env_;
  preftest::TTestEnvironment environment_;
  std::string path_;
  fs::path bin_, temp_;
  std::vector<std::string> links_, errors_;
};

TEST_F(SupportMailTest, ReportFileTakesTheFirstFreeNameInAPrivateFolder) {
  const std::optional<std::string> folder = PrivateReportFolder(temp_.string());
  ASSERT_TRUE(folder);
  struct stat st {};
  ASSERT_EQ(stat(folder->c_str(), &st), 0);
  // The mask leaves out the file type bits that st_mode also carries; owner-only rights must
  // remain.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // With the plain name and _1 taken, the first free name is _2.
  apptest::WriteText(fs::path(*folder) / "VantageSupportInformation.txt", "");
  apptest::WriteText(fs::path(*folder) / "VantageSupportInformation_1.txt", "");
  const std::optional<std::string> file = CreateReportFile(*folder);
  ASSERT_TRUE(file);
  EXPECT_EQ(fs::path(*file).filename(), "VantageSupportInformation_2.txt");
  ASSERT_EQ(stat(file->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A folder of that name with wider rights is refused.
  fs::permissions(*folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // Rights of 0750 are enough for a refusal: the folder is neither used nor narrowed.
  EXPECT_FALSE(PrivateReportFolder(temp_.string()));
}

TEST_F(SupportMailTest, ComposerGetsSubjectBodyAttachmentAndAddressAndTheFileStaysUntilExit) {
  StubComposer(0);
  TPreferencesDlg settings(environment_);
  TFormSupport dialog(nullptr, BuildAboutTexts(SystemIdentityProbes()), &settings, Seams());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.ActionFileEmailExecute(), 0);
  EXPECT_TRUE(errors_.empty());
  const std::string file = dialog.LastMailFile();
  EXPECT_EQ(fs::path(file).filename(), "VantageSupportInformation.txt");
  std::string body = DefaultSupportMailBody();
  // Repeats the stub's escaping on the expected body. A line break becomes two characters, so the
  // search goes on two places further; carriage returns stay as they are in both texts.
  size_t at = 0;
  while ((at = body.find('\n', at)) != std::string::npos) body.replace(at, 1, "\\n"), at += 2;
  EXPECT_EQ(RecordedArgv(),
            (std::vector<std::string>{"--utf8", "--subject", "Korinex Vantage Support Request", "--body",
                                      body, "--attach", file, "support@korinex.example"}));
  EXPECT_EQ(apptest::ReadText(file), dialog.Report().Text());
  EXPECT_TRUE(fs::exists(file)) << "the mail program reads it after xdg-email returned";
  // Stands for the end of the program, which is when the attachment may go.
  DeletePendingExitFiles();
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(SupportMailTest, ComposerFailuresShowTheReason) {
  // The exit status of xdg-email is translated into a mail error number: 1 gives 2, 2 gives 11, 5
  // gives 12, and 3 falls to the unknown error -1.
  const struct {
    int status;
    const char *message;
  } cases[] = {
      {1, "Error sending mail (2): One or more unspecified errors occurred; no message was sent."},
      {2, "Error sending mail (11): The specified attachment was not found; no message was sent."},
      {3, "Error sending mail (-1): Email failed with an unknown error code."},
      {5, "Error sending mail (12): The specified attachment could not be opened; no message was sent."}};
  TPreferencesDlg settings(environment_);
  for (const auto &c : cases) {
    StubComposer(c.status);
    // The fixture lives through all rows, so the message of the row before has to go first.
    errors_.clear();
    TFormSupport dialog(nullptr, BuildAboutTexts(SystemIdentityProbes()), &settings, Seams());
    dialog.show();
    (void)dialog.ActionFileEmailExecute();
    EXPECT_EQ(errors_, std::vector<std::string>{c.message}) << c.status;
    // The report file no mail program took is gone at once: retries leave none behind.
    EXPECT_FALSE(fs::exists(dialog.LastMailFile())) << c.status;
  }
  DeletePendingExitFiles();
}

TEST_F(SupportMailTest, WithoutXdgEmailAMailtoLinkOpens) {
  // StubComposer is not called and the system folders are left out, so no xdg-email can be found
  // even where one is installed.
  setenv("PATH", bin_.string().c_str(), 1);  // an empty folder
  TPreferencesDlg settings(environment_);
  TFormSupport dialog(nullptr, BuildAboutTexts(SystemIdentityProbes()), &settings, Seams());
  dialog.show();
  EXPECT_EQ(dialog.ActionFileEmailExecute(), 0);
  ASSERT_EQ(links_.size(), 1u);
  // rfind from position 0 tests for a prefix, leaving the long body unchecked. Spaces must appear
  // as %20, not as a plus sign.
  EXPECT_EQ(links_[0].rfind(
                "mailto:support@korinex.example?subject=Korinex%20Vantage%20Support%20Request&body=", 0),
            0u)
      << links_[0];
  // The link carries no attachment: the file made for the mail is not kept.
  EXPECT_FALSE(dialog.LastMailFile().empty());
  EXPECT_FALSE(fs::exists(dialog.LastMailFile()));
  DeletePendingExitFiles();
}

// The mailto link percent-encodes every byte of a UTF-8 text beyond ASCII
// under a single-byte locale too, where the C library takes some of them for
// letters and the link carried them raw.
TEST(SupportMailLink, BytesBeyondAsciiArePercentEncodedUnderASingleByteLocale) {
  // The returned pointer may be overwritten by the next setlocale call, so the name is copied
  // before the locale changes.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  kxtest::CompiledLocale latin1("de_DE.ISO-8859-1");
  ASSERT_TRUE(latin1.Ok());
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  // In ISO-8859-1 the bytes C3, AA and B5 are letters, so a test by isalnum would let them
  // through; each must become a percent code, as in %C3%AA.
  const std::string link = MailtoLink("J\xC3\xBCrgen", "\xC3\xAA \xC2\xB5s", "a@b.example");
  // Restored before the comparison, so the process has its old locale back whether or not the text
  // matches.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(link, "mailto:a@b.example?subject=J%C3%BCrgen&body=%C3%AA%20%C2%B5s");
}

TEST_F(SupportMailTest, BodyFromSmbodyOnlyAboveOneHundredCharacters) {
  const fs::path folder = env_.Path("program");
  EXPECT_EQ(SupportMailBody(folder.string()), DefaultSupportMailBody());
  // 90 characters and a line break stay below the limit, so the file is ignored just like a
  // missing one.
  apptest::WriteText(folder / "smbody.txt", std::string(90, 'a') + "\n");
  EXPECT_EQ(SupportMailBody(folder.string()), DefaultSupportMailBody());
  // Two lines of 60 characters pass the limit together, so it applies to the whole text and not to
  // a line. The file's plain line breaks come back as CR LF.
  apptest::WriteText(folder / "smbody.txt", std::string(60, 'a') + "\n" + std::string(60, 'b') + "\n");
  EXPECT_EQ(SupportMailBody(folder.string()), std::string(60, 'a') + "\r\n" + std::string(60, 'b') + "\r\n");
  const std::string body = DefaultSupportMailBody();
  EXPECT_EQ(body.rfind("[Please provide a concise description", 0), 0u);
  EXPECT_TRUE(body.ends_with("normal operation of Korinex's software products?"));
  EXPECT_NE(body.find("   ...    \r\n"), std::string::npos);
  // Numbers without a text of their own, here 7 and 27, fall back to the general sentence.
  EXPECT_EQ(SupportMailReason(7), "Email failed with an unknown error code.");
  EXPECT_EQ(SupportMailReason(27), "Email failed with an unknown error code.");
}

}  // namespace
