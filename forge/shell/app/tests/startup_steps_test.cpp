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

#include "editor/TipDlg.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/StartupSteps.h"
#include "forgespelling/Ssce.h"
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

}  // namespace
}  // namespace forge::shell
