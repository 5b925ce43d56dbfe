// Printing a source view: the print area from the margins, the pages found by
// laying the text out once without drawing, and each page drawn in the token
// colours with line numbers, wrapped rows, wrap marks, header and footer.
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <cmath>

#include "SourceFrameworkViewPane.h"
#include "editor/SourceLex.h"
#include "kxqt/PrintJob.h"

namespace kx::editor {

namespace {

// Starts at one digit, so 0 gives 1; 1234 is divided three times and gives 4.
int DecimalDigits(int n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

// Where the layout of one token stops on a row: bytes taken and the column
// reached. A row holds rowWidth + 1 columns; with the wrap mark a row that
// goes on holds rowWidth. A tab takes the blanks up to its stop that fit.
struct RowFit {
  // Counted in bytes, not characters, so that the caller can advance its text offset by it
  // directly.
  int bytes = 0;
  int column = 0;
};

// With rowWidth 79 and a run of 100 plain letters from column 0, 80 bytes fit without the wrap
// mark and 79 with it, which leaves the last column free for the mark. Zero bytes means that not
// even the next character fits. The tab size is a divisor here and must not be 0.
RowFit FitOnRow(const char *text, int length, int column, int rowWidth, int tab, bool wrapMark,
                bool moreAfter) {
  RowFit fit{0, column};
  while (fit.bytes < length) {
    if (text[fit.bytes] == '\t') {
      int left = rowWidth - fit.column;
      if (left <= 0) break;
      // With tab 8, a tab at column 5 takes 3 columns and reaches 8. With rowWidth 79, one at
      // column 78 would need 2 but is cut to 1; at column 79 it is left for the next row.
      fit.column += std::min(tab * (fit.column / tab + 1) - fit.column, left);
      ++fit.bytes;
      continue;
    }
    int n = Utf8CharLength(text + fit.bytes, length - fit.bytes);
    // The last character of a line may use the mark's column, since no mark is drawn after it.
    // Text of exactly 80 letters therefore still fits on a row with rowWidth 79.
    bool follows = fit.bytes + n < length || moreAfter;
    int capacity = wrapMark && follows ? rowWidth : rowWidth + 1;
    if (fit.column + 1 > capacity) break;
    fit.column += 1;
    fit.bytes += n;
  }
  return fit;
}

struct Token {
  int start;
  int length;
  int kind;
};

// Without a lexer the line becomes a single token of kind -1, and an empty line gives no tokens at
// all.
std::vector<Token> LineTokens(CSourceDoc &doc, int line) {
  std::vector<Token> tokens;
  if (CSourceLex *lexer = doc.GetLexer()) {
    lexer->BeginLine(&doc, line);
    int start = 0;
    int length = 0;
    int kind;
    while ((kind = lexer->NextToken(start, length)) != TOKEN_END) tokens.push_back({start, length, kind});
    // Has to follow the last token: the lexer carries its state to the next line from here.
    lexer->EndLine();
  } else if (int length = doc.GetLineLength(line); length > 0) {
    tokens.push_back({0, length, -1});
  }
  return tokens;
}

QFont DefaultPrintFont(CSourceTokenInfo *record) {
  QFont font;
  if (!record || !record->GetFont(font, true)) font = StockFixedFont();
  return kx::qt::PrintFont(font);
}

}  // namespace

// Grows the table on demand, so asking for a page also creates its entry. The reference is good
// only until a later call makes the table grow; copy the entry if it is needed for longer. Pages
// count from 1, and a negative number is taken as 0.
CPrintPageInfo &CSourceViewMfc::GetPageStart(int page) {
  if (page < 0) page = 0;
  if (static_cast<size_t>(page) >= pageStarts_.size()) pageStarts_.resize(static_cast<size_t>(page) + 1);
  return pageStarts_[static_cast<size_t>(page)];
}

// In inches: the caller multiplies them by the device's dots per inch, so 0.75 at 300 dpi becomes
// 225 pixels.
void CSourceViewMfc::GetPrintMargins(double &left, double &right, double &top, double &bottom) {
  left = right = top = bottom = 0.75;
}

// Returning false abandons the job, either because the dialog was cancelled or because the margins
// leave no usable area. The selection fields are filled before the dialog opens so that it can
// offer them.
bool CSourceViewMfc::OnPreparePrinting(kx::qt::PrintJob &job) {
  kx::qt::PrintInfo &info = job.Info();
  info.selectionEnabled = pane_->HasSelection();
  // The print dialog preselects the selection when there is one; a job
  // without the dialog prints the selection only when told.
  const bool asks = dynamic_cast<QPrinter *>(&job.Device()) && !info.direct && !info.preview;
  info.printSelection = info.selectionEnabled && (asks || info.printSelection || printSelection_);
  if (CSourceDocMfc *doc = GetSourceDoc()) info.documentName = doc->GetTitle();
  if (!job.ShowPrintDialog()) return false;
  // Read again after the dialog, which may have changed the choice.
  printSelectionOnly_ = info.printSelection && pane_->HasSelection();
  printSelection_ = false;
  // The print area from the margins, relative to the printable origin.
  QPagedPaintDevice &device = job.Device();
  const int dpiX = device.logicalDpiX();
  const int dpiY = device.logicalDpiY();
  const QPageLayout layout = device.pageLayout();
  const QRect paper = layout.fullRectPixels(dpiX);
  const QRect printable = layout.paintRectPixels(dpiX);
  double lm = 0, rm = 0, tm = 0, bm = 0;
  GetPrintMargins(lm, rm, tm, bm);
  const int left = static_cast<int>(std::trunc(lm * dpiX));
  const int right = static_cast<int>(std::trunc(rm * dpiX));
  const int top = static_cast<int>(std::trunc(tm * dpiY));
  const int bottom = static_cast<int>(std::trunc(bm * dpiY));
  printOffset_ = printable.topLeft() - paper.topLeft();
  paperSize_ = paper.size();
  const int borderRight = paper.right() - printable.right();
  const int borderBottom = paper.bottom() - printable.bottom();
  // The corner points are inclusive, hence the - 1. For paper 2550 wide with a 75 pixel
  // unprintable border and 225 pixel margins, x runs from 150 to 2249, which is 2100 pixels or the
  // paper less both margins.
  printArea_ = QRect(
      QPoint(left - printOffset_.x(), top - printOffset_.y()),
      QPoint(paper.width() - printOffset_.x() - right - 1, paper.height() - printOffset_.y() - bottom - 1));
  // Each margin must at least cover the unprintable border on its side, and the remaining area
  // must not be empty or inverted.
  const bool valid = left >= printOffset_.x() && right >= borderRight && top >= printOffset_.y() &&
                     bottom >= borderBottom && printArea_.left() < printArea_.right() &&
                     printArea_.top() < printArea_.bottom();
  if (!valid) {
    ReportError(CSourceView::kOpPrint, 0, 4);
    return false;
  }
  return true;
}

// Fonts, device and metrics must be set before the trial layout, because PrintPage measures rows
// and columns with them. The loop stops on the page that has no successor: for three pages the
// calls return true, true and false, and page is left at 3.
void CSourceViewMfc::OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) {
  CreatePrintFonts(10, painter.device() ? painter.device()->logicalDpiY() : 300);
  pane_->SetPrintDevice(painter.device());
  pane_->ComputeFontMetrics(true);
  pageStarts_.clear();
  int page = 1;
  while (PrintPage(page, false, nullptr, printArea_, printSelectionOnly_)) ++page;
  info.maxPage = page;
}

// Ends the job when the layout of the preceding page marked this one as not existing.
void CSourceViewMfc::OnPrepareDC(QPainter &, kx::qt::PrintInfo *info) {
  if (info && GetPageStart(info->currentPage).line < 0) info->continuePrinting = false;
}

void CSourceViewMfc::OnPrint(QPainter &painter, kx::qt::PrintInfo &info) {
  // In a preview, a page that turns out to be the last one also corrects the page count.
  if (!PrintPage(info.currentPage, true, &painter, printArea_, printSelectionOnly_) && info.preview)
    info.maxPage = info.currentPage;
}

void CSourceViewMfc::OnEndPrinting(QPainter &, kx::qt::PrintInfo &) {
  pane_->SetPrintDevice(nullptr);
  pageStarts_.clear();
  printSelectionOnly_ = false;
}

// Room for the digits of the highest line number plus the colon and blank that DrawLineNumber
// adds: 1234 lines need 6 characters. The width is the same for all lines, so their text starts at
// one x position.
int CSourceViewMfc::GetLineNumberWidth() {
  if (!pane_->IsOptionSet(PrintLineNumbers)) return 0;
  CSourceDocMfc *doc = GetSourceDoc();
  return pane_->PrintCharWidth() * (DecimalDigits(doc ? doc->GetLineCount() : 0) + 2);
}

void CSourceViewMfc::DrawLineNumber(int line, SourceDrawState &state) {
  if (!pane_->IsOptionSet(PrintLineNumbers) || !state.painter) return;
  QPainter &painter = *state.painter;
  painter.save();
  painter.setFont(DefaultPrintFont(GetDefaultTokenInfo()));
  painter.setPen(Qt::black);
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(Qt::white);
  // state.y is the top of the row while drawText wants the baseline, so the ascent is added. Lines
  // are counted from 0 but printed from 1.
  painter.drawText(QPoint(state.x, state.y + pane_->PrintAscent()), QString::asprintf("%d: ", line + 1));
  painter.restore();
  // The number was drawn in a font of its own, so the state must not claim that a token font is
  // still set.
  state.fontSet = false;
}

void CSourceViewMfc::DrawWrapMark(QPainter &painter, int x, int y) {
  const int w = pane_->PrintCharWidth();
  const int h = pane_->PrintLineHeight();
  const int s = std::min(w, h);
  const int cx = x + w / 2;
  const int cy = y + h / 2;
  const int bottom = cy + s / 2;
  painter.save();
  // The pen scales with the mark but never gets thinner than 1: a size of 60 gives 5.
  painter.setPen(QPen(Qt::black, std::max(1, s / 12)));
  painter.setBrush(Qt::NoBrush);
  QPainterPath path;
  // The right half of the circle, from its bottom point up to its top point.
  path.moveTo(cx, bottom);
  path.arcTo(QRectF(cx - s / 2.0, cy - s / 2.0, s, s), 270, 180);
  painter.drawPath(path);
  // The tip lies left of the arc's foot, and the strokes to points above and below the foot form
  // an arrowhead pointing left.
  const QPoint tip(cx - s / 4, bottom);
  painter.drawLine(QPoint(cx, bottom), tip);
  painter.drawLine(tip, QPoint(cx, bottom - s / 4));
  painter.drawLine(tip, QPoint(cx, bottom + s / 4));
  painter.restore();
}

void CSourceViewMfc::DrawPageDecoration(int page, QPainter &painter, const QRect &paper, const QRect &area) {
  const int cw = pane_->PrintCharWidth();
  const int lh = pane_->PrintLineHeight();
  painter.save();
  painter.setFont(DefaultPrintFont(GetDefaultTokenInfo()));
  painter.setPen(Qt::black);
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(Qt::white);
  auto centred = [&](const QString &text) {
    // The width is estimated as characters times the character width. The offset is subtracted
    // because the painter's origin is the printable corner, not the paper's.
    return (paper.width() - static_cast<int>(text.size()) * cw) / 2 - printOffset_.x();
  };
  if (CSourceDocMfc *doc = GetSourceDoc()) {
    const QString path = doc->GetPathName();
    // A path wider than the paper starts at the printable edge instead of being cut off on the
    // left.
    painter.drawText(QPoint(std::max(0, centred(path)), area.top() - 2 * lh + pane_->PrintAscent()), path);
  }
  const QString number = QString::number(page);
  painter.drawText(QPoint(centred(number), area.bottom() + 1 + lh + pane_->PrintAscent()), number);
  painter.restore();
}

// Returns whether another page follows and records where it starts, so pages have to be laid out
// in ascending order. Trial and drawing runs share this code, which keeps their page breaks alike.
bool CSourceViewMfc::PrintPage(int page, bool draw, QPainter *painter, const QRect &area,
                               bool selectionOnly) {
  CSourceDocMfc *doc = GetSourceDoc();
  // A copy, because the later calls for page + 1 can move the table's storage.
  const CPrintPageInfo start = GetPageStart(page);
  if (!doc || start.line < 0) {
    GetPageStart(page + 1).line = -1;
    return false;
  }
  draw = draw && painter;
  if (draw) {
    painter->save();
    painter->setFont(DefaultPrintFont(GetDefaultTokenInfo()));
    DrawPageDecoration(page, *painter, QRect(QPoint(0, 0), paperSize_), area);
  }
  const int cw = std::max(pane_->PrintCharWidth(), 1);
  const int lh = std::max(pane_->PrintLineHeight(), 1);
  const int rowsPerPage = std::max(1, area.height() / lh);
  const int numberWidth = GetLineNumberWidth();
  const int columns = (area.width() - numberWidth) / cw;
  // The index of the last column rather than a count: 78 columns give 77. With fewer than two
  // columns it is 0, and the one-character rule below keeps the layout moving.
  const int rowWidth = columns < 2 ? 0 : columns - 1;
  const bool wrapMark = pane_->IsOptionSet(PrintWrapMark);
  const bool formFeeds = pane_->IsOptionSet(FormFeedPageBreak);
  const int tab = pane_->GetTabSize();
  const int count = doc->GetLineCount();

  int line = start.line;
  int skip = start.offset;
  const int lastLine = selectionOnly ? pane_->SelectionEnd().line : count - 1;
  // A selection prints as whole lines; its columns are not looked at.
  if (selectionOnly && page == 1) {
    line = pane_->SelectionStart().line;
    skip = 0;
    GetPageStart(1) = CPrintPageInfo{line, 0};
  }
  SourceDrawState state;
  state.painter = painter;
  state.printing = 1;
  state.rowWidth = rowWidth;
  state.x = area.left();
  state.y = area.top();
  state.clip = area;
  int rows = 0;
  CPrintPageInfo next{-1, 0};
  auto newRow = [&] {
    ++rows;
    state.y += lh;
    state.x = area.left() + numberWidth;
    state.column = 0;
  };
  bool pageDone = false;
  while (!pageDone && rows < rowsPerPage && line < count && line <= lastLine) {
    state.x = area.left();
    if (draw) DrawLineNumber(line, state);
    state.x = area.left() + numberWidth;
    state.column = 0;
    const char *text = doc->GetLine(line);
    const std::vector<Token> tokens = LineTokens(*doc, line);
    for (size_t t = 0; t < tokens.size() && !pageDone; ++t) {
      // Resumes a line split by a page break: with skip 50, a token covering 0 to 40 is passed
      // over and one covering 40 to 60 goes on from 50.
      int from = std::max(tokens[t].start, skip);
      const int end = tokens[t].start + tokens[t].length;
      if (from >= end) continue;
      const bool moreAfter = t + 1 < tokens.size();
      if (formFeeds && from == tokens[t].start && text[from] == '\f') {
        // The form feed ends the page; the next one goes on after it.
        next = end < doc->GetLineLength(line) ? CPrintPageInfo{line, end} : CPrintPageInfo{line + 1, 0};
        // A form feed at the very end of the printed range must not produce an empty page.
        if (next.line > lastLine || next.line >= count) next.line = -1;
        pageDone = true;
        break;
      }
      while (from < end) {
        RowFit fit = FitOnRow(text + from, end - from, state.column, rowWidth, tab, wrapMark, moreAfter);
        if (fit.bytes == 0 && state.column == 0) {
          // A row too narrow for anything still takes one character.
          fit.bytes = Utf8CharLength(text + from, end - from);
          fit.column = 1;
        }
        if (fit.bytes > 0) {
          if (draw) {
            (void)pane_->DrawPrintToken(text + from, fit.bytes, tokens[t].kind, state);
          } else {
            // The trial run has to advance the state as drawing does, since the next token is
            // fitted from state.column.
            state.x += (fit.column - state.column) * cw;
            state.column = fit.column;
          }
          from += fit.bytes;
        }
        if (from >= end) break;
        // The row is full: the rest continues on the next row, unnumbered.
        if (draw && wrapMark) DrawWrapMark(*painter, state.x, state.y);
        // rows counts finished rows, so the current one is the last when rows + 1 reaches the
        // limit. The next page then resumes inside this line, at byte from.
        if (rows + 1 >= rowsPerPage) {
          next = CPrintPageInfo{line, from};
          pageDone = true;
          break;
        }
        newRow();
      }
    }
    if (pageDone) break;
    // Also reached for a line without tokens, so an empty line takes up a row.
    newRow();
    ++line;
    skip = 0;
  }
  // Here the page filled up at a line's end or the text ran out. If both happen together there is
  // no next page, so no blank sheet follows.
  if (!pageDone) {
    const bool more = line < count && line <= lastLine;
    next = more ? CPrintPageInfo{line, 0} : CPrintPageInfo{-1, 0};
  }
  GetPageStart(page + 1) = next;
  if (draw) painter->restore();
  return next.line >= 0;
}

}  // namespace kx::editor
