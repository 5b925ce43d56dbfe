// The query-results pane without a text document: TResultsLines keeps the
// lines as text with runs of colour and style, TResultsView draws only the
// lines it shows, one fixed line height apart, and selects, copies and finds
// over the lines. A walk's answers are appended at the cost of a string
// append each; the pane lays out only the few lines on screen.
//
// A text document of the same lines, in the formats the pieces give, is
// made on demand (document(), textCursor()) for what reads the pane as a
// document: printing and the checks of its look.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/ResultsWriter.h"

class QTextDocument;
class QTextLayout;

// A place in the lines: the line's number since the pane was cleared (lines
// dropped at the top keep their numbers) and the column in its text.
struct TResultsPos {
  uint64_t line = 0;
  int column = 0;
  friend bool operator==(const TResultsPos &, const TResultsPos &) = default;
  friend auto operator<=>(const TResultsPos &, const TResultsPos &) = default;
};

class TResultsLines {
 public:
  static constexpr uint16_t kNoFormat = 0xFFFF;
  // A run of the line's text from start to the next run's start (or the
  // end) in one of the formats.
  struct Run {
    int32_t start;
    uint16_t format;
  };
  struct Line {
    QString text;
    std::vector<Run> runs;
    uint16_t endFormat = kNoFormat;  // the line end's format; none on the last line
  };
  struct Format {
    std::string face;
    int32_t pointSize;
    TColor rgb;
    bool colored;
    TFontStyles style;
    QTextCharFormat charFormat;
  };

  TResultsLines();
  // Appends the pieces at the end of the last line, each line end opening a
  // new one; then drops lines at the top beyond the limit.
  void Append(const TResultsPieces &pieces);
  // At most this many lines (the last, open one counted), at least one.
  void SetMaxLines(int lines);
  [[nodiscard]] int MaxLines() const { return maxLines_; }
  void Clear();
  // Empties the lines the last Clear retired and not taken yet, keeping
  // what the spare lines' bounds keep and letting go of the rest.
  void ReleaseRetired();

  [[nodiscard]] size_t Count() const { return lines_.size() - head_; }
  [[nodiscard]] const Line &At(size_t index) const { return lines_[head_ + index]; }
  // The number of the first line kept.
  [[nodiscard]] uint64_t First() const { return first_; }
  [[nodiscard]] uint64_t Last() const { return first_ + Count() - 1; }
  [[nodiscard]] const Line &Numbered(uint64_t line) const { return lines_[head_ + (line - first_)]; }
  [[nodiscard]] const Format &FormatAt(uint16_t index) const { return formats_[index]; }
  [[nodiscard]] size_t FormatCount() const { return formats_.size(); }
  // Changes with every change of the lines.
  [[nodiscard]] uint64_t Revision() const { return revision_; }

  // The place brought inside the lines kept.
  [[nodiscard]] TResultsPos Clamp(TResultsPos pos) const;
  [[nodiscard]] TResultsPos End() const;
  // The text between two places, lines joined by '\n'.
  [[nodiscard]] QString Text(TResultsPos from, TResultsPos to) const;
  [[nodiscard]] QString PlainText() const { return Text({first_, 0}, End()); }
  // The character offset of a place in the plain text, and back.
  [[nodiscard]] int64_t Offset(TResultsPos pos) const;
  [[nodiscard]] TResultsPos AtOffset(int64_t offset) const;
  // The first match at or after `from`, inside one line; found is false when
  // there is none. Whole words: neither side touches a letter or digit.
  struct Match {
    bool found = false;
    TResultsPos from, to;
  };
  [[nodiscard]] Match Find(const QString &text, TResultsPos from, bool matchCase, bool wholeWords) const;

 private:
  uint16_t FormatOf(const TResultsPieces &pieces, TColor rgb, bool colored, TFontStyles style);
  void Compact();
  // Opens a new last line, on the memory of a line let go before when
  // there is one.
  void OpenLine();
  // Keeps an emptied line's memory for OpenLine, up to a bound.
  void Recycle(Line &&line);
  // Lets go of the first lines kept, up to `count`.
  void DropFirst(size_t count);

  // The lines kept are lines_[head_] on: lines dropped at the top only move
  // head_ on, and the room before it is given back once it is the larger
  // part. The vector's own room stays through Clear.
  std::vector<Line> lines_;
  size_t head_ = 0;
  // Emptied lines whose text and runs keep their room: a walk after a
  // cleared pane writes its lines into memory that is already there.
  std::vector<Line> spare_;
  qsizetype spareUnits_ = 0;  // the spare lines' room for text
  // The lines of the last Clear, retired_[retiredNext_] on, not emptied yet:
  // OpenLine empties one each time it finds no spare line, and the view
  // the rest at the next pass of the event loop, so that clearing a pane (a
  // walk's start) does not wait for a whole pane's lines.
  std::vector<Line> retired_;
  size_t retiredNext_ = 0;
  std::vector<Format> formats_;
  uint64_t first_ = 0;
  uint64_t revision_ = 0;
  int maxLines_ = INT32_MAX;
  uint16_t lastFormat_ = kNoFormat;
};

class TResultsView : public QAbstractScrollArea {
 public:
  explicit TResultsView(QWidget *parent = nullptr);
  ~TResultsView() override;

  [[nodiscard]] const TResultsLines &Lines() const { return lines_; }
  void AppendPieces(const TResultsPieces &pieces);
  void SetMaximumLineCount(int lines);
  void clear();
  [[nodiscard]] QString toPlainText() const { return lines_.PlainText(); }

  [[nodiscard]] bool HasSelection() const { return anchor_ != caret_; }
  [[nodiscard]] QString SelectedText() const;
  [[nodiscard]] TResultsPos Anchor() const { return anchor_; }
  [[nodiscard]] TResultsPos Caret() const { return caret_; }
  // Selects from anchor to caret and brings the caret into view.
  void Select(TResultsPos anchor, TResultsPos caret);
  void selectAll();
  void copy() const;
  // Selects the next match after the selection (from the top when nothing
  // is selected); false when there is none.
  bool FindNext(const QString &text, bool matchCase, bool wholeWords);

  // The lines as a text document in the pieces' formats, made when asked
  // and kept until the lines change.
  [[nodiscard]] QTextDocument *document() const;
  // The selection as a cursor of that document; a cursor of it selects.
  [[nodiscard]] QTextCursor textCursor() const;
  void setTextCursor(const QTextCursor &cursor);
  // Start and End only: the caret there, nothing selected.
  void moveCursor(QTextCursor::MoveOperation operation);
  // The caret's rectangle at a cursor's position, in the viewport.
  [[nodiscard]] QRect cursorRect(const QTextCursor &cursor) const;
  [[nodiscard]] QRect CaretRect(TResultsPos pos) const;

  // Called after text was added: the pane repaints and updates its scroll
  // bars at once when the last time was at least `interval` ms ago, else
  // once when the interval has passed.
  void DeferRepaint(int interval);

  // The height of every line and the margin around the text.
  [[nodiscard]] qreal LineHeight() const { return lineHeight_; }
  static constexpr int kMargin = 4;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool event(QEvent *event) override;

 private:
  // The line laid out as it is drawn.
  void LayOut(QTextLayout &layout, const TResultsLines::Line &line) const;
  [[nodiscard]] TResultsPos PosAt(const QPoint &viewportPoint) const;
  // The top of a line in the viewport.
  [[nodiscard]] qreal LineTop(uint64_t line) const;
  void UpdateLineHeight();
  void AdjustScrollbars();
  void EnsureVisible(TResultsPos pos);
  void Changed();

  TResultsLines lines_;
  TResultsPos anchor_, caret_;
  qreal lineHeight_ = 0;
  size_t measuredFormats_ = 0;
  qreal contentWidth_ = 0;
  mutable std::unique_ptr<QTextDocument> document_;
  mutable uint64_t documentRevision_ = UINT64_MAX;
  QElapsedTimer lastRepaint_;
  bool repaintDeferred_ = false;
  bool dragging_ = false;
};
