// Painting a source view: the margin with its markers, each visible line
// split into tokens by the document's lexer and drawn in its kind's colours
// and style, tabs as blanks, the selection, and the rows below the text.
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

#include "editor/SourceLex.h"
#include "editor/SourceView.h"
#include "kxqt/QtText.h"

namespace kx::editor {

namespace {

// The blanks drawn for tabs come from one fixed buffer.
constexpr char kBlanks[] = "                                                                ";
// The terminating null counts in sizeof, so it is taken off. DrawToken draws a wider tab in
// several pieces of at most this length.
constexpr int kBlankCount = sizeof kBlanks - 1;

}  // namespace

// Fills the state that the other drawing methods share for one paint. The painter is saved here,
// so each call needs a matching EndDraw with the same state. The x set here is that of column 0
// without a margin; Draw adds the margin's width row by row.
void CSourceView::BeginDraw(int line, const QRect &clip, QPainter &painter, SourceDrawState &state) {
  SourcePos scroll;
  GetScrollPosition(scroll);
  state.line = line;
  state.x = -(charWidth_ * scroll.col);
  state.y = (line - scroll.line) * lineHeight_;
  state.clip = clip;
  state.painter = &painter;
  painter.save();
  state.background = QBrush(kx::qt::ColorFromRef(GetBackgroundBrush()));
  // A margin brush already in the state is kept; only an unset one falls back to the text
  // background.
  if (state.margin.style() == Qt::NoBrush) state.margin = state.background;
  COLORREF text = 0;
  COLORREF back = 0;
  CSourceEditorState::Current().GetSelectionColours(text, back);
  state.selText = kx::qt::ColorFromRef(text);
  state.selBack = kx::qt::ColorFromRef(back);
  state.marker = QBrush(kx::qt::ColorFromRef(CSourceEditorState::Current().MarkerColour()));
  state.overrideText = QColor(255, 255, 255);
  state.overrideBack = kx::qt::ColorFromRef(CSourceEditorState::Current().MarkerColour());
  if (IsOptionSet(MarginShown)) {
    // A margin that is not fixed scrolls away with the text. With 4 cells of 8 pixels and 3
    // columns scrolled, state.x is -24 and 8 pixels of it remain; scrolled further, the width
    // stops at 0 and nothing is filled.
    int right = IsOptionSet(FixedMargin) ? marginWidth_ * charWidth_
                                         : std::max(0, marginWidth_ * charWidth_ + state.x);
    if (right > 0) painter.fillRect(QRect(0, clip.top(), right, clip.height()), state.margin);
  }
}

void CSourceView::EndDraw(SourceDrawState &state) {
  // Gives the caller back the pen, font and background that DrawToken changed.
  if (state.painter) state.painter->restore();
}

void CSourceView::DrawLineMark(SourceDrawState &state) {
  CSourceDoc *doc = GetSourceDoc();
  // Draw also calls this for rows below the text, so the line count is checked before the flag is
  // asked for.
  if (state.printing || !doc || state.line >= doc->GetLineCount() || !doc->IsLineFlagged(state.line)) return;
  if (!IsOptionSet(MarginShown)) {
    // Without a margin there is no place for a mark, so the whole row takes the override colours.
    // DrawToken and FinishRow read this field, and Draw clears it after each row so that it does
    // not spread to the next.
    state.lineOverride = 1;
    return;
  }
  SourcePos scroll;
  GetScrollPosition(scroll);
  int m = IsOptionSet(FixedMargin) ? 0 : -charWidth_ * scroll.col;
  int dx = std::max(charWidth_ / 4, 1);
  int dy = std::max(lineHeight_ / 4, 1);
  // The mark is inset by a quarter of a cell on each side. With a 2-cell margin, 8-pixel cells and
  // 16-pixel lines, dx is 2 and dy is 4, which gives 11 by 8 pixels. A very small font can leave
  // nothing, hence the check that follows.
  QRect mark(m + dx, state.y + dy, marginWidth_ * charWidth_ - 1 - 2 * dx, lineHeight_ - 2 * dy);
  if (mark.width() > 0 && mark.height() > 0) state.painter->fillRect(mark, state.marker);
}

// Draws characters that share one font and colour, taking both from the painter as DrawToken set
// them. The bytes and cells are passed separately because a multi-byte character fills one cell.
// Tabs must have been turned into blanks before.
void CSourceView::DrawRun(const char *text, int bytes, int cells, SourceDrawState &state) {
  int width = state.printing ? printCharWidth_ : charWidth_;
  int x = state.x;
  const char *p = text;
  int skip = 0;
  if (!state.printing && IsOptionSet(MarginShown) && IsOptionSet(FixedMargin)) {
    // What lies under the fixed margin is not drawn over it.
    int hidden = std::max(0, marginWidth_ * charWidth_ - x);
    // Rounds up, so a cell that is only partly under the margin is left out too: 20 hidden pixels
    // at 8 per cell skip 3 cells.
    skip = std::min((hidden + width - 1) / std::max(width, 1), cells);
  }
  // The position moves on before the early return, because a run wholly under the margin still
  // takes up its columns; later tabs and selection edges are worked out from state.column.
  state.column += cells;
  state.x += cells * width;
  if (skip >= cells) return;
  // Skips whole characters, one per cell, so that p does not stop in the middle of a UTF-8
  // sequence.
  for (int i = 0; i < skip; ++i) p += Utf8CharLength(p, static_cast<int>(text + bytes - p));
  x += skip * width;
  QPainter &painter = *state.painter;
  const QColor back = painter.background().color();
  // QPainter draws text on a transparent background by default, so the cells are filled first;
  // otherwise the old pixels would show between the glyphs.
  painter.fillRect(QRect(x, state.y, (cells - skip) * width, state.printing ? printLineHeight_ : lineHeight_),
                   back);
  const char *end = text + bytes;
  int baseline = state.y + (state.printing ? printAscent_ : maxAscent_);
  // Runs of single-byte characters go out at once; a multi-byte character is
  // drawn alone in its own cell.
  while (p < end) {
    const char *run = p;
    while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
    if (p > run) {
      painter.drawText(QPoint(x, baseline), QString::fromLatin1(run, static_cast<int>(p - run)));
      x += static_cast<int>(p - run) * width;
    }
    if (p < end) {
      int n = Utf8CharLength(p, static_cast<int>(end - p));
      // A byte that starts no UTF-8 character is an older module's 8-bit
      // text: it shows as its Windows-1252 character, not as U+FFFD.
      painter.drawText(QPoint(x, baseline),
                       n == 1 ? kx::qt::QModuleText(std::string_view(p, 1)) : QString::fromUtf8(p, n));
      p += n;
      x += width;
    }
  }
}

// Draws one token from the current position and returns the bytes it used. On screen that is the
// whole token; when printing it can be fewer, once the row is full. A negative kind has no record
// and takes everything from the default one.
int CSourceView::DrawToken(const char *text, int length, int kind, SourceDrawState &state) {
  const bool printing = state.printing != 0;
  const CSourceTokenInfo *record = kind >= 0 ? GetTokenInfo(kind) : nullptr;
  const CSourceTokenInfo *fallback = GetDefaultTokenInfo();
  QFont font;
  if (!(record && record->GetFont(font, printing)) && !fallback->GetFont(font, printing))
    font = StockFixedFont();
  QPainter &painter = *state.painter;
  // Tokens often share a font, so the painter's font is set only on a change. The state keeps the
  // font as the record gave it, not the GridFont result, or the comparison with the next token
  // could fail.
  if (!state.fontSet || !(state.font == font)) {
    painter.setFont(printing ? font : GridFont(font));
    state.font = font;
    state.fontSet = true;
  }
  if (!printing) {
    int style = 0;
    if (!(record && record->GetStyle(style, false))) fallback->GetStyle(style, false);
    // The style indexes the gap arrays, so it is held to 0 to 3 whatever the record returns.
    style = std::clamp(style, 0, 3);
    state.topGap = topGap_[style];
    state.bottomGap = bottomGap_[style];
  }
  QColor fore;
  QColor back;
  // A flagged row without a margin overrides the token's own colours, but selected cells still
  // take the selection colours in apply below.
  if (state.lineOverride) {
    fore = state.overrideText;
    back = state.overrideBack;
  } else {
    COLORREF colour = 0;
    if (!(record && record->GetForeground(colour, printing))) fallback->GetForeground(colour, printing);
    fore = kx::qt::ColorFromRef(colour);
    colour = 0;
    if (!(record && record->GetBackground(colour, printing))) fallback->GetBackground(colour, printing);
    back = kx::qt::ColorFromRef(colour);
  }
  // A device with one bit per pixel has just two colours, so the token colours give way to black
  // on white.
  if (printing && painter.device() && painter.device()->depth() < 2) {
    fore = Qt::black;
    back = Qt::white;
  }
  auto apply = [&](bool selected) {
    painter.setPen(selected ? state.selText : fore);
    painter.setBackground(QBrush(selected ? state.selBack : back));
  };
  // The next column where the colours switch, or -1 for none. A start to the left of the current
  // column is already passed and must not open the selection again for a later token.
  int boundary = -1;
  if (!printing) {
    if (state.insideSelection)
      boundary = state.selEndColumn;
    else if (state.selStartColumn >= state.column)
      boundary = state.selStartColumn;
  }
  apply(!printing && state.insideSelection);
  // Crossing a selection edge switches the colours.
  auto crossEdges = [&](int column) {
    // A loop, not a single test, because an empty block has its start and end on the same column:
    // it is entered and left at once, and no cell is coloured.
    while (boundary >= 0 && column == boundary) {
      if (!state.insideSelection) {
        state.insideSelection = 1;
        boundary = state.selEndColumn;
      } else {
        state.insideSelection = 0;
        boundary = -1;
      }
      apply(state.insideSelection != 0);
    }
  };
  const char *pending = text;
  int pendingCells = 0;
  // DrawRun advances state.column by the pending cells, so the pending count must drop to 0 in the
  // same step; the two together give the column of the character at i.
  auto flush = [&](const char *upTo) {
    if (pendingCells > 0) DrawRun(pending, static_cast<int>(upTo - pending), pendingCells, state);
    pending = upTo;
    pendingCells = 0;
  };
  const int tab = GetTabSize();
  int i = 0;
  while (i < length) {
    int column = state.column + pendingCells;
    if (boundary >= 0 && column == boundary) {
      // What was collected so far belongs to the old side of the edge and must go out before the
      // colours switch.
      flush(text + i);
      crossEdges(state.column);
    }
    if (text[i] == '\t') {
      flush(text + i);
      // Fills up to the next tab stop. With a tab size of 4, column 5 gets 3 blanks, and column 8,
      // itself a stop, gets 4.
      int blanks = tab * (state.column / tab + 1) - state.column;
      if (printing) {
        int left = state.rowWidth - state.column;
        // On a full row the tab is not consumed: i still points at it, so the returned count
        // leaves it out.
        if (left <= 0) break;
        blanks = std::min(blanks, left);
      }
      while (blanks > 0) {
        int n = std::min(blanks, kBlankCount);
        // Stops at a selection edge inside the tab. A tab over columns 4 to 7 with the selection
        // starting at 6 is drawn as 2 plain and 2 selected blanks.
        if (boundary > state.column && boundary < state.column + n) n = boundary - state.column;
        DrawRun(kBlanks, n, n, state);
        blanks -= n;
        crossEdges(state.column);
      }
      ++i;
      pending = text + i;
      continue;
    }
    int n = Utf8CharLength(text + i, length - i);
    ++pendingCells;
    i += n;
    if (printing) {
      int reached = state.column + pendingCells;
      bool wrapStop = IsOptionSet(PrintWrapMark) && reached >= state.rowWidth && i < length;
      if (reached > state.rowWidth || wrapStop) break;
    }
  }
  flush(text + i);
  return i;
}

// Fills the row from the end of its text to the right edge of the clip, including any selected
// part that lies beyond the text.
void CSourceView::FinishRow(SourceDrawState &state) {
  const int clipRight = state.clip.x() + state.clip.width();
  if (state.x >= clipRight) return;
  QPainter &painter = *state.painter;
  QBrush fill = state.lineOverride ? QBrush(state.overrideBack) : state.background;
  int x = state.x;
  // With a fixed margin and the text scrolled far left, x may lie under the margin; starting there
  // would paint over the margin and its mark.
  if (!state.printing && IsOptionSet(MarginShown) && IsOptionSet(FixedMargin))
    x = std::max(x, marginWidth_ * charWidth_);
  // Fills only forwards from x, so the calls must go from left to right; a target already passed
  // draws nothing.
  auto fillTo = [&](int to, const QBrush &brush) {
    to = std::min(to, clipRight);
    if (to > x) painter.fillRect(QRect(x, state.y, to - x, lineHeight_), brush);
    x = std::max(x, to);
  };
  if (!state.printing && HasSelection() && state.line >= selStart_.line && state.line <= selEnd_.line) {
    SourcePos scroll;
    GetScrollPosition(scroll);
    int c = -charWidth_ * scroll.col + (IsOptionSet(MarginShown) ? marginWidth_ * charWidth_ : 0);
    int startColumn = CharToDisplayPos(selStart_).col;
    int endColumn = CharToDisplayPos(selEnd_).col;
    if (columnMode_) {
      int left = std::min(startColumn, endColumn);
      int right = std::max(startColumn, endColumn);
      startColumn = left;
      endColumn = right;
    }
    // Only an edge that lies on this row is filled to. For a block over columns 10 to 20 on a row
    // whose cells end at column 6, this gives plain cells up to 10, selected ones up to 20 and
    // plain ones after that.
    bool startKnown = columnMode_ || state.line == selStart_.line;
    bool endKnown = columnMode_ || state.line == selEnd_.line;
    fillTo(startKnown ? c + startColumn * charWidth_ : c, fill);
    if (endKnown) fillTo(c + endColumn * charWidth_, QBrush(state.selBack));
    state.insideSelection = 0;
  }
  fillTo(clipRight, fill);
}

void CSourceView::Draw(QPainter &painter, const QRect &clip) {
  CSourceDoc *doc = GetSourceDoc();
  // The line height is a divisor below, so a view without measured fonts, like one without a
  // document, just gets its background.
  if (!doc || lineHeight_ <= 0 || charWidth_ <= 0) {
    painter.fillRect(clip, kx::qt::ColorFromRef(GetBackgroundBrush()));
    return;
  }
  SourcePos scroll;
  GetScrollPosition(scroll);
  const int count = doc->GetLineCount();
  const int clipBottom = clip.y() + clip.height();
  const int firstRow = std::max(0, clip.y() / lineHeight_ + scroll.line);
  const int rowBound = std::max(0, clipBottom / lineHeight_ + scroll.line + 1);
  const int lastText = std::min(rowBound, count);
  SourceDrawState state;
  BeginDraw(firstRow, clip, painter, state);
  int startColumn = -1;
  int endColumn = -1;
  // The edges are turned into display columns because DrawToken compares them with cells, not
  // bytes; a tab or a multi-byte character makes the two differ.
  if (HasSelection()) {
    startColumn = CharToDisplayPos(selStart_).col;
    endColumn = CharToDisplayPos(selEnd_).col;
  }
  CSourceLex *lexer = doc->GetLexer();
  const bool margin = IsOptionSet(MarginShown);
  const int marginPixels = marginWidth_ * charWidth_;
  const int marginEdge = IsOptionSet(FixedMargin) ? marginPixels : marginPixels - charWidth_ * scroll.col;
  // A clip that lies wholly in the margin needs the marks but no lexing or text.
  const bool drawText = !(margin && clip.x() + clip.width() <= marginEdge);
  const int rowX = -(charWidth_ * scroll.col);
  for (int line = firstRow; line < lastText; ++line) {
    state.line = line;
    state.insideSelection = 0;
    state.selStartColumn = state.selEndColumn = -1;
    if (HasSelection() && line >= selStart_.line && line <= selEnd_.line) {
      if (columnMode_) {
        state.selStartColumn = std::min(startColumn, endColumn);
        state.selEndColumn = std::max(startColumn, endColumn);
      } else {
        state.selStartColumn = line == selStart_.line ? startColumn : -1;
        state.insideSelection = line > selStart_.line ? 1 : 0;
        state.selEndColumn = line == selEnd_.line ? endColumn : -1;
      }
    }
    DrawLineMark(state);
    if (drawText) {
      if (margin) state.x += marginPixels;
      const char *text = doc->GetLine(line);
      if (lexer) {
        lexer->BeginLine(doc, line);
        int start = 0;
        int length = 0;
        int kind;
        while ((kind = lexer->NextToken(start, length)) != TOKEN_END)
          DrawToken(text + start, length, kind, state);
        lexer->EndLine();
      } else if (int length = doc->GetLineLength(line); length > 0) {
        // Without a lexer the whole line is one token in the default colours.
        DrawToken(text, length, -1, state);
      }
      // The line-break cell shows whether the line break is selected.
      if (line < count - 1) DrawToken(" ", 1, TOKEN_SPACE, state);
      FinishRow(state);
    }
    state.y += lineHeight_;
    state.x = rowX;
    state.column = 0;
    state.lineOverride = 0;
  }
  for (int row = lastText; row <= rowBound; ++row) {
    state.line = row;
    state.insideSelection = 0;
    state.selStartColumn = state.selEndColumn = -1;
    DrawLineMark(state);
    if (margin) state.x += marginPixels;
    FinishRow(state);
    state.y += lineHeight_;
    state.x = rowX;
    state.column = 0;
    state.lineOverride = 0;
  }
  if (drawText && margin) {
    // The last pixel column of the margin takes the background colour, which sets the margin off
    // from the text. It is drawn after the rows so that they do not cover it.
    int x = (IsOptionSet(FixedMargin) ? 0 : rowX) + marginPixels - 1;
    if (x >= 0) painter.fillRect(QRect(x, clip.y(), 1, clip.height()), state.background);
  }
  EndDraw(state);
}

}  // namespace kx::editor
