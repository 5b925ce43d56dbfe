// The polling timer and its up-down control.
#include "querygui/Poll.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// The number in the interval edit held to [minimum, maximum]; none for a
// text that is no number. A run of digits too long for any integer is still
// a number, far above the maximum.
std::optional<int> TypedInterval(const QString &text, int minimum, int maximum) {
  const QString trimmed = text.trimmed();
  bool ok = false;
  const qlonglong typed = trimmed.toLongLong(&ok);
  if (ok) return static_cast<int>(std::clamp<qlonglong>(typed, minimum, maximum));
  if (!trimmed.isEmpty() &&
      std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c >= QChar('0') && c <= QChar('9'); }))
    return maximum;
  return std::nullopt;
}

}  // namespace

// ---- the up-down ----

TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton *b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(16, 11);
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(up_);
  layout->addWidget(down_);
  QObject::connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  QObject::connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

QSize TUpDown::sizeHint() const {
  return QSize(16, 22);
}

void TUpDown::SetRange(int minimum, int maximum) {
  min_ = minimum;
  max_ = std::max(minimum, maximum);
  SetPosition(position_);
}

void TUpDown::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  if (buddy_) buddy_->setText(QString::number(position_));
}

void TUpDown::Step(int delta) {
  // The arrows step from the number the buddy shows, also one typed there
  // and not yet taken.
  const int from = buddy_ ? TypedInterval(buddy_->text(), min_, max_).value_or(position_) : position_;
  SetPosition(from + delta);
}

// ---- timers ----

namespace {

class QtPollTimer : public TPollTimer {
 public:
  explicit QtPollTimer(QObject *owner) : timer_(new QTimer(owner)) {
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
      if (OnTimer) OnTimer();
    });
  }
  ~QtPollTimer() override { delete timer_.data(); }
  void SetEnabled(bool enabled) override {
    if (!timer_) return;
    if (enabled)
      timer_->start();
    else
      timer_->stop();
  }
  bool Enabled() const override { return timer_ && timer_->isActive(); }
  void SetInterval(int milliseconds) override {
    if (timer_) timer_->setInterval(milliseconds);
  }

 private:
  QPointer<QTimer> timer_;
};

// Routes the edit's key presses and its loss of focus to the poll.
class EditFilter : public QObject {
 public:
  explicit EditFilter(TPoll *poll) : poll_(poll) {}
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      if (key->key() == Qt::Key_Backspace) return false;
      // Tab moves to the next control: it is no character typed into the edit.
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
      // Navigation and editing keys without text pass through, and so do
      // the edit's shortcuts (select all, copy, paste: what they leave is
      // checked when the interval is taken).
      if (key->text().isEmpty()) return false;
      if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
      // Enter takes the typed interval at once, as leaving the edit does.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        poll_->EditOnExit();
        return true;
      }
      return !poll_->EditOnKeyPress(key->text().at(0));
    }
    // Leaving the edit for another control of its window; switching windows
    // or opening a menu keeps the caret in the edit and is no exit.
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
          reason != Qt::MenuBarFocusReason)
        poll_->EditOnExit();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TPoll *poll_;
};

}  // namespace

std::unique_ptr<TPollTimer> CreateQtPollTimer(QObject *owner) {
  return std::make_unique<QtPollTimer>(owner);
}

// ---- the poll ----

TPoll::TPoll(QObject *AOwner, std::unique_ptr<TPollTimer> timer)
    : PollTimer(timer ? std::move(timer) : CreateQtPollTimer(AOwner)),
      filter_(std::make_unique<EditFilter>(this)) {
  PollTimer->OnTimer = [this] { Tick(); };
  PollTimer->SetInterval(1000);
  PollTimer->SetEnabled(true);
}

TPoll::~TPoll() {
  PollTimer->SetEnabled(false);
  if (FPollingIntervalEdit) FPollingIntervalEdit->removeEventFilter(filter_.get());
}

void TPoll::SetPollingEnabledCheckBox(QCheckBox *box) {
  FPollingEnabledCheckBox = box;
  if (box)
    QObject::connect(box, &QCheckBox::clicked, filter_.get(), [this] { PollingEnabledCheckBoxOnClick(); });
}

void TPoll::SetPollingIntervalEdit(QLineEdit *edit) {
  if (FPollingIntervalEdit) FPollingIntervalEdit->removeEventFilter(filter_.get());
  FPollingIntervalEdit = edit;
  if (edit) edit->installEventFilter(filter_.get());
}

int TPoll::Interval() const {
  if (!FPollingIntervalUpDown) return 10;
  // The edit shows the interval the user sees: a number typed there counts
  // even while the caret is still in the edit (its text is put right, and
  // the up-down moved, only when it is left).
  if (FPollingIntervalEdit) {
    if (const std::optional<int> typed = TypedInterval(
            FPollingIntervalEdit->text(), FPollingIntervalUpDown->Min(), FPollingIntervalUpDown->Max()))
      return *typed;
  }
  return FPollingIntervalUpDown->Position();
}

void TPoll::StartTimer() {
  if (!FPollingEnabledCheckBox || !FPollingEnabledCheckBox->isChecked()) return;
  nFPollDownCounter = Interval();
  bFTimerEnabled = true;
  PollTimer->SetEnabled(true);
  if (OnPollStart) OnPollStart(this);
}

void TPoll::CleanupTimer() {
  bFTimerEnabled = false;
  nFPollDownCounter = 0;
  PollTimer->SetEnabled(false);
  if (OnPollStop) OnPollStop(this);
}

bool TPoll::EditOnKeyPress(QChar key) {
  if (key == QChar(8) || (key >= QChar('0') && key <= QChar('9'))) return true;
  QApplication::beep();
  return false;
}

void TPoll::EditOnExit() {
  if (!FPollingEnabledCheckBox || !FPollingIntervalEdit || !FPollingIntervalUpDown) return;
  FPollingEnabledCheckBox->setChecked(!FPollingEnabledCheckBox->isChecked());
  PollingEnabledCheckBoxOnClick();
  // A text that is not a number takes the least interval the up-down allows.
  const int value = TypedInterval(FPollingIntervalEdit->text(), FPollingIntervalUpDown->Min(),
                                  FPollingIntervalUpDown->Max())
                        .value_or(FPollingIntervalUpDown->Min());
  FPollingIntervalUpDown->SetPosition(value);
  FPollingIntervalEdit->setText(QString::number(value));
  FPollingEnabledCheckBox->setChecked(!FPollingEnabledCheckBox->isChecked());
  PollingEnabledCheckBoxOnClick();
}

void TPoll::PollingEnabledCheckBoxOnClick() {
  if (!FPollingEnabledCheckBox) return;
  if (FPollingEnabledCheckBox->isChecked()) {
    StartTimer();
    nFPollDownCounter = 0;
    Tick();
  } else {
    CleanupTimer();
  }
}

void TPoll::Tick() {
  if (!PollTimer->Enabled()) return;
  --nFPollDownCounter;
  if (nFPollDownCounter <= 0) {
    nFPollDownCounter = Interval();
    if (bFAlwaysDisableTimer) CleanupTimer();
    if (OnPollTimer) OnPollTimer(this);
  } else if (OnPollTimerIntermediate) {
    OnPollTimerIntermediate(this);
  }
}
