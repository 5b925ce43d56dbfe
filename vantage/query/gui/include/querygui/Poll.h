// The polling timer of windows that re-query an agent every so many seconds:
// a check box that switches polling on, an edit with the interval in seconds
// and an up-down bound to it. It counts down once a second, tells its owner
// when to poll and when a second passed, and lets the owner start the
// countdown again after each query.
#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QToolButton;

// An up-down control: a position between a minimum and a maximum, stepped by
// its two arrows, shown in its buddy edit.
class TUpDown : public QWidget {
 public:
  explicit TUpDown(QWidget *parent = nullptr);
  void SetBuddy(QLineEdit *buddy) { buddy_ = buddy; }
  [[nodiscard]] QLineEdit *Buddy() const { return buddy_; }
  void SetRange(int minimum, int maximum);
  [[nodiscard]] int Min() const { return min_; }
  [[nodiscard]] int Max() const { return max_; }
  [[nodiscard]] int Position() const { return position_; }
  // Clamped to the range; the buddy shows it.
  void SetPosition(int position);
  QSize sizeHint() const override;

 private:
  void Step(int delta);
  QLineEdit *buddy_ = nullptr;
  QToolButton *up_;
  QToolButton *down_;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

// The one-second timer behind the countdown; tests put a fake in its place.
class TPollTimer {
 public:
  virtual ~TPollTimer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  [[nodiscard]] virtual bool Enabled() const = 0;
  virtual void SetInterval(int milliseconds) = 0;
  // Called on every tick.
  std::function<void()> OnTimer;
};
// A timer on the window thread's event loop.
std::unique_ptr<TPollTimer> CreateQtPollTimer(QObject *owner);

class TPoll {
 public:
  using TNotifyEvent = std::function<void(TPoll *Sender)>;

  // The timer runs from creation with a countdown of 10 seconds; the owner's
  // first query stops it.
  explicit TPoll(QObject *AOwner, std::unique_ptr<TPollTimer> timer = nullptr);
  ~TPoll();
  TPoll(const TPoll &) = delete;
  TPoll &operator=(const TPoll &) = delete;

  // The controls (not owned). Assigning them routes the check box's clicks,
  // the edit's key presses and its loss of focus to the handlers below.
  void SetPollingEnabledCheckBox(QCheckBox *box);
  void SetPollingIntervalEdit(QLineEdit *edit);
  void SetPollingIntervalUpDown(TUpDown *upDown) { FPollingIntervalUpDown = upDown; }
  void SetLogEnabledCheckBox(QCheckBox *box) { FLogEnabledCheckBox = box; }
  [[nodiscard]] QCheckBox *PollingEnabledCheckBox() const { return FPollingEnabledCheckBox; }
  [[nodiscard]] QLineEdit *PollingIntervalEdit() const { return FPollingIntervalEdit; }
  [[nodiscard]] TUpDown *PollingIntervalUpDown() const { return FPollingIntervalUpDown; }
  [[nodiscard]] QCheckBox *LogEnabledCheckBox() const { return FLogEnabledCheckBox; }

  bool bAlwaysDisableTimer() const { return bFAlwaysDisableTimer; }
  void SetbAlwaysDisableTimer(bool value) { bFAlwaysDisableTimer = value; }
  [[nodiscard]] int nTimeLeft() const { return nFPollDownCounter; }
  [[nodiscard]] bool TimerEnabled() const { return bFTimerEnabled; }

  TNotifyEvent OnPollTimer;
  TNotifyEvent OnPollTimerIntermediate;
  TNotifyEvent OnPollStart;
  TNotifyEvent OnPollStop;

  // Starts the countdown from the interval shown (nothing while the box is clear).
  void StartTimer();
  // Stops the countdown at 0 and tells the owner.
  void CleanupTimer();
  // False (and a beep) for a key other than Backspace and the digits.
  bool EditOnKeyPress(QChar key);
  // Takes the edited interval (within the up-down's range; its minimum for a
  // text that is not a number) and restarts the countdown with it.
  void EditOnExit();
  void PollingEnabledCheckBoxOnClick();
  // One second passed (the timer's tick).
  void Tick();

 private:
  // The seconds between polls: the number in the edit within the up-down's
  // range, else the up-down's position.
  [[nodiscard]] int Interval() const;

  QCheckBox *FPollingEnabledCheckBox = nullptr;
  QLineEdit *FPollingIntervalEdit = nullptr;
  TUpDown *FPollingIntervalUpDown = nullptr;
  QCheckBox *FLogEnabledCheckBox = nullptr;
  std::unique_ptr<TPollTimer> PollTimer;
  std::unique_ptr<QObject> filter_;
  bool bFAlwaysDisableTimer = true;
  int nFPollDownCounter = 10;
  bool bFTimerEnabled = false;
};
