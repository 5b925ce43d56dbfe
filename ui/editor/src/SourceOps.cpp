// The undo operations. Every Undo assumes the document is exactly in the state
// its Do left; the history guarantees that by undoing strictly in reverse. An
// operation made of parts that fails part-way takes back the parts it applied,
// so a refused operation leaves the document exactly as it was.
#include "editor/SourceOps.h"

#include <algorithm>

namespace kx::editor {

namespace {

bool IsBreak(char c) {
  return c == '\r' || c == '\n';
}
const char *SkipBreak(const char *p) {
  return (p[0] == '\r' && p[1] == '\n') ? p + 2 : p + 1;
}

// A range end beyond its line's end takes the line break as well: the same
// range ends at the start of the next line. Said so, the change notice moves
// the positions of other views on that line up with it (they stayed on their
// line number, now another line's text).
SourcePos PastLineEnd(CSourceDoc &doc, SourcePos end) {
  if (end.line >= 0 && end.line + 1 < doc.GetLineCount() && end.col > doc.GetLineLength(end.line))
    return SourcePos(0, end.line + 1);
  return end;
}

void SendRange(CSourceDoc &doc, uint32_t flags, SourcePos start, SourcePos end) {
  SourceUpdateHint hint;
  hint.flags = flags;
  hint.rangeStart = start;
  hint.rangeEnd = end;
  doc.SendHint(hint);
}

// Takes back the applied parts, newest first, keeping the failure's error code.
template <class Part>
void TakeBack(CSourceDoc &doc, std::vector<std::unique_ptr<Part>> &done) {
  int error = doc.lastError;
  for (auto it = done.rbegin(); it != done.rend(); ++it) (*it)->Undo(doc);
  done.clear();
  doc.lastError = error;
}

// A move deletes its source part first, then inserts; an insertion that fails
// takes the deletion back, keeping the insertion's error code.
template <class Insert>
int DoMoveParts(CSourceDoc &doc, CSourceOp *deletePart, Insert insert) {
  if (deletePart && !deletePart->Do(doc)) return 0;
  if (insert()) return 1;
  if (deletePart) {
    int error = doc.lastError;
    deletePart->Undo(doc);
    doc.lastError = error;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CInsertOp

CInsertOp::CInsertOp(SourcePos position, const char *text) : pos(position), text_(text) {}

void CInsertOp::PlaceInLine(CSourceDoc &doc, bool fillGap) {
  if (pos.line < 0 || pos.line >= doc.GetLineCount() || pos.col >= doc.maxLineLength) return;
  int length = doc.GetLineLength(pos.line);
  if (pos.col <= length) return;
  if (fillGap && text_) {
    ownText_.assign(static_cast<size_t>(pos.col - length), ' ');
    ownText_ += text_;
    text_ = ownText_.c_str();
  }
  pos.col = length;
}

int CInsertOp::Do(CSourceDoc &doc) {
  int count = doc.GetLineCount();
  oldLastLine = count - 1;
  oldLastLength = count > 0 ? doc.GetLineLength(oldLastLine) : 0;
  if (text_) PlaceInLine(doc, true);
  SourceUpdateHint hint;
  if (!Apply(doc, hint)) return 0;
  doc.SendHint(hint);
  return 1;
}

int CInsertOp::Apply(CSourceDoc &doc, SourceUpdateHint &hint) {
  int before = doc.GetLineCount();
  std::vector<uint16_t> replacedFlags;
  SourcePos deletedAt = pos;
  if (replaceRange) {
    // A range that ends in the virtual space of the last line ends at the
    // document's end: its text would otherwise end in a line break that the
    // deletion never removed, and undo would put back one line too many.
    if (before > 0)
      rangeEnd = std::max(pos, std::min(rangeEnd, SourcePos(doc.GetLineLength(before - 1), before - 1)));
    rangeEnd = PastLineEnd(doc, rangeEnd);
    replacedText_ = doc.GetTextString(pos, rangeEnd);
    haveReplaced_ = true;
    // The flag words of the lines (bookmarks, lexer states), for a refusal
    // below to put back with their text.
    if (text_)
      for (int line = std::max(pos.line, 0); line <= rangeEnd.line && line < before; ++line)
        replacedFlags.push_back(doc.GetLineFlags(line));
    // The deletion takes its text from no further right than the line's end.
    deletedAt = pos;
    if (pos.line >= 0 && pos.line < before) deletedAt.col = std::min(pos.col, doc.GetLineLength(pos.line));
    doc.DeleteRange(pos, rangeEnd);
    // Said from where the text went (a start past the longest line lies in
    // virtual space), or the other views' positions behind it move too far.
    SendRange(doc, HINT_DELETED, deletedAt, rangeEnd);
  }
  if (text_) {
    if (!doc.CanInsertText(pos, text_)) {
      // A range that held nothing (one beyond the last line) has nothing to
      // put back: inserting its empty text there would add the lines and
      // blanks up to the position, and the refused edit would change the text.
      if (haveReplaced_ && replacedText_.empty()) haveReplaced_ = false;
      if (haveReplaced_) {
        // The text goes back where the deletion took it, not after blanks
        // out to the position in virtual space that the refused insertion
        // was to fill.
        SourcePos back = doc.InsertText(deletedAt, replacedText_.c_str());
        for (size_t i = 0; i < replacedFlags.size(); ++i)
          doc.SetLineFlags(std::max(pos.line, 0) + static_cast<int>(i), replacedFlags[i]);
        int bookmarks = 0;
        for (int line = 0; line < doc.GetLineCount(); ++line) bookmarks += doc.IsLineFlagged(line);
        doc.bookmarkCount = bookmarks;
        SendRange(doc, HINT_INSERTED, deletedAt, back);
        replacedText_.clear();
        haveReplaced_ = false;
      }
      doc.lastError = SRCERR_LINE_LENGTH;
      return 0;
    }
    insertEnd = doc.InsertText(pos, text_);
    text_ = nullptr;
    ownText_.clear();
  } else {
    insertEnd = doc.InsertText(pos, insertedText_.c_str());
    insertedText_.clear();
  }
  hint.Clear();
  hint.flags = HINT_INSERTED | HINT_CARET | HINT_REDRAW | (doc.GetLineCount() != before ? HINT_LINECOUNT : 0);
  hint.firstLine = pos.line;
  hint.lastLine = doc.RelexLines(pos.line, insertEnd.line + 1);
  hint.caret = insertEnd;
  hint.rangeStart = pos;
  hint.rangeEnd = insertEnd;
  return 1;
}

void CInsertOp::Revert(CSourceDoc &doc, SourceUpdateHint &hint) {
  int before = doc.GetLineCount();
  insertedText_ = doc.GetTextString(pos, insertEnd);
  doc.DeleteRange(pos, insertEnd);
  SendRange(doc, HINT_DELETED, pos, insertEnd);
  SourcePos end = pos;
  bool reinserted = haveReplaced_;
  if (haveReplaced_) {
    end = doc.InsertText(pos, replacedText_.c_str());
    replacedText_.clear();
    haveReplaced_ = false;
    SendRange(doc, HINT_INSERTED, pos, end);
  }
  hint.Clear();
  hint.flags = HINT_CARET | HINT_REDRAW | (doc.GetLineCount() != before ? HINT_LINECOUNT : 0);
  hint.firstLine = pos.line;
  hint.lastLine = doc.RelexLines(pos.line, (reinserted ? end.line : pos.line) + 1);
  hint.caret = pos;
}

void CInsertOp::Undo(CSourceDoc &doc) {
  SourceUpdateHint hint;
  Revert(doc, hint);
  doc.SendHint(hint);
  if (pos.line <= oldLastLine) return;
  // The insertion lay beyond the old end of the document: the lines that
  // were added to reach it go again.
  int before = doc.GetLineCount();
  for (int line = std::min(pos.line, before - 1); line > oldLastLine; --line) doc.DeleteLines(line, 1);
  if (oldLastLine >= 0 && doc.GetLineLength(oldLastLine) > oldLastLength) {
    doc.GetLineBuffer(oldLastLine, oldLastLength);
    doc.ReleaseLineBuffer(oldLastLine, oldLastLength);
  }
  SourceUpdateHint cut;
  cut.flags = HINT_DELETED | HINT_CARET | HINT_REDRAW | (doc.GetLineCount() != before ? HINT_LINECOUNT : 0);
  cut.firstLine = std::max(oldLastLine, 0);
  cut.lastLine = cut.firstLine + 1;
  cut.caret = cut.rangeStart = SourcePos(oldLastLength, std::max(oldLastLine, 0));
  cut.rangeEnd = pos;
  doc.SendHint(cut);
}

// ---------------------------------------------------------------------------
// CDeleteOp

CDeleteOp::CDeleteOp(SourcePos start, SourcePos end) : CInsertOp(start, nullptr) {
  insertEnd = end;
}

int CDeleteOp::Do(CSourceDoc &doc) {
  int count = doc.GetLineCount();
  if (count == 0) return 1;
  // The range is kept inside the document and starts no further right than
  // its line's end, which deletes the same text and lets Undo put it back exactly.
  if (insertEnd < pos) std::swap(pos, insertEnd);
  SourcePos docEnd(doc.GetLineLength(count - 1), count - 1);
  insertEnd = std::min(insertEnd, docEnd);
  pos = std::min(std::max(pos, SourcePos(0, 0)), docEnd);
  pos.col = std::min(pos.col, doc.GetLineLength(pos.line));
  insertEnd = PastLineEnd(doc, insertEnd);
  if (!doc.CanDelete(pos, insertEnd)) {
    doc.lastError = SRCERR_LINE_LENGTH;
    return 0;
  }
  SourceUpdateHint hint;
  Revert(doc, hint);
  doc.SendHint(hint);
  return 1;
}

void CDeleteOp::Undo(CSourceDoc &doc) {
  SourceUpdateHint hint;
  if (Apply(doc, hint)) doc.SendHint(hint);
}

// ---------------------------------------------------------------------------
// CChInsertOp

CChInsertOp::CChInsertOp(SourcePos position, char character, int overwriteMode)
    : pos(position), ch{character, 0}, overwrite(overwriteMode) {}

int CChInsertOp::Do(CSourceDoc &doc) {
  if (fallback) return fallback->Do(doc);
  if (pos.line < doc.GetLineCount() && pos.col <= doc.GetLineLength(pos.line)) {
    if (ch[0] != '\n' && !doc.CanInsertChar(pos, overwrite)) {
      doc.lastError = SRCERR_LINE_LENGTH;
      return 0;
    }
    replaced = doc.InsertChar(pos, ch[0], overwrite);
    Tell(doc, true);
    return 1;
  }
  fallback = std::make_unique<CInsertOp>(pos, ch);
  return fallback->Do(doc);
}

void CChInsertOp::Tell(CSourceDoc &doc, bool doing) {
  SourceUpdateHint hint;
  int line = pos.line;
  if (ch[0] == '\n' && !overwrite) {
    doc.RelexLines(line, line + 2);
    hint.flags = HINT_INSERTED | HINT_CARET | HINT_REDRAW | HINT_LINECOUNT;
    hint.firstLine = line;
    hint.lastLine = doc.GetLineCount() - 1;
    hint.caret = hint.rangeEnd = SourcePos(0, line + 1);
    hint.rangeStart = pos;
  } else {
    hint.flags = HINT_CARET | HINT_REDRAW;
    if (!overwrite) {
      hint.flags |= HINT_INSERTED;
      hint.rangeStart = pos;
      hint.rangeEnd = SourcePos(pos.col + 1, line);
    }
    hint.firstLine = line;
    hint.lastLine = doc.RelexFrom(line);
    hint.caret = doing && ch[0] != '\n' ? SourcePos(pos.col + 1, line) : pos;
  }
  doc.SendHint(hint);
}

void CChInsertOp::Undo(CSourceDoc &doc) {
  if (fallback) {
    fallback->Undo(doc);
    return;
  }
  if (overwrite) {
    if (replaced) {
      doc.InsertChar(pos, replaced, 1);
      Tell(doc, false);
      return;
    }
    if (ch[0] == '\n') return;  // a line break in overwrite mode changed nothing
  }
  doc.DeleteRange(pos, SourcePos(pos.col + 1, pos.line));
  SourceUpdateHint hint;
  hint.flags = HINT_CARET | HINT_REDRAW | HINT_LINECOUNT | HINT_DELETED;
  hint.firstLine = pos.line;
  hint.lastLine = doc.RelexFrom(pos.line);
  hint.caret = hint.rangeStart = pos;
  // A line break's range ends at the start of the line it had begun.
  hint.rangeEnd = ch[0] == '\n' ? SourcePos(0, pos.line + 1) : SourcePos(pos.col + 1, pos.line);
  doc.SendHint(hint);
}

// ---------------------------------------------------------------------------
// Moves

int CMoveOp::Do(CSourceDoc &doc) {
  return DoMoveParts(doc, deletePart.get(), [&] { return CInsertOp::Do(doc); });
}

void CMoveOp::Undo(CSourceDoc &doc) {
  CInsertOp::Undo(doc);
  if (deletePart) deletePart->Undo(doc);
}

int CColMoveOp::Do(CSourceDoc &doc) {
  return DoMoveParts(doc, deletePart.get(), [&] { return CColInsertOp::Do(doc); });
}

void CColMoveOp::Undo(CSourceDoc &doc) {
  CColInsertOp::Undo(doc);
  if (deletePart) deletePart->Undo(doc);
}

// ---------------------------------------------------------------------------
// Column blocks

CColInsertOp::CColInsertOp(ISourceColumnView *view, SourcePos position, const char *text)
    : pos(position), text_(text), view_(view) {}

int CColInsertOp::Do(CSourceDoc &doc) {
  if (!text_) {
    for (auto &part : parts) (void)part->Do(doc);
    return 1;
  }
  SourcePos display = view_->CharToDisplayPos(pos);
  SourcePos row = pos;
  std::vector<std::unique_ptr<CInsertOp>> done;
  const char *p = text_;
  for (;;) {
    const char *segment = p;
    while (*p && !IsBreak(*p)) ++p;
    if (!*p) break;  // text after the last line break is not inserted
    std::string rowText(segment, static_cast<size_t>(p - segment));
    p = SkipBreak(p);
    auto part = std::make_unique<CInsertOp>(row, rowText.c_str());
    if (done.empty() && replaceRange) part->SetReplaceRange(rangeEnd);
    if (!part->Do(doc)) {
      TakeBack(doc, done);
      return 0;
    }
    done.push_back(std::move(part));
    ++display.line;
    row = view_->DisplayToCharPos(display);
  }
  parts = std::move(done);
  text_ = nullptr;
  return 1;
}

void CColInsertOp::Undo(CSourceDoc &doc) {
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) (*it)->Undo(doc);
}

CColDeleteOp::CColDeleteOp(ISourceColumnView *view, SourcePos start, SourcePos endPos)
    : pos(start), end(endPos), view_(view) {}

int CColDeleteOp::Do(CSourceDoc &doc) {
  if (!view_) {
    for (auto &part : parts) (void)part->Do(doc);
    return 1;
  }
  SourcePos a = view_->CharToDisplayPos(pos);
  SourcePos b = view_->CharToDisplayPos(end);
  int left = std::min(a.col, b.col);
  int right = std::max(a.col, b.col);
  std::vector<std::unique_ptr<CDeleteOp>> done;
  for (int line = std::max(pos.line, end.line); line >= std::min(pos.line, end.line) && line >= 0; --line) {
    if (line >= doc.GetLineCount()) continue;
    SourcePos from = view_->DisplayToCharPos(SourcePos(left, line));
    int length = doc.GetLineLength(line);
    if (length <= from.col) continue;
    SourcePos to = view_->DisplayToCharPos(SourcePos(right, line));
    to.col = std::min(to.col, length);
    auto part = std::make_unique<CDeleteOp>(from, to);
    if (!part->Do(doc)) {
      TakeBack(doc, done);
      return 0;
    }
    done.push_back(std::move(part));
  }
  parts = std::move(done);
  view_ = nullptr;
  return 1;
}

void CColDeleteOp::Undo(CSourceDoc &doc) {
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) (*it)->Undo(doc);
}

// ---------------------------------------------------------------------------
// CFindAndReplaceOp

CFindAndReplaceOp::CFindAndReplaceOp(SourcePos start, SourcePos limitPos, const char *pattern,
                                     const char *replacement)
    : limit(limitPos), pattern_(pattern ? pattern : ""), replacement_(replacement ? replacement : "") {
  spec.pattern = pattern_.c_str();
  spec.patternLength = static_cast<int>(pattern_.size());
  spec.start = start;
}

int CFindAndReplaceOp::Do(CSourceDoc &doc) {
  doc.lastError = SRCERR_NONE;
  count = 0;
  if (!parts.empty()) {
    for (auto &part : parts) (void)part->Do(doc);
    return 1;
  }
  return FirstDo(doc);
}

int CFindAndReplaceOp::FirstDo(CSourceDoc &doc) {
  // An empty pattern matches everywhere and would be replaced without end.
  SourcePos match;
  SourceFindSpec search = spec;
  if (search.patternLength <= 0 || !doc.Find(search, match)) {
    doc.lastError = SRCERR_NOT_FOUND;
    return 0;
  }
  const int replacementLength = static_cast<int>(replacement_.size());
  // The end of the range moves with the replacements made on its line, so
  // that the range keeps the text it held: a fixed end cut the replacing
  // short, or reached past the selection into text the user never chose.
  SourcePos end = limit;
  for (;;) {
    const bool pastEnd =
        end.col >= 0 &&
        (match >= end || (match.line == end.line && match.col + search.patternLength > end.col));
    if (pastEnd) {
      if (count > 0) return 1;
      doc.lastError = SRCERR_NOT_FOUND;
      return 0;
    }
    auto part = std::make_unique<CInsertOp>(match, replacement_.c_str());
    part->SetReplaceRange(SourcePos(match.col + search.patternLength, match.line));
    if (!part->Do(doc)) {
      TakeBack(doc, parts);
      count = 0;
      return 0;
    }
    ++count;
    // A replacement with line breaks ends on a later line: the range's end
    // moves down with the text, and a forward search goes on behind the
    // replacement, never inside it (it found its own text there again and
    // replaced it without end).
    const SourcePos behind = part->insertEnd;
    parts.push_back(std::move(part));
    if (end.col >= 0)
      end = CSourceDoc::ShiftForInsert(
          CSourceDoc::ShiftForDelete(end, match, SourcePos(match.col + search.patternLength, match.line)),
          match, behind);
    if (!replaceAll) return 1;
    search.start = search.backward ? SourcePos(match.col - 1, match.line) : behind;
    if (!doc.Find(search, match)) return 1;
  }
}

void CFindAndReplaceOp::Undo(CSourceDoc &doc) {
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) (*it)->Undo(doc);
  SourceUpdateHint hint;
  hint.flags = HINT_REDRAW;
  hint.firstLine = 0;
  hint.lastLine = doc.GetLineCount() - 1;
  doc.SendHint(hint);
}

// ---------------------------------------------------------------------------
// CSourceOpList

int CSourceOpList::Do(CSourceDoc &doc) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i]->Do(doc)) continue;
    int error = doc.lastError;
    for (size_t j = i; j-- > 0;) parts[j]->Undo(doc);
    doc.lastError = error;
    return 0;
  }
  return 1;
}

void CSourceOpList::Undo(CSourceDoc &doc) {
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) (*it)->Undo(doc);
}

}  // namespace kx::editor
