/*
 * Stores the pane's text as numbered lines of plain text with runs of shared formats, and draws
 * only the lines in sight, one text layout per line. Pieces enter through AppendPieces, which
 * extends the last, still open line and opens a new one at each line end; old lines fall off the
 * front once the line limit is passed. Line numbers go on counting when lines are dropped, so the
 * anchor and the caret stay on their text until clear() starts again from 0. A revision counter
 * tells document() when its rich text copy is stale. Appending neither repaints nor moves the
 * scroll bars; DeferRepaint does that for many appends at once.
 */
#include "main/ResultsView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <string>

// ---- the lines ---------------------------------------------------------------

namespace {

// The lines whose memory is kept for new ones (a whole-tree walk's worth),
// the room for text they may keep together (8 MB), and the longest text a
// kept line may have room for.
constexpr size_t kMaxSpareLines = 32768;
// Counted in UTF-16 units of two bytes: 4 * 1024 * 1024 units are the 8 MB.
constexpr qsizetype kMaxSpareUnits = 4 * 1024 * 1024;
constexpr qsizetype kMaxSpareTextUnits = 1024;
// The room a line's text is given beyond what it needs when it grows.
constexpr qsizetype kTextSlackUnits = 16;

}  // namespace

// One open, empty line exists from the start. Clear and DropFirst keep at least one too, which is
// why lines_.back() can be used without a check.
TResultsLines::TResultsLines() {
  lines_.emplace_back();
}

// Returns the index of the shared format, adding it when it is new. Successive pieces mostly
// repeat a format, so the last answer is tried before the search. The index holds only until the
// next Compact, which renumbers the table.
uint16_t TResultsLines::FormatOf(const TResultsPieces &pieces, TColor rgb, bool colored, TFontStyles style) {
  auto same = [&](const Format &f) {
    return f.rgb == rgb && f.colored == colored && f.style == style && f.pointSize == pieces.pointSize &&
           f.face == pieces.face;
  };
  if (lastFormat_ != kNoFormat && same(formats_[lastFormat_])) return lastFormat_;
  for (size_t i = 0; i < formats_.size(); ++i)
    if (same(formats_[i])) return lastFormat_ = static_cast<uint16_t>(i);
  if (formats_.size() >= kNoFormat - 1) Compact();
  // Lines that use every format of a full table share the last one.
  if (formats_.size() >= kNoFormat - 1) return static_cast<uint16_t>(formats_.size() - 1);
  formats_.push_back(
      {pieces.face, pieces.pointSize, rgb, colored, style, ResultsCharFormat(pieces, rgb, colored, style)});
  return lastFormat_ = static_cast<uint16_t>(formats_.size() - 1);
}

// A full table holds formats of lines dropped since: it keeps the formats
// the lines use, numbered afresh.
void TResultsLines::Compact() {
  // Maps each old index to its new one, kNoFormat meaning not met yet. If the lines use format 2
  // first and then format 0, 2 becomes 0, 0 becomes 1 and an unused 1 disappears.
  std::vector<uint16_t> renumbered(formats_.size(), kNoFormat);
  std::vector<Format> kept;
  auto renumber = [&](uint16_t &format) {
    if (format == kNoFormat) return;
    if (renumbered[format] == kNoFormat) {
      renumbered[format] = static_cast<uint16_t>(kept.size());
      kept.push_back(formats_[format]);
    }
    format = renumbered[format];
  };
  // Starts at head_ because the entries before it are dropped lines, whose formats must not be
  // kept alive.
  for (size_t i = head_; i < lines_.size(); ++i) {
    for (Run &run : lines_[i].runs) renumber(run.format);
    renumber(lines_[i].endFormat);
  }
  formats_ = std::move(kept);
  // The remembered index belongs to the old numbering and could now name another format.
  lastFormat_ = kNoFormat;
}

namespace {

// Appends a piece's text as ResultsPieceText gives it. Plain ASCII, what a
// walk's lines are made of, is widened in place without a converted copy;
// anything else goes through ResultsPieceText.
void AppendPieceText(QString &line, const std::string &utf8) {
  for (const char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) {
      line += ResultsPieceText(utf8);
      return;
    }
  // The line grows by one unit per byte, which is the most ASCII can need, and is cut back
  // afterwards. Appending "a\r\tb" grows it by 4, writes 3 units and truncates the last one away.
  const qsizetype at = line.size();
  line.resize(at + static_cast<qsizetype>(utf8.size()));
  char16_t *const begin = reinterpret_cast<char16_t *>(line.data()) + at;
  char16_t *out = begin;
  for (const char c : utf8) {
    // Raw line breaks and NUL bytes say nothing; other control characters
    // but the tab show as the replacement character.
    if (c == '\r' || c == '\n' || c == '\0') continue;
    *out++ = c < 0x20 && c != '\t' ? char16_t{0xFFFD} : static_cast<char16_t>(c);
  }
  line.truncate(at + (out - begin));
}

}  // namespace

// The first piece continues the open last line. A piece's line ends close that line after its
// text, so "a" with one line end leaves "a" and a new empty line behind.
void TResultsLines::Append(const TResultsPieces &pieces) {
  const std::vector<TResultsPiece> &all = pieces.pieces;
  // Room for the text and the runs up to the next line end is made once a
  // line: a piece's UTF-8 bytes are at least as many as its UTF-16 units.
  size_t reservedUpTo = 0;
  for (size_t p = 0; p < all.size(); ++p) {
    const TResultsPiece &piece = all[p];
    if (p >= reservedUpTo) {
      size_t units = 0, runs = 0;
      // Looks ahead to the piece that ends the line. For pieces "Name", "x" with a line end, and
      // "y", the first pass counts 5 units and 2 runs and sets reservedUpTo to 2, so the next
      // count is made at "y".
      for (reservedUpTo = p; reservedUpTo < all.size();) {
        units += all[reservedUpTo].text.size();
        ++runs;
        if (all[reservedUpTo++].lineEnds > 0) break;
      }
      Line &line = lines_.back();
      if (units > 0) {
        // With a little more room than this line needs: a line that takes
        // over an old line's memory is mostly a few characters longer or
        // shorter than the old one (the same object, another value).
        const qsizetype wanted = line.text.size() + static_cast<qsizetype>(units);
        if (line.text.capacity() < wanted) line.text.reserve(wanted + kTextSlackUnits);
        line.runs.reserve(line.runs.size() + runs);
      }
    }
    if (!piece.text.empty()) {
      Line &line = lines_.back();
      const qsizetype before = line.text.size();
      AppendPieceText(line.text, piece.text);
      // A piece of nothing but raw line breaks or NUL bytes adds no text and must not start a run,
      // which would be empty.
      if (line.text.size() != before) {
        const uint16_t format = FormatOf(pieces, piece.rgb, true, piece.style);
        // A run is stored as its start and ends where the next one begins. Text in the same format
        // as the run before it just lengthens that run. The comparison comes after FormatOf, since
        // a Compact in there renumbers the line's earlier runs as well.
        if (line.runs.empty() || line.runs.back().format != format)
          line.runs.push_back({static_cast<int32_t>(before), format});
      }
    }
    // The first line end closes the line with the text; each further one closes an empty line, so
    // two line ends leave a blank line between.
    for (int i = 0; i < piece.lineEnds; ++i) {
      lines_.back().endFormat = FormatOf(pieces, piece.rgb, piece.lineEndsColored, 0);
      OpenLine();
    }
  }
  // The limit is applied once the whole batch is in, so the count may exceed it for the length of
  // this call.
  if (Count() > static_cast<size_t>(maxLines_)) DropFirst(Count() - static_cast<size_t>(maxLines_));
  ++revision_;
}

// Drops lines from the front, but at least one stays whatever count says. first_ moves on with
// head_, so the remaining lines keep their numbers.
void TResultsLines::DropFirst(size_t count) {
  count = std::min(count, Count() - 1);
  for (size_t i = 0; i < count; ++i) Recycle(std::move(lines_[head_ + i]));
  head_ += count;
  first_ += count;
  // The dropped entries are erased once they outnumber the live ones. With a limit of 1000 and one
  // line dropped at a time, that moves 1000 lines about once in 1001 drops instead of at every
  // drop.
  if (head_ > Count()) {
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

// Takes the new line's memory from the spare lines, or, when there are none, empties one retired
// line into them first. Recycle may refuse that line for its size, so spare_ is tested again
// before a fresh line is made.
void TResultsLines::OpenLine() {
  if (spare_.empty() && retiredNext_ < retired_.size()) {
    Recycle(std::move(retired_[retiredNext_++]));
    if (retiredNext_ == retired_.size()) ReleaseRetired();
  }
  if (spare_.empty()) {
    lines_.emplace_back();
    return;
  }
  // The capacity must be read before the move takes the text away; it is the amount Recycle added
  // for this line.
  spareUnits_ -= spare_.back().text.capacity();
  lines_.push_back(std::move(spare_.back()));
  spare_.pop_back();
}

// Offers a line's memory for reuse. A refused line is not moved from, so its owner still holds the
// memory and frees it when it erases or clears the line.
void TResultsLines::Recycle(Line &&line) {
  if (spare_.size() >= kMaxSpareLines) return;
  // Emptied in place: the text and the runs keep what they had reserved.
  line.text.resize(0);
  line.runs.clear();
  line.endFormat = kNoFormat;
  const qsizetype units = line.text.capacity();
  if (units > kMaxSpareTextUnits || spareUnits_ + units > kMaxSpareUnits) return;
  spareUnits_ += units;
  spare_.push_back(std::move(line));
}

// A limit below 1 counts as 1. The revision changes just when lines were really dropped, so a
// roomier limit leaves the built document valid.
void TResultsLines::SetMaxLines(int lines) {
  maxLines_ = std::max(lines, 1);
  if (Count() <= static_cast<size_t>(maxLines_)) return;
  DropFirst(Count() - static_cast<size_t>(maxLines_));
  ++revision_;
}

void TResultsLines::ReleaseRetired() {
  // Entries before retiredNext_ have been taken by OpenLine or were dropped before the Clear, so
  // they are passed over.
  for (; retiredNext_ < retired_.size(); ++retiredNext_) Recycle(std::move(retired_[retiredNext_]));
  retired_.clear();
  retiredNext_ = 0;
  if (retired_.capacity() > 2 * kMaxSpareLines) retired_.shrink_to_fit();
}

void TResultsLines::Clear() {
  // Up to the spare lines' bound the old lines are retired whole and emptied
  // one by one as new lines open; a larger pane is emptied (and what the
  // bound does not keep let go) at once. Lines retired by an earlier Clear
  // and not taken yet are released first.
  ReleaseRetired();
  if (Count() <= kMaxSpareLines) {
    // lines_ gets the emptied retired vector in exchange, with the room it had. Entries before
    // head_ were already offered to Recycle when they were dropped, hence the start at head_.
    retired_.swap(lines_);
    retiredNext_ = head_;
  } else {
    for (size_t i = head_; i < lines_.size(); ++i) Recycle(std::move(lines_[i]));
  }
  lines_.clear();
  head_ = 0;
  // Room for a walk's worth of lines stays; more than that is given back.
  if (lines_.capacity() > 2 * kMaxSpareLines) lines_.shrink_to_fit();
  // Comes after lines_ is emptied and the old lines are retired, so the first new line can already
  // take over an old line's memory.
  OpenLine();
  // Retired lines may still carry indexes into this table, but Recycle wipes a line's runs and end
  // format before it is used again.
  formats_.clear();
  lastFormat_ = kNoFormat;
  first_ = 0;
  ++revision_;
}

// A position on a dropped line becomes the start of the first line, one past the last line becomes
// the end of the text, and a column beyond the text its end. Numbered may be called with the
// resulting line.
TResultsPos TResultsLines::Clamp(TResultsPos pos) const {
  if (pos.line < first_) return {first_, 0};
  if (pos.line > Last()) return End();
  pos.column = std::clamp(pos.column, 0, static_cast<int>(Numbered(pos.line).text.size()));
  return pos;
}

TResultsPos TResultsLines::End() const {
  return {Last(), static_cast<int>(lines_.back().text.size())};
}

// Takes the two ends in either order. Lines are joined with a line feed, and the last one gets
// none.
QString TResultsLines::Text(TResultsPos from, TResultsPos to) const {
  from = Clamp(from);
  to = Clamp(to);
  if (to < from) std::swap(from, to);
  if (from.line == to.line) return Numbered(from.line).text.mid(from.column, to.column - from.column);
  QString out = Numbered(from.line).text.mid(from.column);
  for (uint64_t line = from.line + 1; line < to.line; ++line) {
    out += QLatin1Char('\n');
    out += Numbered(line).text;
  }
  out += QLatin1Char('\n');
  out += QStringView(Numbered(to.line).text).left(to.column);
  return out;
}

// The position counted in characters, each line end counting as one, as a block end does in
// document(). With lines "ab" and "c", the end of the second is 2 + 1 + 1 = 4. The cost grows with
// the number of lines before it.
int64_t TResultsLines::Offset(TResultsPos pos) const {
  pos = Clamp(pos);
  int64_t offset = 0;
  for (uint64_t line = first_; line < pos.line; ++line) offset += Numbered(line).text.size() + 1;
  return offset + pos.column;
}

// The inverse of Offset. For lines "ab" and "c", offset 4 exceeds 2, so 3 is taken off and column
// 1 of the second line remains. Offset 2 is still the end of the first line. Negative offsets give
// the start, too large ones the end.
TResultsPos TResultsLines::AtOffset(int64_t offset) const {
  for (uint64_t line = first_; line <= Last(); ++line) {
    const int64_t length = Numbered(line).text.size();
    if (offset <= length) return {line, static_cast<int>(std::max<int64_t>(offset, 0))};
    offset -= length + 1;
  }
  return End();
}

// Searches line by line from the given position to the end, without wrapping round; a match cannot
// span a line end. An empty search text finds nothing.
TResultsLines::Match TResultsLines::Find(const QString &text, TResultsPos from, bool matchCase,
                                         bool wholeWords) const {
  if (text.isEmpty()) return {};
  from = Clamp(from);
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (uint64_t line = from.line; line <= Last(); ++line) {
    const QString &s = Numbered(line).text;
    for (qsizetype at = s.indexOf(text, line == from.line ? from.column : 0, cs); at >= 0;
         at = s.indexOf(text, at + 1, cs)) {
      const qsizetype end = at + text.size();
      // A whole word has no letter or digit next to it; an underscore does count as a boundary
      // here, unlike in the double click's word. After a refused match the search resumes one
      // character further on, so overlapping candidates are tried too.
      if (wholeWords &&
          ((at > 0 && s[at - 1].isLetterOrNumber()) || (end < s.size() && s[end].isLetterOrNumber())))
        continue;
      return {true, {line, static_cast<int>(at)}, {line, static_cast<int>(end)}};
    }
  }
  return {};
}

// ---- the view ----------------------------------------------------------------

TResultsView::TResultsView(QWidget *parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  UpdateLineHeight();
}

TResultsView::~TResultsView() = default;

// Run after lines may have been dropped: an anchor or caret on a lost line moves to the start of
// the first one left.
void TResultsView::Changed() {
  anchor_ = lines_.Clamp(anchor_);
  caret_ = lines_.Clamp(caret_);
  UpdateLineHeight();
}

void TResultsView::AppendPieces(const TResultsPieces &pieces) {
  const uint64_t first = lines_.First();
  lines_.Append(pieces);
  // A changed first number means lines were dropped. Otherwise the selection still fits, and the
  // line height needs another look just when the number of formats changed.
  if (lines_.First() != first)
    Changed();
  else if (lines_.FormatCount() != measuredFormats_)
    UpdateLineHeight();
}

void TResultsView::SetMaximumLineCount(int lines) {
  if (lines == lines_.MaxLines()) return;
  lines_.SetMaxLines(lines);
  Changed();
  AdjustScrollbars();
  viewport()->update();
}

void TResultsView::clear() {
  lines_.Clear();
  // The old lines' memory goes back to its bounds once the command that
  // cleared the pane has returned to the loop.
  QTimer::singleShot(0, this, [this] { lines_.ReleaseRetired(); });
  // Line numbers restart at 0, so the old positions would point into unrelated new text.
  anchor_ = caret_ = {};
  contentWidth_ = 0;
  measuredFormats_ = 0;
  UpdateLineHeight();
  AdjustScrollbars();
  viewport()->update();
}

// Lines are as high as the tallest format's line; a pane with no text yet
// takes its own font's.
void TResultsView::UpdateLineHeight() {
  // Measures a format by laying out one character with the leading included, as LayOut does, so
  // the height matches what is drawn.
  auto heightOf = [this](const QTextCharFormat *format) {
    QTextLayout layout(QStringLiteral("X"), font());
    if (format) layout.setFormats({QTextLayout::FormatRange{0, 1, *format}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    return line.height();
  };
  if (lines_.FormatCount() == 0) {
    lineHeight_ = heightOf(nullptr);
    measuredFormats_ = 0;
    return;
  }
  // Fewer formats than were measured means the table was compacted or cleared, so all are measured
  // again. Otherwise just the new ones are, and the height can only grow: heights 12 and 15 give
  // 15, and a later 13 changes nothing.
  if (measuredFormats_ > lines_.FormatCount()) measuredFormats_ = 0;
  // Forgets the pane font's height used while there was no text; it would otherwise remain as a
  // minimum.
  if (measuredFormats_ == 0) lineHeight_ = 0;
  for (; measuredFormats_ < lines_.FormatCount(); ++measuredFormats_) {
    const TResultsLines::Format &f = lines_.FormatAt(static_cast<uint16_t>(measuredFormats_));
    lineHeight_ = std::max(lineHeight_, heightOf(&f.charFormat));
  }
}

// Builds the one-line layout that painting, hit testing and the caret share, so that all three
// agree on where a character is. The left margin is part of the line's position, and callers add
// just the scroll offset.
void TResultsView::LayOut(QTextLayout &layout, const TResultsLines::Line &line) const {
  layout.setText(line.text);
  layout.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  QList<QTextLayout::FormatRange> ranges;
  ranges.reserve(static_cast<qsizetype>(line.runs.size()));
  for (size_t i = 0; i < line.runs.size(); ++i) {
    const int start = line.runs[i].start;
    const int end = i + 1 < line.runs.size() ? line.runs[i + 1].start : static_cast<int>(line.text.size());
    ranges.push_back({start, end - start, lines_.FormatAt(line.runs[i].format).charFormat});
  }
  layout.setFormats(ranges);
  // Qt otherwise discards most of the layout data at endLayout, though the callers draw or measure
  // right after it.
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine text = layout.createLine();
  if (text.isValid()) {
    text.setLeadingIncluded(true);
    // Wide enough that a line is laid out whole; its real width is read from naturalTextWidth.
    text.setLineWidth(1e7);
    text.setPosition(QPointF(kMargin, 0));
  }
  layout.endLayout();
}

qreal TResultsView::LineTop(uint64_t line) const {
  const int top = verticalScrollBar()->value();
  const qreal start = top == 0 ? kMargin : 0;
  return start + (static_cast<qreal>(line - lines_.First()) - top) * lineHeight_;
}

void TResultsView::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  const int top = verticalScrollBar()->value();
  const qreal x = -horizontalScrollBar()->value();
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  QTextCharFormat selected;
  selected.setBackground(palette().brush(group, QPalette::Highlight));
  selected.setForeground(palette().brush(group, QPalette::HighlightedText));
  const TResultsPos from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  // The content width is learned from the lines painted so far, since measuring all of them would
  // mean laying them all out. It grows as longer lines come into sight and goes back to 0 in
  // clear().
  qreal widest = contentWidth_;
  qreal y = top == 0 ? kMargin : 0;
  for (size_t i = static_cast<size_t>(top); i < lines_.Count() && y <= area.bottom(); ++i, y += lineHeight_) {
    if (y + lineHeight_ < area.top()) continue;
    const TResultsLines::Line &line = lines_.At(i);
    const uint64_t number = lines_.First() + i;
    QTextLayout layout;
    LayOut(layout, line);
    QList<QTextLayout::FormatRange> selection;
    if (from != to && from.line <= number && number <= to.line) {
      const int start = number == from.line ? from.column : 0;
      // A selection going on past the line end shows its mark after the text.
      const int end = number == to.line ? to.column : static_cast<int>(line.text.size()) + 1;
      // A selection that ends at column 0 of this line covers none of it and adds no range.
      if (end > start) selection.push_back({start, end - start, selected});
    }
    layout.draw(&painter, QPointF(x, y), selection, area);
    if (layout.lineCount() > 0) widest = std::max(widest, layout.lineAt(0).naturalTextWidth() + 2 * kMargin);
  }
  if (widest > contentWidth_) {
    contentWidth_ = widest;
    // Left to the event loop because changing the scroll bars' ranges can scroll and resize the
    // pane, which must not happen while it is being painted.
    QTimer::singleShot(0, this, [this] { AdjustScrollbars(); });
  }
}

void TResultsView::AdjustScrollbars() {
  const int count = static_cast<int>(std::min<size_t>(lines_.Count(), INT32_MAX));
  QScrollBar *vbar = verticalScrollBar();
  if (isVisible() && lineHeight_ > 0) {
    // The last lines fill the pane at the bottom of the range; the top
    // line is always a whole one.
    const qreal visible = viewport()->height() - kMargin - 1;
    const int fit = std::max(0, static_cast<int>(std::floor(visible / lineHeight_)));
    vbar->setRange(0, std::max(0, count - fit));
    vbar->setPageStep(fit);
  } else {
    // The height of a hidden pane is not final, so the range lets any line be the top one until
    // showEvent works it out again.
    vbar->setRange(0, std::max(0, count - 1));
    const int spacing = fontMetrics().lineSpacing();
    vbar->setPageStep(spacing > 0 ? viewport()->height() / spacing : 0);
  }
  vbar->setSingleStep(1);
  QScrollBar *hbar = horizontalScrollBar();
  hbar->setRange(0, std::max(0, static_cast<int>(std::ceil(contentWidth_)) - viewport()->width()));
  hbar->setPageStep(viewport()->width());
  hbar->setSingleStep(fontMetrics().averageCharWidth());
}

// Repaints at once when the last repaint is at least interval milliseconds old, otherwise once for
// the rest of it: 30 ms after a repaint with an interval of 100, a timer of 70 is started. Calls
// made while it runs return at once, as its repaint will show their lines too.
void TResultsView::DeferRepaint(int interval) {
  if (repaintDeferred_) return;
  if (!lastRepaint_.isValid() || lastRepaint_.elapsed() >= interval) {
    lastRepaint_.start();
    AdjustScrollbars();
    viewport()->update();
    return;
  }
  repaintDeferred_ = true;
  QTimer::singleShot(static_cast<int>(interval - lastRepaint_.elapsed()), this, [this] {
    repaintDeferred_ = false;
    AdjustScrollbars();
    viewport()->update();
    lastRepaint_.start();
  });
}

void TResultsView::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  AdjustScrollbars();
}

void TResultsView::showEvent(QShowEvent *event) {
  QAbstractScrollArea::showEvent(event);
  AdjustScrollbars();
}

// The vertical step is in lines rather than pixels, so the whole pane is redrawn instead of being
// shifted.
void TResultsView::scrollContentsBy(int, int) {
  viewport()->update();
}

void TResultsView::changeEvent(QEvent *event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // The formats are laid out over the pane's font, so their measured heights no longer hold.
    measuredFormats_ = 0;
    UpdateLineHeight();
    AdjustScrollbars();
  }
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) viewport()->update();
}

// ---- selection -----------------------------------------------------------------

TResultsPos TResultsView::PosAt(const QPoint &viewportPoint) const {
  if (lineHeight_ <= 0) return lines_.End();
  const qreal top = LineTop(lines_.First());
  const qreal row = std::floor((viewportPoint.y() - top) / lineHeight_);
  if (row < 0) return {lines_.First(), 0};
  if (row >= static_cast<qreal>(lines_.Count())) return lines_.End();
  const uint64_t number = lines_.First() + static_cast<uint64_t>(row);
  QTextLayout layout;
  LayOut(layout, lines_.Numbered(number));
  const int column = layout.lineAt(0).xToCursor(viewportPoint.x() + horizontalScrollBar()->value(),
                                                QTextLine::CursorBetweenCharacters);
  return lines_.Clamp({number, column});
}

// The caret's one-pixel rectangle in viewport coordinates; it lies outside the viewport when the
// position is scrolled away, which EnsureVisible relies on.
QRect TResultsView::CaretRect(TResultsPos pos) const {
  pos = lines_.Clamp(pos);
  QTextLayout layout;
  LayOut(layout, lines_.Numbered(pos.line));
  const qreal x = layout.lineAt(0).cursorToX(pos.column) - horizontalScrollBar()->value();
  return QRect(static_cast<int>(x), static_cast<int>(LineTop(pos.line)), 1,
               static_cast<int>(std::ceil(lineHeight_)));
}

QRect TResultsView::cursorRect(const QTextCursor &cursor) const {
  return CaretRect(lines_.AtOffset(cursor.position()));
}

void TResultsView::EnsureVisible(TResultsPos pos) {
  pos = lines_.Clamp(pos);
  QScrollBar *vbar = verticalScrollBar();
  const int index = static_cast<int>(pos.line - lines_.First());
  if (index < vbar->value()) {
    vbar->setValue(index);
  } else if (lineHeight_ > 0) {
    const int fit = std::max(1, static_cast<int>((viewport()->height() - kMargin) / lineHeight_));
    if (index >= vbar->value() + fit) vbar->setValue(index - fit + 1);
  }
  const QRect caret = CaretRect(pos);
  QScrollBar *hbar = horizontalScrollBar();
  if (caret.left() < 0)
    hbar->setValue(hbar->value() + caret.left() - kMargin);
  else if (caret.right() > viewport()->width())
    hbar->setValue(hbar->value() + caret.right() - viewport()->width() + kMargin);
}

// The anchor is where the selection began and the caret its moving end, so the anchor may come
// after the caret. Both are clamped, so callers may pass a column beyond the line's end.
void TResultsView::Select(TResultsPos anchor, TResultsPos caret) {
  anchor_ = lines_.Clamp(anchor);
  caret_ = lines_.Clamp(caret);
  EnsureVisible(caret_);
  viewport()->update();
}

QString TResultsView::SelectedText() const {
  return lines_.Text(anchor_, caret_);
}

// Sets the ends directly instead of through Select, which would scroll the pane to the last line.
void TResultsView::selectAll() {
  anchor_ = {lines_.First(), 0};
  caret_ = lines_.End();
  viewport()->update();
}

void TResultsView::copy() const {
  if (!HasSelection()) return;
  // The plain text and, for editors that take it, the rich text.
  auto *data = new QMimeData;
  data->setText(SelectedText());
  // Goes through textCursor(), which builds the whole document if the text has changed since the
  // last time. The clipboard takes ownership of the data.
  data->setHtml(textCursor().selection().toHtml());
  QGuiApplication::clipboard()->setMimeData(data);
}

bool TResultsView::FindNext(const QString &text, bool matchCase, bool wholeWords) {
  // Goes on behind the current selection, so repeated calls step through the matches. Without a
  // selection the search begins at the first line, wherever the caret is. When nothing is found
  // the selection stays as it was.
  const TResultsPos from = HasSelection() ? std::max(anchor_, caret_) : TResultsPos{lines_.First(), 0};
  const TResultsLines::Match match = lines_.Find(text, from, matchCase, wholeWords);
  if (!match.found) return false;
  Select(match.from, match.to);
  return true;
}

// Builds the rich text copy on demand and keeps it until the revision changes. The view owns it,
// and a rebuild destroys the previous document, so neither the pointer nor a cursor on it may be
// kept across changes to the lines.
QTextDocument *TResultsView::document() const {
  if (document_ && documentRevision_ == lines_.Revision()) return document_.get();
  document_ = std::make_unique<QTextDocument>();
  document_->setUndoRedoEnabled(false);
  document_->setDefaultFont(font());
  QTextCursor cursor(document_.get());
  cursor.beginEditBlock();
  for (size_t i = 0; i < lines_.Count(); ++i) {
    const TResultsLines::Line &line = lines_.At(i);
    // A new document already has its first block, so blocks are inserted from the second line on,
    // each with the format of the line end that led to it.
    if (i > 0) {
      const uint16_t end = lines_.At(i - 1).endFormat;
      cursor.insertBlock(QTextBlockFormat(), end == TResultsLines::kNoFormat
                                                 ? QTextCharFormat()
                                                 : lines_.FormatAt(end).charFormat);
    }
    for (size_t r = 0; r < line.runs.size(); ++r) {
      const int start = line.runs[r].start;
      const int stop = r + 1 < line.runs.size() ? line.runs[r + 1].start : static_cast<int>(line.text.size());
      cursor.insertText(line.text.mid(start, stop - start), lines_.FormatAt(line.runs[r].format).charFormat);
    }
  }
  cursor.endEditBlock();
  documentRevision_ = lines_.Revision();
  return document_.get();
}

QTextCursor TResultsView::textCursor() const {
  QTextCursor cursor(document());
  // Offset's numbers are this document's positions, because each line is one block. The first call
  // sets both ends, the second moves just the position.
  cursor.setPosition(static_cast<int>(lines_.Offset(anchor_)));
  cursor.setPosition(static_cast<int>(lines_.Offset(caret_)), QTextCursor::KeepAnchor);
  return cursor;
}

// Reads nothing but the cursor's two offsets, so it must come from a document with the same text
// as the lines have now.
void TResultsView::setTextCursor(const QTextCursor &cursor) {
  Select(lines_.AtOffset(cursor.anchor()), lines_.AtOffset(cursor.position()));
}

void TResultsView::moveCursor(QTextCursor::MoveOperation operation) {
  // Every operation other than Start goes to the end of the text.
  const TResultsPos at = operation == QTextCursor::Start ? TResultsPos{lines_.First(), 0} : lines_.End();
  Select(at, at);
}

void TResultsView::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const TResultsPos at = PosAt(event->position().toPoint());
  // With Shift the old anchor stays and the selection is extended to the pointer.
  Select((event->modifiers() & Qt::ShiftModifier) ? anchor_ : at, at);
  dragging_ = true;
}

void TResultsView::mouseMoveEvent(QMouseEvent *event) {
  // Also ends a drag whose button release was not seen here, as soon as the pointer moves with the
  // button up.
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    dragging_ = false;
    return QAbstractScrollArea::mouseMoveEvent(event);
  }
  Select(anchor_, PosAt(event->position().toPoint()));
}

void TResultsView::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  // The word under the pointer: its letters, digits and underscores.
  const TResultsPos at = PosAt(event->position().toPoint());
  const QString &text = lines_.Numbered(at.line).text;
  // In "foo_bar = 1" a double click at column 4 widens to columns 0 to 7. With no word character
  // on either side both ends stay equal and nothing is selected.
  auto inWord = [&text](int i) {
    return i >= 0 && i < text.size() && (text[i].isLetterOrNumber() || text[i] == '_');
  };
  int from = at.column, to = at.column;
  while (inWord(from - 1)) --from;
  while (inWord(to)) ++to;
  Select({at.line, from}, {at.line, to});
  // Keeps a small movement before the button is released from replacing the word with a drag
  // selection.
  dragging_ = false;
}

bool TResultsView::event(QEvent *event) {
  // The pane's own copy and select-all keys go before the window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
      // Accepting the override makes Qt deliver the key as an ordinary key press, which
      // keyPressEvent then handles.
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TResultsView::keyPressEvent(QKeyEvent *event) {
  if (event->matches(QKeySequence::Copy)) return copy();
  if (event->matches(QKeySequence::SelectAll)) return selectAll();
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  TResultsPos to = caret_;
  const int page = std::max(1, verticalScrollBar()->pageStep());
  auto lineLength = [this](uint64_t line) { return static_cast<int>(lines_.Numbered(line).text.size()); };
  auto up = [&](int count) {
    to.line = to.line - std::min<uint64_t>(to.line - lines_.First(), static_cast<uint64_t>(count));
  };
  auto down = [&](int count) { to.line = std::min(lines_.Last(), to.line + static_cast<uint64_t>(count)); };
  switch (event->key()) {
    case Qt::Key_Left:
      if (to.column > 0)
        --to.column;
      else if (to.line > lines_.First())
        to = {to.line - 1, lineLength(to.line - 1)};
      break;
    case Qt::Key_Right:
      if (to.column < lineLength(to.line))
        ++to.column;
      else if (to.line < lines_.Last())
        to = {to.line + 1, 0};
      break;
    case Qt::Key_Up:
      up(1);
      break;
    case Qt::Key_Down:
      down(1);
      break;
    case Qt::Key_PageUp:
      up(page);
      break;
    case Qt::Key_PageDown:
      down(page);
      break;
    case Qt::Key_Home:
      to = control ? TResultsPos{lines_.First(), 0} : TResultsPos{to.line, 0};
      break;
    case Qt::Key_End:
      to = control ? lines_.End() : TResultsPos{to.line, lineLength(to.line)};
      break;
    default:
      return QAbstractScrollArea::keyPressEvent(event);
  }
  // Moves up or down keep the column, which Select cuts to the new line's length; the longer
  // column is not remembered for the next move. Without Shift both ends move and the selection
  // collapses.
  Select(extend ? anchor_ : to, to);
}
