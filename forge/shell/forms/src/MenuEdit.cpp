// The context-menu edit and the numeric edit.
#include "forgeforms/MenuEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>

namespace forge::forms {

namespace {
// Gives line and text edits a common context menu, and adds a numeric edit that filters what is
// typed, pasted or dropped. Opening the menu takes a snapshot of the edit's state, turns it into
// entries and builds a QMenu whose actions hand a command number back to the edit's
// RunMenuCommand. Spell checks go to one handler shared by the whole process, kept in a static
// object made on first use; with none set, a check does nothing.
SpellCheckHandler &SpellHandler() {
  static SpellCheckHandler handler;
  return handler;
}

constexpr int kCommandUndo = 199;
// Cut, Paste and Clear take their values from the class because COXMaskedEdit::RunMenuCommand
// tests for the same constants.
constexpr int kCommandCut = CMenuEdit::kMenuCut;
constexpr int kCommandCopy = 769;
constexpr int kCommandPaste = CMenuEdit::kMenuPaste;
constexpr int kCommandClear = CMenuEdit::kMenuClear;
}  // namespace

// An empty handler switches the spell check off: HasSpellCheckHandler() turns false and
// RunSpellCheck does nothing.
void SetSpellCheckHandler(SpellCheckHandler handler) { SpellHandler() = std::move(handler); }
bool HasSpellCheckHandler() { return static_cast<bool>(SpellHandler()); }
void RunSpellCheck(QWidget *edit) {
  if (SpellHandler()) SpellHandler()(edit);
}

// An entry with empty text stands for a separator. A read-only edit with part of its text selected
// has Copy and Select All enabled and the other commands disabled.
std::vector<EditMenuEntry> EditMenuEntries(const EditMenuState &s) {
  const bool cut = s.hasSelection && !s.readOnly;
  std::vector<EditMenuEntry> entries = {
      {"&Undo", kCommandUndo, s.canUndo && !s.readOnly},
      {"", 0, false},
      {"Cu&t", kCommandCut, cut},
      {"&Copy", kCommandCopy, s.hasSelection},
      {"&Paste", kCommandPaste, s.clipboardHasText && !s.readOnly},
      {"&Delete", kCommandClear, cut},
      {"", 0, false},
      {"Select &All", kCommandSelectAll, !s.textEmpty && !s.wholeTextSelected},
  };
  // Where the check is not offered or the edit is read-only, the entry is missing altogether; with
  // empty text or no handler it is there but disabled.
  if (s.spellCheckOffered && !s.readOnly)
    entries.push_back({"&Spell Check", kCommandSpellCheck, !s.textEmpty && HasSpellCheckHandler()});
  return entries;
}

QMenu *BuildEditMenu(QWidget *parent, const EditMenuState &state, std::function<void(int)> act) {
  auto *menu = new QMenu(parent);
  for (const EditMenuEntry &entry : EditMenuEntries(state)) {
    if (entry.text.empty()) {
      menu->addSeparator();
      continue;
    }
    QAction *action = menu->addAction(QString::fromStdString(entry.text));
    action->setEnabled(entry.enabled);
    action->setData(entry.command);
    // The images of the main toolbar's Cut, Copy and Paste.
    if (entry.command == kCommandCut) action->setIcon(QIcon::fromTheme(QStringLiteral("edit-cut")));
    if (entry.command == kCommandCopy) action->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    if (entry.command == kCommandPaste) action->setIcon(QIcon::fromTheme(QStringLiteral("edit-paste")));
    const int command = entry.command;
    // The action fires after this function has returned, when the loop's entry is gone, so act and
    // the number are captured by value.
    QObject::connect(action, &QAction::triggered, menu, [act, command] { act(command); });
  }
  return menu;
}

CMenuTextEdit::CMenuTextEdit(bool spellCheck, QWidget *parent) : QPlainTextEdit(parent), spellCheck_(spellCheck) {}

EditMenuState PlainTextMenuState(const QPlainTextEdit &edit, bool spellCheckOffered) {
  EditMenuState state;
  const QTextCursor cursor = edit.textCursor();
  state.canUndo = edit.document()->isUndoAvailable();
  state.readOnly = edit.isReadOnly();
  state.hasSelection = cursor.hasSelection();
  const QClipboard *clipboard = QApplication::clipboard();
  state.clipboardHasText = clipboard != nullptr && !clipboard->text().isEmpty();
  state.textEmpty = edit.document()->isEmpty();
  // characterCount() includes the closing paragraph separator: for "abc" it is 4, while a
  // selection of everything ends at 3.
  state.wholeTextSelected = cursor.hasSelection() && cursor.selectionStart() == 0 &&
                            cursor.selectionEnd() == edit.document()->characterCount() - 1;
  state.spellCheckOffered = spellCheckOffered;
  return state;
}

void RunPlainTextMenuCommand(QPlainTextEdit &edit, int command, const std::function<void()> &spellCheck) {
  switch (command) {
    case kCommandUndo: edit.undo(); break;
    case kCommandCut: edit.cut(); break;
    case kCommandCopy: edit.copy(); break;
    case kCommandPaste: edit.paste(); break;
    // textCursor() returns a copy, but removing through it changes the document itself; without a
    // selection nothing happens.
    case kCommandClear: edit.textCursor().removeSelectedText(); break;
    case kCommandSelectAll: edit.selectAll(); break;
    case kCommandSpellCheck: spellCheck(); break;
    default: break;
  }
}

// Takes over the menu and deletes it. exec() blocks until the menu closes, so the chosen command
// has run by then. A menu opened from the keyboard has no pointer position to go by and appears at
// the middle of the edit.
void ExecEditContextMenu(QWidget &edit, QContextMenuEvent *event, QMenu *menu) {
  edit.setFocus(Qt::OtherFocusReason);
  menu->exec(event->reason() == QContextMenuEvent::Keyboard ? edit.mapToGlobal(edit.rect().center())
                                                            : event->globalPos());
  delete menu;
}

EditMenuState CMenuTextEdit::MenuState() const {
  return PlainTextMenuState(*this, spellCheck_);
}

QMenu *CMenuTextEdit::BuildContextMenu() {
  return BuildEditMenu(this, MenuState(), [this](int command) { RunMenuCommand(command); });
}

void CMenuTextEdit::RunMenuCommand(int command) {
  RunPlainTextMenuCommand(*this, command, [this] { SpellCheck(); });
}

void CMenuTextEdit::SpellCheck() {
  // The menu leaves the entry out in these cases; a direct call is held to the same rule.
  if (spellCheck_ && !isReadOnly()) RunSpellCheck(this);
}

void CMenuTextEdit::contextMenuEvent(QContextMenuEvent *event) {
  ExecEditContextMenu(*this, event, BuildContextMenu());
}

CMenuEdit::CMenuEdit(bool spellCheck, QWidget *parent) : QLineEdit(parent), flags_(spellCheck ? 1 : 0) {}

EditMenuState CMenuEdit::MenuState() const {
  EditMenuState state;
  state.canUndo = isUndoAvailable();
  state.readOnly = isReadOnly();
  state.hasSelection = hasSelectedText();
  const QClipboard *clipboard = QApplication::clipboard();
  state.clipboardHasText = clipboard != nullptr && !clipboard->text().isEmpty();
  state.textEmpty = text().isEmpty();
  state.wholeTextSelected = hasSelectedText() && selectionStart() == 0 && selectedText().size() == text().size();
  state.spellCheckOffered = SpellCheckOffered();
  return state;
}

QMenu *CMenuEdit::BuildContextMenu() {
  return BuildEditMenu(this, MenuState(), [this](int command) { RunMenuCommand(command); });
}

void CMenuEdit::RunMenuCommand(int command) {
  switch (command) {
    case kCommandUndo: undo(); break;
    case kCommandCut: cut(); break;
    case kCommandCopy: copy(); break;
    case kCommandPaste: paste(); break;
    // Without a selection del() would remove the character after the cursor; the menu enables
    // Delete only when there is one.
    case kCommandClear: del(); break;
    case kCommandSelectAll: selectAll(); break;
    case kCommandSpellCheck: SpellCheck(); break;
    default: break;
  }
}

// The flag is on for the length of the handler's call. While SpellCheckRunning() holds, focus
// events do not reach QLineEdit and the masked edit does not validate.
void CMenuEdit::SpellCheck() {
  flags_ |= 2;
  RunSpellCheck(this);
  flags_ &= ~2;
}

void CMenuEdit::contextMenuEvent(QContextMenuEvent *event) {
  setFocus(Qt::OtherFocusReason);
  QMenu *menu = BuildContextMenu();
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center())
                                                                     : event->globalPos();
  menu->exec(at);
  delete menu;
}

void CMenuEdit::keyPressEvent(QKeyEvent *event) {
  // The modifiers must match exactly: Ctrl+Shift+A goes on to QLineEdit.
  if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
    selectAll();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CMenuEdit::focusInEvent(QFocusEvent *event) {
  if (SpellCheckRunning()) return;
  QLineEdit::focusInEvent(event);
}

void CMenuEdit::focusOutEvent(QFocusEvent *event) {
  if (SpellCheckRunning()) return;
  QLineEdit::focusOutEvent(event);
}

CNumEditCtrl::CNumEditCtrl(QWidget *parent) : QLineEdit(parent) {}

// Unprintable characters pass in each mode. In the digit modes a minus needs allowMinus_ and
// position 0: "-12" put in at 0 passes for kDecimal, while at 3 it fails on its first character.
bool CNumEditCtrl::IsCharAllowed(QChar c, int position) const {
  if (!c.isPrint()) return true;
  const char16_t u = c.unicode();
  bool ok = false;
  switch (mode_) {
    case kFree: ok = true; break;
    case kDecimal: ok = u >= '0' && u <= '9'; break;
    case kBinary: ok = u == '0' || u == '1'; break;
    case kOctal: ok = u >= '0' && u <= '7'; break;
    case kHexadecimal:
      ok = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
      break;
    default: ok = true; break;
  }
  if (ok) return true;
  return allowMinus_ && u == '-' && position == 0;
}

void CNumEditCtrl::Paste() {
  if (mode_ == kFree) {
    paste();
    return;
  }
  const QClipboard *clipboard = QApplication::clipboard();
  const QString text = clipboard != nullptr ? clipboard->text() : QString();
  if (text.isEmpty()) return;
  // A paste replaces the selection, so the new text would begin at the selection's start.
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  // All or nothing: a single refused character keeps the whole text out.
  if (!IsTextAllowed(text, start)) return;
  paste();
}

bool CNumEditCtrl::IsTextAllowed(const QString &text, int start) const {
  for (int i = 0; i < text.size(); ++i)
    if (!IsCharAllowed(text.at(i), start + i)) return false;
  return true;
}

// A drag without text gives an empty string, which passes, and QLineEdit decides about it.
bool CNumEditCtrl::IsDropAllowed(const QDropEvent &event) {
  if (mode_ == kFree) return true;
  const QMimeData *data = event.mimeData();
  const QString text = data != nullptr ? data->text() : QString();
  return IsTextAllowed(text, cursorPositionAt(event.position().toPoint()));
}

void CNumEditCtrl::RefuseDrop(QDropEvent *event) {
  event->ignore();
  // QLineEdit may be showing its own drop cursor from an earlier move; the leave event made here
  // ends that.
  QDragLeaveEvent leave;
  QLineEdit::dragLeaveEvent(&leave);
}

void CNumEditCtrl::dragMoveEvent(QDragMoveEvent *event) {
  // Tested again at each move, since the minus rule depends on the place under the pointer.
  if (!IsDropAllowed(*event)) {
    RefuseDrop(event);
    return;
  }
  QLineEdit::dragMoveEvent(event);
}

void CNumEditCtrl::dropEvent(QDropEvent *event) {
  // Dropped text goes in where it is dropped and must pass the same filter
  // as pasted text; a refused drop leaves the text unchanged.
  if (!IsDropAllowed(*event)) {
    RefuseDrop(event);
    return;
  }
  QLineEdit::dropEvent(event);
}

void CNumEditCtrl::keyPressEvent(QKeyEvent *event) {
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    return;
  }
  // Keys without printable text, such as Backspace and the arrows, go on to QLineEdit.
  if (mode_ != kFree && !event->text().isEmpty() && event->text().at(0).isPrint()) {
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    if (!IsCharAllowed(event->text().at(0), start)) return;  // dropped without a sound
  }
  QLineEdit::keyPressEvent(event);
}

void CNumEditCtrl::contextMenuEvent(QContextMenuEvent *event) {
  QMenu *menu = createStandardContextMenu();
  for (QAction *action : menu->actions()) {
    if (action->objectName() == QStringLiteral("edit-paste")) {
      // Qt's own paste is unhooked first; left connected, it would insert the text unfiltered
      // beside Paste().
      QObject::disconnect(action, nullptr, nullptr, nullptr);
      QObject::connect(action, &QAction::triggered, this, [this] { Paste(); });
    }
  }
  menu->exec(event->globalPos());
  delete menu;
}

}  // namespace forge::forms
