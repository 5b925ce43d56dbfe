#include "main/ResultsWriter.h"

#include <cstdio>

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

void TResultsWriter::MyColorWriteLn(const std::string &text, const TRichFont &font, bool newLine) {
  const std::string escaped = EscapeRtf(text);
  const std::string opening = StyleOpening(font.style), closing = StyleClosing(font.style);
  if (newLine) ++linesWritten_;
  if (!bRichLocked) {
    std::string paragraph;
    if (newLine) paragraph = bDoubleRichParagraph ? "\\par\\par " : sRichParagraph;
    const std::string document = Head(font, ColorEntry(font.color)) + "{" + opening + "\\cf0 " + escaped +
                                 closing + "}" + paragraph + "}";
    if (stream_) stream_(document);
    return;
  }
  int index = -1;
  for (int i = 0; i < nRichLockedColorsUsed; ++i)
    if (RichLockedColors[i] == font.color) {
      index = i;
      break;
    }
  if (index < 0) {
    if (nRichLockedColorsUsed < kMaxBatchColors) {
      sRichLockedColorTable += ColorEntry(font.color);
      RichLockedColors[nRichLockedColorsUsed] = font.color;
      index = nRichLockedColorsUsed++;
    } else {
      index = 0;
    }
  }
  sRichLockText +=
      opening + "\\cf" + std::to_string(index) + " " + escaped + closing + (newLine ? sRichParagraph : "");
  lockFont_ = font;
  sRichLockPostfix = "}";
}

bool TResultsWriter::LockRichControlUpdates() {
  sRichLockText.clear();
  sRichLockPrefix.clear();
  sRichLockPostfix.clear();
  sRichLockedColorTable = ColorEntry(clWindowText);
  RichLockedColors[0] = clWindowText;
  nRichLockedColorsUsed = 1;
  bRichLocked = true;
  return true;
}

bool TResultsWriter::UnlockRichControlUpdates() {
  if (!bRichLocked) return false;
  bRichLocked = false;
  if (!sRichLockText.empty()) {
    sRichLockPrefix = Head(lockFont_, sRichLockedColorTable);
    const std::string document =
        sRichLockPrefix + sRichLockText + (bDoubleRichParagraph ? "\\par " : "") + sRichLockPostfix;
    if (stream_) stream_(document);
  }
  sRichLockText.clear();
  return true;
}
