// The compare canvas: where two texts begin to differ, how they are painted
// and how the texts scroll sideways.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "vantagecontrols/KxCompareCanvas.h"

namespace {

// Tests the comparison of two text lines, first through the plain functions for the first
// difference, the skipped characters and the scroll codes, then on a real canvas. A scroll
// position is in pixels and becomes a number of whole characters to leave out on both lines. The
// widget tests read back the list of characters the canvas recorded while painting, and sample
// pixels for the background. That list describes the latest paint, so a test paints again after it
// scrolls or changes a text.
const QColor kCanvasRed(0xFF, 0, 0);
const QColor kPink(0xFF, 0xF0, 0xF0);

TEST(CompareCanvasRulesTest, FirstDifference) {
  // Positions count from 1 and -1 means no difference. When one text is the start of the other,
  // the difference is one past the shorter: 3 + 1 = 4 for abc and abcde. An empty text on either
  // side gives -1.
  struct Case {
    const char *left, *right;
    int difference;
  } cases[] = {
      {"abc", "abd", 3}, {"abc", "abc", -1}, {"abc", "abcde", 4}, {"abcde", "abc", 4}, {"", "abc", -1},
      {"abc", "", -1},   {"", "", -1},       {"xbc", "abc", 1},   {"a", "b", 1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FirstDifference(c.left, c.right), c.difference) << c.left << "/" << c.right;
}

TEST(CompareCanvasRulesTest, SkippedCharactersRoundUp) {
  // A partly scrolled character counts as skipped, so 11 pixels at width 10 skip 2. A negative
  // position and a width of zero both give 0, the latter without dividing.
  struct Case {
    int position, width, skipped;
  } cases[] = {{0, 10, 0}, {1, 10, 1}, {10, 10, 1}, {11, 10, 2}, {-5, 10, 0}, {25, 0, 0}};
  for (const auto &c : cases) EXPECT_EQ(SkippedCharacters(c.position, c.width), c.skipped) << c.position;
}

TEST(CompareCanvasRulesTest, ScrollCodes) {
  // Position 50 in 0..300, client 100 wide, characters 10 wide.
  struct Case {
    int code, position, thumb, result;
  } cases[] = {
      {SB_LINELEFT, 50, 0, 40},       {SB_LINERIGHT, 50, 0, 60},       {SB_PAGELEFT, 50, 0, 0},
      {SB_PAGELEFT, 150, 0, 50},      {SB_PAGERIGHT, 50, 0, 150},      {SB_PAGERIGHT, 150, 0, 300},
      {SB_THUMBPOSITION, 50, 77, 77}, {SB_THUMBTRACK, 50, 0x10005, 5}, {SB_LEFT, 50, 0, 0},
      {SB_RIGHT, 50, 0, 300},         {SB_ENDSCROLL, 50, 0, 50},       {99, 50, 0, 50},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CompareScrollPosition(c.code, c.position, 0, 300, 100, 10, c.thumb), c.result) << c.code;
}

struct CanvasFixture {
  CanvasFixture(const QString &left, const QString &right, int width = 185) {
    canvas.resize(width, 41);
    canvas.SetTextLeft(left);
    canvas.SetTextRight(right);
    canvas.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    Paint();
  }
  // grab() renders at once without waiting for the event loop, and so also refreshes what Line()
  // returns.
  QImage Paint() { return canvas.grab().toImage(); }
  // The painted characters of one line: position and colour.
  std::vector<std::pair<int, QColor>> Line(int line) {
    std::vector<std::pair<int, QColor>> chars;
    // The recorded position is the place in the full text, counted from 1, so it begins at 2 once
    // one character is skipped.
    for (const auto &c : canvas.PaintedChars())
      if (c.line == line) chars.emplace_back(c.position, c.color);
    return chars;
  }
  TKxCompareCanvas canvas;
};

TEST(KxCompareCanvasTest, AbcOverAbdMarksPositionThreeRedOnPink) {
  CanvasFixture f("abc", "abd");
  const QColor base = f.canvas.palette().color(QPalette::WindowText);
  using Line = std::vector<std::pair<int, QColor>>;
  EXPECT_EQ(f.Line(0), (Line{{1, base}, {2, base}, {3, kCanvasRed}}));
  EXPECT_EQ(f.Line(1), (Line{{1, base}, {2, base}, {3, kCanvasRed}}));
  EXPECT_TRUE(f.canvas.PaintedMarked());
  const QImage image = f.Paint();
  const QRect first = f.canvas.PaintedChars().front().rect;
  EXPECT_EQ(image.pixelColor(first.left(), first.top()), kPink);
}

TEST(KxCompareCanvasTest, AbcOverAbcdeMarksPositionFourOfTheSecondLine) {
  CanvasFixture f("abc", "abcde");
  const QColor base = f.canvas.palette().color(QPalette::WindowText);
  using Line = std::vector<std::pair<int, QColor>>;
  EXPECT_EQ(f.Line(0), (Line{{1, base}, {2, base}, {3, base}}));
  // Red runs from the first difference to the end of the line, not just over one character.
  EXPECT_EQ(f.Line(1), (Line{{1, base}, {2, base}, {3, base}, {4, kCanvasRed}, {5, kCanvasRed}}));
  EXPECT_TRUE(f.canvas.PaintedMarked()) << "the first line still on pink";
}

TEST(KxCompareCanvasTest, EqualOrEmptyTextsMarkNothing) {
  for (const auto &[left, right] : {std::pair{"abc", "abc"}, std::pair{"", "abc"}}) {
    CanvasFixture f(left, right);
    EXPECT_FALSE(f.canvas.PaintedMarked()) << left << "/" << right;
    for (const auto &c : f.canvas.PaintedChars()) EXPECT_NE(c.color, kCanvasRed);
    const QImage image = f.Paint();
    // The whole image is searched, so pink would be found even where no character was painted.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ASSERT_NE(image.pixelColor(x, y), kPink);
  }
}

TEST(KxCompareCanvasTest, AWideTextScrollsAndALineStepSkipsOneCharacterOfBothLines) {
  const QString left = "1.3.6.1.2.1.2.2.1.2.1001 ifDescr GigabitEthernet0/1";
  const QString right = "1.3.6.1.2.1.2.2.1.2.1001 ifDescr GigabitEthernet0/2";
  CanvasFixture f(left, right);
  QScrollBar *bar = f.canvas.HorizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(f.Line(0).front().first, 1);
  f.canvas.HScroll(SB_LINERIGHT);
  EXPECT_EQ(bar->value(), f.canvas.CharWidth());
  f.Paint();
  EXPECT_EQ(f.Line(0).front().first, 2);
  EXPECT_EQ(f.Line(1).front().first, 2);
  // One pixel is a tenth of a character, and rounding up still skips a whole one.
  f.canvas.HScroll(SB_THUMBPOSITION, 1);
  f.Paint();
  EXPECT_EQ(f.Line(0).front().first, 2) << "k = 1 as soon as p > 0";
  f.canvas.HScroll(SB_RIGHT);
  EXPECT_EQ(bar->value(), bar->maximum());
  f.canvas.HScroll(SB_LEFT);
  EXPECT_EQ(bar->value(), 0);
  f.Paint();
  EXPECT_EQ(f.Line(0).front().first, 1);
  // The scroll bar's own arrow takes the canvas's step.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->value(), f.canvas.CharWidth());
  // Short texts need no scroll bar.
  f.canvas.SetTextLeft("abc");
  f.canvas.SetTextRight("abd");
  f.Paint();
  EXPECT_FALSE(bar->isVisible());
}

TEST(KxCompareCanvasTest, WithoutTheParentsBackgroundTheControlsColourFillsIt) {
  QWidget parent;
  parent.resize(200, 50);
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, QColor(200, 220, 200));
  parent.setPalette(palette);
  auto *canvas = new TKxCompareCanvas(&parent);
  palette.setColor(QPalette::Button, QColor(230, 230, 250));
  canvas->setPalette(palette);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  // This point is inside the 185 by 41 canvas, away from its bevel. The parent is grabbed, not the
  // canvas, so that its background can show through.
  const QPoint inside(150, 30);
  EXPECT_TRUE(canvas->ParentBackground());
  EXPECT_EQ(parent.grab().toImage().pixelColor(inside), QColor(200, 220, 200));
  canvas->SetParentBackground(false);
  EXPECT_EQ(parent.grab().toImage().pixelColor(inside), QColor(230, 230, 250));
}

TEST(KxCompareCanvasTest, AfterCreation) {
  TKxCompareCanvas canvas;
  EXPECT_EQ(canvas.size(), QSize(185, 41));
  EXPECT_EQ(canvas.BevelOuter(), TKxCompareCanvas::bvRaised);
  EXPECT_EQ(canvas.BevelInner(), TKxCompareCanvas::bvNone);
  EXPECT_EQ(canvas.BevelWidth(), 1);
  EXPECT_EQ(canvas.BorderWidth(), 0);
  EXPECT_EQ(canvas.Alignment(), Qt::AlignLeft);
  EXPECT_EQ(canvas.CharWidth(), 10);
  EXPECT_TRUE(canvas.FullRepaint);
  // With both bevels 1 wide and a border of 2, the margin becomes 1 + 1 + 2 = 4.
  canvas.SetBevelInner(TKxCompareCanvas::bvLowered);
  canvas.SetBorderWidth(2);
  EXPECT_EQ(canvas.contentsMargins().left(), 4) << "border and two bevels";
}

}  // namespace
