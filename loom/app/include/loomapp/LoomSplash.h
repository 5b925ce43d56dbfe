// Loom's splash picture, shown by the shared splash window (kxui/SplashWnd.h).
#pragma once

#include <QRect>
#include <QSize>

class QPainter;

namespace loom {

inline constexpr QSize kLoomSplashSize(420, 240);
void PaintLoomSplash(QPainter &painter, const QRect &area);

}  // namespace loom
