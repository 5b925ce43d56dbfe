// TKxCompareCanvas: two texts one above the other, marked in red from the
// first position where they differ, on a light pink ground; the agent
// snapshot window shows OID, syntax and value of two snapshots this way.
// A text wider than the control scrolls sideways.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

#include "vantagecontrols/ControlSupport.h"

class QScrollBar;

// The first position (1-based) where two texts differ, -1 for none or when
// either is empty; the shorter length + 1 when one is the other's beginning.
[[nodiscard]] int FirstDifference(const QString &left, const QString &right);
// Characters skipped at scroll position p with characters w wide: p / w
// rounded up.
[[nodiscard]] int SkippedCharacters(int position, int charWidth);

enum TScrollCode {
  SB_LINELEFT = 0,
  SB_LINERIGHT = 1,
  SB_PAGELEFT = 2,
  SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_LEFT = 6,
  SB_RIGHT = 7,
  SB_ENDSCROLL = 8,
};
// The new horizontal scroll position for a scroll code.
[[nodiscard]] int CompareScrollPosition(int code, int position, int minimum, int maximum, int clientWidth,
                                        int charWidth, int thumbPosition);

class TKxCompareCanvas : public QWidget {
 public:
  enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
  enum TBorderStyle { bsNone, bsSingle };
  enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

  explicit TKxCompareCanvas(QWidget *parent = nullptr);

  [[nodiscard]] const QString &TextLeft() const { return FTextLeft; }
  void SetTextLeft(const QString &text);
  [[nodiscard]] const QString &TextRight() const { return FTextRight; }
  void SetTextRight(const QString &text);
  [[nodiscard]] Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment alignment);
  [[nodiscard]] TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut cut);
  [[nodiscard]] TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut cut);
  [[nodiscard]] int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int width);
  [[nodiscard]] int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int width);
  [[nodiscard]] TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  [[nodiscard]] TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle bars);
  // Whether the parent's background shows through instead of the control's colour.
  [[nodiscard]] bool ParentBackground() const { return parentBackground_; }
  void SetParentBackground(bool on);
  bool FullRepaint = true;
  bool Locked = false;

  // A horizontal scroll message.
  void HScroll(int code, int thumbPosition = 0);
  [[nodiscard]] QScrollBar *HorizontalScrollBar() const { return hscroll_; }
  [[nodiscard]] int CharWidth() const { return FCharWidth; }

  // One character as painted.
  struct TPaintedChar {
    int line;      // 0 first, 1 second
    int position;  // 1-based position in its text
    QRect rect;
    QColor color;
  };
  // What the last paint drew, and whether the ground was pink.
  [[nodiscard]] const std::vector<TPaintedChar> &PaintedChars() const { return painted_; }
  [[nodiscard]] bool PaintedMarked() const { return paintedMarked_; }

  [[nodiscard]] QSize sizeHint() const override { return {185, 41}; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void RealignChildren();
  void LayoutScrollBars();
  void UpdateScrollBar(int widestText);
  [[nodiscard]] QRect ClientArea() const;
  int DrawLine(QPainter &painter, const QString &text, QRect area, int line, int difference, int skip,
               const QColor &base);

  QString FTextLeft;
  QString FTextRight;
  Qt::Alignment FAlignment = Qt::AlignLeft;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  TScrollStyle FScrollBars = ssNone;
  int FCharWidth = 10;
  QScrollBar *hscroll_;
  QScrollBar *vscroll_;
  std::vector<TPaintedChar> painted_;
  bool paintedMarked_ = false;
  bool parentBackground_ = true;
};
