// The log view.
#include "vantagecontrols/QLogView.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/folders.h"

using kx::qt::ColorFromRef;

namespace {

// Shows a scrollable, selectable log without storing its text: each line is pulled from the owner
// through OnGetLine when it is painted, measured, copied or exported. The style entries that come
// with a line are cut into runs, and measuring and painting use the same runs, so a mouse position
// finds the character drawn there. m_nStartLine and m_nXOffset hold the scroll position; code that
// changes them has to call UpdateScrollBars and Repaint, while a user's move of a bar comes back
// through scrollContentsBy. The selection keeps its anchor and moving end in drag order, and
// GetSelection sorts them.
constexpr COLORREF kClWindow = 0xFF000000u + kx::qt::COLOR_WINDOW;
constexpr COLORREF kClHighlight = 0xFF000000u + kx::qt::COLOR_HIGHLIGHT;
constexpr COLORREF kClBtnFace = 0xFF000000u + kx::qt::COLOR_BTNFACE;
constexpr COLORREF kWhite = 0xFFFFFF;

QFont StyledFont(QFont font, std::uint8_t style) {
  font.setBold(style & kLogBold);
  font.setItalic(style & kLogItalic);
  font.setUnderline(style & kLogUnderline);
  font.setStrikeOut(style & kLogStrikeOut);
  return font;
}

// Characters above 255 never end a word, and neither do a colon, hyphen or tab, so a time such as
// 12:30:05 counts as one word.
bool IsDelimiter(QChar c) {
  if (c.unicode() > 255) return false;
  switch (c.unicode()) {
    case ' ':
    case '(':
    case ')':
    case ',':
    case '.':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
      return true;
    default:
      return false;
  }
}

QString EscapeHtml(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    switch (c.unicode()) {
      case '<':
        out += QLatin1String("&lt;");
        break;
      case '>':
        out += QLatin1String("&gt;");
        break;
      case '&':
        out += QLatin1String("&amp;");
        break;
      // Quotes are escaped as well because ExportToHTML puts the font name inside a quoted
      // attribute.
      case '"':
        out += QLatin1String("&quot;");
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The lowest byte of a COLORREF is red and the third is blue, the reverse of HTML order:
// 0x00FF8000 gives "#0080FF".
QString HtmlColor(COLORREF color) {
  return QStringLiteral("#%1%2%3")
      .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

// The index is the bit number within the style. Each text lacks its opening bracket, so that
// StyleTags can put "<" or "</" before it.
const char *const kStyleTags[] = {"b>", "i>", "u>", "s>"};

QString StyleTags(std::uint8_t style, bool closing) {
  QString out;
  for (int bit = 0; bit < 4; ++bit)
    if (style & (1 << bit)) out += QLatin1String(closing ? "</" : "<") + QLatin1String(kStyleTags[bit]);
  return out;
}

std::vector<TLineStyleItem> Entries(const TLineStyles &styles) {
  // The count is filled in by the owner's handler; capping it at the capacity keeps the copy
  // inside the fixed array.
  const int count = std::min<int>(styles.Count, TLineStyles::kCapacity);
  return {styles.Items.begin(), styles.Items.begin() + count};
}

// The file is made whole in memory and then replaces the named one: a write
// that fails (a full disk) gives false and leaves an earlier file as it was.
bool WriteWholeFile(const QString &fileName, const QByteArray &bytes) {
  const std::string path = QFile::encodeName(fileName).toStdString();
  return kx::WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                             kx::ReplacedFileMode(path));
}

}  // namespace

// Cuts a line of len characters into half-open runs, each naming its style entry, with -1 for the
// part before the first entry. Length 10 with entries at 3 and 7 gives 0-3 (-1), 3-7 (entry 0) and
// 7-10 (entry 1). Runs may be empty, for instance the first one when an entry sits at 0.
std::vector<TLogRun> LogLineRuns(int len, const std::vector<TLineStyleItem> &items) {
  std::vector<TLogRun> runs;
  if (items.empty()) {
    runs.push_back({0, len, -1});
    return runs;
  }
  auto clamp = [len](int p) { return std::clamp(p, 0, len); };
  runs.push_back({0, clamp(items[0].Pos), -1});
  for (size_t k = 0; k < items.size(); ++k) {
    const int begin = clamp(items[k].Pos);
    // An entry placed before its predecessor ends the list: with positions 0, 5, 2 the second
    // entry runs to the end of the line and the third is ignored.
    const bool last = k + 1 == items.size() || items[k + 1].Pos < items[k].Pos;
    runs.push_back({begin, last ? len : clamp(items[k + 1].Pos), static_cast<int>(k)});
    if (last) break;
  }
  return runs;
}

// Gives the selected range a to b its own entries and turns their text white, keeping each entry's
// background and font style. One entry at 0 in a line of 10, with 3 to 6 selected, becomes entries
// at 0, 3 and 6, of which the middle one is white.
void SplitStylesAtSelection(std::vector<TLineStyleItem> &items, int a, int b, int len) {
  if (items.empty()) {
    if (len <= 0) return;
    items.push_back({kWhite, kClWindow, 0, a});
    // Black resumes at b; without this entry the white would run on to the end of the line. A
    // selection that reaches the end needs none.
    if (a < b && b < len) items.push_back({0, kClWindow, 0, b});
    return;
  }
  // A selection that starts before the first entry needs an entry of its own at a; its colour 0 is
  // replaced by white in the last loop.
  if (a < items[0].Pos) items.insert(items.begin(), {0, items[0].BkColor, 0, a});
  auto runEnd = [&](size_t k) { return k + 1 < items.size() ? items[k + 1].Pos : len; };
  auto splitAt = [&](int p) {
    // The count is taken before inserting, because the list grows during the loop; the extra ++k
    // steps over the copy just added.
    const size_t steps = items.size();
    for (size_t k = 0; k < steps && k < items.size(); ++k) {
      if (items[k].Pos < p && p < runEnd(k)) {
        TLineStyleItem copy = items[k];
        copy.Pos = p;
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(k) + 1, copy);
        ++k;
      }
    }
  };
  splitAt(a);
  splitAt(b);
  // The entry at a is always inside the selection, since the split at b has already cut it short.
  // Later entries count only if they also end by b.
  for (size_t k = 0; k < items.size(); ++k)
    if (items[k].Pos == a || (items[k].Pos > a && runEnd(k) <= b)) items[k].Color = kWhite;
}

// Finds the word around the gap before character p, looking left from p - 1 and right from p. In
// "err [disk] x" with p = 6 the result is 5 to 9, "disk". Between two delimiters start equals end;
// on empty text or a p out of range both are 0.
bool LogWordAround(const QString &text, int p, int &start, int &end) {
  start = end = 0;
  if (text.isEmpty() || p < 0 || p > text.size()) return false;
  start = 0;
  for (int i = p - 1; i >= 0; --i)
    if (IsDelimiter(text[i])) {
      start = i + 1;
      break;
    }
  end = static_cast<int>(text.size());
  for (int i = p; i < text.size(); ++i)
    if (IsDelimiter(text[i])) {
      end = i;
      break;
    }
  return true;
}

// Writes the text between entries escaped, and lets each entry close the font of the one before
// and open its own. "a<b" with one red entry at 0 and style bit 0 gives <font
// color="#FF0000"><b>a&lt;b</b></font>.
QString LogLineHtml(const QString &text, const std::vector<TLineStyleItem> &items) {
  if (items.empty()) return EscapeHtml(text);
  const int len = static_cast<int>(text.size());
  QString out;
  int prev = 0;
  std::uint8_t remembered = 0;
  for (size_t k = 0; k < items.size(); ++k) {
    const int pos = std::min(items[k].Pos, len);
    // A drop in position ends the entries, as in LogLineRuns; the rest of the text is then written
    // below in the last opened style.
    if (pos < prev) break;
    out += EscapeHtml(QStringView(text).mid(prev, pos - prev));
    prev = pos;
    if (k > 0) out += StyleTags(remembered, true) + QLatin1String("</font>");
    // An entry at or past the end of the text opens no font, and the closing step after the loop
    // has the same test.
    if (prev < len) {
      out += QLatin1String("<font color=\"") + HtmlColor(items[k].Color) + QLatin1String("\">");
      out += StyleTags(items[k].Style, false);
      remembered = items[k].Style;
    }
  }
  if (prev < len)
    out += EscapeHtml(QStringView(text).mid(prev)) + StyleTags(remembered, true) + QLatin1String("</font>");
  return out;
}

// Cuts at 79 characters without regard to words: 160 characters give pieces of 79, 79 and 2. Empty
// text gives no piece at all.
std::vector<QString> PlainPrintLines(const QString &text) {
  std::vector<QString> lines;
  QStringView rest(text);
  while (rest.size() >= 80) {
    lines.push_back(rest.left(79).toString());
    rest = rest.mid(79);
  }
  if (!rest.isEmpty()) lines.push_back(rest.toString());
  return lines;
}

// ---- the view ---------------------------------------------------------------

TLogView::TLogView(QWidget *parent) : QAbstractScrollArea(parent), color_(kClWindow) {
  setFocusPolicy(Qt::StrongFocus);
  // Both bars stay visible, so the viewport keeps its size as the content grows; UpdateScrollBars
  // disables a bar that has nothing to scroll.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  // Qt no longer clears the background before a paint, so Render has to fill the whole area
  // itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(false);
  UpdateScrollBars();
}

TLogView::~TLogView() = default;

void TLogView::SetLineCount(int count) {
  if (count < 0 || count == m_nLineCount) return;
  // The old selection may name lines that are gone, so a changed count drops it. An unchanged
  // count has already returned and keeps it.
  m_nStartSelLine = m_nStartSelPos = m_nEndSelLine = m_nEndSelPos = -1;
  if ((m_nCaretLine == -1 || m_nCaretPos == -1) && count > 0) m_nCaretLine = m_nCaretPos = 0;
  m_nLineCount = count;
  Repaint();
  UpdateScrollBars();
}

void TLogView::SetBorder3D(bool on) {
  m_b3D = on;
  Repaint();
}

void TLogView::SetColor(COLORREF color) {
  color_ = color;
  Repaint();
}

void TLogView::Unlock() {
  if (!m_bLock) return;
  m_bLock = false;
  // While the lock was on, setters still changed the state but painted nothing; this one paint
  // shows the result.
  Repaint();
}

// Painting places rows by this height and mouse code divides by it, so both must use this method.
// The added 2 also keeps the divisor above zero.
int TLogView::LineHeight() const {
  return QFontMetrics(font()).boundingRect(QStringLiteral("Lp")).height() + 2;
}

int TLogView::GetLinesPerPage() const {
  // Counts whole lines only, and is 0 when the viewport is lower than one line.
  return viewport()->height() / LineHeight();
}

bool TLogView::IsLineVisible(int nIndex) const {
  return m_nStartLine <= nIndex && nIndex < m_nStartLine + GetLinesPerPage();
}

// The owner must be able to supply the new line before this call, as Repaint may ask for it at
// once. Unlike SetLineCount, this keeps the selection.
void TLogView::AddLine(bool bInsureVisible) {
  ++m_nLineCount;
  if (bInsureVisible) {
    // The last full page comes into view: with 100 lines and 20 per page the top line becomes 80.
    m_nStartLine = std::max(0, m_nLineCount - GetLinesPerPage());
    m_nCaretLine = m_nLineCount - 1;
    m_nCaretPos = 0;
  }
  Repaint();
  UpdateScrollBars();
}

void TLogView::FetchLine(int index, QString &text, std::vector<TLineStyleItem> &items) {
  text.clear();
  items.clear();
  if (!OnGetLine) return;
  // Clearing the count means that a handler which sets none yields a line without entries, not the
  // styles of the line fetched before.
  record_.Count = 0;
  OnGetLine(index, text, record_);
  items = Entries(record_);
}

// Each run is measured in its own font, since bold text can be wider. This has to add up widths
// the way PaintLine advances, or clicks and highlights would drift from the text.
int TLogView::TextWidth(const QString &text, const std::vector<TLineStyleItem> &items) const {
  if (items.empty()) return QFontMetrics(font()).horizontalAdvance(text);
  int width = 0;
  for (const TLogRun &run : LogLineRuns(static_cast<int>(text.size()), items)) {
    if (run.end <= run.begin) continue;
    const std::uint8_t style = run.entry < 0 ? 0 : items[static_cast<size_t>(run.entry)].Style;
    width +=
        QFontMetrics(StyledFont(font(), style)).horizontalAdvance(text.mid(run.begin, run.end - run.begin));
  }
  return width;
}

// Gives pixels from the start of the line, before scrolling is taken off. The full entry list can
// go with the shortened text because LogLineRuns clamps entries past its end to empty runs.
int TLogView::PositionX(const QString &text, const std::vector<TLineStyleItem> &items, int p) const {
  if (p < 0 || p > text.size()) return 0;
  return TextWidth(text.left(p), items);
}

int TLogView::PositionAtX(const QString &text, const std::vector<TLineStyleItem> &items, int x) const {
  const int len = static_cast<int>(text.size());
  if (len == 0) return 0;
  // x is counted from the viewport's left edge, so the scrolled-off part is added to compare it
  // with widths from the line start.
  const int target = x + m_nXOffset;
  if (TextWidth(text, items) < target) return len;
  int lo = 0, hi = len;
  // Binary search over prefix widths: for a target above 0, the prefix of lo stays narrower than
  // it and that of hi does not. With 5 characters of 10 pixels and target 25, lo ends at 2, the
  // character under the mouse.
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (TextWidth(text.left(mid), items) < target)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

bool TLogView::HitTest(int x, int y, int &nLine, int &nCharPos) {
  // Both results are -1 for a point past the right or bottom edge, or below the last line.
  nLine = nCharPos = -1;
  if (x > viewport()->width() || y > viewport()->height()) return false;
  const int line = y / LineHeight() + m_nStartLine;
  if (line >= m_nLineCount) return false;
  nLine = line;
  QString text;
  std::vector<TLineStyleItem> items;
  FetchLine(line, text, items);
  nCharPos = PositionAtX(text, items, x);
  return true;
}

int TLogView::HorizontalLimit() const {
  const int width = viewport()->width();
  return width < m_nMaxLineWidth ? m_nMaxLineWidth + verticalScrollBar()->sizeHint().width() - width : 0;
}

void TLogView::SetTopLine(int line) {
  m_nStartLine = std::max(0, line);
}

bool TLogView::ScrollLine(int nCount, bool bUpdate) {
  if (nCount == 0) return false;
  if (nCount < 0) {
    if (m_nStartLine == 0) return false;
    m_nStartLine -= std::min(-nCount, m_nStartLine);
  } else {
    // r is how many lines can still come up from below. With 100 lines, 20 per page and top 75 it
    // is 5, so a request for 10 moves 5.
    const int r = m_nLineCount - GetLinesPerPage() - m_nStartLine;
    if (r < 1) return false;
    m_nStartLine += std::min(nCount, r);
  }
  UpdateScrollBars();
  if (bUpdate) Repaint();
  return true;
}

bool TLogView::ScrollLineHorz(int nX, bool bUpdate) {
  m_nXOffset = std::clamp(m_nXOffset + nX, 0, std::max(0, HorizontalLimit()));
  // Drag code passes false here and repaints once itself after all its scroll steps.
  if (bUpdate) {
    Repaint();
    UpdateScrollBars();
  }
  return true;
}

// True means that the line was already in view and bIgnoreIfVisible was set; a call that scrolls
// returns false.
bool TLogView::GotoLine(int nIndex, bool bIgnoreIfVisible) {
  if (nIndex < 0 || nIndex >= m_nLineCount) return false;
  if (bIgnoreIfVisible && IsLineVisible(nIndex)) return true;
  const int page = GetLinesPerPage();
  if (m_nLineCount > page) {
    m_nStartLine = nIndex + page < m_nLineCount ? nIndex : m_nLineCount - page;
    Repaint();
    UpdateScrollBars();
  }
  return false;
}

void TLogView::SelectAll() {
  if (m_nLineCount == 0) return;
  QString text;
  std::vector<TLineStyleItem> items;
  // The last line is fetched just for its length, which is where the selection has to end.
  FetchLine(m_nLineCount - 1, text, items);
  m_nStartSelLine = m_nStartSelPos = 0;
  m_nEndSelLine = m_nLineCount - 1;
  m_nEndSelPos = static_cast<int>(text.size());
  Repaint();
}

void TLogView::Clear() {
  // m_nMaxLineWidth otherwise only grows, as Render meets wider lines, so this is where the
  // horizontal range shrinks again.
  m_nLineCount = m_nStartLine = m_nMaxLineWidth = m_nXOffset = 0;
  m_nStartSelLine = m_nStartSelPos = m_nEndSelLine = m_nEndSelPos = -1;
  Repaint();
  UpdateScrollBars();
}

void TLogView::RefreshView() {
  Repaint();
}

bool TLogView::GetSelection(int &nStartLine, int &nStartLinePos, int &nEndLine, int &nEndLinePos) const {
  if (m_nStartSelLine == -1 || m_nStartSelPos == -1 || m_nEndSelLine == -1 || m_nEndSelPos == -1)
    return false;
  const bool forward =
      m_nStartSelLine < m_nEndSelLine || (m_nStartSelLine == m_nEndSelLine && m_nStartSelPos <= m_nEndSelPos);
  nStartLine = forward ? m_nStartSelLine : m_nEndSelLine;
  nStartLinePos = forward ? m_nStartSelPos : m_nEndSelPos;
  nEndLine = forward ? m_nEndSelLine : m_nStartSelLine;
  nEndLinePos = forward ? m_nEndSelPos : m_nStartSelPos;
  return true;
}

void TLogView::SetSelection(int nStartLine, int nStartLinePos, int nEndLine, int nEndLinePos,
                            bool bEnsureVisible) {
  m_nStartSelLine = nStartLine;
  m_nStartSelPos = nStartLinePos;
  m_nEndSelLine = m_nCaretLine = nEndLine;
  m_nEndSelPos = m_nCaretPos = nEndLinePos;
  if (bEnsureVisible && nStartLine == nEndLine) {
    const int page = GetLinesPerPage();
    const int t = nStartLine > 0 ? nStartLine - 1 : nStartLine;
    if (m_nLineCount > page) m_nStartLine = t + page >= m_nLineCount ? m_nLineCount - page : t;
    const int cw = viewport()->width();
    if (m_nMaxLineWidth >= cw && OnGetLine && nStartLine >= 0 && nStartLine < m_nLineCount) {
      QString text;
      std::vector<TLineStyleItem> items;
      FetchLine(nStartLine, text, items);
      const int x1 = PositionX(text, items, nStartLinePos);
      const int x2 = PositionX(text, items, nEndLinePos);
      // The horizontal offset stays as it is when both edges of the selection are already in view.
      if (!(x1 > m_nXOffset && x2 < m_nXOffset + cw)) {
        // left is the offset that brings x1 to the left edge, held back so the view does not pass
        // the widest line; right brings x2 to the right edge.
        const int left = m_nMaxLineWidth - x1 < cw ? m_nMaxLineWidth - cw : x1;
        const int right = x2 >= cw ? x2 - cw : 0;
        const bool between =
            (left <= m_nXOffset && m_nXOffset <= right) || (right <= m_nXOffset && m_nXOffset <= left);
        // Takes the offset nearer to the present one, with a margin of 8 pixels. Width 1000, view
        // 400, offset 0 and a selection from 500 to 560 give left 500 and right 160, so the offset
        // becomes 168. A selection wider than the view uses left, to show its start.
        if (x2 - x1 >= cw || between || std::abs(m_nXOffset - left) < std::abs(m_nXOffset - right))
          m_nXOffset = left > 8 ? left - 8 : left;
        else
          m_nXOffset = right < m_nMaxLineWidth - cw - 8 ? right + 8 : m_nMaxLineWidth - cw;
      }
    }
    UpdateScrollBars();
  }
  Repaint();
}

// Only the stored position changes; nothing is repainted, since painting does not read the caret.
bool TLogView::SetCaretPos(int nLine, int nLinePos) {
  if (nLine >= m_nLineCount) return false;
  m_nCaretLine = nLine;
  m_nCaretPos = nLinePos;
  return true;
}

bool TLogView::GetCaretPos(int &nLine, int &nLinePos) const {
  if (m_nCaretLine == -1 || m_nCaretPos == -1) return false;
  nLine = m_nCaretLine;
  nLinePos = m_nCaretPos;
  return true;
}

bool TLogView::GetSelectionStr(QString &sText) {
  sText.clear();
  int l1, p1, l2, p2;
  if (!GetSelection(l1, p1, l2, p2)) return false;
  QString text;
  std::vector<TLineStyleItem> items;
  if (l1 == l2) {
    FetchLine(l1, text, items);
    sText = text.mid(p1, std::max(0, p2 - p1));
    return true;
  }
  for (int line = l1; line <= l2; ++line) {
    FetchLine(line, text, items);
    if (line == l1)
      sText += text.mid(p1);
    else if (line == l2)
      sText += text.left(p2);
    else
      sText += text;
    // Across several lines the last one gets a line break too, whereas a selection within one line
    // is returned without any.
    sText += QLatin1String("\r\n");
  }
  return true;
}

void TLogView::CopyToClipboard() {
  QString text;
  (void)GetSelectionStr(text);
  QApplication::clipboard()->setText(text);
}

bool TLogView::ExportToHTML(const QString &sFilename, const QString &sFontFace, int nFontSize) {
  if (!OnGetLine) return false;
  QByteArray bytes;
  // The bytes must be UTF-8, as the meta tag written below announces.
  auto put = [&bytes](const QString &line) { bytes += (line + QLatin1String("\r\n")).toUtf8(); };
  put(QStringLiteral("<html>"));
  put(QStringLiteral("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"));
  put(QStringLiteral("<body>"));
  if (!sFontFace.isEmpty())
    put(QStringLiteral("<font face=\"%1\" size=\"%2\">").arg(EscapeHtml(sFontFace)).arg(nFontSize));
  // The record is cleared once: a handler that sets no count keeps the
  // previous line's entries in force.
  record_.Count = 0;
  QString text;
  for (int i = 0; i < m_nLineCount; ++i) {
    // The text is cleared for each line, so a handler that sets none produces an empty line.
    text.clear();
    OnGetLine(i, text, record_);
    put(LogLineHtml(text, Entries(record_)) + QLatin1String("<br>"));
  }
  if (!sFontFace.isEmpty()) put(QStringLiteral("</font>"));
  put(QStringLiteral("</body>"));
  put(QStringLiteral("</html>"));
  return WriteWholeFile(sFilename, bytes);
}

// Only writes the wrapped text to sTempFilename; nothing is sent to a printer here.
bool TLogView::PrintAsPlain(const QString & /*sPrinter*/, const QString &sTempFilename) {
  if (!OnGetLine) return false;
  QByteArray bytes;
  QString text;
  std::vector<TLineStyleItem> items;
  for (int i = 0; i < m_nLineCount; ++i) {
    FetchLine(i, text, items);
    for (const QString &piece : PlainPrintLines(text)) bytes += (piece + QLatin1String("\r\n")).toUtf8();
  }
  return WriteWholeFile(sTempFilename, bytes);
}

// ---- painting -----------------------------------------------------------------

void TLogView::Repaint() {
  // repaint() paints at once and does not queue, so OnGetLine can run before this returns. Callers
  // must have their line count and positions consistent first.
  if (!m_bLock) viewport()->repaint();
}

void TLogView::paintEvent(QPaintEvent * /*event*/) {
  QPainter painter(viewport());
  Render(painter, viewport()->width(), viewport()->height());
}

void TLogView::Render(QPainter &painter, int width, int height) {
  painter.fillRect(0, 0, width, height, ColorFromRef(color_));
  painter.setFont(font());
  const int lh = LineHeight();
  // One row is added for the line cut off at the bottom: height 205 with rows of 20 gives 11. A
  // view lower than one row draws none.
  const int rows = height / lh + (height / lh > 0 ? 1 : 0);
  if (!OnGetLine) return;
  QString text;
  std::vector<TLineStyleItem> items;
  for (int i = 0; i < rows && m_nStartLine + i < m_nLineCount; ++i) {
    FetchLine(m_nStartLine + i, text, items);
    const int w = TextWidth(text, items);
    // Widths are learned only from painted lines, so the horizontal range can grow while the user
    // scrolls down. syncing_ keeps the bar update from starting another paint inside this one.
    if (w > m_nMaxLineWidth) {
      m_nMaxLineWidth = w;
      UpdateScrollBars();
    }
    PaintLine(painter, m_nStartLine + i, text, items, QRect(-m_nXOffset, i * lh, w + m_nXOffset + width, lh));
  }
}

// Draws in layers: run backgrounds, then the highlight, then the text. The entries are taken by
// value because the selection may split and recolour them for this paint only.
void TLogView::PaintLine(QPainter &painter, int line, const QString &text, std::vector<TLineStyleItem> items,
                         const QRect &row) {
  const int len = static_cast<int>(text.size());
  // The raw values are loaded first because GetSelection leaves them alone when there is no
  // selection; the l1 >= 0 test below then rejects -1.
  int l1 = m_nStartSelLine, p1 = m_nStartSelPos, l2 = m_nEndSelLine, p2 = m_nEndSelPos;
  (void)GetSelection(l1, p1, l2, p2);
  int selA = 0, selB = 0, pixA = 0, pixB = 0;
  bool selected = false;
  if (l1 <= line && line <= l2 && l1 >= 0) {
    selected = true;
    // Stored positions may lie past the text, so they are clamped to the line. Lines between the
    // two ends are selected over their full length.
    selA = line == l1 ? std::clamp(p1, 0, len) : 0;
    selB = line == l2 ? std::clamp(p2, 0, len) : len;
    pixA = PositionX(text, items, selA);
    pixB = line == l2 ? PositionX(text, items, selB) : TextWidth(text, items);
  }
  // White text is needed only on the filled highlight; the outlined form keeps the line's own
  // colours.
  if (selected && selA != selB && !m_bRectangleSingleLineSelection)
    SplitStylesAtSelection(items, selA, selB, len);
  const QColor ground = ColorFromRef(color_);
  const auto runs = LogLineRuns(len, items);
  auto styleOf = [&](const TLogRun &run) { return run.entry < 0 ? std::uint8_t{0} : items[run.entry].Style; };
  auto runWidth = [&](const TLogRun &run) {
    return QFontMetrics(StyledFont(font(), styleOf(run)))
        .horizontalAdvance(text.mid(run.begin, run.end - run.begin));
  };
  if (!items.empty()) {
    int x = row.left();
    for (const TLogRun &run : runs) {
      const int w = runWidth(run);
      painter.fillRect(x, row.top(), w, row.height(),
                       run.entry < 0 ? ground : ColorFromRef(items[run.entry].BkColor));
      x += w;
    }
  }
  bool rectangleHighlight = false;
  if (selected && pixB != 0 && pixB != pixA) {
    const QRect highlight(row.left() + pixA, row.top(), pixB - pixA, row.height());
    if (m_bRectangleSingleLineSelection) {
      painter.fillRect(highlight, ColorFromRef(kClWindow));
      painter.setPen(ColorFromRef(kClHighlight));
      // A pen outline extends one pixel beyond the rectangle's width and height, so it is shrunk
      // to stay within the row.
      painter.drawRect(highlight.adjusted(0, 0, -1, -1));
      rectangleHighlight = true;
    } else {
      painter.fillRect(highlight, ColorFromRef(kClHighlight));
    }
  }
  // drawText takes the baseline, and one ascent from the base font puts all runs of the line on
  // the same one.
  const int ascent = QFontMetrics(font()).ascent();
  if (!items.empty()) {
    int x = row.left();
    for (const TLogRun &run : runs) {
      const QFont runFont = StyledFont(font(), styleOf(run));
      painter.setFont(runFont);
      painter.setPen(run.entry < 0 ? QColor(Qt::black) : ColorFromRef(items[run.entry].Color));
      const QString piece = text.mid(run.begin, run.end - run.begin);
      painter.drawText(x, row.top() + ascent, piece);
      x += QFontMetrics(runFont).horizontalAdvance(piece);
    }
    painter.setFont(font());
  } else {
    // The ground is not filled again over a highlight, which would erase it. A plain line with a
    // filled highlight does not get here, because SplitStylesAtSelection gave it entries.
    if (!rectangleHighlight && !(selected && pixB != 0 && pixB != pixA))
      painter.fillRect(row.left(), row.top(), TextWidth(text, items), row.height(), ground);
    painter.setPen(Qt::black);
    painter.drawText(row.left(), row.top() + ascent, text);
  }
}

// ---- scroll bars, keys, wheel, mouse ---------------------------------------------

void TLogView::UpdateScrollBars() {
  if (m_bLock) return;
  // Setting a range or value can call scrollContentsBy. Without this flag, updating the vertical
  // bar would copy the horizontal bar's old value into m_nXOffset.
  syncing_ = true;
  QScrollBar *v = verticalScrollBar();
  const int page = GetLinesPerPage();
  if (page < m_nLineCount) {
    // The highest value is the top line of the last full page: 80 for 100 lines with 20 per page.
    v->setRange(0, m_nLineCount - page);
    v->setPageStep(page);
    v->setValue(m_nStartLine);
    v->setEnabled(true);
  } else {
    v->setRange(0, 0);
    v->setEnabled(false);
  }
  QScrollBar *h = horizontalScrollBar();
  const int width = viewport()->width();
  if (width < m_nMaxLineWidth) {
    h->setRange(0, m_nMaxLineWidth - width);
    h->setPageStep(width);
    h->setSingleStep(1);
    h->setValue(m_nXOffset);
    h->setEnabled(true);
  } else {
    h->setRange(0, 0);
    h->setEnabled(false);
  }
  syncing_ = false;
}

void TLogView::scrollContentsBy(int /*dx*/, int /*dy*/) {
  // Past this test the move came from the user, so the bars' values are copied into the view's
  // state.
  if (syncing_) return;
  m_nStartLine = verticalScrollBar()->value();
  m_nXOffset = horizontalScrollBar()->value();
  Repaint();
}

void TLogView::resizeEvent(QResizeEvent *event) {
  UpdateScrollBars();
  QAbstractScrollArea::resizeEvent(event);
}

void TLogView::keyPressEvent(QKeyEvent *event) {
  const int page = GetLinesPerPage();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int oldTop = m_nStartLine, oldX = m_nXOffset;
  switch (event->key()) {
    case Qt::Key_PageUp:
      if (m_nStartLine > 0) m_nStartLine = m_nStartLine < page ? 0 : m_nStartLine - page;
      break;
    case Qt::Key_PageDown: {
      const int r = m_nLineCount - page - m_nStartLine;
      if (r > 0) m_nStartLine += std::min(page, r);
      break;
    }
    case Qt::Key_End:
      // Home and End act only with Ctrl; without it they are accepted but move nothing.
      if (ctrl && m_nLineCount > page) m_nStartLine = m_nLineCount - page;
      break;
    case Qt::Key_Home:
      if (ctrl && m_nStartLine > 0) m_nStartLine = 0;
      break;
    case Qt::Key_Left:
      if (m_nXOffset > 0) m_nXOffset = m_nXOffset < 9 ? 0 : m_nXOffset - 8;
      break;
    case Qt::Key_Right:
      if (m_nXOffset < HorizontalLimit()) m_nXOffset = std::min(m_nXOffset + 8, HorizontalLimit());
      break;
    case Qt::Key_Up:
      if (m_nStartLine > 0) --m_nStartLine;
      break;
    case Qt::Key_Down:
      if (m_nStartLine < m_nLineCount - page) ++m_nStartLine;
      break;
    default:
      // Other keys go to the base class, and the return leaves it to decide whether the event is
      // accepted.
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  if (oldTop != m_nStartLine || oldX != m_nXOffset) {
    Repaint();
    UpdateScrollBars();
  }
  event->accept();
}

void TLogView::wheelEvent(QWheelEvent *event) {
  // Only the sign counts: each event moves three lines whatever the size of the delta, stopping at
  // the first line or last full page.
  const int delta = event->angleDelta().y();
  if (delta < 0)
    m_nStartLine = std::min(m_nStartLine + 3, std::max(0, m_nLineCount - GetLinesPerPage()));
  else if (delta > 0)
    m_nStartLine = std::max(m_nStartLine - 3, 0);
  UpdateScrollBars();
  Repaint();
  event->accept();
}

int TLogView::ClientLine(int y) const {
  // Below the last line the press lands on the last line, so that the owner is
  // asked only for lines it has.
  const int line = y / LineHeight() + m_nStartLine;
  // An empty log gives 0, which is no real line, so callers compare with m_nLineCount before
  // fetching.
  return std::min(line, std::max(0, m_nLineCount - 1));
}

void TLogView::mousePressEvent(QMouseEvent *event) {
  // Between a double click and its release, another press must not collapse the selection or move
  // the caret.
  if (m_bDblClick) return;
  m_bMouseOut = false;
  if (event->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    const int line = ClientLine(event->position().toPoint().y());
    QString text;
    std::vector<TLineStyleItem> items;
    if (line < m_nLineCount) FetchLine(line, text, items);
    const int p = PositionAtX(text, items, event->position().toPoint().x());
    // The press starts an empty selection. Its start stays as the anchor, and mouseMoveEvent moves
    // only the end.
    m_nStartSelLine = m_nEndSelLine = m_nCaretLine = line;
    m_nStartSelPos = m_nEndSelPos = m_nCaretPos = p;
    Repaint();
    m_bMouseLeftDown = true;
  }
}

void TLogView::mouseMoveEvent(QMouseEvent *event) {
  if (!m_bMouseLeftDown) return;
  const QPoint pos = event->position().toPoint();
  const int oldTop = m_nStartLine, oldX = m_nXOffset;
  const int width = viewport()->width(), height = viewport()->height();
  // With the button held outside the view, each move event scrolls by one line or 8 pixels.
  // Updates are off so that the whole move costs one repaint at the end.
  if (m_bMouseOut) {
    if (pos.y() < 0) (void)ScrollLine(-1, false);
    if (pos.y() > height) (void)ScrollLine(1, false);
    if (pos.x() < 0) (void)ScrollLineHorz(-8, false);
  }
  // At least 1, or the clamp below would get an upper bound under its lower one, which std::clamp
  // does not allow.
  const int page = std::max(1, GetLinesPerPage());
  int line = std::clamp(pos.y() / LineHeight() + m_nStartLine, m_nStartLine, m_nStartLine + page - 1);
  line = std::min(line, std::max(0, m_nLineCount - 1));
  QString text;
  std::vector<TLineStyleItem> items;
  if (line < m_nLineCount) FetchLine(line, text, items);
  const int p = PositionAtX(text, items, pos.x());
  bool changed = oldTop != m_nStartLine || oldX != m_nXOffset;
  if (line != m_nEndSelLine || p != m_nEndSelPos) {
    m_nEndSelLine = line;
    m_nEndSelPos = p;
    changed = true;
  }
  if (pos.x() > width) {
    const int w = TextWidth(text, items);
    // More of the line lies hidden on the right, so the view follows the drag by 8 pixels.
    if (width + m_nXOffset < w) {
      (void)ScrollLineHorz(8, false);
      changed = true;
    } else if (w < m_nXOffset) {
      // The line ends left of the view, so the view jumps back to its end with 32 pixels to spare:
      // width 200 and offset 500 give offset 168.
      m_nXOffset = w;
      (void)ScrollLineHorz(-32, false);
      changed = true;
    }
  }
  if (changed) {
    Repaint();
    UpdateScrollBars();
  }
}

void TLogView::mouseDoubleClickEvent(QMouseEvent * /*event*/) {
  if (OnDblClick) OnDblClick();
  // The selection waits for the release that follows; this flag tells mouseReleaseEvent to make
  // it.
  m_bDblClick = true;
}

void TLogView::mouseReleaseEvent(QMouseEvent *event) {
  const bool wasDouble = m_bDblClick;
  m_bDblClick = false;
  if (wasDouble) {
    if (m_bSkipDblClickSelection) {
      // The skip holds for one double click and then clears itself.
      m_bSkipDblClickSelection = false;
    } else {
      const QPoint pos = event->position().toPoint();
      const int line = ClientLine(pos.y());
      QString text;
      std::vector<TLineStyleItem> items;
      if (line < m_nLineCount) FetchLine(line, text, items);
      // The whole line is the default range. LogWordAround narrows it to a word, or sets both ends
      // to 0 if the line is empty.
      int a = 0, b = static_cast<int>(text.size());
      if (m_bSelectFullLine) {
        m_nCaretPos = 0;
      } else {
        (void)LogWordAround(text, PositionAtX(text, items, pos.x()), a, b);
        m_nCaretPos = b;
      }
      m_nStartSelLine = m_nEndSelLine = m_nCaretLine = line;
      m_nStartSelPos = a;
      m_nEndSelPos = b;
      if (a != b) {
        const int bottomRow = viewport()->height() / LineHeight() + m_nStartLine;
        if (line == bottomRow && bottomRow < m_nLineCount) (void)ScrollLine(1, false);
        Repaint();
      }
    }
  }
  if (!wasDouble && event->button() == Qt::LeftButton) m_bMouseLeftDown = false;
}

void TLogView::enterEvent(QEnterEvent *event) {
  m_bMouseOut = false;
  QAbstractScrollArea::enterEvent(event);
}

void TLogView::leaveEvent(QEvent *event) {
  // mouseMoveEvent reads this to decide whether a drag should scroll; entering the view or
  // pressing a button in it clears it.
  m_bMouseOut = true;
  QAbstractScrollArea::leaveEvent(event);
}
