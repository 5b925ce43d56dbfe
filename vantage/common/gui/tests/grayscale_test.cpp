// Grey-scale colours and bitmaps.
#include "vantagegui/Grayscale.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Colours here have red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue, the reverse
// of qRgb.
constexpr uint32_t kKey = 0x008080;

// Mode 1 is the plain mean: (16 + 32 + 48) / 3 = 32, or 0x20. Mode 2 weighs red by 0.21, green by
// 0.71 and blue by 0.07. These add up to 0.99, which is why white comes out as 252.
TEST(GrayscaleTest, ModesOfOneColour) {
  struct Case {
    uint32_t color;
    int mode;
    uint32_t expected;
  } cases[] = {
      {0xFFFFFF, 0, 0xFFFFFF}, {0xFFFFFF, 1, 0xFFFFFF}, {0xFFFFFF, 2, 0xFCFCFC},  // round(252.45)
      {0x000000, 2, 0x000000}, {0x0000FF, 0, 0x7F7F7F},                           // (255 + 0) / 2
      {0x0000FF, 1, 0x555555}, {0x0000FF, 2, 0x363636},                           // 53.55
      {0x00FF00, 2, 0xB5B5B5},                                                    // 181.05
      {0xFF0000, 2, 0x121212},                                                    // 17.85
      {0x102030, 1, 0x202020},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Color2Grayscale(c.color, c.mode, kKey), c.expected) << std::hex << c.color;
}

TEST(GrayscaleTest, TheTransparentColourBecomesTheOliveKey) {
  EXPECT_EQ(Color2Grayscale(kKey, 2, kKey), kKey);
  EXPECT_EQ(Color2Grayscale(0xFF00FF, 0, 0xFF00FF), kKey);
  // With another transparent colour the olive is an ordinary one: (128 + 128 + 0) / 3 gives 85, or
  // 0x55.
  EXPECT_EQ(Color2Grayscale(kKey, 1, 0xFF00FF), 0x555555u);
}

TEST(GrayscaleTest, UnknownModeRaises) {
  try {
    Color2Grayscale(0x123456, 3, kKey);
    FAIL() << "no error";
  } catch (const std::invalid_argument &e) {
    EXPECT_STREQ(e.what(), "Unknown Color2Grayscale value");
  }
}

TEST(GrayscaleTest, EveryPixelOfABitmap) {
  QImage image(2, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(255, 255, 255));
  image.setPixel(1, 0, qRgb(0x80, 0x80, 0x00));  // the key: R 0x80, G 0x80, B 0
  image.setPixel(0, 1, qRgb(0, 0, 255));
  image.setPixel(1, 1, qRgb(255, 0, 0));
  BitmapToGrayscale(&image, 2, kKey);
  EXPECT_EQ(image.pixel(0, 0), qRgb(252, 252, 252));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0x80, 0x80, 0x00));
  // Blue gives 18 and red 54, so mixing up the two byte orders would swap these results.
  EXPECT_EQ(image.pixel(0, 1), qRgb(18, 18, 18));
  EXPECT_EQ(image.pixel(1, 1), qRgb(54, 54, 54));
  // A null pointer and an image without pixels are accepted and left alone.
  BitmapToGrayscale(nullptr, 2, kKey);
  QImage empty;
  BitmapToGrayscale(&empty, 2, kKey);
  EXPECT_TRUE(empty.isNull());
}

}  // namespace
