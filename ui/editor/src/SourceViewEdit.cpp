// The input side of a source view: keys, typed characters, the mouse, block
// indentation, word moves and the clipboard. Every change to the text is an
// undo operation handed to the document's Execute.
#include <algorithm>
#include <new>

#include "editor/SourceOps.h"
#include "editor/SourceView.h"

namespace kx::editor {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

// Takes over the operation and has the document execute it. A failure is reported here under the
// given operation code, so callers need only the result. Without a document it returns false and
// reports nothing.
bool CSourceView::Run(std::unique_ptr<CSourceOp> op, int operation) {
  CSourceDoc *doc = GetSourceDoc();
  if (!doc) return false;
  if (doc->Execute(std::move(op))) return true;
  ReportError(operation, doc->lastError, 0);
  return false;
}

// ---------------------------------------------------------------------------
// Commands and keys

int CSourceView::DoCommand(int kind) {
  CSourceDoc *doc = GetSourceDoc();
  if (!doc) return 0;
  // The result says whether the kind was recognised, not whether the command succeeded; Cut, Paste
  // and Copy report their own failures. MoveCaret takes distances, so from column 7 the line's
  // start is a move of -7.
  switch (kind) {
    case 0:
      MoveCaret(-caret_.col, 0, false);
      return 1;
    case 1:
      MoveCaret(-caret_.col, -caret_.line, false);
      return 1;
    case 2:
      MoveCaret(LineLength(caret_.line) - caret_.col, 0, false);
      return 1;
    case 3: {
      int count = doc->GetLineCount();
      MoveCaret(LineLength(count - 1) - caret_.col, count - caret_.line, false);
      return 1;
    }
    case 4:
      Cut();
      return 1;
    case 5:
      Paste();
      return 1;
    case 6:
      Copy();
      return 1;
    default:
      return 0;
  }
}

// The selection is dropped even when the deletion fails, unlike in Cut, which keeps it. An
// exception from Run skips the clearing, which is why the Delete key handler catches it. The range
// is read before ClearSelection.
void CSourceView::DeleteSelection(int operation) {
  if (columnMode_)
    Run(std::make_unique<CColDeleteOp>(this, selStart_, selEnd_), operation);
  else
    Run(std::make_unique<CDeleteOp>(selStart_, selEnd_), operation);
  ClearSelection();
}

void CSourceView::HandleKeyDown(int key) {
  CSourceDoc *doc = GetSourceDoc();
  if (!doc) return;
  const bool ctrl = IsKeyDown(kKeyControl);
  switch (key) {
    case kKeyEscape:
      if (HasSelection()) ClearSelection();
      break;
    case kKeyPrior: {
      SourcePos scroll;
      GetScrollPosition(scroll);
      // The view and the caret move by the same number of lines, so the caret keeps its row in the
      // window unless the start of the document is reached.
      ScrollTo(SourcePos(scroll.col, std::max(0, scroll.line - visibleLines_)));
      MoveCaret(0, -visibleLines_, true);
      break;
    }
    case kKeyNext: {
      SourcePos scroll;
      GetScrollPosition(scroll);
      ScrollTo(SourcePos(scroll.col, scroll.line + visibleLines_));
      MoveCaret(0, visibleLines_, true);
      break;
    }
    case kKeyEnd:
      DoCommand(ctrl ? 3 : 2);
      break;
    case kKeyHome:
      DoCommand(ctrl ? 1 : 0);
      break;
    case kKeyLeft:
      if (ctrl) {
        WordLeft();
      } else if (caret_.col == 0 && caret_.line > 0) {
        // From column 0 the caret goes to the end of the line above.
        MoveCaretTo(SourcePos(LineLength(caret_.line - 1), caret_.line - 1), 0);
        CheckCaretInMargin();
      } else {
        int length = LineLength(caret_.line);
        // Columns count bytes, so the step is the length of the character to the left: behind a
        // two-byte character that starts at 3, the caret is at 5 and the step is 2. Past the
        // line's end there is no character to measure, and the step stays 1.
        int step = 1;
        if (caret_.col > 0 && caret_.col <= length)
          step = caret_.col - Utf8CharStart(doc->GetLine(caret_.line), length, caret_.col - 1);
        MoveCaret(-step, 0, false);
      }
      break;
    case kKeyUp:
      MoveCaret(0, -1, true);
      break;
    case kKeyRight:
      if (ctrl) {
        WordRight();
      } else {
        int length = LineLength(caret_.line);
        int step = caret_.col < length
                       ? Utf8CharLength(doc->GetLine(caret_.line) + caret_.col, length - caret_.col)
                       : 1;
        MoveCaret(step, 0, false);
      }
      break;
    case kKeyDown:
      MoveCaret(0, 1, true);
      break;
    case kKeyInsert:
      CSourceEditorState::Current().SetOverwriteMode(!CSourceEditorState::Current().OverwriteMode());
      break;
    case kKeyDelete:
      if (HasSelection()) {
        // DeleteSelection clears the selection only once Run has returned, so an exception would
        // leave it standing; it is cleared here and the exception passed on.
        try {
          DeleteSelection(kOpEdit);
        } catch (...) {
          ClearSelection();
          throw;
        }
      } else {
        int length = LineLength(caret_.line);
        // Deletes a whole UTF-8 character, as removing one byte of it would leave a broken
        // sequence. At the end of the line there is nothing to measure, so the range reaches one
        // column past it.
        int step = caret_.col < length
                       ? Utf8CharLength(doc->GetLine(caret_.line) + caret_.col, length - caret_.col)
                       : 1;
        Run(std::make_unique<CDeleteOp>(caret_, SourcePos(caret_.col + step, caret_.line)), kOpEdit);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Characters

void CSourceView::AfterCharacter(bool failed) {
  (void)failed;  // Run reported it already
  // Runs after failed edits too: no selection is left, and selStart_ follows the caret to where
  // the next one would begin.
  if (HasSelection()) ClearSelection();
  selStart_ = caret_;
}

// Inserts text at the caret or in place of the selection. singleChar says that the text is one
// typed character, which in overwrite mode replaces the one under the caret; a run of blanks for a
// tab passes false and is inserted.
void CSourceView::TypeText(const std::string &text, bool singleChar) {
  CSourceDoc *doc = GetSourceDoc();
  HidePointerUntilMoved();
  bool ok;
  if (HasSelection()) {
    auto op = std::make_unique<CInsertOp>(selStart_, text.c_str());
    // Deleting and inserting are one operation, so the document never holds the state between
    // them. The range must be set before Run takes the operation over.
    op->SetReplaceRange(selEnd_);
    ok = Run(std::move(op), kOpEdit);
  } else {
    const bool overwrite = CSourceEditorState::Current().OverwriteMode();
    int length = LineLength(caret_.line);
    // The byte length of the character under the caret, or 0 at or past the line's end, where
    // there is nothing to overwrite.
    int under =
        caret_.col < length ? Utf8CharLength(doc->GetLine(caret_.line) + caret_.col, length - caret_.col) : 0;
    // CChInsertOp gets a single byte, so it serves only one-byte text that does not overwrite a
    // longer character. Typing an "a" over a two-byte character has under at 2 and takes the other
    // branch, which replaces both bytes.
    if (singleChar && text.size() == 1 && !(overwrite && under > 1)) {
      ok = Run(std::make_unique<CChInsertOp>(caret_, text[0], overwrite ? 1 : 0), kOpEdit);
    } else {
      // Several bytes, or a character written over a multi-byte one: an insertion
      // that replaces the whole character under the caret in overwrite mode.
      auto op = std::make_unique<CInsertOp>(caret_, text.c_str());
      if (overwrite && under > 0 && singleChar)
        op->SetReplaceRange(SourcePos(caret_.col + under, caret_.line));
      ok = Run(std::move(op), kOpEdit);
    }
  }
  AfterCharacter(!ok);
}

void CSourceView::HandleText(const std::string &utf8) {
  if (!GetSourceDoc() || utf8.empty()) return;
  // The text counts as one typed character however many bytes it has, so in overwrite mode it
  // replaces one character.
  TypeText(utf8, true);
}

void CSourceView::HandleChar(unsigned code) {
  CSourceDoc *doc = GetSourceDoc();
  if (!doc) return;
  if (code == 8) {
    if (HasSelection()) {
      DeleteSelection(kOpEdit);
      return;
    }
    int length = LineLength(caret_.line);
    // Right of the line's end there is no text to delete, so Backspace only moves the caret back.
    if (caret_.col > length) {
      MoveCaret(-1, 0, false);
      return;
    }
    if (caret_.col == 0 && caret_.line == 0) return;
    if (caret_.col == 0) {
      // The range from the end of the line above to the caret holds just the line break, so
      // deleting it joins the two lines.
      Run(std::make_unique<CDeleteOp>(SourcePos(LineLength(caret_.line - 1), caret_.line - 1), caret_),
          kOpEdit);
    } else {
      // Goes back to the first byte of the character before the caret, so that a multi-byte one is
      // removed whole.
      int start = Utf8CharStart(doc->GetLine(caret_.line), length, caret_.col - 1);
      Run(std::make_unique<CDeleteOp>(SourcePos(start, caret_.line), caret_), kOpEdit);
    }
    return;
  }
  if (code == 9) {
    // Tab indents only a selection that spans lines; within one line it replaces the selection
    // like any other character.
    if (HasSelection() && selStart_.line != selEnd_.line) {
      bool shift = IsKeyDown(kKeyShift);
      if (columnMode_)
        shift ? UnindentBlock() : IndentBlock();
      else
        shift ? UnindentLines() : IndentLines();
      return;
    }
    int length = LineLength(caret_.line);
    // Overwriting inside a line, Tab moves the caret without changing the text. With a tab size of
    // 4, column 5 goes to 8, or to 7 if the line ends there.
    if (CSourceEditorState::Current().OverwriteMode() && caret_.col < length) {
      int tab = GetTabSize();
      MoveCaretTo(SourcePos(std::min(caret_.col + tab - caret_.col % tab, length), caret_.line), 0);
      return;
    }
    // The blanks are always a full tab size, whatever column the caret is in.
    if (IsOptionSet(TabsAsSpaces))
      TypeText(std::string(static_cast<size_t>(GetTabSize()), ' '), false);
    else
      TypeText("\t", true);
    return;
  }
  if (code == 13) {
    // In overwrite mode Enter only moves to the next line; on the last line there is none, so a
    // break is inserted after all.
    if (CSourceEditorState::Current().OverwriteMode() && caret_.line < doc->GetLineCount() - 1) {
      MoveCaretTo(SourcePos(0, caret_.line + 1), 0);
      return;
    }
    // The blanks and the line number are taken before the break goes in, since the edit can move
    // the caret and change the line.
    std::string blanks = IsOptionSet(AutoIndent) ? GetLeadingBlanks(caret_.line) : std::string();
    int line = caret_.line;
    bool ok = Run(std::make_unique<CChInsertOp>(caret_, '\n', 0), kOpEdit);
    // The blanks are added only if the break went in. Otherwise line + 1 would be a line that was
    // there before, and it would be indented by mistake.
    if (ok && !blanks.empty())
      ok = Run(std::make_unique<CInsertOp>(SourcePos(0, line + 1), blanks.c_str()), kOpEdit);
    AfterCharacter(!ok);
    return;
  }
  // Other control codes are dropped, and a code above 255 would not fit in the single byte passed
  // on.
  if (code < 32 || code > 255) return;
  TypeText(std::string(1, static_cast<char>(code)), true);
}

// Returns the line's indentation for the line that follows it. With TabsAsSpaces each tab becomes
// a full tab size of blanks wherever it stands: a tab and two blanks at size 4 give 6. A line past
// the end gives an empty string.
std::string CSourceView::GetLeadingBlanks(int line) {
  CSourceDoc *doc = GetSourceDoc();
  std::string blanks;
  if (!doc || line >= doc->GetLineCount()) return blanks;
  const char *text = doc->GetLine(line);
  for (int i = 0, n = doc->GetLineLength(line); i < n && IsBlank(text[i]); ++i) {
    if (text[i] == '\t' && IsOptionSet(TabsAsSpaces))
      blanks.append(static_cast<size_t>(GetTabSize()), ' ');
    else
      blanks += text[i];
  }
  return blanks;
}

// ---------------------------------------------------------------------------
// Indentation

std::string CSourceView::IndentUnit() {
  return IsOptionSet(TabsAsSpaces) ? std::string(static_cast<size_t>(GetTabSize()), ' ') : "\t";
}

// Sets the selection again after an indent, since the edit has shifted the text under it. The
// anchor moves along with the start, so that extending the selection goes on from there.
void CSourceView::SelectAfterIndent(SourcePos start, SourcePos end, bool block) {
  anchor_ = selStart_ = start;
  selEnd_ = end;
  columnMode_ = block ? 1 : 0;
  InvalidateRect(nullptr);
  SetCaretPosition(selEnd_);
  ScrollToCaret();
}

void CSourceView::IndentLines() {
  const std::string unit = IndentUnit();
  SourcePos start = selStart_;
  SourcePos end = selEnd_;
  if (end.col != 0) end = SourcePos(0, end.line + 1);
  // All insertions go into one list, so the document executes the indent as a single operation.
  auto list = std::make_unique<CSourceOpList>();
  for (int line = start.line; line < end.line; ++line)
    list->parts.push_back(std::make_unique<CInsertOp>(SourcePos(0, line), unit.c_str()));
  Run(std::move(list), kOpEdit);
  SelectAfterIndent(SourcePos(0, start.line), end, false);
}

void CSourceView::UnindentLines() {
  CSourceDoc *doc = GetSourceDoc();
  SourcePos start = selStart_;
  SourcePos end = selEnd_;
  // Here the last line is inclusive; a selection that ends at column 0 does not touch that line.
  int last = end.col == 0 ? end.line - 1 : end.line;
  auto list = std::make_unique<CSourceOpList>();
  // Each line loses one blank character, a tab or a single space, and a line that starts with
  // neither stays as it is.
  for (int line = start.line; line <= last && line < doc->GetLineCount(); ++line)
    if (doc->GetLineLength(line) > 0 && IsBlank(doc->GetLine(line)[0]))
      list->parts.push_back(std::make_unique<CDeleteOp>(SourcePos(0, line), SourcePos(1, line)));
  // When no line had a blank to remove, nothing is executed. The selection below uses LineLength
  // after the deletion, so it ends at the shortened line's end.
  if (!list->parts.empty()) Run(std::move(list), kOpEdit);
  SelectAfterIndent(SourcePos(0, start.line),
                    end.col == 0 ? SourcePos(0, end.line) : SourcePos(LineLength(end.line), end.line), false);
}

void CSourceView::IndentBlock() {
  const bool spaces = IsOptionSet(TabsAsSpaces);
  const std::string unit = IndentUnit();
  // The corners can lie in either order, so the left edge is the smaller display column. It is
  // converted to a character position for each line, because tabs put the same column at different
  // positions.
  int left = std::min(CharToDisplayPos(selStart_).col, CharToDisplayPos(selEnd_).col);
  auto list = std::make_unique<CSourceOpList>();
  for (int line = selStart_.line; line <= selEnd_.line; ++line)
    list->parts.push_back(std::make_unique<CInsertOp>(DisplayToCharPos(SourcePos(left, line)), unit.c_str()));
  SourcePos start = selStart_;
  SourcePos end = selEnd_;
  if (Run(std::move(list), kOpEdit)) {
    // Selection columns count characters: a tab moves them by 1 and blanks by the tab size. If the
    // edit failed the text has not moved, and neither does the selection.
    int shift = spaces ? GetTabSize() : 1;
    start.col += shift;
    end.col += shift;
  }
  SelectAfterIndent(start, end, true);
}

void CSourceView::UnindentBlock() {
  CSourceDoc *doc = GetSourceDoc();
  int left = std::min(CharToDisplayPos(selStart_).col, CharToDisplayPos(selEnd_).col);
  // A block at column 0 has nothing to its left to remove.
  if (left == 0) return;
  char blank = 0;
  auto list = std::make_unique<CSourceOpList>();
  for (int line = selStart_.line; line <= selEnd_.line; ++line) {
    // The character just left of the block on this line, which is the one to delete.
    int column = DisplayToCharPos(SourcePos(left, line)).col - 1;
    // All lines or none: returning here drops the list before anything is executed, so the block
    // cannot end up ragged.
    if (line >= doc->GetLineCount() || column < 0 || column >= doc->GetLineLength(line)) return;
    char c = doc->GetLine(line)[column];
    // All lines must give up the same kind of blank. A tab on one line and a space on another
    // could differ in width and would shift the rows unevenly.
    if (!IsBlank(c) || (blank && c != blank)) return;
    blank = c;
    list->parts.push_back(std::make_unique<CDeleteOp>(SourcePos(column, line), SourcePos(column + 1, line)));
  }
  SourcePos start = selStart_;
  SourcePos end = selEnd_;
  if (Run(std::move(list), kOpEdit)) {
    start.col -= 1;
    end.col -= 1;
  }
  SelectAfterIndent(start, end, true);
}

// ---------------------------------------------------------------------------
// Word moves and selections

void CSourceView::WordLeft() {
  CSourceDoc *doc = GetSourceDoc();
  SourcePos p = caret_;
  if (p.line >= doc->GetLineCount()) return;
  // From a line's start the search goes on at the end of the line above, and an empty line is a
  // stop of its own.
  if (p.col == 0) {
    if (p.line == 0) return;
    --p.line;
    p.col = LineLength(p.line);
    if (p.col == 0) {
      MoveCaretTo(p, 0);
      return;
    }
  }
  const char *text = doc->GetLine(p.line);
  int col = std::min(p.col, LineLength(p.line));  // from virtual space: the line's end
  while (col > 0 && IsBlank(text[col - 1])) --col;
  // After the blanks, one run of a single kind is passed: word characters, or others that are not
  // blank. In "a += b" with the caret at 5, the blank takes it to 4 and the operator to 2.
  if (col > 0 && IsWordChar(text[col - 1])) {
    while (col > 0 && IsWordChar(text[col - 1])) --col;
  } else {
    while (col > 0 && !IsWordChar(text[col - 1]) && !IsBlank(text[col - 1])) --col;
  }
  MoveCaretTo(SourcePos(col, p.line), 0);
}

void CSourceView::WordRight() {
  CSourceDoc *doc = GetSourceDoc();
  SourcePos p = caret_;
  int count = doc->GetLineCount();
  if (p.line >= count) return;
  int length = LineLength(p.line);
  // At or past the line's end the move goes to the first non-blank of the next line, stopping on
  // an empty line; on the last line the caret stays.
  if (p.col >= length) {
    if (p.line + 1 >= count) return;
    ++p.line;
    p.col = 0;
    length = LineLength(p.line);
    if (length == 0) {
      MoveCaretTo(p, 0);
      return;
    }
  } else {
    const char *text = doc->GetLine(p.line);
    // Passes the rest of the run under the caret, then the blanks behind it: from 0 in "foo  (x"
    // to 3, and then to 5.
    if (IsWordChar(text[p.col])) {
      while (p.col < length && IsWordChar(text[p.col])) ++p.col;
    } else if (!IsBlank(text[p.col])) {
      while (p.col < length && !IsWordChar(text[p.col]) && !IsBlank(text[p.col])) ++p.col;
    }
  }
  // Fetched again because p may now be on the next line.
  const char *text = doc->GetLine(p.line);
  while (p.col < length && IsBlank(text[p.col])) ++p.col;
  MoveCaretTo(p, 0);
}

void CSourceView::SelectWord() {
  CSourceDoc *doc = GetSourceDoc();
  if (caret_.line >= doc->GetLineCount()) return;
  int length = LineLength(caret_.line);
  const char *text = doc->GetLine(caret_.line);
  // Past the line's end or on a blank there is no word, and an existing selection is left alone.
  if (caret_.col >= length || IsBlank(text[caret_.col])) return;
  int start = caret_.col;
  int end = caret_.col;
  if (IsWordChar(text[start])) {
    while (start > 0 && IsWordChar(text[start - 1])) --start;
    while (end < length && IsWordChar(text[end])) ++end;
  } else {
    // Anything but a word is selected as one character, with all its UTF-8 bytes.
    end += Utf8CharLength(text + start, length - start);
  }
  SetAnchor(start, caret_.line);
  ExtendSelection(end, caret_.line);
  // Through SetCaretPosition, so that a view that reports the caret (the
  // module editor's status bar) shows where it now is.
  SetCaretPosition(SourcePos(end, caret_.line));
  ScrollToCaret();
}

void CSourceView::OnEditSelectAll() {
  // The caret moves first, since its position then serves as the end of the selection that starts
  // at the anchor.
  MoveCaretTo(EndOfDocument(), 0);
  SetAnchor(0, 0);
  ExtendSelection(caret_.col, caret_.line);
}

// ---------------------------------------------------------------------------
// Mouse

void CSourceView::HandleLButtonDown(QPoint point) {
  if (!GetSourceDoc()) return;
  // Half a cell is added so that a click picks the nearest gap between characters: with 8-pixel
  // cells, a click 3 pixels into a cell lands before it and one 5 pixels in lands after it.
  SourcePos pos = DisplayToCharPos(PixelToDisplayPos(QPoint(point.x() + charWidth_ / 2, point.y())));
  // A press in the margin selects the whole line with its break, by ending at column 0 of the next
  // one. The clicked line is kept as the origin for a drag.
  if (point.x() < MarginRight()) {
    lineSelectMode_ = 1;
    lineSelectOrigin_ = pos.line;
    if (HasSelection()) ClearSelection();
    SetAnchor(0, pos.line);
    ExtendSelection(0, pos.line + 1);
    SetCaretPosition(SourcePos(0, pos.line + 1));
    ScrollToCaret();
  } else {
    lineSelectMode_ = 0;
    MoveCaretTo(pos, 0);
  }
  // The capture keeps moves and the release coming while the pointer is outside the window, where
  // the timer takes over the drag. HandleLButtonUp undoes all of this.
  SetCapture();
  selectingWithMouse_ = 1;
  SetTimer(kAutoScrollTimer, 100);
  autoScrollTimer_ = kAutoScrollTimer;
  CheckCaretInMargin();
  // Alt decides at the press whether the drag selects a block.
  if (!lineSelectMode_) columnMode_ = IsKeyDown(kKeyAlt) ? 1 : 0;
}

void CSourceView::HandleMouseMove(QPoint point) {
  if (!GetSourceDoc()) return;
  const int marginRight = MarginRight();
  // Once a drag leaves the margin it selects by character, and going back into the margin does not
  // return it to whole lines.
  if (point.x() >= marginRight) lineSelectMode_ = 0;
  SourcePos display = PixelToDisplayPos(QPoint(point.x() + charWidth_ / 2, point.y()));
  SourcePos pos = DisplayToCharPos(display);
  bool overSelection =
      HasSelection() && !selectingWithMouse_ && IsInSelection(pos, selStart_, selEnd_, columnMode_);
  SetPointerShape(point.x() < marginRight || overSelection);
  QSize client = GetClientSize();
  // Outside the window the drag is left to HandleAutoScrollTimer, which in turn does nothing while
  // the pointer is inside.
  if (!selectingWithMouse_ || !QRect(QPoint(0, 0), client).contains(point)) return;
  if (lineSelectMode_) {
    // Whole lines: the clicked line stays selected whichever way the drag goes.
    int line = PixelToDisplayPos(point).line;
    if (line < lineSelectOrigin_) {
      anchor_ = SourcePos(0, lineSelectOrigin_ + 1);
      pos = SourcePos(0, line);
    } else {
      anchor_ = SourcePos(0, lineSelectOrigin_);
      pos = SourcePos(0, line + 1);
    }
  }
  SourcePos old = caret_;
  MoveCaretTo(pos, 0);
  // Begins the selection on the first real movement; a press that does not move the caret selects
  // nothing.
  if (!HasSelection() && caret_ != old) ExtendSelection(caret_.col, caret_.line);
}

void CSourceView::HandleAutoScrollTimer() {
  if (!HasSelection() || !selectingWithMouse_) return;
  QPoint point = GetCursorPos();
  if (QRect(QPoint(0, 0), GetClientSize()).contains(point)) return;
  SourcePos display = PixelToDisplayPos(QPoint(point.x() + charWidth_ / 2, point.y()));
  // Above or left of the window the pointer lies on the line or column before the first visible one.
  SourcePos scroll;
  GetScrollPosition(scroll);
  if (point.y() < 0)
    display.line = std::max(0, scroll.line + (point.y() - lineHeight_ + 1) / std::max(lineHeight_, 1));
  MoveCaretTo(DisplayToCharPos(display), 0);
}

void CSourceView::HandleLButtonUp() {
  ReleaseCapture();
  if (autoScrollTimer_) KillTimer(autoScrollTimer_);
  // Cleared so that a further release does not kill the timer again.
  autoScrollTimer_ = 0;
  selectingWithMouse_ = 0;
}

void CSourceView::HandleLButtonDblClk(QPoint point) {
  CSourceDoc *doc = GetSourceDoc();
  if (!doc) return;
  // A double click in the margin only drops the line selection that its first press made.
  if (point.x() < MarginRight()) {
    if (HasSelection()) ClearSelection();
    return;
  }
  // Works from the caret, which the first press of the double click has already placed.
  SelectWord();
  // SelectWord may have found only a blank, so the selection is checked first. The column passed
  // on is the caret's, at the end of the word, together with the word's length in bytes.
  if (HasSelection() && selEnd_ != selStart_)
    OnWordSelected(caret_.line, doc->GetLine(caret_.line), caret_.col, selEnd_.col - selStart_.col);
}

// ---------------------------------------------------------------------------
// Clipboard

std::string CSourceView::GetBlockText(SourcePos start, SourcePos end) {
  CSourceDoc *doc = GetSourceDoc();
  std::string text;
  // The corners are compared as display columns, so the block is a rectangle on screen; each line
  // then converts the two edges back to its own character positions.
  int a = CharToDisplayPos(start).col;
  int b = CharToDisplayPos(end).col;
  int left = std::min(a, b);
  int right = std::max(a, b);
  for (int line = std::min(start.line, end.line); line <= std::max(start.line, end.line); ++line) {
    std::string piece =
        doc->GetTextString(DisplayToCharPos(SourcePos(left, line)), DisplayToCharPos(SourcePos(right, line)));
    // Every row ends in one line break, also a row of an empty block.
    if (piece.size() < 2 || piece.compare(piece.size() - 2, 2, "\r\n") != 0) piece += "\r\n";
    text += piece;
  }
  return text;
}

int CSourceView::CopyBlockText(SourcePos start, SourcePos end, char *buffer, int &size, int check) {
  return CopySourceText(GetBlockText(start, end), buffer, size, check);
}

bool CSourceView::Copy() {
  CSourceDoc *doc = GetSourceDoc();
  if (!doc || !HasSelection()) return false;
  std::string text;
  try {
    // Building the text may need a lot of memory, so running out is reported as a failed copy
    // instead of being thrown on to the caller.
    text = columnMode_ ? GetBlockText(selStart_, selEnd_) : doc->GetTextString(selStart_, selEnd_);
  } catch (const std::bad_alloc &) {
    ReportError(kOpCopy, 0, kViewErrMemory);
    return false;
  }
  bool wait = text.size() >= 1000;
  if (wait) BeginWaitCursor();
  // The block flag goes along with the text, and Paste uses it to choose between a column and a
  // plain insertion.
  bool ok = SetClipboardText(text, columnMode_ != 0);
  if (wait) EndWaitCursor();
  if (!ok) ReportError(kOpCopy, 0, kViewErrClipboard);
  return ok;
}

void CSourceView::Cut() {
  if (!HasSelection()) {
    ReportError(kOpCut, 0, kViewErrNoSelection);
    return;
  }
  // Nothing is deleted unless the clipboard took the text, or a failed copy would lose it. Copy
  // has reported the reason by then.
  if (!Copy()) return;
  std::unique_ptr<CSourceOp> op;
  if (columnMode_)
    op = std::make_unique<CColDeleteOp>(this, selStart_, selEnd_);
  else
    op = std::make_unique<CDeleteOp>(selStart_, selEnd_);
  // If the deletion fails the text is still there, and so is its selection.
  if (Run(std::move(op), kOpCut)) ClearSelection();
}

void CSourceView::Paste() {
  if (!GetSourceDoc()) return;
  std::string text;
  bool column = false;
  if (!GetClipboardText(text, column)) {
    ReportError(kOpPaste, 0, kViewErrClipboard);
    return;
  }
  bool wait = text.size() >= 1000;
  if (wait) BeginWaitCursor();
  // With a selection the text goes in at its start and replaces it within the same operation, so
  // that a single undo brings the old text back.
  SourcePos at = HasSelection() ? selStart_ : caret_;
  std::unique_ptr<CSourceOp> op;
  if (column) {
    auto insert = std::make_unique<CColInsertOp>(this, at, text.c_str());
    if (HasSelection()) insert->SetReplaceRange(selEnd_);
    op = std::move(insert);
  } else {
    auto insert = std::make_unique<CInsertOp>(at, text.c_str());
    if (HasSelection()) insert->SetReplaceRange(selEnd_);
    op = std::move(insert);
  }
  Run(std::move(op), kOpPaste);
  if (wait) EndWaitCursor();
  // The selection is dropped whether or not the insertion succeeded, but only now, because the
  // replace range above is read from it.
  if (HasSelection()) ClearSelection();
}

}  // namespace kx::editor
