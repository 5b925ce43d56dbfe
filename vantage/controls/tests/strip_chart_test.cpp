// The strip chart: tick labels, tick fitting, the sweeping window, the
// samples a series keeps, the nearest series and the saved pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "testsupport/file_size_limit.h"
#include "testsupport/peers.h"
#include "vantagecontrols/KxDynChart3.h"

namespace {

// The type picks how a value is written, and for types 0 and 6 the range decides the decimals: 1
// reads "1.0" on 0..1, while 100 reads "100" on 0..100. Day and month numbers are truncated and
// then wrap: 13.7 becomes 13, and 13 % 7 = 6 is "Sun". A negative day or month, like an unknown
// type, falls back to six decimals.
TEST(StripChartRulesTest, TickLabels) {
  // Type -1 leaves the wording to the caller; writing the value and both limits into the label
  // shows that they arrive in the right order.
  const TGetTickLabelEvent callback = [](double v, double min, double max, QString &label) {
    label = QStringLiteral("%1 in %2..%3").arg(v).arg(min).arg(max);
  };
  struct Case {
    int type;
    // Type 1 steps by 1024 and type 6 by 1000, so 2048 gives "2.0 kB" but -1500 gives "-1.5 k".
    double v, min, max;
    const char *label;
  } cases[] = {
      {0, 100, 0, 100, "100"},
      {0, 90, 0, 100, "90"},
      {0, 0, 0, 100, "0"},
      {0, 1, 0, 1, "1.0"},
      {0, 0.9, 0, 1, "0.9"},
      {0, 0, 0, 1, "0.0"},
      {0, 0.25, 0, 0.5, "0.25"},
      {0, 2.5, 0, 5, "2.5"},
      {1, 512, 0, 1, "512 B"},
      {1, 2048, 0, 1, "2.0 kB"},
      {1, 3 * 1048576.0, 0, 1, "3.0 MB"},
      {1, 1536.0 * 1048576 * 1024, 0, 1, "1.5 TB"},
      {2, 0, 0, 1, "Mon"},
      {2, 13.7, 0, 1, "Sun"},
      {2, -1, 0, 1, "-1.000000"},
      {3, 12.9, 0, 1, "Week 12"},
      {4, 0, 0, 1, "Jan"},
      {4, 23, 0, 1, "Dec"},
      {4, -3, 0, 1, "-3.000000"},
      {5, 125, 0, 1, "02:05"},
      {5, 3725, 0, 1, "01:02:05"},
      {6, 42.24, 0, 100, "42.2"},
      {6, 420, 0, 1000, "420"},
      {6, -1500, -2000, 0, "-1.5 k"},
      {6, 2500000, 0, 5e6, "2.5 M"},
      {6, 3e9, 0, 1e10, "3.0 G"},
      // A narrow range of large values gets the decimals its ticks need.
      {6, 61940, 61900, 62300, "61.94 k"},
      {6, 63102, 63100, 63120, "63.102 k"},
      {6, 420, 400, 402, "420.0"},
      {-1, 5, 0, 10, "5 in 0..10"},
      {9, 1.5, 0, 1, "1.500000"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ChartTickLabel(c.type, c.v, c.min, c.max, callback), QString::fromUtf8(c.label))
        << c.type << " " << c.v;
  // An empty callback must not be called: type -1 then gets the six-decimal fallback.
  EXPECT_EQ(ChartTickLabel(-1, 5, 0, 10, {}), QStringLiteral("5.000000"));
}

// All ticks stay when count * each fits, so 10 ticks of 10 need the full 100. The reduced count is
// not simply the largest that fits: 29 pixels could hold two ticks of 10, yet one is expected. It
// never drops below 1, even with no room at all.
TEST(StripChartRulesTest, TickFitting) {
  struct Case {
    int count, each, available, fitted;
  } cases[] = {
      {10, 10, 100, 10}, {10, 10, 99, 5}, {10, 10, 49, 3}, {10, 10, 29, 1},
      {10, 10, 0, 1},    {2, 10, 15, 1},  {7, 10, 69, 3},  {1, 10, 0, 1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FitTickCount(c.count, c.each, c.available), c.fitted) << c.count << " " << c.available;
}

TEST(StripChartRulesTest, Interpolation) {
  // The points are (x, y) pairs: a quarter of the way from 0 to 10 gives a quarter of the rise,
  // 25.
  EXPECT_DOUBLE_EQ(ChartInterpolate({0, 0}, {10, 100}, 2.5), 25);
  EXPECT_DOUBLE_EQ(ChartInterpolate({0, 100}, {10, 0}, 2.5), 75);
  EXPECT_DOUBLE_EQ(ChartInterpolate({0, 7}, {10, 7}, 2.5), 7);
}

TEST(StripChartTest, LowPlotFitsFewerYTicks) {
  TKxDynChart3 chart;
  chart.SetTickCountY(10);
  const int fh = QFontMetrics(chart.font()).height();
  // The height taken up above and below the plot. Adding it to the wanted plot height makes the
  // frame come out at exactly c.plot pixels, so a change to the chart's vertical margins has to be
  // repeated here.
  const int margin = fh / 2 + 5 + fh / 2 + fh + 7;
  struct Case {
    // Each label needs one font height, so the four rows sit on the limits where the count
    // changes: ten labels fit in 10 * fh, and one pixel less leaves five.
    int plot, ticks;
  } cases[] = {{10 * fh, 10}, {10 * fh - 1, 5}, {5 * fh - 1, 3}, {3 * fh - 1, 1}};
  for (const auto &c : cases) {
    chart.resize(400, c.plot + margin);
    chart.Layout();
    EXPECT_EQ(chart.CurTickCountY(), c.ticks) << c.plot;
  }
}

TEST(StripChartTest, WindowSweepsAndSeriesKeepOneWindow) {
  TKxDynChart3 chart;
  chart.resize(400, 200);
  // Added in reverse order on purpose: the series are kept sorted by id, and a row's values go to
  // them in that order, not in the order of adding.
  ASSERT_TRUE(chart.AddDataDesc(2, QStringLiteral("b"), 1, 0xFF0000, lsSolid, true));
  ASSERT_TRUE(chart.AddDataDesc(1, QStringLiteral("a"), 1, 0x0000FF, lsSolid, true));
  EXPECT_FALSE(chart.AddDataDesc(1, QStringLiteral("again"), 1, 0, lsSolid, true));
  EXPECT_EQ(chart.DataDescs().At(0).nDescID, 1);
  chart.SetRangeX(0, 100);
  chart.SetRangeY(0, 100);
  for (int i = 1; i <= 21; ++i) {
    const double values[] = {double(i), double(2 * i)};
    // The step is added to the time before the sample is stored, so sample i lies at 10 * i with
    // value i in the first series.
    ASSERT_TRUE(chart.AddData(values, 2, 10));
  }
  EXPECT_DOUBLE_EQ(chart.CurrentTime(), 210);
  EXPECT_DOUBLE_EQ(chart.RangeXMin(), 100);
  EXPECT_DOUBLE_EQ(chart.RangeXMax(), 200);
  // The time 210 is 10 past the range's end at 200, and the sweep starts again from the left, so
  // the locator stands at 10.
  EXPECT_EQ(chart.GetLocatorXAxisTickPosition(), 10);
  // One window (110 .. 210) plus one sample at the span's start, interpolated
  // from the sample before it.
  const auto &samples = chart.DataDescs().At(0).samples;
  // Eleven samples at 110, 120 and so on to 210, plus the one made for the start of the span.
  ASSERT_EQ(samples.size(), 12u);
  EXPECT_DOUBLE_EQ(samples.front().fX, 110);
  // The span starts at 210 - 100 = 110, where the line from (100, 10) to (110, 11) has the value
  // 11.
  EXPECT_DOUBLE_EQ(samples.front().fY, 11);
  EXPECT_DOUBLE_EQ(samples[1].fX, 110);
  EXPECT_DOUBLE_EQ(samples.back().fX, 210);
  // A row shorter than the series leaves the later series without a sample.
  const double one[] = {5};
  ASSERT_TRUE(chart.AddData(one, 1, 5));
  EXPECT_EQ(chart.DataDescs().At(0).samples.back().fX, 215);
  EXPECT_EQ(chart.DataDescs().At(1).samples.back().fX, 210);
  EXPECT_FALSE(chart.AddData(nullptr, 1, 5));
  // A negative step adds nothing but moves the time back.
  const size_t before = chart.DataDescs().At(0).samples.size();
  // The call still returns true, so the result does not tell whether a sample was stored.
  ASSERT_TRUE(chart.AddData(one, 1, -5));
  EXPECT_EQ(chart.DataDescs().At(0).samples.size(), before);
  // 215 - 5 = 210, which also shows that the refused null row did not advance the time.
  EXPECT_DOUBLE_EQ(chart.CurrentTime(), 210);
}

TEST(StripChartTest, SetRangeXRefusesAnEmptyOrReversedWindow) {
  TKxDynChart3 chart;
  chart.resize(300, 150);
  // Neither an equal nor a reversed pair is taken over, so the range stays at 0..100.
  chart.SetRangeX(50, 50);
  chart.SetRangeX(80, 20);
  EXPECT_DOUBLE_EQ(chart.RangeXMin(), 0);
  EXPECT_DOUBLE_EQ(chart.RangeXMax(), 100);
  ASSERT_TRUE(chart.AddDataDesc(1, QStringLiteral("a"), 1, 0, lsSolid, true));
  const double v[] = {3};
  // Five steps of 70 bring the time to 350, past several windows of 100, so drawing has to cope
  // with a window that moved more than once.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(chart.AddData(v, 1, 70));
  (void)chart.RenderImage();  // ends: the window stayed increasing
  // An empty Y range is refused as well: the minimum still reads 1, not 5.
  chart.SetRangeY(5, 5);
  EXPECT_DOUBLE_EQ(chart.RangeYMin(), 1);
}

TEST(StripChartTest, NearestSeriesWithinTolerance) {
  TKxDynChart3 chart;
  chart.resize(400, 240);
  chart.SetRangeX(0, 100);
  chart.SetRangeY(0, 100);
  ASSERT_TRUE(chart.AddDataDesc(1, QStringLiteral("near"), 1, 0, lsSolid, true));
  ASSERT_TRUE(chart.AddDataDesc(2, QStringLiteral("far"), 1, 0, lsSolid, true));
  ASSERT_TRUE(chart.AddDataDesc(3, QStringLiteral("hidden"), 1, 0, lsSolid, false));
  // Flat lines: the row of a value v is bottom - round(v * sy).
  chart.Layout();
  const TRect frame = chart.Frame();
  // Pixels per unit: 100 units span Height() - 1 steps between the first and last row.
  const double sy = (frame.Height() - 1) / 100.0;
  const int y = frame.bottom - static_cast<int>(std::nearbyint(40 * sy));
  // Dividing by sy turns pixels back into units, so the distances hold whatever the frame height
  // is.
  const double nearValue = 40 + 3 / sy;  // 3 pixels above the point
  const double farValue = 40 - 7 / sy;   // 7 pixels below
  const double row0[] = {nearValue, farValue, 90};
  // A step of 0 puts the first sample at time 0; the second at 90 gives each series one segment
  // that covers the column tested below.
  ASSERT_TRUE(chart.AddData(row0, 3, 0));
  ASSERT_TRUE(chart.AddData(row0, 3, 90));
  // offset goes in as the tolerance in pixels and comes back as the distance found, so it must be
  // set again before each search.
  int id = 0, offset = 5;
  double fx = -1, fy = -1;
  ASSERT_TRUE(chart.GetNearestDataDesc(frame.left + 100, y, id, offset, fx, fy));
  EXPECT_EQ(id, 1);
  EXPECT_EQ(offset, 3);
  // The values returned are those of a stored sample, here the one at time 0, not of the point
  // under the column.
  EXPECT_DOUBLE_EQ(fx, 0);
  EXPECT_DOUBLE_EQ(fy, nearValue);
  // Only the far line in reach: nothing within 5 pixels, the caller's values stay.
  ASSERT_TRUE(chart.DeleteDataDesc(1));
  // A value no series has, to show that a search without a hit leaves id alone.
  id = 77;
  offset = 5;
  // True only says that the column had something to compare. The remaining line is 7 pixels away,
  // so the caller must look at id to learn whether a series was hit.
  EXPECT_TRUE(chart.GetNearestDataDesc(frame.left + 100, y, id, offset, fx, fy));
  EXPECT_EQ(id, 77);
  EXPECT_EQ(offset, 5);
  // Outside the frame: false.
  EXPECT_FALSE(chart.GetNearestDataDesc(frame.right + 5, y, id, offset, fx, fy));
  // No segment at that column: -1.
  chart.ResetData();
  EXPECT_FALSE(chart.GetNearestDataDesc(frame.left + 100, y, id, offset, fx, fy));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(offset, 0);
}

TEST(StripChartTest, SavedPicturesAreRecognised) {
  KXTEST_REQUIRE_TOOL("file");
  QTemporaryDir dir;
  TKxDynChart3 chart;
  chart.resize(320, 160);
  chart.SetBkgndColor(0xFFFFFF);
  chart.SetFrameBackgndColor(0xDDDDDD);
  ASSERT_TRUE(chart.AddDataDesc(1, QStringLiteral("a"), 2, 0x0000FF, lsSolid, true));
  // Thirty steps of 5 reach 150, so the pictures are taken of a chart that has already wrapped.
  for (int i = 0; i < 30; ++i) {
    const double v = 1 + (i % 7);
    ASSERT_TRUE(chart.AddData(&v, 1, 5));
  }
  struct Case {
    const char *format, *kind;
  } cases[] = {{"png", "PNG image"}, {"jpg", "JPEG image"}, {"gif", "GIF image"}, {"bmp", "PC bitmap"}};
  for (const auto &c : cases) {
    const QString file = dir.filePath(QStringLiteral("chart.") + QLatin1String(c.format));
    ASSERT_TRUE(chart.SaveToFile(file, QLatin1String(c.format), 0)) << c.format;
    std::string out;
    ASSERT_EQ(kxtest::RunCommand({"file", "-b", file.toStdString()}, 20000, &out), 0);
    EXPECT_NE(out.find(c.kind), std::string::npos) << c.format << ": " << out;
  }
  const QString upper = dir.filePath(QStringLiteral("chart.PNG"));
  // Format names are matched by case: "PNG" writes nothing and still returns true.
  EXPECT_TRUE(chart.SaveToFile(upper, QStringLiteral("PNG"), 0));
  // This relies on a file system that tells chart.PNG from the chart.png saved above.
  EXPECT_FALSE(QFile::exists(upper));
  // The directory "none" does not exist, so the file cannot be created.
  for (const char *format : {"png", "gif"})
    EXPECT_FALSE(chart.SaveToFile(dir.filePath(QStringLiteral("none/c")), QLatin1String(format), 0))
        << format;
}

// A picture that cannot be written whole (a full disk: here a file-size limit
// that stops the write after 64 bytes) gives false in every format and
// leaves the earlier picture of that name as it was, with nothing beside it.
TEST(StripChartTest, FailedSaveKeepsTheEarlierPicture) {
  QTemporaryDir dir;
  TKxDynChart3 chart;
  chart.resize(320, 160);
  chart.SetBkgndColor(0xFFFFFF);
  for (const char *format : {"png", "jpg", "gif", "bmp"}) {
    const QString file = dir.filePath(QStringLiteral("chart.") + QLatin1String(format));
    ASSERT_TRUE(chart.SaveToFile(file, QLatin1String(format), 0)) << format;
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    // A picture of 64 bytes or less would fit under the limit and the save would not fail.
    ASSERT_GT(before.size(), 64) << format;
    // Another background makes the new picture differ from the earlier one, so an overwrite would
    // show in the comparison.
    chart.SetBkgndColor(0x00FF00);
    {
      kxtest::ScopedFileSizeLimit limit(64);
      EXPECT_FALSE(chart.SaveToFile(file, QLatin1String(format), 0)) << format;
    }
    chart.SetBkgndColor(0xFFFFFF);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a failure does not print the whole binary picture.
    EXPECT_TRUE(earlier.readAll() == before) << format;
    earlier.close();
    // Hidden files count too, so a temporary file left under a dotted name is noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << format;
    // The next format needs an empty directory for its count of one.
    ASSERT_TRUE(QFile::remove(file));
  }
}

TEST(StripChartTest, SeriesAreDrawnWrappedWithALocator) {
  TKxDynChart3 chart;
  chart.resize(400, 200);
  chart.SetBkgndColor(0xFFFFFF);
  chart.SetFrameBackgndColor(0xDDDDDD);
  chart.SetLocatorColor(0x00FF00);
  chart.SetRangeY(0, 10);
  // Chart colours hold red in the low byte: 0x0000FF is drawn as QColor(0xFF, 0, 0).
  ASSERT_TRUE(chart.AddDataDesc(1, QStringLiteral("a"), 1, 0x0000FF, lsSolid, true));
  double v = 5;
  ASSERT_TRUE(chart.AddData(&v, 1, 0));
  QImage image = chart.RenderImage();
  chart.Layout();
  const TRect f = chart.Frame();
  const int row = f.bottom - static_cast<int>(std::lround(5 * (f.Height() - 1) / 10.0));
  // One sample: not drawn.
  EXPECT_NE(image.pixelColor(f.left + 50, row), QColor(0xFF, 0, 0));
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(chart.AddData(&v, 1, 10));  // to 120: wrapped by 20
  image = chart.RenderImage();
  // Five pixels from the left lies in the newest part, times 100 to 120; ten from the right lies
  // in the older part that the sweep has not reached again.
  EXPECT_EQ(image.pixelColor(f.left + 5, row), QColor(0xFF, 0, 0));
  EXPECT_EQ(image.pixelColor(f.right - 10, row), QColor(0xFF, 0, 0));
  const int locator = static_cast<int>(20 * (f.Width() - 1) / 100.0) + f.left + 1;
  // Checked near the top, well away from the data line in the middle row, which could cover the
  // locator.
  EXPECT_EQ(image.pixelColor(locator, f.top + 5), QColor(0, 0xFF, 0));
}

// A sample far beyond the Y range (the window widens the range only after
// the sample is in) is drawn as a line leaving the frame toward it: down for
// a value far below, up for one far above.
TEST(StripChartTest, SampleFarOutsideTheRangeLeavesTheFrameTowardIt) {
  struct Case {
    double far;
    bool below;
  };
  // Scaled to pixels, even 1e12 is far beyond an int, so the row has to be limited before it is
  // converted; the sign must survive that.
  for (const Case c : {Case{-1e12, true}, Case{1e12, false}, Case{-1e300, true}}) {
    TKxDynChart3 chart;
    chart.resize(400, 200);
    chart.SetBkgndColor(0xFFFFFF);
    chart.SetRangeX(0, 100);
    chart.SetRangeY(0, 100);
    ASSERT_TRUE(chart.AddDataDesc(1, QStringLiteral("a"), 1, 0x0000FF, lsSolid, true));
    const double mid = 50;
    ASSERT_TRUE(chart.AddData(&mid, 1, 0));
    ASSERT_TRUE(chart.AddData(&c.far, 1, 10));
    const QImage image = chart.RenderImage();
    chart.Layout();
    const TRect f = chart.Frame();
    const int row = f.bottom - static_cast<int>(std::lround(50 * (f.Height() - 1) / 100.0));
    int above = 0, below = 0;
    // The line climbs or falls so steeply that it leaves the frame within the first columns, so
    // only these are searched.
    for (int x = f.left + 1; x <= f.left + 3; ++x)
      for (int y = f.top + 2; y < f.bottom - 1; ++y) {
        if (image.pixelColor(x, y) != QColor(0xFF, 0, 0)) continue;
        // Two rows around the starting point count for neither side, since the line's first pixels
        // lie there in both cases.
        if (y < row - 2) ++above;
        if (y > row + 2) ++below;
      }
    EXPECT_EQ(below > 0, c.below) << c.far;
    EXPECT_EQ(above > 0, !c.below) << c.far;
    // With a tolerance of 0 no hit is needed; the call only has to return true for a column
    // crossed by such a steep segment.
    int id = 0, offset = 0;
    double x = 0, y = 0;
    EXPECT_TRUE(chart.GetNearestDataDesc(f.left + 1, row, id, offset, x, y)) << c.far;
  }
}

}  // namespace
