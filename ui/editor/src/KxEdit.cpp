// The coloured text log and its RTF text converters.
#include "editor/KxEdit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/SourceTokenInfo.h"
#include "kxqt/Colors.h"
#include "kxqt/RichText.h"

namespace {

// Red, green and blue of the palette; entry 16 is read from the system at
// every construction.
unsigned g_palette[CKxEdit::kPaletteSize] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x000000,
};

// A colour is packed with red in the lowest byte: 0x000080 gives red 128 and nothing else,
// 0x800000 gives blue 128.
unsigned Red(unsigned c) {
  return c & 0xFF;
}
unsigned Green(unsigned c) {
  return (c >> 8) & 0xFF;
}
unsigned Blue(unsigned c) {
  return (c >> 16) & 0xFF;
}

std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The result holds at most 255 bytes. Callers use it for short pieces and join texts of unknown
// length outside it.
std::string Format(const char *format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, or a negative number on failure, so
  // the length is clamped to what the buffer really holds; a failure gives an empty string.
  return std::string(buffer, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
}

// The faces the fragments name stand for the system's fonts.
void SubstituteFaces() {
  // Font substitutions belong to the whole program, so the first construction registers them and
  // later ones return at once.
  static bool done = false;
  if (done) return;
  done = true;
  const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  for (const char *face : {"MS Sans Serif", "Arial"}) QFont::insertSubstitution(face, general);
}

// Splits text into lines; a CR LF or LF CR pair is one line break.
std::vector<std::string> SplitLines(const char *text) {
  // There is one line from the start, so an empty text gives one empty line, and a text that ends
  // in a break gives an empty last line.
  std::vector<std::string> lines(1);
  for (const char *p = text; *p; ++p) {
    if (*p == '\r' || *p == '\n') {
      // The second character must differ from the first to belong to the same break: "a\r\nb"
      // gives two lines, "a\n\nb" gives three with an empty one between. Looking at p[1] is fine
      // at the end, where it is the terminating zero.
      if ((p[1] == '\r' || p[1] == '\n') && p[1] != *p) ++p;
      lines.emplace_back();
    } else {
      lines.back() += *p;
    }
  }
  return lines;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

constexpr const char *kParagraph = "\\par\\ ";

}  // namespace

// Palette entry 16 has to be set before the colour table is built, because the loop copies the
// palette into the text that BuildRtfEx puts in its fragments. The entries keep their order, so
// \cf9 selects palette entry 9, pure red.
CKxEdit::CKxEdit(QWidget *parent) : QTextEdit(parent) {
  SubstituteFaces();
  const QColor text = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
  g_palette[16] = kx::qt::ColorRefFromColor(text);
  for (unsigned c : g_palette) colorTable += Format("\\red%u\\green%u\\blue%u;", Red(c), Green(c), Blue(c));
}

unsigned CKxEdit::PaletteColour(int index) {
  // An index outside the table falls back to the window text colour in entry 16, the same choice
  // BuildRtfEx makes.
  return index >= 0 && index < kPaletteSize ? g_palette[index] : g_palette[16];
}

// Returns 0 and changes nothing for a size of zero or less, or a face that is null, empty or
// longer than 32 bytes. The fixed font that BuildRtfEx uses for font 1 is not touched.
int CKxEdit::SetTextFont(const char *face, int points) {
  if (points <= 0 || !face || !*face || std::strlen(face) > 32) return 0;
  const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  // The size is kept in pixels, rounded down: 10 points at 96 dpi give 960 / 72 = 13.
  fontSize = points * dpi / 72;
  faceName = face;
  QFont font(QString::fromUtf8(face), points);
  font.setWeight(QFont::Normal);
  QTextCharFormat format;
  format.setFont(font);
  format.setFontWeight(QFont::Normal);
  format.setFontItalic(false);
  format.setForeground(QColor(0, 0, 0));
  // The default font covers text without a font of its own, and the current character format
  // covers what is typed next, so both are set.
  document()->setDefaultFont(font);
  setCurrentCharFormat(format);
  return 1;
}

// With keep set the widget's own fonts stay as they are, yet the four face and size fields are
// still filled, because the fragments built later take their fonts from them. A font height of 16
// gives a size of 24.
int CKxEdit::SetDefaultFonts(int keep) {
  const QFont variable = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const QFont fixed = kx::qt::SystemFont(kx::qt::SystemFontKind::Fixed);
  const int variableHeight = QFontMetrics(variable).height();
  const int fixedHeight = QFontMetrics(fixed).height();
  if (!keep) {
    QFont font = variable;
    font.setPixelSize(variableHeight * 3 / 2);
    document()->setDefaultFont(font);
    QTextCharFormat format;
    format.setFont(font);
    setCurrentCharFormat(format);
  }
  fontSize = variableHeight * 3 / 2;
  faceName = variable.family().toStdString();
  fixedFontSize = fixedHeight * 3 / 2;
  fixedFaceName = fixed.family().toStdString();
  return 1;
}

std::string CKxEdit::TabStops() const {
  std::string out;
  const QList<QTextOption::Tab> tabs = textCursor().blockFormat().tabPositions();
  const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  // Takes at most ten tab stops of the paragraph at the cursor and turns pixels into twips, 1440
  // to the inch: a stop at 48 pixels on a 96 dpi screen becomes \tx720.
  for (int i = 0; i < tabs.size() && i < 10; ++i)
    out += Format("\\tx%d", static_cast<int>(tabs[i].position * 1440 / dpi));
  return out;
}

// Builds a fragment with one font and one colour, both numbered 0. The text goes in as it stands,
// so control words from the converters below take effect; plain text with backslashes or braces
// must pass through RtfEscape first.
std::string CKxEdit::BuildRtf(const char *text, int newParagraph, int bold, int italic,
                              unsigned colour) const {
  std::string rtf = Format(
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fserif\\fprq2 %s;}}{\\colortbl\\red%u\\green%u\\blue%u;}"
      "\\plain\\pard",
      faceName.c_str(), Red(colour), Green(colour), Blue(colour));
  rtf += TabStops() + Format("\\f0\\fs%d\\deff0", fontSize);
  if (bold) rtf += " \\b ";
  if (italic) rtf += " \\i ";
  // The text is joined here and not through Format, whose buffer would cut it. A null text counts
  // as empty.
  rtf += std::string("{\\f0\\cf0 ") + (text ? text : "") + "}";
  if (italic) rtf += "\\i0";
  if (bold) rtf += "\\b0";
  if (newParagraph) rtf += "\\par ";
  return rtf;
}

// Unlike BuildRtf, each fragment carries the whole palette and both faces, so paletteIndex and
// font select by number: font 0 is the variable face, font 1 the fixed one.
std::string CKxEdit::BuildRtfEx(const char *text, int newParagraph, int bold, int italic, int paletteIndex,
                                int font) const {
  std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss\\fcharset0\\fprq2{\\*\\panose 00000000000000000000}";
  rtf += faceName + ";\\f1\\fcourier\\fcharset0\\fprq1{\\*\\panose 00000000000000000000}" + fixedFaceName;
  rtf += ";}}{\\colortbl" + colorTable + "}\\plain\\pard" + TabStops();
  rtf += Format("\\f0\\fs%d\\f1\\fs%d", fontSize, fixedFontSize);
  if (bold) rtf += " \\b ";
  if (italic) rtf += " \\i ";
  if (paletteIndex < 0 || paletteIndex >= kPaletteSize) paletteIndex = 16;
  rtf += Format("{\\f%d\\fs%d\\cf%d ", font, font == 1 ? fixedFontSize : fontSize, paletteIndex);
  rtf += std::string(text ? text : "") + "}";
  if (italic) rtf += "\\i0";
  if (bold) rtf += "\\b0";
  if (newParagraph) rtf += "\\par ";
  return rtf;
}

void CKxEdit::Stream(const std::string &rtf) {
  // textCursor() returns a copy. It is set back after the insertion so that the widget's caret
  // follows and the next fragment goes in behind this one.
  QTextCursor cursor = textCursor();
  (void)kx::qt::InsertRtf(cursor, rtf);
  setTextCursor(cursor);
}

void CKxEdit::Add(const std::string &fragment) {
  if (deferred) {
    // Where each fragment starts is noted before it is joined on, since FlushDeferred has to cut
    // them apart again. Fragments of 120 and 80 bytes give the starts 0 and 120.
    pendingStarts_.push_back(pending.size());
    pending += fragment;
  } else
    Stream(fragment);
}

int CKxEdit::AppendRtf(const char *text, int newParagraph, int bold, int italic, unsigned colour) {
  Add(BuildRtf(text, newParagraph, bold, italic, colour));
  return 1;
}

int CKxEdit::AppendRtfEx(const char *text, int newParagraph, int bold, int italic, int paletteIndex,
                         int font) {
  Add(BuildRtfEx(text, newParagraph, bold, italic, paletteIndex, font));
  return 1;
}

int CKxEdit::AppendString(const char *text, int newParagraph) {
  return AppendRtf(text, newParagraph, 0, 0, 0);
}

int CKxEdit::BeginDeferred() {
  // Fragments still waiting from an earlier deferral are dropped, not streamed.
  pending.clear();
  pendingStarts_.clear();
  deferred = 1;
  return 1;
}

int CKxEdit::FlushDeferred() {
  deferred = 0;
  // Every fragment opens a document group that the reader closes at its
  // end: the fragments go in one after the other, all before this returns.
  pendingStarts_.push_back(pending.size());
  // The total size was pushed as a last start, so each fragment runs from its own start to the
  // next one: starts 0, 120 and 200 give two fragments. With nothing pending there is a single
  // entry and the loop does not run.
  for (size_t i = 0; i + 1 < pendingStarts_.size(); ++i)
    Stream(pending.substr(pendingStarts_[i], pendingStarts_[i + 1] - pendingStarts_[i]));
  pending.clear();
  pendingStarts_.clear();
  return 1;
}

void CKxEdit::ClearText() {
  clear();
}

void CKxEdit::SelectAllHidden() {
  // The selection is not painted while hidden: the log keeps its look.
  QPalette colours = palette();
  // Selected text is drawn in the colours of unselected text. The palette is changed before the
  // selection is made, so the selection does not show in between.
  colours.setColor(QPalette::Highlight, colours.color(QPalette::Base));
  colours.setColor(QPalette::HighlightedText, colours.color(QPalette::Text));
  setPalette(colours);
  selectAll();
}

// ---------------------------------------------------------------------------
// Converters

int RtfEscape(const char *text, std::string &out, int clear) {
  // The converters share this convention: out is appended to unless clear is set, and it is
  // cleared before the null test, so a null text with clear returns 0 and leaves out empty.
  if (clear) out.clear();
  if (!text) return 0;
  for (const char *p = text; *p; ++p) {
    // The three characters with a meaning in RTF get a backslash in front: a{b\c becomes a\{b\\c.
    if (*p == '\\' || *p == '{' || *p == '}') out += '\\';
    out += *p;
  }
  return 1;
}

// Replaces line breaks by paragraph marks and escapes nothing. Text that needs RtfEscape must go
// through it before this step, as escaping afterwards would also double the backslashes of the
// marks.
int RtfNewlines(const char *text, std::string &out, int clear) {
  if (clear) out.clear();
  if (!text) return 0;
  std::vector<std::string> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += kParagraph;
    out += lines[i];
  }
  return 1;
}

// Starts every line after the first with one tab in place of its own leading blanks. Only CR LF
// counts as a break here; a lone CR or LF is copied like any other character.
int RtfContinuationTabs(const char *text, std::string &out, int clear, int skipFirst) {
  if (clear) out.clear();
  if (!text) return 0;
  bool copied = false;
  bool skipping = false;
  for (const char *p = text; *p; ++p) {
    if (p[0] == '\r' && p[1] == '\n') {
      // With skipFirst, breaks that come before any copied character add a tab but no paragraph
      // mark, so a text that begins with a line break does not open with an empty paragraph.
      if (!(skipFirst && !copied)) out += kParagraph;
      out += '\t';
      skipping = true;
      ++p;
      continue;
    }
    if (skipping && IsBlank(*p)) continue;
    skipping = false;
    copied = true;
    out += *p;
  }
  return 1;
}

// Gives continuation lines a tab and removes their common indentation but keeps deeper levels. It
// escapes the text itself, so the input must not be escaped already.
int RtfHangingText(const char *text, std::string &out, int clear) {
  if (clear) out.clear();
  if (!text) return 0;
  std::vector<std::string> lines = SplitLines(text);
  // The indentation of the first continuation line with content sets how
  // much every later one loses.
  size_t firstContent = lines.size();
  size_t indent = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    size_t lead = lines[i].find_first_not_of(" \t");
    if (lead != std::string::npos) {
      firstContent = i;
      indent = lead;
      break;
    }
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (i > 0) {
      out += kParagraph;
      out += '\t';
      size_t lead = line.find_first_not_of(" \t");
      if (lead == std::string::npos) lead = line.size();
      // Lines before the first one with content are blank and lose everything. Later ones lose at
      // most the common indentation: with an indentation of 4, a line indented by 6 keeps 2
      // blanks, and one indented by 2 loses just those 2.
      line.erase(0, i < firstContent ? lead : std::min(lead, indent));
    }
    // Braces are escaped as the backslash is, so that a description's braces
    // show as text and never end the fragment.
    for (char c : line) {
      if (c == '\\' || c == '{' || c == '}') out += '\\';
      out += c;
    }
  }
  return 1;
}
