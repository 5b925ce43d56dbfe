// Atlas's splash picture.
#include "atlasshell/SplashWnd.h"

namespace atlas {

// Passes four fixed colours and four fixed strings, with the caller's painter and area, to the
// kx::ui function that does the drawing.
void PaintAtlasSplash(QPainter &painter, const QRect &area) {
  kx::ui::PaintSplashPicture(
      painter, area,
      {QColor(0x1f, 0x3a, 0x5f), QColor(0x0b, 0x18, 0x2b), QColor(0x8f, 0xb4, 0xd9), QColor(0xc8, 0xd8, 0xea),
       QStringLiteral("books-open"), QStringLiteral("Korinex Atlas"), QStringLiteral("MIB module viewer"),
       QStringLiteral("Version 10.0 Build 1010")});
}

}  // namespace atlas
