// Image lists: strips, masks, disabled twins, overlays, DPI families and
// bitmap resources.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmapCache>
#include <functional>

#include "kxqt/ImageList.h"

namespace {

using namespace kx::qt;

// A strip of count squares of the given height, each a different colour
// with a one-pixel border of the mask colour.
QImage Strip(int count, int height, const QColor &mask) {
  QImage strip(count * height, height, QImage::Format_RGB32);
  strip.fill(mask);
  QPainter p(&strip);
  for (int i = 0; i < count; ++i)
    p.fillRect(i * height + 1, 1, height - 2, height - 2, QColor::fromHsv((i * 30) % 360, 255, 200));
  return strip;
}

TEST(ImageListTest, AStripIsCutIntoSquaresOfItsHeight) {
  ImageList list;
  ASSERT_TRUE(list.LoadStrip(Strip(10, 16, QColor(0x80, 0x80, 0x80)), QColor(0x80, 0x80, 0x80)));
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list.Width(), 16);
  EXPECT_EQ(list.Height(), 16);
  // The mask colour is transparent, the rest is the image.
  EXPECT_EQ(qAlpha(list.Image(3).pixel(0, 0)), 0);
  EXPECT_EQ(list.Image(3).pixelColor(8, 8).rgb(), QColor::fromHsv(90, 255, 200).rgb());
  EXPECT_TRUE(list.Image(10).isNull());
  EXPECT_TRUE(list.Image(-1).isNull());
}

TEST(ImageListTest, MaskColoursOfTheProgramsAllWork) {
  for (QColor mask : {QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x00), QColor(Qt::magenta)}) {
    ImageList list;
    ASSERT_TRUE(list.LoadStrip(Strip(2, 20, mask), mask));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(qAlpha(list.Image(1).pixel(19, 19)), 0) << mask.name().toStdString();
    EXPECT_EQ(qAlpha(list.Image(1).pixel(10, 10)), 255);
  }
}

TEST(ImageListTest, SizesMustMatch) {
  ImageList list(16, 16);
  EXPECT_EQ(list.Add(QImage(20, 20, QImage::Format_RGB32)), -1);
  EXPECT_EQ(list.AddStrip(Strip(3, 20, Qt::black)), -1);
  EXPECT_EQ(list.AddStrip(Strip(3, 16, Qt::black)), 0);
  EXPECT_EQ(list.AddStrip(Strip(2, 16, Qt::black)), 3);
  EXPECT_EQ(list.Count(), 5);
  // A strip whose width is not a multiple keeps only whole squares.
  QImage ragged = Strip(2, 16, Qt::black).copy(0, 0, 40, 16);
  EXPECT_EQ(list.AddStrip(ragged), 5);
  EXPECT_EQ(list.Count(), 7);
}

TEST(ImageListTest, DisabledTwinIsGreyAndKeepsTransparency) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(QColor(200, 20, 20));
  image.setPixel(0, 0, 0);
  QImage twin = DisabledTwin(image);
  QColor c = twin.pixelColor(2, 2);
  EXPECT_EQ(c.red(), c.green());
  EXPECT_EQ(c.green(), c.blue());
  EXPECT_GT(c.red(), 128);
  EXPECT_EQ(qAlpha(twin.pixel(0, 0)), 0);
  ImageList list(4, 4);
  list.Add(image);
  EXPECT_EQ(list.DisabledImage(0), twin);
  QIcon icon = list.Icon(0);
  EXPECT_EQ(icon.pixmap(4, 4, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32),
            twin.convertToFormat(QImage::Format_ARGB32));
}

TEST(ImageListTest, OverlaysNameImagesOfTheList) {
  ImageList list;
  list.LoadStrip(Strip(48, 16, Qt::black), Qt::black);
  list.SetOverlayImage(15, 1);
  list.SetOverlayImage(12, 2);
  list.SetOverlayImage(47, 3);
  EXPECT_EQ(list.OverlayImage(1), 15);
  EXPECT_EQ(list.OverlayImage(3), 47);
  EXPECT_EQ(list.OverlayImage(4), -1);
  EXPECT_EQ(list.OverlayImage(16), -1);
  QImage canvas(16, 16, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  list.DrawOverlay(p, 3, QPoint(0, 0));
  p.end();
  EXPECT_EQ(canvas.pixelColor(8, 8), list.Image(47).pixelColor(8, 8));
  EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white));
}

TEST(ImageListTest, DpiFamiliesBecomeOneIconOfSeveralSizes) {
  RegisterBitmapResource("TEST_FAMILY", [] { return Strip(4, 16, Qt::black); });
  RegisterBitmapResource("test_family_120", [] { return Strip(4, 20, Qt::black); });
  RegisterBitmapResource("TEST_FAMILY_144", [] { return Strip(4, 24, Qt::black); });
  std::vector<ImageList> lists(3);
  for (int dpiClass = 0; dpiClass < 3; ++dpiClass) {
    QImage strip = LoadBitmapResource(FamilyResourceName("TEST_FAMILY", dpiClass));
    ASSERT_FALSE(strip.isNull()) << dpiClass;
    lists[static_cast<size_t>(dpiClass)].LoadStrip(strip, QColor(Qt::black));
  }
  EXPECT_EQ(FamilyResourceName("X", 1), "X_120");
  QIcon icon = FamilyIcon({&lists[0], &lists[1], &lists[2]}, 2);
  QList<QSize> sizes = icon.availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  EXPECT_TRUE(sizes.contains(QSize(20, 20)));
  EXPECT_TRUE(sizes.contains(QSize(24, 24)));
  EXPECT_TRUE(LoadBitmapResource("NO_SUCH_RESOURCE").isNull());
}

// Whether a pixmap put in a small shared pixmap cache (room for some 64
// pixmaps of the list's size, 1 KB each) is still there after 500 repaints
// of every image of a three-image list, each painted as paintImage does.
bool CacheKeepsItsPixmapThroughRepaints(const std::function<void(const ImageList &, int)> &paintImage) {
  ImageList list;
  if (!list.LoadStrip(Strip(3, 16, Qt::black), Qt::black)) return false;
  QPixmapCache::clear();
  const int limit = QPixmapCache::cacheLimit();
  QPixmapCache::setCacheLimit(64);
  QPixmap sentinel(16, 16);
  sentinel.fill(Qt::red);
  const QPixmapCache::Key key = QPixmapCache::insert(sentinel);
  for (int paint = 0; paint < 500; ++paint)
    for (int index = 0; index < list.Count(); ++index) paintImage(list, index);
  QPixmap found;
  const bool kept = QPixmapCache::find(key, &found);
  QPixmapCache::setCacheLimit(limit);
  QPixmapCache::clear();
  return kept;
}

// A view paints an image list's icon at every repaint (a legend lamp once a
// second), and a list row's image reaches its view as a pixmap, which the
// item delegate wraps in an icon at every paint. Each paint must find the
// pixmap it made last time: were every icon or pixmap new, each paint would
// add one more pixmap to the shared pixmap cache until it reached its limit,
// pushing out what the rest of the program keeps there.
TEST(ImageListTest, RepaintedIconsReuseTheirCachedPixmaps) {
  EXPECT_TRUE(CacheKeepsItsPixmapThroughRepaints([](const ImageList &list, int index) {
    (void)list.Icon(index).pixmap(16, 16);
    (void)list.Icon(index).pixmap(16, 16, QIcon::Disabled);
  }));
  ImageList list;
  ASSERT_TRUE(list.LoadStrip(Strip(3, 16, Qt::black), Qt::black));
  EXPECT_EQ(list.Icon(1).cacheKey(), list.Icon(1).cacheKey());
}

TEST(ImageListTest, RepaintedRowImagesReuseTheirCachedPixmaps) {
  EXPECT_TRUE(CacheKeepsItsPixmapThroughRepaints([](const ImageList &list, int index) {
    for (bool enabled : {true, false}) (void)QIcon(list.Pixmap(index, enabled)).pixmap(16, 16);
  }));
  ImageList list;
  ASSERT_TRUE(list.LoadStrip(Strip(3, 16, Qt::black), Qt::black));
  EXPECT_EQ(list.Pixmap(2, false).cacheKey(), list.Pixmap(2, false).cacheKey());
}

// The same icon is given again only while its image is the same.
TEST(ImageListTest, AnIconFollowsItsImage) {
  ImageList list;
  ASSERT_TRUE(list.LoadStrip(Strip(2, 16, Qt::black), Qt::black));
  EXPECT_EQ(list.Icon(0).pixmap(16, 16).toImage().pixelColor(8, 8).rgb(), QColor::fromHsv(0, 255, 200).rgb());
  QImage blue(16, 16, QImage::Format_ARGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(list.Replace(0, blue));
  EXPECT_EQ(list.Icon(0).pixmap(16, 16).toImage().pixelColor(8, 8).rgb(), QColor(Qt::blue).rgb());
  EXPECT_EQ(list.Pixmap(0).toImage().pixelColor(8, 8).rgb(), QColor(Qt::blue).rgb());
  EXPECT_EQ(list.Pixmap(0, false).toImage().pixelColor(8, 8).rgba(),
            DisabledTwin(blue).pixelColor(8, 8).rgba());
  EXPECT_EQ(list.Icon(1).pixmap(16, 16).toImage().pixelColor(8, 8).rgb(),
            QColor::fromHsv(30, 255, 200).rgb());
  ASSERT_TRUE(list.LoadStrip(Strip(1, 16, Qt::black), Qt::black));
  EXPECT_EQ(list.Icon(0).pixmap(16, 16).toImage().pixelColor(8, 8).rgb(), QColor::fromHsv(0, 255, 200).rgb());
  EXPECT_TRUE(list.Icon(1).isNull());
  list.Clear();
  EXPECT_TRUE(list.Icon(0).isNull());
}

}  // namespace
