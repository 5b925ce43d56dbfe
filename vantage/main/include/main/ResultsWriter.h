// The writer of the query-results pane: every write becomes a small RTF
// document appended at the end of the pane, in a font, a colour and a
// style, continuing the line or ending it. Writes between
// LockRichControlUpdates and UnlockRichControlUpdates are collected and
// streamed in as one document. The writer builds the documents; the pane
// takes them through the stream function.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "preferences/PreferenceTypes.h"

// A font of the pane: face, size in points, colour and style.
struct TRichFont {
  std::string face = "Sans Serif";
  int32_t pointSize = 10;
  TColor color = clWindowText;
  TFontStyles style = 0;
};

class TResultsWriter {
 public:
  // The stream function appends one RTF document (UTF-8) at the end of the
  // pane; the resolver turns a colour (which may name a system colour) into
  // a plain 0x00BBGGRR value.
  using Stream = std::function<void(const std::string &rtf)>;
  using ColorResolver = std::function<TColor(TColor)>;
  static constexpr int kMaxBatchColors = 20;

  TResultsWriter(Stream stream, ColorResolver resolver);

  void MyColorWriteLn(const std::string &text, const TRichFont &font, bool newLine);
  // Starts a batch afresh; true.
  bool LockRichControlUpdates();
  // Streams the batch; false (and nothing written) when none is open.
  bool UnlockRichControlUpdates();
  [[nodiscard]] bool Locked() const { return bRichLocked; }
  // Lines ended so far (each write with newLine), streamed or still in a batch.
  [[nodiscard]] uint64_t LinesWritten() const { return linesWritten_; }

  // Set by the start-up probe: line ends need a second paragraph mark.
  bool bDoubleRichParagraph = false;

  // Backslash and braces escaped; nothing else changed.
  [[nodiscard]] static std::string EscapeRtf(const std::string &text);
  // The size in half-points: twice the point size at every resolution.
  [[nodiscard]] static int HalfPoints(int32_t pointSize);
  [[nodiscard]] std::string ColorEntry(TColor color) const;
  [[nodiscard]] static std::string StyleOpening(TFontStyles style);
  [[nodiscard]] static std::string StyleClosing(TFontStyles style);

 private:
  [[nodiscard]] std::string Head(const TRichFont &font, const std::string &colorTable) const;

  Stream stream_;
  ColorResolver resolver_;
  const std::string sRichParagraph = "\\par ";
  bool bRichLocked = false;
  std::string sRichLockText;
  std::string sRichLockPrefix;
  // The font of the batch's last text, whose face and size the head names;
  // the head is made once, when the batch is streamed.
  TRichFont lockFont_;
  std::string sRichLockPostfix;
  std::string sRichLockedColorTable;
  TColor RichLockedColors[kMaxBatchColors] = {};
  int nRichLockedColorsUsed = 0;
  uint64_t linesWritten_ = 0;
};
