// Atlas's start: the installation template, the help and manual paths, the
// database argument, File Open's routing and the tip at start-up.
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "atlas_shell_fixture.h"
#include "atlasshell/SplashWnd.h"
#include "atlasshell/StartupRules.h"
#include "dialog_driver.h"
#include "editor/SourceTokenInfo.h"
#include "editor/TipDlg.h"
#include "kxdocview/Profile.h"
#include "platform/registry.h"

namespace atlastest {
namespace {

using atlas::TemplateCopy;
using kx::docview::Profile;

// Writes one string value under HKEY_LOCAL_MACHINE, creating the key when it is not there yet. An
// empty NAME sets the key's default value. A failed ASSERT returns from this function only, so the
// caller runs on with the failure recorded.
void SetMachineValue(const std::string &key, const char *name, const std::string &value) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                           nullptr),
            ERROR_SUCCESS);
  // A REG_SZ size counts the terminating null, hence the + 1: "0" is stored as two bytes.
  ASSERT_EQ(RegSetValueEx(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(handle);
}

class InstallTemplateTest : public AtlasShellTest {
 protected:
  void SetUp() override {
    // The template's subkeys have the names of the profile's sections, so a copied value is read
    // back under the same section and name. The version is the default value of "Current Version".
    SetMachineValue(std::string(atlas::kTemplateKey) + "\\Current Version", "", "10.0.1010");
    SetMachineValue(std::string(atlas::kTemplateKey) + "\\Settings", "EnableModernTheme", "0");
  }
  // The profile lies under the current user and the template under the machine, so a value found
  // here got here through CopyInstallTemplate or the test itself.
  Profile profile_{HKEY_CURRENT_USER, QString::fromLatin1(atlas::kProfileKey)};
  std::vector<QString> warnings_;
  std::function<void(const QString &)> warn_ = [this](const QString &text) { warnings_.push_back(text); };
};

TEST_F(InstallTemplateTest, NewProfileGetsTheTemplateOnce) {
  EXPECT_EQ(atlas::CopyInstallTemplate(profile_, atlas::PrismRegistryCopier(), warn_), TemplateCopy::kCopied);
  EXPECT_EQ(profile_.GetString("Settings", "EnableModernTheme"), "0");
  EXPECT_EQ(profile_.GetString("Current Version", ""), "10.0.1010");
  // The user's change survives the next start.
  ASSERT_TRUE(profile_.WriteString("Settings", "EnableModernTheme", "1"));
  // The profile now holds the version from the first call, so nothing is copied and the template's
  // "0" does not overwrite the user's "1".
  EXPECT_EQ(atlas::CopyInstallTemplate(profile_, atlas::PrismRegistryCopier(), warn_),
            TemplateCopy::kNothing);
  EXPECT_EQ(profile_.GetString("Settings", "EnableModernTheme"), "1");
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(InstallTemplateTest, ProfileOfAnOlderVersionTakesOnlyTheVersion) {
  // One setting without a version is enough to make this a profile of an older version instead of
  // a new one.
  ASSERT_TRUE(profile_.WriteString("Settings", "User Manual Path", "/opt/Doc/Atlas.pdf"));
  int copies = 0;
  auto copy = [&](int *code) {
    ++copies;
    *code = 1;
    return 1;
  };
  EXPECT_EQ(atlas::CopyInstallTemplate(profile_, copy, warn_), TemplateCopy::kVersionOnly);
  EXPECT_EQ(copies, 0);
  EXPECT_EQ(profile_.GetString("Current Version", ""), "10.0.1010");
  // The default "absent" tells a missing value from the "0" that a full copy would have brought.
  EXPECT_EQ(profile_.GetString("Settings", "EnableModernTheme", "absent"), "absent");
}

TEST_F(InstallTemplateTest, FailedCopyWarnsAndTheNextStartDecidesAgain) {
  int copies = 0;
  // Returns 1 just as the succeeding copier above does; the failure is told by the code alone.
  // 0x110 is 256 + 16, the 272 in the warning.
  auto failing = [&](int *code) {
    ++copies;
    *code = 0x110;
    return 1;
  };
  EXPECT_EQ(atlas::CopyInstallTemplate(profile_, failing, warn_), TemplateCopy::kFailed);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], "Errors while copying registry template. Error code: 272.");
  // No version is stored after a failed copy. Were it stored, the next call would answer kNothing
  // and the user would stay without the template's settings.
  EXPECT_EQ(profile_.GetString("Current Version", ""), "");
  EXPECT_EQ(atlas::CopyInstallTemplate(profile_, atlas::PrismRegistryCopier(), warn_), TemplateCopy::kCopied);
  // Still 1, because the second call was given the real copier and not the counting one.
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(profile_.GetString("Current Version", ""), "10.0.1010");
}

TEST_F(AtlasShellTest, TokenColoursAreReadAtStartAndAShortTableGrowsTo33) {
  Start();
  COLORREF colour = 0;
  // 33 entries have the indices 0 to 32, so entry 32 is the last one and exists only if the table
  // has its full size.
  EXPECT_EQ(app_->TokenColors().GetSize(), 33);
  ASSERT_NE(app_->TokenColors().Find(32), nullptr);
  EXPECT_TRUE(app_->TokenColors().Find(32)->GetForeground(colour, false));
  // A COLORREF is laid out as 0x00BBGGRR, so FF in the third byte is blue, not red.
  EXPECT_EQ(colour, 0x00FF0000u) << "entry 32 is blue";

  // A stored table of 40 entries is taken as it stands.
  kx::editor::CSourceTokenInfoTableMfc stored;
  // 40 is above the 33 that a short table grows to. Entry 39 would be lost if the start cut the
  // table to 33.
  stored.SetSize(40);
  stored.At(32).SetForeground(0x00123456, false, true);
  stored.At(39).SetForeground(0x00654321, false, true);
  AppProfile profile(*app_);
  // Saved before the second Start, since the colours are read from the profile at start.
  stored.SaveProfile(profile);
  Start();
  EXPECT_EQ(app_->TokenColors().GetSize(), 40);
  EXPECT_TRUE(app_->TokenColors().Find(32)->GetForeground(colour, false));
  EXPECT_EQ(colour, 0x00123456u);
  EXPECT_TRUE(app_->TokenColors().Find(39)->GetForeground(colour, false));
  EXPECT_EQ(colour, 0x00654321u);
}

TEST_F(AtlasShellTest, HelpAndManualPathsFollowTheProgram) {
  Profile profile(HKEY_CURRENT_USER, QString::fromLatin1(atlas::kProfileKey));
  const QString program = QStringLiteral("/opt/korinex/bin/atlas");
  // A stored path whose file is gone is replaced by one worked out from the program:
  // /opt/korinex/bin/atlas gives /opt/korinex, then Doc/atlas.html. The new path is also written
  // back to the profile.
  ASSERT_TRUE(profile.WriteString("Settings", "Help Path", "/gone/atlas.chm"));
  EXPECT_EQ(atlas::InitHelpPath(profile, program), "/opt/korinex/Doc/atlas.html");
  EXPECT_EQ(profile.GetString("Settings", "Help Path"), "/opt/korinex/Doc/atlas.html");
  EXPECT_EQ(atlas::InitUserManualPath(profile, program), "/opt/korinex/Doc/Atlas.pdf");

  const fs::path help = env_.Path("help/own.html");
  fs::create_directories(help.parent_path());
  // The unnamed stream closes at the end of the statement, so the file is on disk before
  // InitHelpPath looks for it. An existing file keeps the user's own path in force.
  std::ofstream(help) << "<html></html>";
  ASSERT_TRUE(profile.WriteString("Settings", "Help Path", QString::fromStdString(help.string())));
  EXPECT_EQ(atlas::InitHelpPath(profile, program).toStdString(), help.string());
}

TEST_F(AtlasShellTest, FileOpenRoutesByChoiceOrExtensionAndRemembersTheFolder) {
  struct Case {
    const char *file;
    // 0 leaves the choice to the extension, compared without regard to case; 1 to 3 are taken as
    // the route whatever the extension is. So "IF-MIB.my" gives 3 with 0, but 1 with 1.
    int openIn;
    int route;
  } cases[] = {
      {"a/IF-MIB.MibCs", 0, 4}, {"a/IF-MIB.my", 0, 3}, {"a/IF-MIB.smidb", 0, 1}, {"a/IF-MIB.SMIDB", 0, 1},
      {"a/IF-MIB.txt", 0, 3},   {"a/IF-MIB.my", 1, 1}, {"a/IF-MIB.smidb", 2, 2}, {"a/IF-MIB.mibcs", 3, 3},
  };
  for (const Case &c : cases)
    EXPECT_EQ(atlas::OpenRouteFor(QString::fromLatin1(c.file), c.openIn), c.route) << c.file;

  Start();
  const QString folder = QString::fromStdString(env_.Path("mibs").string());
  // The four calls take routes 4, 3, 1 and 2, which end in sessions, sources, groups and
  // dependencies. Comparing each list with a single entry also shows that no call reached a second
  // list.
  app_->OpenChosenFile(folder + "/IF-MIB.MibCs", 0);
  app_->OpenChosenFile(folder + "/IF-MIB.my", 0);
  app_->OpenChosenFile(folder + "/IF-MIB.smidb", 0);
  app_->OpenChosenFile(folder + "/x/IF-MIB.my", 2);
  EXPECT_EQ(app_->sessions, QStringList{folder + "/IF-MIB.MibCs"});
  EXPECT_EQ(app_->sources, QStringList{folder + "/IF-MIB.my"});
  ASSERT_EQ(app_->groups.size(), 1u);
  EXPECT_EQ(app_->groups[0], QStringList{folder + "/IF-MIB.smidb"});
  EXPECT_EQ(app_->dependencies, QStringList{folder + "/x/IF-MIB.my"});
  // The last call decides: its file lies in the subfolder x, so that folder replaces the one kept
  // before.
  EXPECT_EQ(app_->GetProfileString("Settings", "Atlas Open Path"), folder + "/x");

  // Whatever opened (here: nothing, as no window kind is built in), the folder is kept.
  atlas::CAtlasApp plain;
  plain.OpenChosenFile(folder + "/y/IF-MIB.my", 0);
  EXPECT_EQ(plain.GetProfileString("Settings", "Atlas Open Path"), folder + "/y");
}

TEST_F(AtlasShellTest, DatabaseArgumentOpensOneGroupAndASourceNothing) {
  Start({QStringLiteral("/data/IF-MIB.SMIDB")});
  ASSERT_EQ(app_->groups.size(), 1u);
  EXPECT_EQ(app_->groups[0], QStringList{QStringLiteral("/data/IF-MIB.SMIDB")});
  Start({QStringLiteral("/data/IF-MIB.mib")});
  // Also shows that the group recorded by the previous Start does not carry over.
  EXPECT_TRUE(app_->groups.empty());
  EXPECT_TRUE(app_->sources.empty());
  Start({QStringLiteral("-m:IF-MIB"), QStringLiteral("/data/IF-MIB.smidb")});
  // The -m: option fills the input name, and the database argument after it still opens its group.
  EXPECT_EQ(app_->CommandLine().input, "IF-MIB");
  EXPECT_EQ(app_->groups.size(), 1u);
}

TEST_F(AtlasShellTest, StartPreparesTheSharedExportsFolder) {
  Start();
  const fs::path exports = fs::path(app_->ExportsFolder().toStdString());
  ASSERT_TRUE(fs::is_directory(exports));
  EXPECT_EQ(exports.filename(), "Exports");
  EXPECT_EQ(exports.parent_path().filename(), "Vantage");
  const auto permissions = fs::status(exports).permissions();
  // A folder made under the common umask 022 lacks group write, so this fails if the mode is left
  // to the umask.
  EXPECT_NE(permissions & fs::perms::group_write, fs::perms::none);
  EXPECT_EQ(permissions & fs::perms::others_write, fs::perms::none);
}

// A shown start of the installed program whose profile template copies.
atlas::CAtlasApp::Options ShownStartOptions(const kxtest::TempEnvironment &env) {
  atlas::CAtlasApp::Options options;
  options.programFile = QString::fromStdString(env.Path("install/bin/atlas").string());
  // Copies nothing and reports code 1, so a start with these options does not depend on a template
  // in the machine's registry.
  options.copyTemplate = [](int *code) {
    *code = 1;
    return 1;
  };
  return options;
}

// With the splash off, the start shows the tip of the day itself (from the
// tips file beside the program).
TEST_F(AtlasShellTest, SplashOffShowsTheTipAtStart) {
  const std::string tips = kx::editor::CTipDlg::TipsFilePath();
  // The tips file lies outside the test's own environment, so one that was there before is neither
  // overwritten nor removed.
  const bool hadTips = fs::exists(tips);
  if (!hadTips) std::ofstream(tips) << "The first tip.\n";
  {
    kx::docview::Profile profile(HKEY_CURRENT_USER, QString::fromLatin1(atlas::kProfileKey));
    ASSERT_TRUE(profile.WriteInt("Settings", "Splash At Startup", 0));
  }
  bool tipShown = false;
  // Set up before InitInstance, which shows the tip modally and returns only once it is closed.
  // Whatever dialog appears is rejected, so a wrong one fails the check on tipShown and does not
  // hang the test.
  kxtest::WhenModalShown([&](QWidget *window) {
    tipShown = dynamic_cast<kx::editor::CTipDlg *>(window) != nullptr;
    static_cast<QDialog *>(window)->reject();
  });
  app_ = std::make_unique<RecordingApp>();
  ASSERT_TRUE(app_->InitInstance({}, ShownStartOptions(env_)));
  if (!hadTips) fs::remove(tips);
  EXPECT_TRUE(tipShown);
}

// A shown start with the splash on: the main window paints first, and the
// splash follows from the event loop over it.
TEST_F(AtlasShellTest, ShownStartShowsTheSplashAfterTheFramesFirstPaint) {
  app_ = std::make_unique<RecordingApp>();
  ASSERT_TRUE(app_->InitInstance({}, ShownStartOptions(env_)));
  // No splash yet: it comes from the event loop, which the wait below is the first to run here.
  EXPECT_EQ(atlas::CSplashWnd::Current(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->Frame()));
  QElapsedTimer waited;
  waited.start();
  // The limit of 10 seconds turns a splash that does not come into a failure below, not an endless
  // loop.
  while (!atlas::CSplashWnd::Current() && waited.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_NE(atlas::CSplashWnd::Current(), nullptr);
  EXPECT_TRUE(atlas::CSplashWnd::Current()->isVisible());
  EXPECT_EQ(atlas::CSplashWnd::Current()->parentWidget(), app_->Frame());
  // Closed without the tip of the day its end would bring.
  atlas::CSplashWnd::SetOnHidden(nullptr);
  atlas::CSplashWnd::HideSplashScreen();
}

// A user's next start, with the placement the last one kept: the main window
// shows where it was left, maximised when it was.
TEST_F(AtlasShellTest, ShownStartWithAKeptPlacementShowsTheFrame) {
  for (bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "normal");
    atlas::CMainFrame &first = Start();
    first.setGeometry(60, 40, 700, 500);
    if (maximised) first.showMaximized();
    // Lets the window system's answer to showMaximized arrive before SaveLayout records the state.
    QApplication::processEvents();
    ASSERT_TRUE(first.SaveLayout());
    // Assigning over app_ directly would build the new application while the old one still lived;
    // the reset ends the old one first.
    app_.reset();
    app_ = std::make_unique<RecordingApp>();
    ASSERT_TRUE(app_->InitInstance({}, ShownStartOptions(env_)));
    // Cleared before the wait, which runs events and can bring up the splash, so that no tip of
    // the day follows when the splash ends.
    atlas::CSplashWnd::SetOnHidden(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->Frame()));
    EXPECT_TRUE(app_->Frame()->isVisible());
    EXPECT_EQ(app_->Frame()->isMaximized(), maximised);
    // Compared for the normal window only, since the size of a maximised one is set by the screen.
    if (!maximised) EXPECT_EQ(app_->Frame()->size(), QSize(700, 500));
    // Taken down here so that the second round does not begin with the first one's splash still
    // up.
    atlas::CSplashWnd::HideSplashScreen();
  }
}

}  // namespace
}  // namespace atlastest
