// TLogView: a virtual, read-only text view. It keeps no text: it knows the
// number of lines and asks its owner for the text and colouring of a line
// (OnGetLine) whenever it paints, measures or copies it. Coloured and styled
// runs, mouse selection (drag, double-click on a word or a whole line),
// keyboard, wheel and scroll-bar scrolling, copy to the clipboard, export to
// HTML and to a plain text file. The packet monitor's hex dump and the
// preferences' colour samples use it.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "vantagecontrols/ControlSupport.h"

// Font style bits of a run.
enum TLogFontStyle : std::uint8_t { kLogBold = 1, kLogItalic = 2, kLogUnderline = 4, kLogStrikeOut = 8 };

// A run that begins at Pos (0-based character index).
struct TLineStyleItem {
  COLORREF Color = 0;
  COLORREF BkColor = 0;
  std::uint8_t Style = 0;
  std::int32_t Pos = 0;
};

// The colouring of one line, filled by the owner: Count entries of Items.
struct TLineStyles {
  static constexpr int kCapacity = 20;
  std::uint8_t Count = 0;
  std::array<TLineStyleItem, kCapacity> Items{};
};

using TGetLineEvent = std::function<void(int nIndex, QString &sLine, TLineStyles &styles)>;

// One run of a line: characters [begin, end), entry -1 for the head run.
struct TLogRun {
  int begin = 0;
  int end = 0;
  int entry = -1;
  bool operator==(const TLogRun &) const = default;
};

// The runs of a line of length len: the head run (may be empty) and one per
// entry, stopping at the first entry whose position decreases; the run
// reached there takes the rest of the line. Positions are limited to 0 .. len.
[[nodiscard]] std::vector<TLogRun> LogLineRuns(int len, const std::vector<TLineStyleItem> &items);
// The entries of a line split at a selection [a, b), so that the selected
// characters are drawn white; works on a copy of any size (never on the
// owner's fixed record).
void SplitStylesAtSelection(std::vector<TLineStyleItem> &items, int a, int b, int len);
// The word around position p: start after the nearest delimiter before p,
// end at the first delimiter at or after p. False (both 0) for an empty text,
// a negative p or p beyond the text.
[[nodiscard]] bool LogWordAround(const QString &text, int p, int &start, int &end);
// The HTML mark-up of one line (escaped, runs in <font color> with style tags).
[[nodiscard]] QString LogLineHtml(const QString &text, const std::vector<TLineStyleItem> &items);
// The lines a text takes in a plain print: pieces of 79 while 80 or more
// characters remain, then the non-empty rest.
[[nodiscard]] std::vector<QString> PlainPrintLines(const QString &text);

class TLogView : public QAbstractScrollArea {
 public:
  explicit TLogView(QWidget *parent = nullptr);
  ~TLogView() override;

  TGetLineEvent OnGetLine;
  // Runs first on a double-click; may set m_bSkipDblClickSelection.
  std::function<void()> OnDblClick;
  bool m_bSkipDblClickSelection = false;
  bool m_bRectangleSingleLineSelection = false;

  [[nodiscard]] int LineCount() const { return m_nLineCount; }
  void SetLineCount(int count);
  [[nodiscard]] bool Border3D() const { return m_b3D; }
  void SetBorder3D(bool on);
  [[nodiscard]] COLORREF Color() const { return color_; }
  void SetColor(COLORREF color);

  void Lock() { m_bLock = true; }
  void Unlock();
  void AddLine(bool bInsureVisible);
  [[nodiscard]] int GetFirstVisibleLine() const { return m_nStartLine; }
  [[nodiscard]] int GetLinesPerPage() const;
  [[nodiscard]] bool IsLineVisible(int nIndex) const;
  [[nodiscard]] bool HitTest(int x, int y, int &nLine, int &nCharPos);
  bool ScrollLine(int nCount, bool bUpdate);
  bool ScrollLineHorz(int nX, bool bUpdate);
  bool GotoLine(int nIndex, bool bIgnoreIfVisible);
  void SelectAll();
  void Clear();
  void RefreshView();
  void SetFullLineSelection(bool enable) { m_bSelectFullLine = enable; }
  [[nodiscard]] bool GetSelection(int &nStartLine, int &nStartLinePos, int &nEndLine, int &nEndLinePos) const;
  void SetSelection(int nStartLine, int nStartLinePos, int nEndLine, int nEndLinePos, bool bEnsureVisible);
  bool SetCaretPos(int nLine, int nLinePos);
  [[nodiscard]] bool GetCaretPos(int &nLine, int &nLinePos) const;
  [[nodiscard]] bool GetSelectionStr(QString &sText);
  void CopyToClipboard();
  // False when there is no line source or the file cannot be written.
  [[nodiscard]] bool ExportToHTML(const QString &sFilename, const QString &sFontFace, int nFontSize);
  [[nodiscard]] bool PrintAsPlain(const QString &sPrinter, const QString &sTempFilename);

  [[nodiscard]] int LineHeight() const;
  [[nodiscard]] int XOffset() const { return m_nXOffset; }
  [[nodiscard]] int MaxLineWidth() const { return m_nMaxLineWidth; }
  // The x of character position p in a line (0 when p is outside it).
  [[nodiscard]] int PositionX(const QString &text, const std::vector<TLineStyleItem> &items, int p) const;
  // The character position under a client x on a line.
  [[nodiscard]] int PositionAtX(const QString &text, const std::vector<TLineStyleItem> &items, int x) const;
  // Draws the visible lines onto a surface of the client's size.
  void Render(QPainter &painter, int width, int height);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void FetchLine(int index, QString &text, std::vector<TLineStyleItem> &items);
  void PaintLine(QPainter &painter, int line, const QString &text, std::vector<TLineStyleItem> items,
                 const QRect &row);
  [[nodiscard]] int TextWidth(const QString &text, const std::vector<TLineStyleItem> &items) const;
  [[nodiscard]] int HorizontalLimit() const;
  [[nodiscard]] int ClientLine(int y) const;
  void Repaint();
  void UpdateScrollBars();
  void SetTopLine(int line);

  bool m_bLock = false;
  bool m_b3D = true;
  int m_nLineCount = 0;
  int m_nStartLine = 0;
  int m_nMaxLineWidth = 0;
  int m_nXOffset = 0;
  int m_nStartSelLine = -1, m_nStartSelPos = -1;
  int m_nEndSelLine = -1, m_nEndSelPos = -1;
  bool m_bMouseLeftDown = false;
  bool m_bMouseOut = true;
  bool m_bDblClick = false;
  bool m_bSelectFullLine = false;
  int m_nCaretLine = -1, m_nCaretPos = -1;
  bool syncing_ = false;
  COLORREF color_;
  TLineStyles record_;
};
