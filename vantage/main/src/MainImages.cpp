#include "MainImages.h"

#include "vantagegui/DpiScaling.h"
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
  // The set drawn for the program's resolution class; from 168 dots per
  // inch up the largest set is enlarged to the screen.
  if (LoadImageListFromResource(list, kx::qt::FamilyResourceName(resourceName, DpiClass), 0x808080)) {
    if (DpiClass == 2) RescaleImageListForDpi(list);
  } else {
    (void)LoadImageListFromResource(list, resourceName, 0x808080);
  }
  return list;
}
