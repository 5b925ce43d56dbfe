// The writer of the query-results pane: every write becomes a small RTF
// document appended at the end of the pane, in a font, a colour and a
// style, continuing the line or ending it. Writes between
// LockRichControlUpdates and UnlockRichControlUpdates are collected and
// streamed in as one document. The writer builds the documents; the pane
// takes them through the stream function.
//
// A pane that takes pieces instead (SetPieceSink) receives the same writes
// as text runs with their colour and style already resolved, and keeps them
// as lines (TResultsView) or inserts them into a document directly
// (InsertResultsPieces): the same text in the same formats as the RTF
// documents give, without building and reading RTF for every answer of a
// walk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "preferences/PreferenceTypes.h"

// A font of the pane: face, size in points, colour and style.
struct TRichFont {
  std::string face = "Sans Serif";
  int32_t pointSize = 10;
  TColor color = clWindowText;
  TFontStyles style = 0;
};

// One write as the pane shows it: the text (UTF-8), its colour (a plain
// 0x00BBGGRR value) and style, and the line ends after it. A line end takes
// the text's colour inside a batch and the pane's own colour outside one,
// as the RTF documents give them.
struct TResultsPiece {
  std::string text;
  TColor rgb = 0;
  TFontStyles style = 0;
  uint8_t lineEnds = 0;
  bool lineEndsColored = false;
};

// Writes streamed together, all in one face and size (a batch's last
// write's, as the batch's RTF document names it).
struct TResultsPieces {
  std::string face;
  int32_t pointSize = 10;
  std::vector<TResultsPiece> pieces;
};

class TResultsWriter {
 public:
  // The stream function appends one RTF document (UTF-8) at the end of the
  // pane; the resolver turns a colour (which may name a system colour) into
  // a plain 0x00BBGGRR value.
  using Stream = std::function<void(const std::string &rtf)>;
  using ColorResolver = std::function<TColor(TColor)>;

  using PieceSink = std::function<void(const TResultsPieces &pieces)>;
  static constexpr int kMaxBatchColors = 20;

  TResultsWriter(Stream stream, ColorResolver resolver);
  // From now on the writes go to the sink as pieces instead of to the
  // stream as RTF; an empty sink goes back to the stream.
  void SetPieceSink(PieceSink sink) { pieceSink_ = std::move(sink); }

  void MyColorWriteLn(const std::string &text, const TRichFont &font, bool newLine);
  // The same; a batch's piece takes the text over.
  void MyColorWriteLn(std::string &&text, const TRichFont &font, bool newLine);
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
  template <class Text>
  void Write(Text &&text, const TRichFont &font, bool newLine);
  // The colour's index in the batch's table (added when there is room; the
  // window text's, 0, when not).
  int BatchColorIndex(TColor color);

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
  TColor lockedRgb_[kMaxBatchColors] = {};
  PieceSink pieceSink_;
  TResultsPieces lockPieces_;
  int nRichLockedColorsUsed = 0;
  uint64_t linesWritten_ = 0;
};

class QTextCursor;
class QTextCharFormat;

// The formats of the pieces' runs, made once for each face, size, colour and
// style and kept between insertions.
class TResultsFormats {
 public:
  TResultsFormats();
  ~TResultsFormats();
  TResultsFormats(const TResultsFormats &) = delete;
  TResultsFormats &operator=(const TResultsFormats &) = delete;
  const QTextCharFormat &Format(const TResultsPieces &pieces, TColor rgb, bool colored, TFontStyles style);

 private:
  struct Entry;
  std::vector<Entry> entries_;
  std::string face_;
  int32_t pointSize_ = 0;
};

// The format the RTF document gives a piece's run, and its text as the RTF
// document carries it.
QTextCharFormat ResultsCharFormat(const TResultsPieces &pieces, TColor rgb, bool colored, TFontStyles style);
class QString;
QString ResultsPieceText(const std::string &utf8);

// Inserts the pieces at the cursor, in the formats their RTF document gives.
void InsertResultsPieces(QTextCursor &cursor, const TResultsPieces &pieces, TResultsFormats &formats);
