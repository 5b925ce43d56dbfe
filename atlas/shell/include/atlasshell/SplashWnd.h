// Atlas's splash window: the shared one (kxui/SplashWnd.h) with Atlas's picture.
#pragma once

#include <QRect>
#include <QSize>

#include "kxui/SplashWnd.h"

class QPainter;

namespace atlas {

using kx::ui::CSplashWnd;

// The picture's size, and the picture drawn into AREA.
inline constexpr QSize kSplashSize(420, 240);
void PaintAtlasSplash(QPainter &painter, const QRect &area);

}  // namespace atlas
