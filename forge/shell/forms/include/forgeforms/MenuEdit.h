// Forge's edit controls: the context menu that its edits share (Undo, Cut,
// Copy, Paste, Delete, Select All and, for clause texts, Spell Check) with
// Ctrl+A selecting all, the single-line edit carrying it, and the edit that
// takes only the digits of one number base.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <vector>

class QContextMenuEvent;
class QMenu;

namespace forge::forms {

// Command ids of the menu's own entries.
inline constexpr int kCommandSelectAll = 29696;
inline constexpr int kCommandSpellCheck = 29697;

// What the menu needs to know of an edit.
struct EditMenuState {
  bool canUndo = false;
  bool readOnly = false;
  bool hasSelection = false;
  bool clipboardHasText = false;
  bool textEmpty = true;
  bool wholeTextSelected = false;
  bool spellCheckOffered = false;
};

// One entry of the menu; an empty text is a separator.
struct EditMenuEntry {
  std::string text;
  int command = 0;
  bool enabled = false;
};

// The entries in menu order with their enabling.
std::vector<EditMenuEntry> EditMenuEntries(const EditMenuState &state);

// The spell check of an edit's whole text; none until a spelling engine is
// given (the Spell Check entry is then disabled).
using SpellCheckHandler = std::function<void(QWidget *edit)>;
void SetSpellCheckHandler(SpellCheckHandler handler);
bool HasSpellCheckHandler();
void RunSpellCheck(QWidget *edit);

// Builds the popup menu for the edit; each chosen entry calls act(command).
QMenu *BuildEditMenu(QWidget *parent, const EditMenuState &state, std::function<void(int)> act);

// The menu's state of a multi-line text, and one of its commands run on it
// (the spelling check through spellCheck).
EditMenuState PlainTextMenuState(const QPlainTextEdit &edit, bool spellCheckOffered);
void RunPlainTextMenuCommand(QPlainTextEdit &edit, int command, const std::function<void()> &spellCheck);
// Shows an edit's context menu where the event asks for it and deletes it.
void ExecEditContextMenu(QWidget &edit, QContextMenuEvent *event, QMenu *menu);

class CMenuEdit : public QLineEdit {
 public:
  explicit CMenuEdit(bool spellCheck, QWidget *parent = nullptr);
  // The edit commands of the context menu.
  static constexpr int kMenuCut = 768, kMenuPaste = 770, kMenuClear = 771;
  bool SpellCheckOffered() const { return (flags_ & 1) != 0; }
  bool SpellCheckRunning() const { return (flags_ & 2) != 0; }
  EditMenuState MenuState() const;
  // The menu the context-menu key or the right button opens.
  QMenu *BuildContextMenu();
  // Runs a menu command on the edit (the menu's commands by id).
  virtual void RunMenuCommand(int command);
  void SpellCheck();

 protected:
  void contextMenuEvent(QContextMenuEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  int flags_ = 0;
};

// The multi-line edit with the same context menu, for the clause texts of
// the dialogs; with spellCheck the menu offers Spell Check.
class CMenuTextEdit : public QPlainTextEdit {
 public:
  explicit CMenuTextEdit(bool spellCheck, QWidget *parent = nullptr);
  bool SpellCheckOffered() const { return spellCheck_; }
  EditMenuState MenuState() const;
  QMenu *BuildContextMenu();
  void RunMenuCommand(int command);
  // Runs the spelling check of the whole text (when offered).
  void SpellCheck();

 protected:
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  bool spellCheck_;
};

class CNumEditCtrl : public QLineEdit {
 public:
  enum Mode : int { kFree = 0, kDecimal = 1, kBinary = 2, kOctal = 3, kHexadecimal = 4 };
  explicit CNumEditCtrl(QWidget *parent = nullptr);
  void SetMode(int mode) { mode_ = mode; }
  int GetMode() const { return mode_; }
  void SetAllowMinus(bool allow) { allowMinus_ = allow; }
  bool IsCharAllowed(QChar c, int position) const;
  // Pastes the clipboard's text when every character of it is allowed.
  void Paste();
  // Whether every character of text is allowed when inserted at start.
  bool IsTextAllowed(const QString &text, int start) const;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  // Whether the text a drag carries may go in at the point under the mouse.
  bool IsDropAllowed(const QDropEvent &event);
  // Hides the drop caret of a refused drag.
  void RefuseDrop(QDropEvent *event);

  int mode_ = kFree;
  bool allowMinus_ = true;
};

}  // namespace forge::forms
