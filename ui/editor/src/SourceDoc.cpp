// The document core: storage defaults, editing primitives, search, bookmarks,
// re-lexing, the undo history and position shifts. Files are in SourceDocFile.cpp.
#include "editor/SourceDoc.h"

#include <algorithm>
#include <cstring>

#include "editor/SourceLex.h"
#include "editor/SourceOps.h"

namespace kx::editor {

namespace {

bool IsBreak(char c) {
  return c == '\r' || c == '\n';
}

// Steps over one line break (CR LF, a lone CR or a lone LF).
const char *SkipBreak(const char *p) {
  return (p[0] == '\r' && p[1] == '\n') ? p + 2 : p + 1;
}

// Decides word borders for whole-word searches. A hyphen is not part of a word here, unlike in the
// MIB lexer, so a whole-word search for "read" also finds it in "read-only".
bool IsWordByte(char c) {
  return IsLexAlpha(c) || IsLexDigit(c) || c == '_';
}

// Folds the ASCII letters only; any other byte, including those of multi-byte characters, must
// match exactly.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

CSourceDoc::CSourceDoc() = default;

CSourceDoc::~CSourceDoc() {
  ClearUndo();
}

CSourceLex *CSourceDoc::GetLexer() {
  static CSourceLex plain;
  return &plain;
}

// The storage functions from here on describe a document without lines. A class that keeps text
// overrides them, and all editing below goes through them.
int CSourceDoc::GetLineCount() {
  return 0;
}
const char *CSourceDoc::GetLine(int) {
  return nullptr;
}
int CSourceDoc::GetLineLength(int) {
  return 0;
}
void CSourceDoc::DeleteLines(int, int) {}
void CSourceDoc::InsertLine(int) {}
// Inserting at the same index each time is enough because the new lines are all empty and their
// order does not matter. Storage that can make room in one step overrides this.
void CSourceDoc::InsertLines(int line, int count) {
  for (int i = 0; i < count; ++i) InsertLine(line);
}
// A line is edited by getting its buffer for a given length, writing, and releasing it with the
// final length. The bytes already in the line must survive the first call: InsertChar and
// InsertText write just what they add.
char *CSourceDoc::GetLineBuffer(int, int) {
  return nullptr;
}
const char *CSourceDoc::ReleaseLineBuffer(int, int) {
  return nullptr;
}
uint16_t CSourceDoc::GetLineFlags(int) {
  return 0;
}
void CSourceDoc::SetLineFlags(int, uint16_t) {}
int CSourceDoc::ConfirmWrapLongLines() {
  return 0;
}
void CSourceDoc::UpdateAllViews(ISourceDocView *, intptr_t, const SourceUpdateHint *) {}
int CSourceDoc::IsModified() {
  return 1;
}
void CSourceDoc::SetModifiedFlag(int) {}

void CSourceDoc::ResetContents() {
  // The recorded operations refer to the old text and must go before it does. Afterwards the
  // document has one empty line, not zero lines, so position 0, 0 is valid.
  ClearUndo();
  DeleteLines(0, GetLineCount());
  InsertLine(0);
}

// Replaces the whole line. The text must not lie in the line's own storage, which may move when
// the buffer is requested; callers pass a copy held in a string.
void CSourceDoc::SetLine(int line, const char *text, int length) {
  char *buffer = GetLineBuffer(line, length);
  if (length > 0) memcpy(buffer, text, static_cast<size_t>(length));
  ReleaseLineBuffer(line, length);
}

// ---------------------------------------------------------------------------
// Editing primitives

int CSourceDoc::CanInsertChar(SourcePos pos, int overwrite) {
  if (pos.line < 0 || pos.line >= GetLineCount() || pos.col < 0 || pos.col >= maxLineLength) return 0;
  // Overwriting does not need room for another character, so a line already at the limit can still
  // be overwritten but not inserted into.
  return overwrite || GetLineLength(pos.line) < maxLineLength;
}

// Returns the character that was overwritten, or 0 when none was. Limits are not tested here;
// CanInsertChar does that.
char CSourceDoc::InsertChar(SourcePos pos, char ch, int overwrite) {
  if (ch == '\n') {
    if (overwrite) {
      if (pos.line >= GetLineCount()) return 0;
      // In overwrite mode a line break changes nothing; the character under the position is still
      // reported.
      return pos.col < GetLineLength(pos.line) ? GetLine(pos.line)[pos.col] : 0;
    }
    // At column 0 an empty line is put above, so the line moves down whole and no text has to be
    // copied.
    if (pos.col == 0) {
      InsertLine(pos.line);
      return 0;
    }
    int length = GetLineLength(pos.line);
    InsertLine(pos.line + 1);
    if (pos.col < length) {
      // The tail is copied first because changing either line's storage may move the text that
      // GetLine points to.
      std::string tail(GetLine(pos.line) + pos.col, static_cast<size_t>(length - pos.col));
      SetLine(pos.line + 1, tail.data(), static_cast<int>(tail.size()));
      // Getting and releasing the buffer with the smaller length cuts the line off at the break.
      GetLineBuffer(pos.line, pos.col);
      ReleaseLineBuffer(pos.line, pos.col);
    }
    return 0;
  }
  if (pos.line >= GetLineCount()) InsertLine(pos.line);
  int length = GetLineLength(pos.line);
  if (pos.col < length) {
    if (overwrite) {
      char *buffer = GetLineBuffer(pos.line, length);
      char old = buffer[pos.col];
      buffer[pos.col] = ch;
      ReleaseLineBuffer(pos.line, length);
      return old;
    }
    char *buffer = GetLineBuffer(pos.line, length + 1);
    // Source and target overlap, hence memmove: inserting X at column 1 of "abcd" first moves
    // "bcd" up by one and then gives "aXbcd".
    memmove(buffer + pos.col + 1, buffer + pos.col, static_cast<size_t>(length - pos.col));
    buffer[pos.col] = ch;
    ReleaseLineBuffer(pos.line, length + 1);
    return 0;
  }
  char *buffer = GetLineBuffer(pos.line, pos.col + 1);
  // A position behind the line's end is reached with spaces: at column 5 of a line of 3
  // characters, two spaces are added and the line becomes 6 long.
  memset(buffer + length, ' ', static_cast<size_t>(pos.col - length));
  buffer[pos.col] = ch;
  ReleaseLineBuffer(pos.line, pos.col + 1);
  return 0;
}

// Every line an insertion leaves behind is measured against maxLineLength,
// including the last one with the rest of the line and a text without any
// break, so that no edit makes a line longer than the limit.
int CSourceDoc::CanInsertText(SourcePos pos, const char *text) {
  if (pos.col < 0 || pos.col >= maxLineLength) return 0;
  int length = (pos.line >= 0 && pos.line < GetLineCount()) ? GetLineLength(pos.line) : 0;
  // The head counts up to the column even when the line is shorter, since InsertText fills the gap
  // with spaces.
  int head = pos.col;
  int tail = pos.col < length ? length - pos.col : 0;
  bool first = true;
  const char *p = text;
  for (;;) {
    const char *segment = p;
    while (*p && !IsBreak(*p)) ++p;
    int n = static_cast<int>(p - segment);
    if (!*p) {
      // The last piece is joined by the rest of the old line, and without a break by its head too.
      // With a limit of 80, putting 12 characters at column 30 of a line of 70 makes 30 + 12 + 40
      // = 82 and is refused.
      int last = (first ? head : 0) + n + tail;
      return last <= maxLineLength;
    }
    if (first) {
      if (length + n > maxLineLength || head + n > maxLineLength) return 0;
    } else if (n >= maxLineLength) {
      return 0;
    }
    first = false;
    p = SkipBreak(p);
  }
}

// Returns the position just behind the inserted text and tests no limits; CanInsertText does that.
// Inserting "A", a break and "B" at column 2 of "Hello" gives the lines "HeA" and "Bllo" and
// returns column 1 of the second line.
SourcePos CSourceDoc::InsertText(SourcePos pos, const char *text) {
  if (pos.line >= GetLineCount()) InsertLine(pos.line);
  int length = GetLineLength(pos.line);
  std::string tail;
  if (pos.col < length) {
    // The rest of the line is saved and cut off first, so each piece can simply be added at the
    // end of its line; it is put back behind the last piece.
    tail.assign(GetLine(pos.line) + pos.col, static_cast<size_t>(length - pos.col));
    GetLineBuffer(pos.line, pos.col);
    ReleaseLineBuffer(pos.line, pos.col);
    length = pos.col;
  } else if (pos.col > length) {
    char *buffer = GetLineBuffer(pos.line, pos.col);
    memset(buffer + length, ' ', static_cast<size_t>(pos.col - length));
    ReleaseLineBuffer(pos.line, pos.col);
    length = pos.col;
  }
  // The new lines are made in one step: one at a time, each would move every
  // line below it, and a large paste into a large file took seconds.
  int breaks = 0;
  for (const char *p = text; *p;) {
    if (IsBreak(*p)) {
      ++breaks;
      p = SkipBreak(p);
    } else {
      ++p;
    }
  }
  if (breaks > 0) InsertLines(pos.line + 1, breaks);
  int line = pos.line;
  int lastSegment = 0;
  const char *p = text;
  for (;;) {
    const char *segment = p;
    while (*p && !IsBreak(*p)) ++p;
    lastSegment = static_cast<int>(p - segment);
    // An empty piece needs no write, as its line was already made by InsertLines.
    if (lastSegment > 0) {
      char *buffer = GetLineBuffer(line, length + lastSegment);
      memcpy(buffer + length, segment, static_cast<size_t>(lastSegment));
      ReleaseLineBuffer(line, length + lastSegment);
    }
    if (!*p) break;
    p = SkipBreak(p);
    ++line;
    length = 0;
  }
  const bool anyBreak = breaks > 0;
  if (!tail.empty()) {
    int now = GetLineLength(line);
    char *buffer = GetLineBuffer(line, now + static_cast<int>(tail.size()));
    memcpy(buffer + now, tail.data(), tail.size());
    ReleaseLineBuffer(line, now + static_cast<int>(tail.size()));
  }
  // After a break the column counts from the start of the last new line; without one it continues
  // from where the insertion began.
  return SourcePos(anyBreak ? lastSegment : pos.col + lastSegment, line);
}

int CSourceDoc::CanDelete(SourcePos start, SourcePos end) {
  int count = GetLineCount();
  int startLength = (start.line >= 0 && start.line < count) ? GetLineLength(start.line) : 0;
  int head = std::min(start.col, startLength);
  int endLength = (end.line >= 0 && end.line < count) ? GetLineLength(end.line) : 0;
  int tail;
  // Deletion joins what stands before the start with what stands behind the end. An end column
  // past the line's length includes the line break, so the whole next line is what gets joined.
  if (end.col <= endLength)
    tail = endLength - end.col;
  else
    tail = (end.line + 1 < count) ? GetLineLength(end.line + 1) : 0;
  return head + tail <= maxLineLength;
}

void CSourceDoc::DeleteRange(SourcePos start, SourcePos end) {
  int count = GetLineCount();
  if (start.line < 0 || start.line >= count || start == end) return;
  // An end below the last line is moved to the end of that line, so the deletion covers the rest
  // of the document.
  if (end.line >= count) end = SourcePos(GetLineLength(count - 1), count - 1);
  if (end <= start) return;
  int headLength = std::min(std::max(start.col, 0), GetLineLength(start.line));
  // Copied before any line is deleted, because the start line itself goes away when the range
  // spans several lines.
  std::string head(GetLine(start.line), static_cast<size_t>(headLength));
  // Removing the lines from the start up to the one before the end brings the end line to the
  // start line's index, where the code below works on it.
  if (end.line > start.line) DeleteLines(start.line, end.line - start.line);
  int line = start.line;
  int length = GetLineLength(line);
  std::string rest;
  // With the lines "abc", "def" and "ghi", deleting from column 1 of the first to column 2 of the
  // second leaves "af" and "ghi". An end column of 4 lies past "def", so "ghi" is pulled up and
  // "aghi" remains. On the last line there is nothing to pull up.
  if (end.col > length) {
    if (line + 1 < GetLineCount()) {
      DeleteLines(line, 1);
      rest.assign(GetLine(line), static_cast<size_t>(GetLineLength(line)));
    }
  } else {
    rest.assign(GetLine(line) + end.col, static_cast<size_t>(length - end.col));
  }
  head += rest;
  SetLine(line, head.data(), static_cast<int>(head.size()));
}

// Lines are joined with CR LF whatever breaks the text had when it came in.
std::string CSourceDoc::GetTextString(SourcePos start, SourcePos end) {
  std::string out;
  int count = GetLineCount();
  if (start == end || count == 0) return out;
  if (end.line >= count) end = SourcePos(GetLineLength(count - 1), count - 1);
  for (int line = std::max(start.line, 0); line <= end.line; ++line) {
    int length = GetLineLength(line);
    int from = line == start.line ? std::clamp(start.col, 0, length) : 0;
    // Columns behind a line's end are clamped, so no spaces are made up for them.
    int to = line == end.line ? std::clamp(end.col, 0, length) : length;
    if (to > from) out.append(GetLine(line) + from, static_cast<size_t>(to - from));
    // An end column past the length of its line takes in the break as well, the same rule
    // DeleteRange follows.
    if (line != end.line || end.col > length) out += "\r\n";
  }
  return out;
}

int CSourceDoc::GetText(SourcePos start, SourcePos end, char *buffer, int &size, int check) {
  return CopySourceText(GetTextString(start, end), buffer, size, check);
}

int CopySourceText(const std::string &text, char *buffer, int &size, int check) {
  int needed = static_cast<int>(text.size()) + 1;
  // With check set, a null buffer asks for the size needed, terminator included: "abc" gives 4.
  if (!buffer) {
    if (!check) return 0;
    size = needed;
    return 1;
  }
  // With check set, a buffer that is too small is refused and left untouched. Without it the text
  // is cut to fit and still terminated: a size of 3 receives "ab".
  if ((check && size < needed) || size <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Search

int CSourceDoc::Find(const SourceFindSpec &spec, SourcePos &pos) {
  // Searches line by line from the start position to the end of the document in the chosen
  // direction. It does not wrap round, a match cannot span lines, and pos is left alone when
  // nothing is found.
  int count = GetLineCount();
  if (count == 0) return 0;
  int line = std::clamp(spec.start.line, 0, count - 1);
  int n = spec.patternLength;
  const char *pattern = spec.pattern;
  auto matchesAt = [&](const char *text, int length, int c) {
    // Rejecting columns where the pattern would not fit lets the backward search start at the very
    // end of a line.
    if (c < 0 || c + n > length) return false;
    for (int i = 0; i < n; ++i) {
      char a = text[c + i];
      char b = pattern[i];
      if (spec.matchCase ? a != b : Lower(a) != Lower(b)) return false;
    }
    if (spec.wholeWord) {
      if (c > 0 && IsWordByte(text[c - 1])) return false;
      if (c + n < length && IsWordByte(text[c + n])) return false;
    }
    return true;
  };
  for (bool first = true; line >= 0 && line < count; first = false, line += spec.backward ? -1 : 1) {
    // An empty pattern matches at column 0 of the first line tried.
    if (n <= 0) {
      pos = SourcePos(0, line);
      return 1;
    }
    const char *text = GetLine(line);
    int length = GetLineLength(line);
    int col = first ? std::min(spec.start.col, length) : (spec.backward ? length : 0);
    if (spec.backward) {
      // The start column itself is tried, so in "abcabc" a backward search for "abc" from column 3
      // finds 3 again, and from column 2 finds 0. To move on, a caller has to start before the
      // last match.
      for (int c = col; c >= 0; --c)
        if (matchesAt(text, length, c)) {
          pos = SourcePos(c, line);
          return 1;
        }
    } else {
      for (int c = std::max(col, 0); c + n <= length; ++c)
        if (matchesAt(text, length, c)) {
          pos = SourcePos(c, line);
          return 1;
        }
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Bookmarks

int CSourceDoc::IsLineFlagged(int line) {
  return line >= 0 && line < GetLineCount() && (GetLineFlags(line) & LINEFLAG_BOOKMARK) != 0;
}

void CSourceDoc::ToggleBookmark(int line) {
  if (line < 0 || line >= GetLineCount()) return;
  bool was = IsLineFlagged(line);
  // Flips just the bookmark bit and keeps the line's other flags.
  SetLineFlags(line, GetLineFlags(line) ^ LINEFLAG_BOOKMARK);
  // Counted by what the line now holds: a storage without flag words keeps none.
  bool now = IsLineFlagged(line);
  if (now && !was) ++bookmarkCount;
  if (was && !now) --bookmarkCount;
  SourceUpdateHint hint;
  hint.flags = HINT_REPAINT;
  SendHint(hint);
}

// Looks below the line first, then wraps from the top down to the line itself. With bookmarks at 3
// and 8, 3 leads to 8 and 8 to 3; a lone bookmark leads back to itself.
int CSourceDoc::NextBookmark(int line) {
  if (!HasBookmarks()) return line;
  int count = GetLineCount();
  for (int i = line + 1; i < count; ++i)
    if (IsLineFlagged(i)) return i;
  for (int i = 0; i <= line && i < count; ++i)
    if (IsLineFlagged(i)) return i;
  return line;
}

int CSourceDoc::PrevBookmark(int line) {
  if (!HasBookmarks()) return line;
  int count = GetLineCount();
  for (int i = line == 0 ? count - 1 : std::min(line - 1, count - 1); i >= 0; --i)
    if (IsLineFlagged(i)) return i;
  for (int i = count - 1; i >= line && i >= 0; --i)
    if (IsLineFlagged(i)) return i;
  return line;
}

void CSourceDoc::ClearBookmarks() {
  int count = GetLineCount();
  for (int i = 0; i < count; ++i) {
    uint16_t flags = GetLineFlags(i);
    // Only lines that carry the bit are written, and one hint at the end repaints the views once
    // for all of them.
    if (flags & LINEFLAG_BOOKMARK) SetLineFlags(i, flags & ~LINEFLAG_BOOKMARK);
  }
  bookmarkCount = 0;
  SourceUpdateHint hint;
  hint.flags = HINT_REPAINT;
  SendHint(hint);
}

// ---------------------------------------------------------------------------
// Lexing

int CSourceDoc::RelexLines(int first, int minLast) {
  CSourceLex *lexer = GetLexer();
  int count = GetLineCount();
  // A null lexer, as with colouring switched off, or a first line outside the document leaves
  // everything as it is and returns first.
  if (!lexer || first < 0 || first >= count) return first;
  for (int line = first; line < count; ++line) {
    lexer->BeginLine(this, line);
    int start = 0;
    int length = 0;
    // The tokens are not kept. The pass is run for the state each line hands on to the next, such
    // as an open string.
    while (lexer->NextToken(start, length) != TOKEN_END) {
    }
    // Past minLast the pass ends at the first line whose EndLine returns 0, so a small edit need
    // not lex the whole file. The return value is the last line lexed, or the line count when the
    // pass ran to the end.
    if (!lexer->EndLine() && line >= minLast) return line;
  }
  return count;
}

int CSourceDoc::RelexFrom(int line) {
  return RelexLines(line, line);
}

// ---------------------------------------------------------------------------
// Undo history

int CSourceDoc::Execute(std::unique_ptr<CSourceOp> op) {
  lastError = SRCERR_NONE;
  // Tested before the operation runs, so a read-only document is neither changed nor marked as
  // modified.
  if (readOnly) {
    lastError = SRCERR_READ_ONLY;
    return 0;
  }
  int done = op->Do(*this);
  // A failed operation leaves the document exactly as it was, so it leaves
  // the modified flag alone as well.
  if (!done) return 0;
  // Recorded only after it succeeded, so the history holds nothing that was not done. With undo
  // disabled the operation is destroyed on return.
  if (undoEnabled) AddToHistory(std::move(op));
  SetModifiedFlag(1);
  return done;
}

void CSourceDoc::AddToHistory(std::unique_ptr<CSourceOp> op) {
  // A new edit after some undos discards the operations that could have been redone. If the saved
  // state lay among them it is marked unreachable; otherwise a later operation given the same
  // serial number would make the document look saved.
  while (LastSerial() > currentPos_) {
    if (savedPos_ == LastSerial()) savedPos_ = kUnreachable;
    undoHistory_.pop_back();
  }
  undoHistory_.push_back(std::move(op));
  currentPos_ = LastSerial();
  // The limit is enforced from the oldest end. Advancing firstSerial_ with each removal keeps the
  // serials of the remaining operations, and so currentPos_ and savedPos_, valid.
  while (static_cast<int>(undoHistory_.size()) > std::max(undoLimit, 0)) {
    // The state before the oldest operation can no longer be reached.
    if (savedPos_ == firstSerial_ - 1) savedPos_ = kUnreachable;
    undoHistory_.pop_front();
    ++firstSerial_;
  }
}

void CSourceDoc::Undo() {
  if (!CanUndo()) return;
  // currentPos_ is the serial of the last operation in effect, and its index is the distance from
  // firstSerial_. It is used before it is lowered; Redo raises it first to reach the following
  // operation.
  undoHistory_[static_cast<size_t>(currentPos_ - firstSerial_)]->Undo(*this);
  --currentPos_;
  // Returning to the saved position clears the modified flag, even when that position is reached
  // by undoing past a later edit.
  SetModifiedFlag(currentPos_ != savedPos_);
}

void CSourceDoc::Redo() {
  if (!CanRedo()) return;
  ++currentPos_;
  (void)undoHistory_[static_cast<size_t>(currentPos_ - firstSerial_)]->Do(*this);
  SetModifiedFlag(currentPos_ != savedPos_);
}

void CSourceDoc::ClearUndo() {
  undoHistory_.clear();
  // Numbering goes on instead of restarting: at position 7 the next operation gets serial 8. The
  // present state becomes the saved position.
  firstSerial_ = currentPos_ + 1;
  savedPos_ = currentPos_;
}

// ---------------------------------------------------------------------------
// Position shifts

SourcePos CSourceDoc::ShiftForInsert(SourcePos position, SourcePos start, SourcePos end) {
  if (position < start) return position;
  if (position.line == start.line) return SourcePos(position.col - start.col + end.col, end.line);
  return SourcePos(position.col, position.line + end.line - start.line);
}

SourcePos CSourceDoc::ShiftForDelete(SourcePos position, SourcePos start, SourcePos end) {
  if (position <= start) return position;
  if (position < end) return start;
  if (position.line == end.line) return SourcePos(position.col - end.col + start.col, start.line);
  return SourcePos(position.col, position.line - (end.line - start.line));
}

// ---------------------------------------------------------------------------
// Display columns

int Utf8CharLength(const char *text, int available) {
  auto byte = [&](int i) { return static_cast<unsigned char>(text[i]); };
  // The result is at least 1 in every case, even for no bytes or an invalid sequence, so loops
  // that step by it keep moving forward.
  if (available <= 0) return 1;
  unsigned char b = byte(0);
  int n;
  // Limits for the second byte, narrowed below for four lead bytes: they exclude overlong forms
  // after E0 and F0, surrogates after ED, and values above U+10FFFF after F4.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  // A character cut off by the end of the text counts as single bytes.
  if (available < n) return 1;
  if (byte(1) < lo || byte(1) > hi) return 1;
  for (int i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 1;
  return n;
}

int Utf8CharStart(const char *text, int length, int column) {
  if (column <= 0 || column >= length) return column;
  int i = 0;
  while (i < column) {
    int n = Utf8CharLength(text + i, length - i);
    // The character at i reaches past the column, so the column lies inside it and moves back to
    // its first byte. For an "a" followed by a two-byte character, column 2 becomes 1.
    if (i + n > column) return i;
    i += n;
  }
  return column;
}

namespace {

// The characters of a line in display cells: a tab reaches the next tab stop,
// a valid multi-byte character takes one cell, every other byte one. visit
// gets each character's byte index, byte length, display column and width;
// false stops the walk.
template <class Visit>
void WalkCells(const char *text, int length, int tabSize, Visit visit) {
  int display = 0;
  for (int i = 0; i < length;) {
    bool tab = text[i] == '\t';
    int n = tab ? 1 : Utf8CharLength(text + i, length - i);
    // A tab fills up to the next multiple of tabSize: at display column 5 with tabs of 4 it is 4 *
    // 2 - 5 = 3 cells wide. The division needs a tabSize of at least 1, which both callers ensure.
    int width = tab ? tabSize * (display / tabSize + 1) - display : 1;
    if (!visit(i, n, display, width)) return;
    display += width;
    i += n;
  }
}

// Clamps a position to 0 and tells whether its line exists.
bool ExistingLine(CSourceDoc &doc, SourcePos &pos) {
  // The caller's position is corrected in place, so a position on a line that does not exist still
  // comes back with no negative part.
  pos.col = std::max(pos.col, 0);
  pos.line = std::max(pos.line, 0);
  return pos.line < doc.GetLineCount();
}

}  // namespace

SourcePos SourceCharToDisplayPos(CSourceDoc &doc, SourcePos pos, int tabSize) {
  if (!ExistingLine(doc, pos)) return pos;
  int length = doc.GetLineLength(pos.line);
  int display = 0;
  int end = 0;
  WalkCells(doc.GetLine(pos.line), length, std::max(tabSize, 1), [&](int i, int n, int column, int width) {
    if (i + n > pos.col) return false;  // the column's own character, or one it lies inside: its start
    display = column + width;
    end = i + n;
    return true;
  });
  // Behind the line's end each column is one cell. With tabs of 4, "a", tab, "b" has 3 bytes and 5
  // cells, so column 5 is shown at 5 + (5 - 3) = 7.
  if (pos.col > length) display += pos.col - end;
  return SourcePos(display, pos.line);
}

SourcePos SourceDisplayToCharPos(CSourceDoc &doc, SourcePos pos, int tabSize) {
  if (!ExistingLine(doc, pos)) return pos;
  int length = doc.GetLineLength(pos.line);
  int found = -1;
  int lineEnd = 0;
  WalkCells(doc.GetLine(pos.line), length, std::max(tabSize, 1), [&](int i, int, int column, int width) {
    // The first character whose cells reach past the display column is taken, so a position in the
    // middle of a tab gives the tab's own column.
    if (pos.col < column + width) {
      found = i;
      return false;
    }
    lineEnd = column + width;
    return true;
  });
  // The reverse of the step behind the end in SourceCharToDisplayPos: in the line "a", tab, "b"
  // with tabs of 4, display column 7 gives 3 + (7 - 5) = 5.
  return SourcePos(found >= 0 ? found : length + (pos.col - lineEnd), pos.line);
}

}  // namespace kx::editor
