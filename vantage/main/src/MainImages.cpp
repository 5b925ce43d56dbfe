#include "MainImages.h"

#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

const kx::qt::ImageList &MainActionImages() {
  static kx::qt::ImageList list;
  if (list.Count() == 0) list = MainImageList(QStringLiteral("ACTIONS_IMAGE_LIST_MODERN"));
  return list;
}

kx::qt::ImageList MainImageList(const QString &resourceName) {
  RegisterVantageImages();
  kx::qt::ImageList list;
  (void)LoadImageListFromResource(list, resourceName, 0x808080);
  return list;
}
