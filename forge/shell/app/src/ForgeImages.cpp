// The component image strip, drawn from the project's icon set by the
// glyph table that Forge's image lists share.
#include "forgeshell/ForgeImages.h"

#include <QApplication>
#include <QStyle>
#include <optional>

#include "forgecommon/ShellImages.h"
#include "forgeshell/StartupWarmUps.h"
#include "kxqt/IconSet.h"
#include "kxqt/ImageList.h"

namespace forge::shell {

// One glyph table for the strip here and the resolution-class bitmaps.
static_assert(kComponentImageCount == kComponentImageIds.images);

const kx::qt::ImageList &ComponentImages() {
  static const kx::qt::ImageList images = [] {
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    kx::qt::ImageList list(size, size);
    std::optional<QImage> drawn = TakeComponentStrip(size);
    list.AddStrip(drawn ? *drawn : kx::qt::RenderIconStrip(ComponentGlyphNames(), size));
    list.SetOverlayImage(15, kPlaceholderOverlay);
    list.SetOverlayImage(53, kLockOverlay);
    return list;
  }();
  return images;
}

}  // namespace forge::shell
