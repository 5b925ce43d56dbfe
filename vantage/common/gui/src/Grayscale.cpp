// Grey-scale conversion of colours and bitmaps.
#include "vantagegui/Grayscale.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

// Turns colours and whole bitmaps grey, with red in the lowest byte of a colour. BitmapToGrayscale
// passes each pixel through Color2Grayscale, which gives the transparent colour as the olive key.
constexpr uint32_t kOliveKey = 0x008080;

}  // namespace

uint32_t Color2Grayscale(uint32_t color, int mode, uint32_t transparent) {
  // Tested before the mode, so the key survives conversion and an unknown mode doesn't throw here.
  if (color == transparent) return kOliveKey;
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  int v;
  switch (mode) {
    case 0:
      // 200, 100, 50 gives 125 here and 116 in mode 1.
      v = (std::max({r, g, b}) + std::min({r, g, b})) / 2;
      break;
    case 1:
      v = (r + g + b) / 3;
      break;
    case 2:
      // Rounded to nearest, halves to the even neighbour.
      v = static_cast<int>(std::nearbyint(r * 0.21 + g * 0.71 + b * 0.07));
      break;
    default:
      throw std::invalid_argument("Unknown Color2Grayscale value");
  }
  // Copies the value into all three bytes.
  return static_cast<uint32_t>(v) * 0x010101u;
}

void BitmapToGrayscale(QImage *bitmap, int mode, uint32_t transparent) {
  if (!bitmap || bitmap->isNull()) return;
  // In indexed formats setPixel expects a palette index, not a colour.
  if (bitmap->format() != QImage::Format_RGB32 && bitmap->format() != QImage::Format_ARGB32)
    *bitmap =
        bitmap->convertToFormat(bitmap->hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int x = 0; x < bitmap->width(); ++x) {
    for (int y = 0; y < bitmap->height(); ++y) {
      QRgb pixel = bitmap->pixel(x, y);
      uint32_t color = static_cast<uint32_t>(qRed(pixel)) | static_cast<uint32_t>(qGreen(pixel)) << 8 |
                       static_cast<uint32_t>(qBlue(pixel)) << 16;
      uint32_t grey = Color2Grayscale(color, mode, transparent);
      bitmap->setPixel(x, y, qRgba(grey & 0xFF, (grey >> 8) & 0xFF, (grey >> 16) & 0xFF, qAlpha(pixel)));
    }
  }
}
