// The project's own icon set.
#include <gtest/gtest.h>

#include "kxqt/IconSet.h"

namespace {

using namespace kx::qt;

// Opaque pixels of exactly a mask colour would vanish when a strip is loaded.
bool HasOpaquePixelOf(const QImage &image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb p = image.pixel(x, y);
      if (qAlpha(p) == 255 && (p & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    }
  return false;
}

TEST(IconSetTest, EveryIconDrawsAtEverySizeAndKeepsClearOfMaskColours) {
  const QStringList names = IconNames();
  ASSERT_GT(names.size(), 100);
  for (const QString &name : names) {
    for (int size : {16, 20, 24}) {
      QImage image = RenderIcon(name, size);
      ASSERT_EQ(image.size(), QSize(size, size)) << name.toStdString();
      int opaque = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) opaque += qAlpha(image.pixel(x, y)) > 0;
      EXPECT_GT(opaque, size) << name.toStdString() << " looks empty at " << size;
      for (QRgb mask : {qRgb(0x80, 0x80, 0x80), qRgb(0x80, 0x80, 0x00), qRgb(0xFF, 0x00, 0xFF)})
        EXPECT_FALSE(HasOpaquePixelOf(image, mask)) << name.toStdString() << " at " << size;
    }
  }
}

TEST(IconSetTest, BadgesAndUnknownNames) {
  EXPECT_TRUE(HasIcon("envelope+arrow-down"));
  EXPECT_FALSE(HasIcon("envelope+no-such-badge"));
  EXPECT_FALSE(HasIcon(""));
  EXPECT_TRUE(RenderIcon("no-such-icon", 16).isNull());
  QImage plain = RenderIcon("envelope", 16), badged = RenderIcon("envelope+arrow-down", 16);
  EXPECT_NE(plain, badged);
  // The badge stays in the lower right corner.
  EXPECT_EQ(plain.copy(0, 0, 6, 6), badged.copy(0, 0, 6, 6));
  QImage strip = RenderIconStrip({"folder", "unknown", "table"}, 20);
  EXPECT_EQ(strip.size(), QSize(60, 20));
  EXPECT_EQ(qAlpha(strip.pixel(30, 10)), 0);
  EXPECT_EQ(strip.copy(40, 0, 20, 20), RenderIcon("table", 20));
  EXPECT_EQ(ProjectIcon("print").availableSizes().size(), 4);
}

}  // namespace
