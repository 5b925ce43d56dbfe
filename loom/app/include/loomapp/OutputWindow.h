// The Output window at the bottom of the main frame: a sizing bar with one
// tab, "Anvil Log", holding the read-only text of the compiler's output,
// and the walk through the messages it reported (F4, F11, F12 with Shift
// backwards, and double clicks), which opens the source at the line.
#pragma once

#include <QPointer>
#include <QString>
#include <string>
#include <string_view>

#include "editor/KxEdit.h"
#include "kxdocview/CommandTarget.h"
#include "kxqt/FindDialog.h"
#include "kxui/SizingBar.h"

namespace kx::ui {
class CKXFlatTabCtrl;
}

namespace loom {

// Commands of the Output window's text and of message navigation.
enum : int {
  ID_OUTPUT_CLEAR = 32933,
  ID_OUTPUT_CLOSE = 32985,
  ID_NEXT_MESSAGE = 33054,
  ID_PREV_MESSAGE = 33055,
  ID_NEXT_WARNING = 33056,
  ID_PREV_WARNING = 33057,
  ID_NEXT_ERROR = 33016,
  ID_PREV_ERROR = 33017,
  ID_FIND_NEXT = 32785,
  ID_EXPAND = 33019,
  ID_COLLAPSE = 33020,
  ID_GOTO_LINE = 33015,
};

inline constexpr int kOutputBarId = 59139;
inline constexpr int kOutputTabId = 59648;

// What the message walk asks of the program: open a source at a line and
// show a status text coloured by a message kind (0: none).
class IMessageNavigator {
 public:
  virtual ~IMessageNavigator() = default;
  // Clears the error markers of every source window, opens the file and
  // marks the line (from 1). 1 opened, 2 the file could not be opened.
  virtual int OpenMessageSource(const QString &file, int line) = 0;
  virtual void PostBuildStatus(const QString &text, int kind) = 0;
  // Whether no compiler run is under way.
  virtual bool IsReady() const = 0;
  virtual void Beep() = 0;
};

class CBuildRichEdit : public kx::editor::CKxEdit, public kx::docview::CommandTarget {
 public:
  explicit CBuildRichEdit(IMessageNavigator &navigator, QWidget *parent = nullptr);
  ~CBuildRichEdit() override;

  // Appends a piece of output as it stands; line breaks ("\n", "\r",
  // "\r\n", "\n\r", also when split between pieces) end a line.
  void AppendOutput(std::string_view text);
  void Clear();

  [[nodiscard]] int CurrentMessageLine() const { return currentLine_; }
  void ResetMessageLine() { currentLine_ = 0; }
  [[nodiscard]] int LineCount() const;
  [[nodiscard]] QString LineText(int line) const;
  // Selects a whole line.
  void SelectLine(int line);

  // Opens the message a line holds: 1 opened, 2 the file failed, 0 no message.
  int OpenMessageLine(const QString &text, int kinds);
  // The next or previous message of the kinds, from the current message line,
  // wrapping around once; beeps with the caret at the start when none.
  void GoToMessage(bool forward, int kinds);

  // Find: the modeless dialog; Find Next searches again from the caret.
  void OnFind();
  void OnFindNext();
  // Searches downward from the search start; false shows "Cannot find".
  bool SearchNext();
  [[nodiscard]] kx::qt::FindDialog *FindDialogWindow() const { return findDialog_; }
  [[nodiscard]] const QString &SearchText() const { return searchText_; }

  // The pop-up menu (menu 160) with the frame's command actions.
  QMenu *CreateContextMenu();

  // The text's face and size (10-point "MS Sans Serif"), set before the text
  // is first shown, appended to or cleared; the start, whose Output window is
  // often hidden, so does not lay the empty text out in a face of its own.
  void EnsureTextFont();
  [[nodiscard]] bool TextFontSet() const { return !textFontPending_; }

  // Hides the Output window (Close, Escape).
  std::function<void()> onClose;
  // Makes an action of the frame's command table for a command id.
  std::function<QAction *(int id, const QString &text, QObject *parent)> makeAction;

 protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  IMessageNavigator &navigator_;
  bool textFontPending_ = true;
  int currentLine_ = -1;
  bool pendingCarriageReturn_ = false;
  bool pendingLineFeed_ = false;
  // The first bytes of a UTF-8 character that the piece read ended inside:
  // the next piece completes it.
  std::string pendingBytes_;
  QString searchText_;
  bool matchCase_ = false;
  bool wholeWord_ = false;
  QPointer<kx::qt::FindDialog> findDialog_;
};

// The Output window: a sizing bar with the tab "Anvil Log". Commands go to
// its text while the text has the focus.
class COutputBar : public kx::ui::CKXSCBar {
 public:
  COutputBar(IMessageNavigator &navigator, QWidget *parent = nullptr);

  [[nodiscard]] CBuildRichEdit &Edit() const { return *edit_; }
  [[nodiscard]] kx::ui::CKXFlatTabCtrl &Tabs() const { return *tabs_; }

  bool OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) override;

 private:
  kx::ui::CKXFlatTabCtrl *tabs_;
  CBuildRichEdit *edit_;
};

}  // namespace loom
