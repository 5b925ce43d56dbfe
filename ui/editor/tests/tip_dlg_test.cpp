// The tip of the day with a tips file beside the test program: skipped lines,
// tips in turn, line breaks, the start-up choice, the resumed position, a
// replaced file, a missing file and a file without tips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "dialog_driver.h"
#include "editor/TipDlg.h"
#include "kxdocview/Application.h"
#include "kxui/StaticLink.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/temp_env.h"

using namespace kx::editor;

namespace {

class TipTest : public testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<kx::docview::Application>("Korinex", "TipTest");
    std::filesystem::remove(CTipDlg::TipsFilePath());
    kx::ui::SetMessageBeepHandler([this](UINT) { ++beeps; });
  }
  void TearDown() override {
    kx::ui::SetMessageBeepHandler({});
    std::filesystem::remove(CTipDlg::TipsFilePath());
  }
  // Writes the tips file (a new file each time: written beside and renamed).
  static void WriteTips(const std::string &text) {
    const std::string path = CTipDlg::TipsFilePath();
    std::ofstream(path + ".new", std::ios::binary) << text;
    std::filesystem::rename(path + ".new", path);
  }
  kx::docview::Profile &Profile() { return app->GetProfile(); }

  kxtest::TempEnvironment env;
  std::unique_ptr<kx::docview::Application> app;
  int beeps = 0;
};

const char *kTips =
    "; the tips of the test\n"
    "\n"
    "First tip.\n"
    "  an indented line is no tip\n"
    "\tnor is a tabbed one\n"
    "Second tip^on two lines.\n"
    ";comment\n"
    "Third tip.\n";

TEST_F(TipTest, ThreeTipsComeInTurnThenTheFirstAgain) {
  WriteTips(kTips);
  CTipDlg dialog;
  ASSERT_TRUE(dialog.HasTipsFile());
  EXPECT_EQ(dialog.tipText, "First tip.");
  const char *expected[] = {"Second tip\non two lines.", "Third tip.", "First tip.",
                            "Second tip\non two lines."};
  for (const char *tip : expected) {
    QTest::mouseClick(dialog.NextButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.tipText, tip);
  }
}

TEST_F(TipTest, AnUntickedBoxWritesStartUpOneAndTheNextStartShowsNone) {
  WriteTips(kTips);
  {
    CTipDlg dialog;
    EXPECT_EQ(dialog.showAtStartup, 1);
    EXPECT_TRUE(dialog.StartupBox()->isChecked());
    EXPECT_EQ(dialog.StartupBox()->text(), "&Show Tips on StartUp");
    dialog.StartupBox()->setChecked(false);
    dialog.OnOK();
  }
  EXPECT_EQ(Profile().GetInt("Tip", "StartUp", -1), 1);
  CTipDlg next;
  EXPECT_EQ(next.showAtStartup, 0);
  EXPECT_FALSE(next.StartupBox()->isChecked());
  next.StartupBox()->setChecked(true);
  next.OnOK();
  EXPECT_EQ(Profile().GetInt("Tip", "StartUp", -1), 0);
}

// A choice made in the box survives Next Tip, whichever way it went, and
// is what Close writes.
TEST_F(TipTest, NextTipKeepsTheBoxAsTheUserLeftIt) {
  WriteTips(kTips);
  for (const bool ticked : {false, true}) {
    Profile().WriteInt("Tip", "StartUp", ticked ? 1 : 0);
    CTipDlg dialog;
    ASSERT_EQ(dialog.StartupBox()->isChecked(), !ticked);
    QTest::mouseClick(dialog.StartupBox(), Qt::LeftButton);
    ASSERT_EQ(dialog.StartupBox()->isChecked(), ticked);
    QTest::mouseClick(dialog.NextButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.NextButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.StartupBox()->isChecked(), ticked);
    dialog.OnOK();
    EXPECT_EQ(Profile().GetInt("Tip", "StartUp", -1), ticked ? 0 : 1);
  }
}

TEST_F(TipTest, FilePosResumesWhereTheLastShowingStopped) {
  WriteTips(kTips);
  {
    CTipDlg dialog;
    dialog.OnNextTip();
    EXPECT_EQ(dialog.tipText, "Second tip\non two lines.");
  }
  EXPECT_GT(Profile().GetInt("Tip", "FilePos", 0), 0);
  EXPECT_FALSE(Profile().GetString("Tip", "TimeStamp").isEmpty());
  CTipDlg again;
  EXPECT_EQ(again.tipText, "Third tip.");
}

TEST_F(TipTest, AReplacedFileStartsAtItsFirstTip) {
  WriteTips(kTips);
  {
    CTipDlg dialog;
    dialog.OnNextTip();
  }
  // The creation time is kept to the second: the new file is made a second later.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  WriteTips("New first.\nNew second.\n");
  CTipDlg dialog;
  EXPECT_EQ(dialog.tipText, "New first.");
  EXPECT_EQ(Profile().GetString("Tip", "TimeStamp").toStdString(),
            CTipDlg::FileTimeStamp(CTipDlg::TipsFilePath()));
}

// The tips file's time stamp names its day and month in English under any
// locale (a German desktop wrote "Mo Jan 04 ...", so the same file read as
// replaced, and its tips started over, once the locale changed).
TEST_F(TipTest, TheTimeStampIsTheSameUnderAnotherLocale) {
  WriteTips(kTips);
  const std::string path = CTipDlg::TipsFilePath();
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const std::string c = CTipDlg::FileTimeStamp(path);
  std::string german;
  {
    kxtest::CompiledLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.Ok());
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    german = CTipDlg::FileTimeStamp(path);
  }
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(german, c);
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [A-Z][a-z]{2} \\d{2} \\d{2}:\\d{2}:\\d{2} \\d{4}$"))
          .match(QString::fromStdString(c))
          .hasMatch())
      << c;
}

TEST_F(TipTest, AMissingFileBeepsAndWritesNothing) {
  {
    CTipDlg dialog;
    EXPECT_FALSE(dialog.HasTipsFile());
    EXPECT_FALSE(dialog.NextButton()->isEnabled());
    EXPECT_EQ(dialog.tipText, "Tips file does not exist in the prescribed directory");
    EXPECT_EQ(dialog.ShowIfAvailable(), 1);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(dialog.isVisible());
  }
  EXPECT_FALSE(Profile().SectionExists("Tip"));
}

TEST_F(TipTest, AFileWithoutATipLineGivesAnEmptyTipAtOnce) {
  WriteTips("; only comments\n\n   \n");
  CTipDlg dialog;
  EXPECT_TRUE(dialog.HasTipsFile());
  EXPECT_EQ(dialog.tipText, "");
  dialog.OnNextTip();
  EXPECT_EQ(dialog.tipText, "");
}

TEST_F(TipTest, ShowIfAvailableRunsTheDialogModally) {
  WriteTips(kTips);
  CTipDlg dialog;
  kxtest::WhenModalShown([](QWidget *window) {
    auto *tip = dynamic_cast<CTipDlg *>(window);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->windowTitle(), "Tip of the Day");
    tip->OnNextTip();
    tip->OnOK();
  });
  EXPECT_EQ(dialog.ShowIfAvailable(), QDialog::Accepted);
  EXPECT_EQ(dialog.tipText, "Second tip\non two lines.");
  EXPECT_EQ(beeps, 0);
}

}  // namespace
