// The polling timer under a fake one-second timer, driven through its real
// check box and edit.
#include "querygui/Poll.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <vector>

namespace {

class FakeTimer : public TPollTimer {
 public:
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  void SetInterval(int milliseconds) override { interval_ = milliseconds; }
  void Fire() {
    if (enabled_ && OnTimer) OnTimer();
  }
  bool enabled_ = false;
  int interval_ = 0;
};

class PollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto timer = std::make_unique<FakeTimer>();
    timer_ = timer.get();
    box_ = new QCheckBox("Poll", &window_);
    edit_ = new QLineEdit(&window_);
    upDown_ = new TUpDown(&window_);
    upDown_->SetBuddy(edit_);
    upDown_->SetRange(1, 3600);
    upDown_->SetPosition(5);
    poll_ = std::make_unique<TPoll>(&window_, std::move(timer));
    poll_->SetPollingEnabledCheckBox(box_);
    poll_->SetPollingIntervalEdit(edit_);
    poll_->SetPollingIntervalUpDown(upDown_);
    poll_->OnPollStart = [this](TPoll *) { events_.push_back("start"); };
    poll_->OnPollStop = [this](TPoll *) { events_.push_back("stop"); };
    poll_->OnPollTimer = [this](TPoll *) { events_.push_back("poll"); };
    poll_->OnPollTimerIntermediate = [this](TPoll *p) { events_.push_back(std::to_string(p->nTimeLeft())); };
    auto *layout = new QHBoxLayout(&window_);
    layout->addWidget(box_);
    layout->addWidget(edit_);
    layout->addWidget(upDown_);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  using Events = std::vector<std::string>;
  QWidget window_;
  FakeTimer *timer_ = nullptr;
  QCheckBox *box_ = nullptr;
  QLineEdit *edit_ = nullptr;
  TUpDown *upDown_ = nullptr;
  std::unique_ptr<TPoll> poll_;
  Events events_;
};

TEST_F(PollTest, RunsFromCreationWithTenSeconds) {
  EXPECT_TRUE(timer_->enabled_);
  EXPECT_EQ(timer_->interval_, 1000);
  EXPECT_EQ(poll_->nTimeLeft(), 10);
  EXPECT_TRUE(poll_->bAlwaysDisableTimer());
}

TEST_F(PollTest, CheckingTheBoxPollsAtOnceAndStops) {
  QTest::mouseClick(box_, Qt::LeftButton);
  EXPECT_EQ(events_, (Events{"start", "stop", "poll"}));
  EXPECT_FALSE(timer_->enabled_);
  EXPECT_EQ(poll_->nTimeLeft(), 0);
  timer_->Fire();  // stopped: nothing
  EXPECT_EQ(events_.size(), 3u);
}

TEST_F(PollTest, IntervalOfFiveGivesFourIntermediateEventsThenThePoll) {
  box_->setChecked(true);
  poll_->StartTimer();
  events_.clear();
  for (int i = 0; i < 5; ++i) timer_->Fire();
  EXPECT_EQ(events_, (Events{"4", "3", "2", "1", "stop", "poll"}));
}

// A number typed into the edit and not yet taken (the caret still in the
// edit) is the interval the next countdown runs, within the range.
TEST_F(PollTest, TheCountdownRunsTheIntervalTheEditShows) {
  box_->setChecked(true);
  edit_->setFocus();
  edit_->setText("3");
  poll_->StartTimer();
  events_.clear();
  for (int i = 0; i < 3; ++i) timer_->Fire();
  EXPECT_EQ(events_, (Events{"2", "1", "stop", "poll"}));
  edit_->setText("99999");
  poll_->StartTimer();
  EXPECT_EQ(poll_->nTimeLeft(), 3600);
  edit_->setText("99999999999999999999");
  poll_->StartTimer();
  EXPECT_EQ(poll_->nTimeLeft(), 3600);
  edit_->setText("");  // no number yet: the up-down's
  poll_->StartTimer();
  EXPECT_EQ(poll_->nTimeLeft(), 5);
  EXPECT_EQ(upDown_->Position(), 5);
}

TEST_F(PollTest, StartWithTheBoxClearChangesNothing) {
  poll_->CleanupTimer();
  events_.clear();
  poll_->StartTimer();
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(timer_->enabled_);
}

TEST_F(PollTest, KeysOtherThanDigitsAndBackspaceAreDiscarded) {
  edit_->setText("12");
  edit_->setFocus();
  QTest::keyClicks(edit_, "a3");
  EXPECT_EQ(edit_->text(), "123");
  QTest::keyClick(edit_, Qt::Key_Backspace);
  EXPECT_EQ(edit_->text(), "12");
  // The edit's shortcuts work: select all, then a typed digit replaces it.
  QTest::keyClick(edit_, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit_, "7");
  EXPECT_EQ(edit_->text(), "7");
}

// Enter takes the typed interval at once, as leaving the edit does.
TEST_F(PollTest, EnterTakesTheTypedInterval) {
  box_->setChecked(true);
  edit_->setText("42");
  edit_->setFocus();
  events_.clear();
  QTest::keyClick(edit_, Qt::Key_Return);
  EXPECT_EQ(upDown_->Position(), 42);
  EXPECT_EQ(events_, (Events{"stop", "start", "stop", "poll"}));
  EXPECT_TRUE(edit_->hasFocus());
}

TEST_F(PollTest, LeavingTheEditTakesTheIntervalWithinTheRange) {
  struct Case {
    const char *typed;
    bool polling;
    const char *shown;
    int position;
  } cases[] = {
      {"99999", true, "3600", 3600},  // above the maximum
      // Digits beyond any integer are still above the maximum, not "no number".
      {"99999999999999999999", false, "3600", 3600},
      {"0", false, "1", 1},  // below the minimum
      {"", true, "1", 1},    // no number: the minimum
      {"abc", false, "1", 1},
      {"42", true, "42", 42},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    box_->setChecked(c.polling);
    edit_->setText(c.typed);
    events_.clear();
    poll_->EditOnExit();
    EXPECT_EQ(edit_->text().toStdString(), c.shown);
    EXPECT_EQ(upDown_->Position(), c.position);
    EXPECT_EQ(box_->isChecked(), c.polling);  // the box ends as it was
    // Polling on: stopped and started again with the new interval, polling at once.
    if (c.polling) {
      EXPECT_EQ(events_, (Events{"stop", "start", "stop", "poll"}));
    }
  }
}

// Switching to another window with the caret in the edit is no exit: no
// poll, no restart of the countdown. Leaving it for another control is.
TEST_F(PollTest, SwitchingWindowsIsNoExitOfTheEdit) {
  box_->setChecked(true);
  edit_->setText("5");
  window_.activateWindow();
  edit_->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  ASSERT_TRUE(edit_->hasFocus());
  events_.clear();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  EXPECT_TRUE(edit_->hasFocus());
  EXPECT_EQ(events_, Events{});
  QTest::keyClick(edit_, Qt::Key_Tab);
  EXPECT_FALSE(edit_->hasFocus());
  EXPECT_EQ(events_, (Events{"stop", "start", "stop", "poll"}));
}

// The arrows step from the number the edit shows, also one typed and not
// yet taken, within the range.
TEST_F(PollTest, UpDownArrowsStepFromTheTypedNumber) {
  QToolButton *up = nullptr, *down = nullptr;
  for (QToolButton *b : upDown_->findChildren<QToolButton *>())
    (b->arrowType() == Qt::UpArrow ? up : down) = b;
  ASSERT_TRUE(up && down);
  struct Case {
    const char *typed;
    QToolButton *arrow;
    const char *shown;
    int position;
  } cases[] = {
      {"42", up, "43", 43},
      {"42", down, "41", 41},
      {"99999", down, "3599", 3599},
      {"", up, "6", 6},  // no number: from the position
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    upDown_->SetPosition(5);
    edit_->setText(c.typed);
    QTest::mouseClick(c.arrow, Qt::LeftButton);
    EXPECT_EQ(edit_->text().toStdString(), c.shown);
    EXPECT_EQ(upDown_->Position(), c.position);
  }
}

TEST_F(PollTest, UpDownClampsAndShowsItsPosition) {
  upDown_->SetPosition(5000);
  EXPECT_EQ(upDown_->Position(), 3600);
  EXPECT_EQ(edit_->text(), "3600");
  upDown_->SetRange(10, 20);
  EXPECT_EQ(upDown_->Position(), 20);
}

}  // namespace
