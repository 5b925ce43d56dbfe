// The time-progress dialog: the running lights, the keys that cancel, and
// the message that only a visible dialog shows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "appdialogs/FormTimeProgress.h"

namespace {

int LitCount(const std::vector<bool> &lights) {
  return static_cast<int>(std::count(lights.begin(), lights.end(), true));
}

// One sweep: 23 ticks from -2 to 20, then back to -2.
TEST(TimeProgressModel, OneSweepRunsMinusTwoToTwentyInTwentyThreeTicks) {
  TTimeProgressModel model;
  // Three neighbouring lights are lit from the running index on, cut off at both ends of the strip
  // of lights 0 to 19. Index -2 would cover -2 to 0, leaving light 0; index 18 leaves 18 and 19;
  // index 20 leaves none.
  const struct {
    int index;
    int lit;
    int first;  // the first lit light, -1 for none
  } expected[] = {{-2, 1, 0},  {-1, 2, 0},  {0, 3, 0},   {1, 3, 1},
                  {17, 3, 17}, {18, 2, 18}, {19, 1, 19}, {20, 0, -1}};
  std::vector<int> seen;
  // From -2 to 20 are 20 + 2 + 1 = 23 positions. The index is read before the tick, so the
  // starting position is recorded too. Positions not in the table are recorded without a check of
  // their lights.
  for (int tick = 0; tick < 23; ++tick) {
    seen.push_back(model.RunningIndex());
    for (const auto &e : expected) {
      if (e.index != model.RunningIndex()) continue;
      const std::vector<bool> lights = model.Lights();
      EXPECT_EQ(LitCount(lights), e.lit) << e.index;
      const auto first = std::find(lights.begin(), lights.end(), true);
      EXPECT_EQ(first == lights.end() ? -1 : static_cast<int>(first - lights.begin()), e.first) << e.index;
    }
    model.Tick();
  }
  EXPECT_EQ(seen.front(), -2);
  EXPECT_EQ(seen.back(), 20);
  // Looks for a neighbour that is not exactly one higher. Reaching the end means that no step was
  // skipped or repeated.
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end(), [](int a, int b) { return b != a + 1; }),
            seen.end());
  EXPECT_EQ(model.RunningIndex(), -2) << "the 24th tick starts the next sweep";
}

TEST(TimeProgressDialog, EachCancelKeyAndTheButtonGiveResultTwoAndHide) {
  const struct {
    const char *name;
    Qt::Key key;  // Qt::Key_unknown: the Cancel button
  } cases[] = {{"Esc", Qt::Key_Escape},
               {"Enter", Qt::Key_Return},
               {"Space", Qt::Key_Space},
               {"Cancel", Qt::Key_unknown}};
  // Each case has its own dialog, because the result and the hidden state of one would spoil the
  // next.
  for (const auto &c : cases) {
    TFormTimeProgressDlg dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.ModalResult(), 0);
    // Keys are sent to the label and not to the dialog, so the dialog must react to keys that
    // arrive at one of its children.
    if (c.key == Qt::Key_unknown)
      QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
    else
      QTest::keyClick(dialog.LabelDialog, c.key);
    EXPECT_EQ(dialog.ModalResult(), 2) << c.name;
    EXPECT_FALSE(dialog.isVisible()) << c.name;
  }
}

TEST(TimeProgressDialog, CaptionBeforeShowingIsOnlyStoredTitleIsSetAtOnce) {
  TFormTimeProgressDlg dialog(nullptr);
  dialog.SetCaption("Checking for Korinex Vantage 2016 updates");
  dialog.SetTitle("Update Status");
  EXPECT_EQ(dialog.windowTitle(), "Update Status");
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // Showing the dialog does not bring the stored caption into the label, which still has its
  // initial text. Only the model knows the caption until SetCaption is called on the visible
  // dialog.
  EXPECT_EQ(dialog.LabelDialog->text(), "LabelDialog");
  EXPECT_EQ(dialog.Model().Caption(), "Checking for Korinex Vantage 2016 updates");
  dialog.SetCaption("Checking again");
  EXPECT_EQ(dialog.LabelDialog->text(), "Checking again");
  // The strip is twenty lights with their gaps, the client two margins wider.
  EXPECT_EQ(dialog.PaintBox1->width() % 20, 0);
  // The left margin is the x of the strip, and the same width must remain on its right.
  EXPECT_EQ(dialog.width(), 2 * dialog.PaintBox1->x() + dialog.PaintBox1->width());
}

}  // namespace
