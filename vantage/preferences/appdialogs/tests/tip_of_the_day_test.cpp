// The tip of the day: the file's tips, stepping both ways, the not-found
// message and what is remembered under "Preferences\Tip".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "AppDialogsTestSupport.h"
#include "PreferencesTestSupport.h"
#include "appdialogs/TipDay.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/source_tree.h"

namespace {

using apptest::Setting;

class TipTest : public ::testing::Test {
 protected:
  // Writes to one fixed path, so a later call in the same test replaces the earlier tips. A model
  // has to load its file before the next call.
  std::string File(const std::string &text) {
    const auto path = env_.Path("program/Vantage.tip");
    apptest::WriteText(path, text);
    return path.string();
  }
  kxtest::TempEnvironment env_;
};

TEST_F(TipTest, StoredIndexTwoOfThreeShowsTheFirstAndPreviousGivesTheThird) {
  // Show steps on before it displays: from index 2 of three tips the next would be 3, which wraps
  // to 0. The caption counts from 1, hence "Tip 1/3". Stepping back from 0 wraps to index 2, "Tip
  // 3/3".
  TRegistryIniFile::VantageSettings().WriteInteger("Preferences\\Tip", "TipIndex", 2);
  TTipOfTheDayModel model(File("first\nsecond\nthird\n"));
  TTipOfTheDayModel::TDisplay shown = model.Show();
  EXPECT_TRUE(shown.found);
  EXPECT_EQ(shown.text, "first");
  EXPECT_EQ(shown.caption, "Tip of the Day (Tip 1/3)");
  EXPECT_EQ(Setting("Preferences\\Tip", "TipIndex"), "0");
  shown = model.DisplayTip(false);
  EXPECT_EQ(shown.text, "third");
  EXPECT_EQ(shown.caption, "Tip of the Day (Tip 3/3)");
}

TEST_F(TipTest, FileLinesAndMarks) {
  // Blanks around a tip are removed, and so is the CR of a CR LF. The UTF-8 mark is a literal of
  // its own because the 'c' after it would be read as one more hex digit. The UTF-16 text needs
  // its length of 8 given, as its zero bytes would otherwise end the string.
  const struct {
    const char *name;
    std::string file;
    std::vector<std::string> tips;
  } cases[] = {
      {"blank lines are no tips, ';' lines are",
       "one\n\n   \t \n;two\r\n  three  \n",
       {"one", ";two", "three"}},
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\n",
       {"caf\xC3\xA9"}},
      {"UTF-16 mark", std::string("\xFF\xFEh\0i\0\n\0", 8), {"hi"}},
      {"only blanks", "\n \n\t\n", {}},
  };
  for (const auto &c : cases) {
    TTipOfTheDayModel model(File(c.file));
    // Loading reports success only if at least one tip was found, so a file of blanks counts as a
    // failure.
    EXPECT_EQ(model.LoadTipsFile(model.FileName()), !c.tips.empty()) << c.name;
    EXPECT_EQ(model.Tips(), c.tips) << c.name;
  }
  TTipOfTheDayModel model(File("left^right\n"));
  // A '^' in the file stands for a line break inside a tip.
  EXPECT_EQ(model.Show().text, "left\r\nright");
}

TEST_F(TipTest, OutOfRangeOrUnreadableIndexStartsAtTheFirstTip) {
  // Covers an index past the end, a negative one, text that is no number, and both ends of the
  // 32-bit range. At 2147483647 a plain step of one would overflow.
  for (const char *stored : {"7", "-5", "many", "2147483647", "-2147483648"}) {
    TRegistryIniFile::VantageSettings().WriteString("Preferences\\Tip", "TipIndex", stored);
    TTipOfTheDayModel model(File("a\nb\n"));
    EXPECT_EQ(model.Show().text, "a") << stored;
    EXPECT_EQ(model.TipIndex(), 0) << stored;
  }
}

// A step from either end of the range a stored index can hold gives the first or the last tip.
TEST_F(TipTest, StepsFromEitherEndOfTheStoredRangeGiveTheFirstOrLastTip) {
  const struct {
    const char *stored;
    bool forwards;
    const char *tip;
  } cases[] = {{"2147483647", true, "a"},
               {"2147483647", false, "c"},
               {"-2147483648", true, "a"},
               {"-2147483648", false, "c"}};
  for (const auto &c : cases) {
    TRegistryIniFile::VantageSettings().WriteString("Preferences\\Tip", "TipIndex", c.stored);
    TTipOfTheDayModel model(File("a\nb\nc\n"));
    // Loads without Show, so the step below starts from the stored index itself. Going back from
    // 2147483647 by simple subtraction would give 2147483646, which is no tip of three; the last
    // tip is expected instead.
    ASSERT_TRUE(model.LoadTipsFile(model.FileName()));
    EXPECT_EQ(c.forwards ? model.NextTipText() : model.PreviousTipText(), c.tip) << c.stored;
  }
}

TEST_F(TipTest, MissingFileShowsTheMessageWithBothStepsDisabledAndWritesNothingUntilHidden) {
  const std::string missing = env_.Path("nowhere/Vantage.tip").string();
  TTipOfTheDay dialog(nullptr, missing);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.LabelTip->text().toStdString(), "Tip of the day file " + missing + " not found.");
  EXPECT_EQ(dialog.windowTitle(), "Tip of the Day");
  EXPECT_FALSE(dialog.ButtonNextTip->isEnabled());
  EXPECT_FALSE(dialog.ButtonPreviousTip->isEnabled());
  EXPECT_EQ(Setting("Preferences\\Tip", "StartUp"), "<none>");
  dialog.hide();
  EXPECT_EQ(Setting("Preferences\\Tip", "StartUp"), "1");
}

TEST_F(TipTest, DialogStepsThroughTheProjectsOwnTipsFile) {
  TTipOfTheDay dialog(nullptr,
                      kxtest::SourcePath("vantage/preferences/appdialogs/data/Vantage.tip").string());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const int count = static_cast<int>(dialog.Model().Tips().size());
  // With three tips or more, the second and the last are different, so the steps below can be told
  // apart.
  ASSERT_GE(count, 3);
  EXPECT_EQ(dialog.windowTitle(), QString("Tip of the Day (Tip 1/%1)").arg(count));
  EXPECT_EQ(dialog.LabelCaption->text(), "Did you know...");
  QTest::mouseClick(dialog.ButtonNextTip, Qt::LeftButton);
  EXPECT_EQ(dialog.windowTitle(), QString("Tip of the Day (Tip 2/%1)").arg(count));
  EXPECT_TRUE(dialog.LabelTip->text().contains('\n')) << "the second tip has a '^'";
  // The first click returns from tip 2 to tip 1, and the second wraps to the last. In the expected
  // title arg() replaces both "%1" with the count.
  QTest::mouseClick(dialog.ButtonPreviousTip, Qt::LeftButton);
  QTest::mouseClick(dialog.ButtonPreviousTip, Qt::LeftButton);
  EXPECT_EQ(dialog.windowTitle(), QString("Tip of the Day (Tip %1/%1)").arg(count));
}

// Clearing the box and closing writes "StartUp" 0; the start-up setting follows.
TEST_F(TipTest, ClearingShowTipsAndClosingTurnsTheStartUpSettingOff) {
  preftest::TTestEnvironment environment;
  TPreferencesDlg settings(environment);
  ASSERT_TRUE(settings.bShowTipsOnStartup());
  const std::string file = File("a\nb\nc\n");
  // ShowTipOfTheDay blocks in a modal loop, so the clicks are queued beforehand and run inside
  // that loop. The click on Close is what lets the call return.
  QTimer::singleShot(0, [] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto *tip = static_cast<TTipOfTheDay *>(dialog);
    EXPECT_TRUE(tip->CheckBoxShowTips->isChecked());
    tip->CheckBoxShowTips->setChecked(false);
    QTest::mouseClick(tip->ButtonClose, Qt::LeftButton);
  });
  ShowTipOfTheDay(nullptr, settings, true, file);
  EXPECT_EQ(Setting("Preferences\\Tip", "StartUp"), "0");
  EXPECT_EQ(Setting("Preferences\\Tip", "TipIndex"), "0");
  EXPECT_NE(Setting("Preferences\\Tip", "Top"), "<none>");
  // The same settings object, created before the dialog, must report the change.
  EXPECT_FALSE(settings.bShowTipsOnStartup());
  // The next start shows nothing.
  bool shown = false;
  // If no dialog opens, the timer has not fired when the call returns. The wait below lets it run
  // while the variable it refers to still exists.
  QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr; });
  ShowTipOfTheDay(nullptr, settings, true, file);
  QTest::qWait(20);
  EXPECT_FALSE(shown);
}

}  // namespace
