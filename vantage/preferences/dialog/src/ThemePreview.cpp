// The "Theme" page's preview strips.
#include "prefdialog/ThemePreview.h"

#include <QPainter>

#include "kxqt/IconSet.h"

// Draws fourteen named icons in one row on a light grey ground and, on request, reduces the strip
// to a fixed palette of sixteen colours. The palette is built once, on first use, and handed out
// by reference as the colour table for the reduction.
const QVector<QRgb> &ClassicSixteenColors() {
  static const QVector<QRgb> colors = {
      qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
      qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
      qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
      qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  return colors;
}

QImage ThemePreviewStrip(bool sixteenColors, int size) {
  static const QStringList names = {"new",  "open",  "save",  "print", "copy", "magnifier", "refresh",
                                    "stop", "agent", "table", "chart", "bell", "compare",   "properties"};
  const QImage icons = kx::qt::RenderIconStrip(names, size);
  // The images sit on the button face, as the toolbar shows them.
  QImage strip(icons.size(), QImage::Format_RGB32);
  // A new QImage starts with undefined pixels, so the fill must come before the icons are drawn.
  strip.fill(QColor(192, 192, 192));
  {
    // The inner scope ends the painter before the strip is converted or returned.
    QPainter painter(&strip);
    painter.drawImage(0, 0, icons);
  }
  if (!sixteenColors) return strip;
  // The second conversion gives both branches the same pixel format; the pixels keep their sixteen
  // colours.
  return strip.convertToFormat(QImage::Format_Indexed8, ClassicSixteenColors(), Qt::ThresholdDither)
      .convertToFormat(QImage::Format_RGB32);
}
