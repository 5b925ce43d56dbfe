// Loom's splash picture.
#include "loomapp/LoomSplash.h"

#include "kxui/SplashWnd.h"

namespace loom {

// Hands the shared splash painter Loom's colours, icon name and texts; CAnvilGUIApp registers this
// function with CSplashWnd::SetPicture before the splash is shown.
void PaintLoomSplash(QPainter &painter, const QRect &area) {
  kx::ui::PaintSplashPicture(
      painter, area,
      {QColor(0x3a, 0x2a, 0x1c), QColor(0x17, 0x10, 0x0a), QColor(0xd9, 0xb4, 0x8f), QColor(0xea, 0xd8, 0xc8),
       QStringLiteral("hammer"), QStringLiteral("Korinex Loom"), QStringLiteral("MIB compiler front end"),
       QStringLiteral("Version 7.0")});
}

}  // namespace loom
