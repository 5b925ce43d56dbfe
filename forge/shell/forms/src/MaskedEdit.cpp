// The masked edit on its mask engine.
#include "forgeforms/MaskedEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

namespace forge::forms {

namespace {
// Shows a masked text in a line edit while the engine holds the real content. A key press is
// turned into mask positions, the engine makes the change, and Refresh writes the display text
// back, sets the caret and calls the callbacks. Paste and drop run the other way: the line edit
// takes the raw text first and ApplyMask then feeds the result through the engine. Without a mask
// the widget works as the plain menu edit it derives from.
char FirstSeparator(const QString &format, char fallback) {
  // A format such as dd.MM.yyyy gives '.', and one without ASCII punctuation gives the fallback.
  for (QChar c : format)
    if (!c.isLetterOrNumber() && c != QLatin1Char(' ') && c.unicode() < 128) return static_cast<char>(c.unicode());
  return fallback;
}
}  // namespace

COXMaskedEdit::COXMaskedEdit(const char *mask, QWidget *parent)
    : CMenuEdit(false, parent), hint_(new CInfoWnd), hintTimer_(new QTimer(this)), leaveTimer_(new QTimer(this)) {
  const QLocale locale;
  const QString group = locale.groupSeparator();
  engine_.SetSeparators(!group.isEmpty() && group.at(0).unicode() < 128 ? static_cast<char>(group.at(0).unicode()) : ',',
                        FirstSeparator(locale.timeFormat(QLocale::ShortFormat), ':'),
                        FirstSeparator(locale.dateFormat(QLocale::ShortFormat), '/'));
  setMouseTracking(true);
  hint_->Create(this);
  hint_->horizontalGap = 0;
  hint_->verticalGap = 0;
  hint_->placement = CInfoWnd::kBelow;
  hintTimer_->setSingleShot(true);
  hintTimer_->setInterval(200);
  leaveTimer_->setInterval(300);
  connect(hintTimer_, &QTimer::timeout, this, [this] {
    if (QApplication::widgetAt(QCursor::pos()) != this && !underMouse()) return;
    hint_->Show(this, QStringLiteral(" ") + HintText() + QStringLiteral(" "));
    leaveTimer_->start();
  });
  connect(leaveTimer_, &QTimer::timeout, this, [this] {
    if (underMouse()) return;
    leaveTimer_->stop();
    hint_->Hide();
  });
  // With a mask, Refresh calls onUpdate itself, so the signal raised by its setText must not
  // report the change a second time.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (engine_.HasMask()) return;
    if (onUpdate) onUpdate();
  });
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (!engine_.HasMask() && onChange) onChange();
  });
  if (mask != nullptr) SetMask(QString::fromLatin1(mask));
}

COXMaskedEdit::~COXMaskedEdit() { delete hint_; }

void COXMaskedEdit::SetMask(const QString &mask) {
  engine_.SetMask(mask.toStdString());
  if (!engine_.HasMask()) {
    ++setTextDepth_;
    setText(QString());
    --setTextDepth_;
    return;
  }
  Refresh(engine_.FirstInput());
}

bool COXMaskedEdit::SetInputData(const QString &text, int start, bool keepPrompts) {
  const bool ok = engine_.SetInputData(text.toStdString(), start, keepPrompts);
  Refresh(engine_.FirstInput());
  return ok;
}

void COXMaskedEdit::SetWindowText(const QString &text) {
  if (!engine_.HasMask()) {
    setText(text);
    return;
  }
  // Text set by the program raises onUpdate but not onChange, as in the unmasked path, where
  // setText emits no textEdited. SetInputData leaves the flag alone and so does report a change.
  notifyChange_ = false;
  engine_.SetTextFromProgram(text.toStdString());
  Refresh(engine_.FirstInput());
  notifyChange_ = true;
}

// setText drops the selection and puts the cursor at the end, so the caret is placed after it; a
// negative caret leaves it there. The callbacks come last and see the new text.
void COXMaskedEdit::Refresh(int caret) {
  ++setTextDepth_;
  const QString display = QString::fromStdString(engine_.DisplayText());
  setText(display);
  --setTextDepth_;
  if (caret >= 0) MoveCaret(caret);
  if (onUpdate) onUpdate();
  if (notifyChange_ && onChange) onChange();
}

int COXMaskedEdit::CaretPosition() const {
  return engine_.MaskPosition(hasSelectedText() ? selectionStart() : cursorPosition());
}

// Takes a mask position, not a display offset. When no input place is left and moveOnAtEnd is set,
// the focus passes to the next widget; a widget alone in its focus chain is its own next one and
// keeps the focus.
void COXMaskedEdit::MoveCaret(int position) {
  const int at = engine_.NextInput(position);
  if (moveOnAtEnd && at >= engine_.Size()) {
    QWidget *next = nextInFocusChain();
    if (next != nullptr && next != this) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
  }
  setCursorPosition(std::min(engine_.DisplayOffset(at), static_cast<int>(text().size())));
}

void COXMaskedEdit::ValidationError() { QApplication::beep(); }

void COXMaskedEdit::keyPressEvent(QKeyEvent *event) {
  if (!engine_.HasMask()) {
    CMenuEdit::keyPressEvent(event);
    return;
  }
  const int s = engine_.MaskPosition(hasSelectedText() ? selectionStart() : cursorPosition());
  const int e = hasSelectedText() ? engine_.MaskPosition(selectionStart() + static_cast<int>(selectedText().size())) : s;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_Right:
    case Qt::Key_Down:
      CMenuEdit::keyPressEvent(event);
      // The line edit moves first, then the caret skips on over literals. With Shift it stays put,
      // as placing it would drop the selection.
      if (!shift) MoveCaret(engine_.MaskPosition(cursorPosition()));
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
      CMenuEdit::keyPressEvent(event);
      // MoveCaret looks forward and would push the caret back over the literal it has just passed,
      // so the way left needs PreviousInput.
      if (!shift) setCursorPosition(engine_.DisplayOffset(engine_.PreviousInput(engine_.MaskPosition(cursorPosition()))));
      return;
    case Qt::Key_Insert:
      engine_.ToggleInsertMode();
      return;
    case Qt::Key_Delete: {
      const MaskAction action = engine_.Delete(s, e);
      Refresh(action.caret);
      return;
    }
    case Qt::Key_Backspace: {
      const MaskAction action = engine_.Backspace(s, e);
      if (action.changed) Refresh(action.caret);
      return;
    }
    default: break;
  }
  if (event->matches(QKeySequence::Paste)) {
    PasteMasked();
    return;
  }
  if (event->matches(QKeySequence::Cut)) {
    if (engine_.DeleteRange(s, e) > 0) Refresh(engine_.NextInput(s));
    return;
  }
  const QString typed = event->text();
  if (typed.size() == 1 && typed.at(0).isPrint() && (event->modifiers() & Qt::ControlModifier) == 0) {
    const MaskAction action = engine_.Type(static_cast<char>(typed.at(0).toLatin1()), s, e);
    if (action.beep) ValidationError();
    // Refresh would report a change, so a key that altered nothing just moves the caret.
    if (action.changed)
      Refresh(action.caret);
    else
      MoveCaret(action.caret);
    return;
  }
  CMenuEdit::keyPressEvent(event);
}

void COXMaskedEdit::RunMenuCommand(int command) {
  const bool masked = engine_.HasMask() && !isReadOnly();
  if (masked && command == kMenuPaste) {
    PasteMasked();
    return;
  }
  if (masked && (command == kMenuCut || command == kMenuClear)) {
    const int s = engine_.MaskPosition(hasSelectedText() ? selectionStart() : cursorPosition());
    const int e = engine_.MaskPosition(
        hasSelectedText() ? selectionStart() + static_cast<int>(selectedText().size()) : cursorPosition());
    if (engine_.DeleteRange(s, e) > 0) Refresh(engine_.NextInput(s));
    return;
  }
  CMenuEdit::RunMenuCommand(command);
}

void COXMaskedEdit::PasteMasked() {
  // Read before paste(), which moves the cursor and drops the selection.
  const int start = engine_.MaskPosition(hasSelectedText() ? selectionStart() : cursorPosition());
  paste();
  ApplyMask(start);
}

void COXMaskedEdit::dropEvent(QDropEvent *event) {
  if (!engine_.HasMask() || isReadOnly()) {
    CMenuEdit::dropEvent(event);
    return;
  }
  const int start = engine_.MaskPosition(cursorPositionAt(event->position().toPoint()));
  CMenuEdit::dropEvent(event);
  ApplyMask(start);
}

// Runs the whole displayed text through the engine, then puts the caret on the first input place
// from start on that still holds the prompt. If places 3 and 4 are filled and the next input
// place, 6, is free, a start of 3 ends at 6.
void COXMaskedEdit::ApplyMask(int start) {
  engine_.SetInputData(text().toStdString(), 0, false);
  int at = engine_.NextInput(start);
  while (at < engine_.Size() && engine_.Entries()[static_cast<size_t>(at)].ch != engine_.Prompt())
    at = engine_.NextInput(at + 1);
  Refresh(at);
}

void COXMaskedEdit::mousePressEvent(QMouseEvent *event) {
  // The press that gives the focus arrives after it here: the focus it
  // caused counts as not having had it.
  const bool focusedByClick = clickFocus_ || !hasFocus();
  clickFocus_ = false;
  // A click that brings the focus to an edit holding nothing but prompts goes to the first input
  // place instead of where the pointer hit.
  if (engine_.HasMask() && event->button() == Qt::LeftButton && focusedByClick &&
      engine_.InputData().find_first_not_of(engine_.Prompt()) == std::string::npos) {
    setFocus(Qt::MouseFocusReason);
    MoveCaret(engine_.FirstInput());
    return;
  }
  CMenuEdit::mousePressEvent(event);
}

void COXMaskedEdit::mouseMoveEvent(QMouseEvent *event) {
  if (!hint_->isVisible()) hintTimer_->start();
  CMenuEdit::mouseMoveEvent(event);
}

void COXMaskedEdit::focusInEvent(QFocusEvent *event) {
  clickFocus_ = event->reason() == Qt::MouseFocusReason;
  CMenuEdit::focusInEvent(event);
  if (engine_.HasMask() && hasSelectedText() && selectionStart() == 0 && selectedText().size() == text().size())
    MoveCaret(engine_.FirstInput());
}

void COXMaskedEdit::focusOutEvent(QFocusEvent *event) {
  CMenuEdit::focusOutEvent(event);
  hint_->Hide();
  // An opening popup menu or a running spell check takes the focus without ending the entry, so
  // neither validates.
  if (!engine_.HasMask() || SpellCheckRunning() || event->reason() == Qt::PopupFocusReason) return;
  KillFocusCheck check;
  if (onKillFocus) onKillFocus(check);
  // The handler can refuse the input through valid or switch off the default check: with valid
  // true and useDefaultValidation false the focus leaves even if IsInputValid() is false. Refused
  // input gets the focus back, with the caret placed from check.caret.
  if (!check.valid || (check.useDefaultValidation && !IsInputValid())) {
    setFocus(Qt::OtherFocusReason);
    ValidationError();
    MoveCaret(engine_.NextInput(check.caret));
  }
}

}  // namespace forge::forms
