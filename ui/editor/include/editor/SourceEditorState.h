// The state that every source view of one application shares: the view
// options and colours, the overwrite mode, the last search with its find
// dialog, and the drag in progress with the drag loop that runs it.
//
// The application owns one (its application object keeps it as a member);
// constructing it makes it the one the views of the process use, until it
// is destroyed. A process that makes none (a test of the editor core alone)
// gets the library's default one.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>

#include "editor/Export.h"
#include "editor/SourceTokenInfo.h"
#include "editor/SourceTypes.h"

class QMimeData;

namespace kx::editor {

class CSourceFindDialog;
class CSourceViewMfc;

// Options of the source views.
inline constexpr uint32_t MarginShown = 1;         // a left margin with line markers
inline constexpr uint32_t TabsAsSpaces = 2;        // Tab and indentation insert blanks
inline constexpr uint32_t AutoIndent = 4;          // Enter copies the line's leading blanks
inline constexpr uint32_t PrintLineNumbers = 8;    // printed pages carry line numbers
inline constexpr uint32_t PrintWrapMark = 16;      // continued printed rows end in a mark
inline constexpr uint32_t FixedMargin = 32;        // the margin stays when the text scrolls sideways
inline constexpr uint32_t FormFeedPageBreak = 64;  // a form feed ends the printed page

// The last search: the search record, then the find dialog's bookkeeping.
// The find text holds at most kMaxFindText characters.
struct KXUI_API SourceFindState : SourceFindSpec {
  static constexpr int kMaxFindText = 120;
  char findText[kMaxFindText + 1] = {};
  char replaceText[kMaxFindText + 1] = {};
  QPointer<CSourceFindDialog> dialog;
  int findOnly = 0;
  int firstAction = 1;
};

// A view of this application runs a drag, and whether it carries a column block.
struct SourceDragFlags {
  int inProgress = 0;
  int block = 0;
};

// The system's drag loop: runs a drag of the data from the view and answers
// the effect (none when it ended as a click). Empty: Qt's drag; tests
// install their own.
using SourceDragLoop = std::function<int(CSourceViewMfc &source, QMimeData *data)>;

class KXUI_API CSourceEditorState {
 public:
  CSourceEditorState();
  ~CSourceEditorState();
  CSourceEditorState(const CSourceEditorState &) = delete;
  CSourceEditorState &operator=(const CSourceEditorState &) = delete;

  // The state of the application's views: the newest one alive, else the default one.
  [[nodiscard]] static CSourceEditorState &Current();

  void SetOption(uint32_t mask, bool on);
  [[nodiscard]] bool IsOptionSet(uint32_t mask) const { return (options_ & mask) != 0; }
  // The background of every view: a colour reference (a system colour as 0x80000000 + index).
  [[nodiscard]] COLORREF Background() const { return background_; }
  void SetBackground(COLORREF colour) { background_ = colour; }
  void GetSelectionColours(COLORREF &text, COLORREF &background) const;
  [[nodiscard]] COLORREF MarkerColour() const { return marker_; }
  [[nodiscard]] int TabSize() const { return tabSize_; }
  [[nodiscard]] bool OverwriteMode() const { return overwrite_; }
  void SetOverwriteMode(bool on) { overwrite_ = on; }

  [[nodiscard]] SourceFindState &Find() { return find_; }
  [[nodiscard]] SourceDragFlags &Drag() { return drag_; }
  [[nodiscard]] const SourceDragLoop &DragLoop() const { return dragLoop_; }
  void SetDragLoop(SourceDragLoop loop) { dragLoop_ = std::move(loop); }

 private:
  struct DefaultTag {};
  explicit CSourceEditorState(DefaultTag) {}

  uint32_t options_ = 0;
  int tabSize_ = 4;
  bool overwrite_ = false;
  COLORREF selectedText_ = 0x80000000 | 14;   // highlight text
  COLORREF selectionBack_ = 0x80000000 | 13;  // highlight
  COLORREF marker_ = 0x00B40000;
  COLORREF background_ = kSysColorWindow;
  SourceFindState find_;
  SourceDragFlags drag_;
  SourceDragLoop dragLoop_;
  // The state that was current before this one, current again when this one goes.
  CSourceEditorState *previous_ = nullptr;
};

}  // namespace kx::editor
