// The start-up steps: the tip of the day at start and by its command, the
// tips file installed beside the program, the spelling key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <cstdio>
#include <cstdlib>

#include "dialog_driver.h"
#include "editor/TipDlg.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/StartupSteps.h"
#include "forgespelling/Ssce.h"
#include "kxqt/TaskDialog.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

namespace fs = std::filesystem;

class StartupSteps : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(kx::editor::CTipDlg::TipsFilePath(), std::ios::binary)
        << "; tips\nFirst tip.\n\tindented, never shown\nSecond tip^on two lines.\n";
    app_ = std::make_unique<CForgeApp>();
    // The step itself, without the splash it would otherwise wait for.
    ASSERT_TRUE(app_->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Splash On Startup"), 0));
    // The tips alone: the new-module wizard that follows them stays away.
    ASSERT_TRUE(app_->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
  }
  void TearDown() override {
    delete frame_;
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
    app_->ExitInstance();
    app_.reset();
    fs::remove(kx::editor::CTipDlg::TipsFilePath());
  }
  // Starts the program and lets its start-up step run; the tip dialogs
  // that appear are counted and closed.
  int StartAndCountTips() {
    frame_ = app_->InitInstance();
    return CountTips([] { QApplication::processEvents(); });
  }
  static int CountTips(const std::function<void()> &run) {
    int shown = 0;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&shown] {
      QWidget *modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      if (dynamic_cast<kx::editor::CTipDlg *>(modal) != nullptr) ++shown;
      modal->close();
    });
    watcher.start();
    run();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    watcher.stop();
    return shown;
  }
  kxtest::TempEnvironment env_;
  std::unique_ptr<CForgeApp> app_;
  CMainFrame *frame_ = nullptr;
};

TEST_F(StartupSteps, StartUpOneShowsNoTipAtStartButTheCommandStillDoes) {
  ASSERT_TRUE(app_->WriteProfileInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 1));
  EXPECT_EQ(StartAndCountTips(), 0);
  EXPECT_EQ(CountTips([this] { ASSERT_TRUE(frame_->ExecuteCommand(ID_TIP_OF_DAY)); }), 1);
}

TEST_F(StartupSteps, StartUpZeroShowsTheTipOnceTheWindowIsUp) {
  EXPECT_EQ(StartAndCountTips(), 1);
}

TEST_F(StartupSteps, WithoutATipsFileOnlyABeep) {
  fs::remove(kx::editor::CTipDlg::TipsFilePath());
  EXPECT_EQ(StartAndCountTips(), 0);
  EXPECT_EQ(CountTips([this] { ASSERT_TRUE(frame_->ExecuteCommand(ID_TIP_OF_DAY)); }), 0);
  kx::editor::CTipDlg dialog(frame_);
  EXPECT_EQ(dialog.tipText, "Tips file does not exist in the prescribed directory");
  EXPECT_FALSE(dialog.NextButton()->isEnabled());
}

TEST_F(StartupSteps, MessagesAndTheWindowClassNameTheProgramForge) {
  // The shared editor's and the tip window's message boxes take this caption.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Forge"));
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Forge"));
}

TEST(ForgeTips, TheTipsFileLiesBesideTheProgramAndHoldsTips) {
  const fs::path tips = kxtest::BinaryDir() / "forge.tip";
  ASSERT_TRUE(fs::exists(kxtest::BinaryDir() / "forge"));
  ASSERT_TRUE(fs::exists(tips));
  std::ifstream in(tips, std::ios::binary);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    EXPECT_LT(line.size(), 1000u);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == ';') continue;
    ++count;
  }
  EXPECT_GE(count, 8);
}

TEST(ForgeStartup, TheSpellingCheckerKeepsItsSettingsUnderTheProgramsKey) {
  kxtest::TempEnvironment env;
  ASSERT_TRUE(InitEditorsAndSpelling());
  ASSERT_GE(SSCE_GetSid(), 0);
  spelling::Engine().AddWord("forgeword");
  spelling::SaveSettings();
  spelling::Engine().SetAddedWords({});
  ASSERT_TRUE(InitEditorsAndSpelling());
  EXPECT_EQ(spelling::Engine().AddedWords().count("forgeword"), 1u);
  spelling::Engine().SetAddedWords({});
}

// The child process of the test below: 0 when the failed load was reported
// as it should be and the start went on.
int FailedWordListStart() {
  kxtest::TempEnvironment env;
  QString text, title;
  kx::qt::TaskIcon icon = kx::qt::TaskIcon::None;
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *box = dynamic_cast<kx::qt::TaskDialog *>(window);
    if (box != nullptr) {
      text = box->Spec().mainInstruction + box->Spec().content;
      title = box->Spec().title;
      icon = box->Spec().icon;
    }
    window->close();
  });
  const std::string list = "OBJECT-TYPE " + std::string(300, 'W');
  const bool loaded = InitEditorsAndSpelling(list.c_str());
  const bool reported = text == QStringLiteral("Error loading reserved word files.") &&
                        title == QStringLiteral("VADURUR File Error") && icon == kx::qt::TaskIcon::Warning;
  const bool spelling = SSCE_GetSid() >= 0;
  bool started = false;
  {
    CForgeApp app;
    CMainFrame *frame = app.InitInstance();
    started = frame != nullptr;
    delete frame;
    app.ExitInstance();
  }
  std::fprintf(stderr, "loaded %d reported %d spelling %d started %d\n", loaded, reported, spelling, started);
  return !loaded && reported && spelling && started ? 0 : 1;
}

// The reserved words load once per process, so the failed load runs in a
// process of its own: a warning box, and the start goes on
// with the spelling checker set up and a main window made. The child
// leaves at once: its teardown is not under test.
TEST(ForgeStartup, AFailedWordListLoadIsReportedAndStartUpGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(FailedWordListStart()), testing::ExitedWithCode(0),
              "loaded 0 reported 1 spelling 1 started 1");
}

}  // namespace
}  // namespace forge::shell
