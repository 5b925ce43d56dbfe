#include "main/ResultsWriter.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "kxqt/RichText.h"

TResultsWriter::TResultsWriter(Stream stream, ColorResolver resolver)
    : stream_(std::move(stream)), resolver_(std::move(resolver)) {}

std::string TResultsWriter::EscapeRtf(const std::string &text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

int TResultsWriter::HalfPoints(int32_t pointSize) {
  // The size is the preference's at every screen resolution.
  return pointSize * 2;
}

std::string TResultsWriter::ColorEntry(TColor color) const {
  const TColor rgb = resolver_ ? resolver_(color) : color;
  char entry[64];
  std::snprintf(entry, sizeof entry, "\\red%d\\green%d\\blue%d;", rgb & 0xFF, (rgb >> 8) & 0xFF,
                (rgb >> 16) & 0xFF);
  return entry;
}

std::string TResultsWriter::StyleOpening(TFontStyles style) {
  std::string codes;
  if (style & fsBold) codes += "\\b";
  if (style & fsItalic) codes += "\\i";
  if (style & fsUnderline) codes += "\\ul";
  return codes;
}

std::string TResultsWriter::StyleClosing(TFontStyles style) {
  std::string codes;
  if (style & fsBold) codes += "\\b0";
  if (style & fsItalic) codes += "\\i0";
  if (style & fsUnderline) codes += "\\ul0";
  return codes;
}

std::string TResultsWriter::Head(const TRichFont &font, const std::string &colorTable) const {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fserif\\fcharset0\\fprq2{\\*\\panose 00000000000000000000}" +
         font.face + ";}}{\\colortbl " + colorTable + ";}\\plain\\f0\\fs" +
         std::to_string(HalfPoints(font.pointSize)) + " ";
}

int TResultsWriter::BatchColorIndex(TColor color) {
  for (int i = 0; i < nRichLockedColorsUsed; ++i)
    if (RichLockedColors[i] == color) return i;
  if (nRichLockedColorsUsed >= kMaxBatchColors) return 0;
  const TColor rgb = resolver_ ? resolver_(color) : color;
  if (!pieceSink_) {
    if (sRichLockedColorTable.empty()) sRichLockedColorTable = ColorEntry(RichLockedColors[0]);
    sRichLockedColorTable += ColorEntry(color);
  }
  lockedRgb_[nRichLockedColorsUsed] = rgb;
  RichLockedColors[nRichLockedColorsUsed] = color;
  return nRichLockedColorsUsed++;
}

void TResultsWriter::MyColorWriteLn(const std::string &text, const TRichFont &font, bool newLine) {
  Write(text, font, newLine);
}

void TResultsWriter::MyColorWriteLn(std::string &&text, const TRichFont &font, bool newLine) {
  Write(std::move(text), font, newLine);
}

template <class Text>
void TResultsWriter::Write(Text &&text, const TRichFont &font, bool newLine) {
  if (newLine) ++linesWritten_;
  if (pieceSink_) {
    if (!bRichLocked) {
      const auto lineEnds = static_cast<uint8_t>(newLine ? (bDoubleRichParagraph ? 2 : 1) : 0);
      pieceSink_(TResultsPieces{font.face,
                                font.pointSize,
                                {{std::forward<Text>(text), resolver_ ? resolver_(font.color) : font.color,
                                  font.style, lineEnds}}});
      return;
    }
    const TColor rgb = lockedRgb_[BatchColorIndex(font.color)];
    lockPieces_.pieces.push_back(
        {std::forward<Text>(text), rgb, font.style, static_cast<uint8_t>(newLine ? 1 : 0), true});
    lockFont_ = font;
    return;
  }
  const std::string escaped = EscapeRtf(text);
  const std::string opening = StyleOpening(font.style), closing = StyleClosing(font.style);
  if (!bRichLocked) {
    std::string paragraph;
    if (newLine) paragraph = bDoubleRichParagraph ? "\\par\\par " : sRichParagraph;
    const std::string document = Head(font, ColorEntry(font.color)) + "{" + opening + "\\cf0 " + escaped +
                                 closing + "}" + paragraph + "}";
    if (stream_) stream_(document);
    return;
  }
  const int index = BatchColorIndex(font.color);
  sRichLockText +=
      opening + "\\cf" + std::to_string(index) + " " + escaped + closing + (newLine ? sRichParagraph : "");
  lockFont_ = font;
  sRichLockPostfix = "}";
}

bool TResultsWriter::LockRichControlUpdates() {
  // A batch opened while one is open (another window's answer written while
  // this window's dump waits in a question, say) goes on with it: what was
  // collected is kept, in the order written, and the first unlock shows it
  // all. Starting afresh dropped the lines written so far, a failed Set's
  // error among them.
  if (bRichLocked) return true;
  sRichLockText.clear();
  sRichLockPrefix.clear();
  sRichLockPostfix.clear();
  lockPieces_.pieces.clear();
  lockedRgb_[0] = resolver_ ? resolver_(clWindowText) : clWindowText;
  // The RTF colour table, which pieces do without, is begun with the
  // batch's first RTF write.
  sRichLockedColorTable.clear();
  RichLockedColors[0] = clWindowText;
  nRichLockedColorsUsed = 1;
  bRichLocked = true;
  return true;
}

bool TResultsWriter::UnlockRichControlUpdates() {
  if (!bRichLocked) return false;
  bRichLocked = false;
  if (pieceSink_ && !lockPieces_.pieces.empty()) {
    // A doubled line end ends the batch with one more mark.
    if (bDoubleRichParagraph) ++lockPieces_.pieces.back().lineEnds;
    lockPieces_.face = lockFont_.face;
    lockPieces_.pointSize = lockFont_.pointSize;
    pieceSink_(lockPieces_);
    lockPieces_.pieces.clear();
  }
  if (!sRichLockText.empty()) {
    if (sRichLockedColorTable.empty()) sRichLockedColorTable = ColorEntry(RichLockedColors[0]);
    sRichLockPrefix = Head(lockFont_, sRichLockedColorTable);
    const std::string document =
        sRichLockPrefix + sRichLockText + (bDoubleRichParagraph ? "\\par " : "") + sRichLockPostfix;
    if (stream_) stream_(document);
  }
  sRichLockText.clear();
  return true;
}

// ---- pieces into the pane's document -----------------------------------------

struct TResultsFormats::Entry {
  TColor rgb;
  bool colored;
  TFontStyles style;
  QTextCharFormat format;
};

TResultsFormats::TResultsFormats() = default;
TResultsFormats::~TResultsFormats() = default;

// The format the RTF document gives a run: its font table's one face (of no
// family the reader knows, variable pitch), the size, the style and the
// colour; a line end outside a batch has no colour of its own.
const QTextCharFormat &TResultsFormats::Format(const TResultsPieces &pieces, TColor rgb, bool colored,
                                               TFontStyles style) {
  if (pieces.face != face_ || pieces.pointSize != pointSize_) {
    entries_.clear();
    face_ = pieces.face;
    pointSize_ = pieces.pointSize;
  }
  for (const Entry &e : entries_)
    if (e.rgb == rgb && e.colored == colored && e.style == style) return e.format;
  entries_.push_back({rgb, colored, style, ResultsCharFormat(pieces, rgb, colored, style)});
  return entries_.back().format;
}

QTextCharFormat ResultsCharFormat(const TResultsPieces &pieces, TColor rgb, bool colored, TFontStyles style) {
  QTextCharFormat format;
  const QString face = QString::fromStdString(pieces.face).trimmed();
  if (!face.isEmpty()) format.setFontFamilies(QStringList{face});
  format.setFontStyleHint(QFont::AnyStyle);
  format.setFontFixedPitch(false);
  const int halfPoints = TResultsWriter::HalfPoints(pieces.pointSize);
  constexpr int kMaxHalfPoints = 3276, kDefaultHalfPoints = 24;
  format.setFontPointSize((halfPoints > 0 ? std::min(halfPoints, kMaxHalfPoints) : kDefaultHalfPoints) / 2.0);
  format.setFontWeight((style & fsBold) ? QFont::Bold : QFont::Normal);
  format.setFontItalic((style & fsItalic) != 0);
  format.setFontUnderline((style & fsUnderline) != 0);
  if (colored) format.setForeground(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
  return format;
}

QString ResultsPieceText(const std::string &utf8Text) {
  static constexpr std::string_view kSilent{"\r\n\0", 3};
  // Raw line breaks and NUL bytes say nothing, as in RTF.
  std::string_view utf8 = utf8Text;
  std::string bytes;
  if (utf8.find_first_of(kSilent) != std::string_view::npos) {
    for (char c : utf8)
      if (kSilent.find(c) == std::string_view::npos) bytes += c;
    utf8 = bytes;
  }
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  kx::qt::SanitizeDocumentText(text);
  return text;
}

void InsertResultsPieces(QTextCursor &cursor, const TResultsPieces &pieces, TResultsFormats &formats) {
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  const QTextBlockFormat blockFormat = cursor.blockFormat();
  // Neighbouring pieces in one colour and style go in as one run; each
  // piece's text is read on its own, as its RTF is.
  QString run;
  const TResultsPiece *runPiece = nullptr;
  auto flush = [&] {
    if (runPiece && !run.isEmpty())
      cursor.insertText(run, formats.Format(pieces, runPiece->rgb, true, runPiece->style));
    run.clear();
    runPiece = nullptr;
  };
  for (const TResultsPiece &piece : pieces.pieces) {
    if (runPiece && (runPiece->rgb != piece.rgb || runPiece->style != piece.style)) flush();
    if (!runPiece) runPiece = &piece;
    run += ResultsPieceText(piece.text);
    if (piece.lineEnds == 0) continue;
    flush();
    for (int i = 0; i < piece.lineEnds; ++i)
      cursor.insertBlock(blockFormat, formats.Format(pieces, piece.rgb, piece.lineEndsColored, 0));
  }
  flush();
  cursor.endEditBlock();
}
