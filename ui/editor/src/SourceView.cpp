// The view core: library-wide options, positions and pixels, caret moves,
// selections, scrolling to the caret, metrics, focus and change notices.
#include "editor/SourceView.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>

#include "editor/SourceLex.h"
#include "editor/SourceOps.h"

namespace kx::editor {

// Holds the caret, anchor and selection as character positions and gets to pixels in two steps:
// tabs are expanded to display columns, then scroll, margin and cell size are applied.
// ComputeFontMetrics sets that cell size, so RecalcMetrics has to run before carets can be placed.
// Caret moves pass through MoveCaretTo, which clamps the position, extends or drops the selection
// and scrolls. Document changes arrive at ApplyHint; a view with focus takes its caret from the
// hint, while one without focus shifts its own positions around the edit.
CSourceView::CSourceView() = default;
CSourceView::~CSourceView() = default;

bool CSourceView::IsOptionSet(uint32_t mask) const {
  return CSourceEditorState::Current().IsOptionSet(mask);
}
int CSourceView::GetTabSize() const {
  return CSourceEditorState::Current().TabSize();
}
COLORREF CSourceView::GetBackgroundBrush() {
  return CSourceEditorState::Current().Background();
}
bool CSourceView::IsWordChar(char ch) {
  return IsLexAlpha(ch) || IsLexDigit(ch) || ch == '_';
}
void CSourceView::OnWordSelected(int, const char *, int, int) {}

const CSourceTokenInfo *CSourceView::GetTokenInfo(int kind) {
  return GetBaseTokenInfo(kind);
}

// One writable record serves every view that does not override this; ComputeFontMetrics changes
// its style for a while and puts it back.
CSourceTokenInfo *CSourceView::GetDefaultTokenInfo() {
  static CDefaultTokenInfo record;
  return &record;
}

int CSourceView::LineLength(int line) {
  CSourceDoc *doc = GetSourceDoc();
  return doc && line >= 0 && line < doc->GetLineCount() ? doc->GetLineLength(line) : 0;
}

SourcePos CSourceView::EndOfDocument() {
  CSourceDoc *doc = GetSourceDoc();
  int last = doc ? std::max(doc->GetLineCount() - 1, 0) : 0;
  return SourcePos(LineLength(last), last);
}

// ---------------------------------------------------------------------------
// Positions and pixels

SourcePos CSourceView::CharToDisplayPos(SourcePos pos) {
  CSourceDoc *doc = GetSourceDoc();
  return doc ? SourceCharToDisplayPos(*doc, pos, GetTabSize()) : pos;
}

SourcePos CSourceView::DisplayToCharPos(SourcePos pos) {
  CSourceDoc *doc = GetSourceDoc();
  return doc ? SourceDisplayToCharPos(*doc, pos, GetTabSize()) : pos;
}

SourcePos CSourceView::PixelToDisplayPos(QPoint point) {
  SourcePos scroll;
  GetScrollPosition(scroll);
  int width = std::max(charWidth_, 1);
  int height = std::max(lineHeight_, 1);
  int col = point.x() / width + scroll.col - (IsOptionSet(MarginShown) ? marginWidth_ : 0);
  int line = point.y() / height + scroll.line;
  return SourcePos(std::max(col, 0), std::max(line, 0));
}

QPoint CSourceView::DisplayPosToPixel(SourcePos pos) {
  SourcePos scroll;
  GetScrollPosition(scroll);
  int x = (pos.col - scroll.col + (IsOptionSet(MarginShown) ? marginWidth_ : 0)) * charWidth_;
  return QPoint(x, (pos.line - scroll.line) * lineHeight_);
}

QPoint CSourceView::CaretPixel() {
  return DisplayPosToPixel(CharToDisplayPos(caret_));
}

// A margin that is not fixed scrolls away with the text, so the result can be negative: 3 columns
// of 8 pixels at scroll column 5 give -16. TextAreaLeft cuts that to 0.
int CSourceView::MarginRight() {
  if (!IsOptionSet(MarginShown)) return 0;
  if (IsOptionSet(FixedMargin)) return marginWidth_ * charWidth_;
  SourcePos scroll;
  GetScrollPosition(scroll);
  return (marginWidth_ - scroll.col) * charWidth_;
}

int CSourceView::TextAreaLeft() {
  return std::max(MarginRight(), 0);
}

// The end is exclusive, and start must not come after end. When the result is false, before tells
// whether pos lies ahead of the selection or behind it.
bool CSourceView::IsInSelection(SourcePos pos, SourcePos start, SourcePos end, bool block, bool *before) {
  if (before) *before = false;
  if (pos.line < start.line || pos.line > end.line) {
    if (before) *before = pos.line < start.line;
    return false;
  }
  // A block is compared in display columns, since tabs put the same character column at different
  // places on different lines. Its corners may run right to left: from display column 10 down to 4
  // it covers 4 to 9.
  if (block) {
    int a = CharToDisplayPos(start).col;
    int b = CharToDisplayPos(end).col;
    int d = CharToDisplayPos(pos).col;
    if (d < std::min(a, b)) {
      if (before) *before = true;
      return false;
    }
    return d < std::max(a, b);
  }
  if (pos.line == start.line && pos.col < start.col) {
    if (before) *before = true;
    return false;
  }
  if (pos.line != end.line) return true;
  return pos.col < end.col;
}

// ---------------------------------------------------------------------------
// Caret and selection

void CSourceView::SetCaretPosition(SourcePos pos) {
  caret_.col = std::max(pos.col, 0);
  caret_.line = std::max(pos.line, 0);
  CSourceDoc *doc = GetSourceDoc();
  if (!doc) return;
  // Only the line is limited to the document; the column may stay past the end of its line.
  caret_.line = std::min(caret_.line, std::max(doc->GetLineCount() - 1, 0));
  // The caret never stops inside a multi-byte character.
  int length = LineLength(caret_.line);
  if (caret_.col < length) caret_.col = Utf8CharStart(doc->GetLine(caret_.line), length, caret_.col);
}

// The caret is clamped before it is compared with the anchor. A Shift move or drag that comes back
// to the anchor drops the selection instead of leaving an empty one, and a non-zero noExtend drops
// it in any case.
void CSourceView::MoveCaretTo(SourcePos pos, int noExtend) {
  SetCaretPosition(pos);
  if ((IsKeyDown(kKeyShift) || selectingWithMouse_) && caret_ != anchor_ && !noExtend) {
    ExtendSelection(caret_.col, caret_.line);
    ScrollToCaret();
    return;
  }
  if (HasSelection()) ClearSelection();
  anchor_ = selStart_ = caret_;
  ScrollToCaret();
}

void CSourceView::MoveCaret(int dColumn, int dLine, bool keepDisplayColumn) {
  // Display columns keep the caret visually in place across tabs: behind one leading tab of size 4
  // it is at character 1, display column 4, and on a long enough line of plain text it lands on
  // character 4. dColumn is not used on this path.
  if (keepDisplayColumn && dLine != 0) {
    SourcePos display = CharToDisplayPos(caret_);
    display.line = std::max(0, display.line + dLine);
    caret_ = DisplayToCharPos(display);
  } else {
    caret_.col = std::max(0, caret_.col + dColumn);
    caret_.line = std::max(0, caret_.line + dLine);
  }
  MoveCaretTo(caret_, 0);
}

void CSourceView::SetAnchor(int column, int line) {
  anchor_ = selStart_ = selEnd_ = SourcePos(column, line);
}

void CSourceView::InvalidateLines(int first, int last, bool withMargin) {
  SourcePos scroll;
  GetScrollPosition(scroll);
  QSize client = GetClientSize();
  int top = std::max((first - scroll.line) * lineHeight_, 0);
  int bottom = std::min((last - scroll.line + 1) * lineHeight_, client.height());
  if (bottom <= top) return;
  int left =
      !withMargin && IsOptionSet(MarginShown) && IsOptionSet(FixedMargin) ? marginWidth_ * charWidth_ : 0;
  QRect rect(left, top, std::max(client.width() - left, 0), bottom - top);
  InvalidateRect(&rect);
  UpdateWindow();
}

// The anchor stays put and the other end follows the point, so the two are swapped when the point
// goes ahead of the anchor. The caret is not moved here.
void CSourceView::ExtendSelection(int column, int line) {
  SourcePos point(std::max(column, 0), std::max(line, 0));
  SourcePos oldStart = selStart_;
  SourcePos oldEnd = HasSelection() ? selEnd_ : anchor_;
  if (point > anchor_) {
    selStart_ = anchor_;
    selEnd_ = point;
  } else {
    selStart_ = point;
    selEnd_ = anchor_;
  }
  if (columnMode_) {
    InvalidateLines(std::min(oldStart.line, selStart_.line), std::max(oldEnd.line, selEnd_.line));
    return;
  }
  if (oldStart != selStart_)
    InvalidateLines(std::min(oldStart.line, selStart_.line), std::max(oldStart.line, selStart_.line));
  if (oldEnd != selEnd_)
    InvalidateLines(std::min(oldEnd.line, selEnd_.line), std::max(oldEnd.line, selEnd_.line));
}

void CSourceView::ClearSelection() {
  selEnd_ = SourcePos(-1, -1);
  columnMode_ = 0;
  // A later Shift+move selects from where the caret now is, not from the
  // start of the selection that was given up (Escape, a cut or a refused
  // delete that left the caret where it was).
  anchor_ = selStart_ = caret_;
  InvalidateRect(nullptr);
}

void CSourceView::ScrollToCaret() {
  if (charWidth_ <= 0 || lineHeight_ <= 0) return;
  QPoint pixel = CaretPixel();
  QSize client = GetClientSize();
  int W = client.width();
  int H = client.height();
  int L = IsOptionSet(MarginShown) && IsOptionSet(FixedMargin) ? marginWidth_ * charWidth_ : 0;
  SourcePos scroll;
  GetScrollPosition(scroll);
  int dx = 0;
  // Jumps at least five columns, so the next few moves left need no further scroll. With 8-pixel
  // cells, L = 24 and the caret at 16, dx is min(-40, -8) = -40.
  if (pixel.x() < L)
    dx = std::min(-5 * charWidth_, pixel.x() - L);
  else if (pixel.x() > W - charWidth_)
    dx = 5 * charWidth_ - W + pixel.x();
  if (caret_.col == 0 && scroll.col > 0) dx = -scroll.col * charWidth_;
  // Upwards the caret's line becomes the top line; downwards a spare line is left below it. With H
  // = 320 and lines of 16, a caret at 320 gives dy = 32 and ends at 288.
  int dy = 0;
  if (pixel.y() < 0)
    dy = pixel.y();
  else if (pixel.y() > H - lineHeight_)
    dy = 2 * lineHeight_ - H + pixel.y();
  int column = std::max(0, scroll.col + dx / charWidth_);
  int top = std::max(0, scroll.line + dy / lineHeight_);
  if (column == scroll.col && top == scroll.line) {
    SetCaretPos(pixel);
    return;
  }
  if (column < marginWidth_) column = 0;
  // The caret is hidden while the pixels under it move, and its place is worked out again from the
  // new scroll position.
  HideCaret();
  ScrollTo(SourcePos(column, top));
  SetCaretPos(CaretPixel());
  ShowCaret();
}

void CSourceView::CheckCaretInMargin() {
  if (!hasFocus_ || !IsOptionSet(MarginShown) || !IsOptionSet(FixedMargin)) return;
  QPoint pixel = CaretPixel();
  SetCaretPos(pixel);
  bool under = pixel.x() < MarginRight();
  // The flag pairs each hide with one show; repeated calls while the caret stays under the margin
  // must not hide it again.
  if (under && !caretHiddenInMargin_) {
    HideCaret();
    caretHiddenInMargin_ = 1;
  } else if (!under && caretHiddenInMargin_) {
    ShowCaret();
    caretHiddenInMargin_ = 0;
  }
}

// ---------------------------------------------------------------------------
// Metrics

QFont CSourceView::GridFont(const QFont &font) {
  const QString key = font.key();
  auto it = gridFonts_.find(key);
  if (it != gridFonts_.end()) return it->second;
  // Whole-pixel advances keep every character in its cell; a font whose
  // advance still differs from the cell is spaced to fit it.
  QFont fitted(font);
  fitted.setHintingPreference(QFont::PreferFullHinting);
  if (charWidth_ > 0) {
    // An advance of 7.5 in a cell of 8 gets 0.5 of extra spacing.
    qreal advance = QFontMetricsF(fitted).horizontalAdvance(QLatin1Char('M'));
    if (advance > 0 && std::abs(advance - charWidth_) > 0.001)
      fitted.setLetterSpacing(QFont::AbsoluteSpacing, charWidth_ - advance);
  }
  gridFonts_.emplace(key, fitted);
  return fitted;
}

// Builds a line height that fits all four styles on a common baseline. Ascent 12 with descent 3
// and ascent 11 with descent 5 give 12 + 5 = 17, more than either needs alone. The gaps hold what
// each style leaves over: 0 above and 2 below for the first, 1 and 0 for the second.
void CSourceView::ComputeFontMetrics(bool printing) {
  int &width = printing ? printCharWidth_ : charWidth_;
  int &height = printing ? printLineHeight_ : lineHeight_;
  width = 0;
  height = 0;
  CSourceTokenInfo *fallback = GetDefaultTokenInfo();
  int remembered = 0;
  fallback->GetStyle(remembered, printing);
  int ascent[4] = {};
  int descent[4] = {};
  int maxAscent = 0;
  int maxDescent = 0;
  for (int style = 0; style < 4; ++style) {
    fallback->SetStyle(style, printing, true);
    QFont font;
    if (!fallback->GetFont(font, printing)) font = StockFixedFont();
    font.setHintingPreference(QFont::PreferFullHinting);
    QFontMetrics metrics = printing && printDevice_ ? QFontMetrics(font, printDevice_) : QFontMetrics(font);
    ascent[style] = metrics.ascent();
    descent[style] = metrics.descent() + std::max(metrics.leading(), 0);
    maxAscent = std::max(maxAscent, ascent[style]);
    maxDescent = std::max(maxDescent, descent[style]);
    // Each pass overwrites the width, so the font of style 3 decides it.
    width = metrics.horizontalAdvance(QLatin1Char('M'));
  }
  height = maxAscent + maxDescent;
  if (printing) printAscent_ = maxAscent;
  if (!printing) {
    maxAscent_ = maxAscent;
    for (int style = 0; style < 4; ++style) {
      topGap_[style] = maxAscent - ascent[style];
      bottomGap_[style] = maxDescent - descent[style];
    }
    // The cached fonts were spaced for the old cell width.
    gridFonts_.clear();
  }
  fallback->SetStyle(remembered, printing, true);
}

void CSourceView::RecalcMetrics() {
  ComputeFontMetrics(false);
  UpdateScrollBars();
  caretWidth_ = std::max(charWidth_ / 4, 2);
  caretHeight_ = lineHeight_;
  // A caret gets its size when it is created, so a new size needs a new caret.
  if (hasFocus_) {
    DestroyCaret();
    CreateCaret(caretWidth_, caretHeight_);
    caretHiddenInMargin_ = 0;
    SetCaretPos(CaretPixel());
    ShowCaret();
  }
  // A move by nothing clamps the caret again and scrolls it into view at the new cell size. It
  // also drops a selection unless Shift or a mouse drag holds it.
  MoveCaret(0, 0, false);
}

// ---------------------------------------------------------------------------
// Focus and change notices

void CSourceView::HandleSetFocus() {
  hasFocus_ = 1;
  CSourceDoc *doc = GetSourceDoc();
  if (doc) {
    // The document can have shrunk since this view last had focus. A selection that begins at or
    // after the end is dropped; one that only reaches past it is cut back.
    SourcePos end = EndOfDocument();
    if (caret_.line > end.line) caret_ = end;
    if (HasSelection()) {
      if (selStart_ >= end) {
        ClearSelection();
      } else if (selEnd_ > end) {
        anchor_ = selStart_;
        ExtendSelection(end.col, end.line);
      }
    }
  }
  CreateCaret(caretWidth_, caretHeight_);
  SetCaretPos(CaretPixel());
  if (!caretHiddenInMargin_) ShowCaret();
}

void CSourceView::HandleKillFocus() {
  hasFocus_ = 0;
  // The destroyed caret takes its hide with it, so HandleSetFocus can show the next one.
  caretHiddenInMargin_ = 0;
  DestroyCaret();
}

void CSourceView::ApplyHint(const SourceUpdateHint *hint) {
  if (!hint) {
    RecalcMetrics();
    InvalidateRect(nullptr);
    return;
  }
  const uint32_t flags = hint->flags;
  if (flags & HINT_LINECOUNT) UpdateScrollBars();
  if (flags & HINT_REDRAW) {
    if (flags & HINT_LINECOUNT) {
      SourcePos scroll;
      GetScrollPosition(scroll);
      // Lines came or went: the margin's marks below move with them.
      InvalidateLines(hint->firstLine, scroll.line + GetClientSize().height() / std::max(lineHeight_, 1) + 1,
                      true);
    } else {
      InvalidateLines(hint->firstLine, hint->lastLine);
    }
  }
  if (flags & HINT_REDRAWALL) {
    InvalidateRect(nullptr);
    SourcePos scroll;
    GetScrollPosition(scroll);
    CSourceDoc *doc = GetSourceDoc();
    ScrollTo(SourcePos(scroll.col, doc ? doc->GetLineCount() : 0));
  }
  if (flags & HINT_SELECT) {
    SetAnchor(hint->caret.col, hint->caret.line);
    ExtendSelection(hint->rangeEnd.col, hint->rangeEnd.line);
  }
  // The 1 keeps a held Shift key from turning this move into a selection.
  if ((flags & HINT_CARET) && hasFocus_) MoveCaretTo(hint->caret, 1);
  if (flags & HINT_REPAINT) InvalidateRect(nullptr);
  if (flags & HINT_INSERTED) ShiftPositions(true, hint->rangeStart, hint->rangeEnd);
  if (flags & HINT_DELETED) ShiftPositions(false, hint->rangeStart, hint->rangeEnd);
}

void CSourceView::ShiftPositions(bool inserted, SourcePos from, SourcePos to) {
  // With focus, the caret follows the position in the hint instead; shifting it as well could
  // count the edit twice.
  if (hasFocus_) return;
  auto shift = [&](SourcePos p) {
    return inserted ? CSourceDoc::ShiftForInsert(p, from, to) : CSourceDoc::ShiftForDelete(p, from, to);
  };
  caret_ = shift(caret_);
  caret_.line = std::min(caret_.line, EndOfDocument().line);
  anchor_ = shift(anchor_);
  if (!HasSelection()) return;
  SourcePos start = shift(selStart_);
  SourcePos end = shift(selEnd_);
  if (start == selStart_ && end == selEnd_) return;
  selStart_ = start;
  selEnd_ = end;
  // Both ends meet when the deletion took all the selected text. caret_ has to be shifted before
  // this, as ClearSelection copies it to the anchor.
  if (start == end)
    ClearSelection();
  else
    InvalidateRect(nullptr);
}

// The two document errors tested first win over the operation's own message. Numbered messages
// show a code in hex, then in decimal: a systemError of 1418 reads "58a (1418)".
std::string FormatSourceViewError(int operation, int docError, int viewError, int systemError) {
  char text[160];
  if (docError == SRCERR_LINE_LENGTH) return "Command failed. Maximum line length exceeded.";
  if (docError == SRCERR_READ_ONLY) return "Command failed. Document is read-only.";
  bool clipboard = operation == CSourceView::kOpCut || operation == CSourceView::kOpPaste ||
                   operation == CSourceView::kOpCopy;
  if (clipboard && viewError == CSourceView::kViewErrMemory) return "Clipboard memory error.";
  if (clipboard) {
    snprintf(text, sizeof text, "Clipboard error: %x (%d).", systemError, systemError);
  } else if (operation == CSourceView::kOpPrint && viewError == 4) {
    return "Invalid printing margins.";
  } else if (operation == CSourceView::kOpPrint) {
    snprintf(text, sizeof text, "Printing error: %x (%d).", viewError, viewError);
  } else {
    snprintf(text, sizeof text, "Command failed. Doc error %x (%d). View error %x (%d).", docError, docError,
             viewError, viewError);
  }
  return text;
}

}  // namespace kx::editor
