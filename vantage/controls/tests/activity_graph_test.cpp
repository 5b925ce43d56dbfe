// The activity graph: its scale, the scrolling trace, the series menu and
// the limits of its properties.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "vantagecontrols/KxHeartMachine.h"

namespace {

// A graph 100 pixels wide with 100 values puts neighbouring values one pixel apart, which lets the
// tests name exact columns. The grid is off so that its lines cannot be taken for the trace.
struct GraphFixture {
  GraphFixture() {
    graph.resize(100, 60);
    graph.SetMin(0);
    graph.SetHTickCount(100);
    graph.SetShowGrid(false);
    graph.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&graph));
  }
  QImage Picture() { return graph.grab().toImage(); }
  TKxHeartMachine graph;
};

TEST(ActivityGraphTest, ScaleFollowsTheLargestValue) {
  GraphFixture f;
  struct Case {
    int value, max;
  } cases[] = {{0, 10}, {5, 10}, {25, 25}};
  // The values go into one graph in turn: 0 and 5 fit under the maximum of 10, and 25 raises it to
  // 25.
  for (const auto &c : cases) {
    f.graph.AddPoint(0, c.value, QStringLiteral("Octets"));
    EXPECT_EQ(f.graph.Min(), 0);
    EXPECT_EQ(f.graph.Max(), c.max) << c.value;
  }
  // The newest value 25 touches the top edge.
  EXPECT_EQ(f.graph.Row(25), 0);
  // The height is 60, so the minimum lies on the last row, 59.
  EXPECT_EQ(f.graph.Row(0), 59);
}

TEST(ActivityGraphTest, NegativeValueIsDrawnAsZero) {
  GraphFixture f;
  f.graph.AddPoint(0, -40, QStringLiteral("Octets"));
  // The value is already raised to 0 when it is stored, not just when it is painted, so it cannot
  // pull the minimum down.
  EXPECT_EQ(f.graph.Series(0).back(), 0);
  EXPECT_EQ(f.graph.Min(), 0);
  const QImage image = f.Picture();
  EXPECT_EQ(image.pixelColor(50, 59), QColor(0xFF, 0, 0));
}

TEST(ActivityGraphTest, EachValueScrollsTheTraceByAStep) {
  GraphFixture f;
  // Value i of the 100 lies at x = i + 1: the newest on the right edge.
  f.graph.AddPoint(0, 10, QStringLiteral("Octets"));
  // The second value moves the 10 from the edge to column 99, the last visible one, where it
  // reaches the top row. The third value moves it on to column 98.
  f.graph.AddPoint(0, 0, QStringLiteral("Octets"));
  QImage image = f.Picture();
  EXPECT_EQ(image.pixelColor(99, 0), QColor(0xFF, 0, 0));
  EXPECT_NE(image.pixelColor(98, 0), QColor(0xFF, 0, 0));
  f.graph.AddPoint(0, 0, QStringLiteral("Octets"));
  image = f.Picture();
  EXPECT_EQ(image.pixelColor(98, 0), QColor(0xFF, 0, 0));
  EXPECT_NE(image.pixelColor(99, 0), QColor(0xFF, 0, 0));
}

// Clearing sets the values back to 0 and makes hidden series visible again, in the graph and in
// the menu alike. The maximum of 40 stays, although no value reaches it any more.
TEST(ActivityGraphTest, ClearGraphShowsHiddenSeriesAndKeepsTheScale) {
  GraphFixture f;
  f.graph.AddPoint(0, 0, QStringLiteral("In"));
  f.graph.AddPoint(1, 0, QStringLiteral("Out"));
  f.graph.AddPoint(1, 40, QStringLiteral("Out"));
  QAction *out = f.graph.Menu()->actions().at(1);
  out->trigger();
  EXPECT_FALSE(f.graph.SeriesVisible(1));
  EXPECT_FALSE(out->isChecked());
  EXPECT_TRUE(f.graph.ClearGraph());
  EXPECT_TRUE(f.graph.SeriesVisible(1));
  EXPECT_TRUE(out->isChecked());
  EXPECT_EQ(f.graph.Series(1).back(), 0);
  EXPECT_EQ(f.graph.Max(), 40);
  // Flat at 0 on the bottom row.
  const QImage image = f.Picture();
  // Both series lie on this row, so the check asks only for a trace, not for the colour of one of
  // them.
  EXPECT_NE(image.pixelColor(50, 59), QColor(Qt::black));
}

TEST(ActivityGraphTest, MenuTogglesAndRenames) {
  GraphFixture f;
  f.graph.AddPoint(0, 0, QStringLiteral("Get"));
  f.graph.AddPoint(1, 0, QStringLiteral("Set"));
  ASSERT_EQ(f.graph.Menu()->actions().size(), 2);
  QAction *set = f.graph.Menu()->actions().at(1);
  EXPECT_EQ(set->text(), QStringLiteral("Set"));
  EXPECT_TRUE(set->isChecked());
  set->trigger();
  EXPECT_FALSE(f.graph.SeriesVisible(1));
  set->trigger();
  EXPECT_TRUE(f.graph.SeriesVisible(1));
  // A new name for a known series must change the existing menu entry: the pointer taken earlier
  // is read again below.
  f.graph.AddPoint(1, 0, QStringLiteral("SetRequest"));
  EXPECT_EQ(set->text(), QStringLiteral("SetRequest"));
}

// NumOfSeries gives the highest index in use, not a count: after index 3 it is 3, while the menu
// has 4 entries because the skipped series 0 to 2 get theirs too. Index 16 is the last one
// accepted; -1, 17 and 1000 leave the graph as it was.
TEST(ActivityGraphTest, SeriesIndexesOutOfOrderOrRange) {
  GraphFixture f;
  f.graph.AddPoint(3, 7, QStringLiteral("Fourth"));
  EXPECT_EQ(f.graph.NumOfSeries(), 3);
  ASSERT_EQ(f.graph.Menu()->actions().size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.graph.Menu()->actions().at(i)->data().toInt(), i);
  EXPECT_EQ(f.graph.Menu()->actions().at(3)->text(), QStringLiteral("Fourth"));
  f.graph.Menu()->actions().at(2)->trigger();
  EXPECT_FALSE(f.graph.SeriesVisible(2));
  EXPECT_TRUE(f.graph.SeriesVisible(3));
  for (int bad : {-1, 17, 1000}) f.graph.AddPoint(bad, 5, QStringLiteral("x"));
  EXPECT_EQ(f.graph.NumOfSeries(), 3);
  f.graph.AddPoint(16, 1, QStringLiteral("Last"));
  EXPECT_EQ(f.graph.NumOfSeries(), 16);
}

// Values out of range are pulled to the nearest limit: a horizontal tick count of 0 becomes 1 and
// 500 becomes 100. A minimum equal to the maximum of 10 is not taken, and Min stays 0.
TEST(ActivityGraphTest, PropertiesKeepTheirLimits) {
  GraphFixture f;
  f.graph.SetHGridCount(1);
  EXPECT_EQ(f.graph.HGridCount(), 2);
  f.graph.SetHGridTickCount(0);
  EXPECT_EQ(f.graph.HGridTickCount(), 1);
  f.graph.SetHTickCount(0);
  EXPECT_EQ(f.graph.HTickCount(), 1);
  f.graph.SetHTickCount(500);
  EXPECT_EQ(f.graph.HTickCount(), 100);
  f.graph.SetMax(0);  // not above Min 0
  EXPECT_EQ(f.graph.Max(), 10);
  f.graph.SetMin(10);
  EXPECT_EQ(f.graph.Min(), 0);
  // The fixture turned the grid off; it is needed here so that the picture is painted with the
  // grid counts at their lowest values, 2 and 1.
  f.graph.SetShowGrid(true);
  (void)f.Picture();  // paints without a division by zero
}

TEST(ActivityGraphTest, ColourQueryOverridesTheTable) {
  GraphFixture f;
  f.graph.OnColorQuery = [](TKxHeartMachine *, int index, COLORREF color) {
    return index == 0 ? COLORREF{0xFF0000} : color;
  };
  // A COLORREF holds blue in its high byte and red in its low one, so 0xFF0000 is blue, as the
  // pixel check at the end confirms.
  EXPECT_EQ(f.graph.SeriesColor(0), 0xFF0000u);
  EXPECT_EQ(f.graph.SeriesColor(1), 0x00FF00u);
  f.graph.AddPoint(0, 10, QStringLiteral("In"));
  f.graph.AddPoint(0, 0, QStringLiteral("In"));
  EXPECT_EQ(f.Picture().pixelColor(99, 0), QColor(0, 0, 0xFF));
}

}  // namespace
