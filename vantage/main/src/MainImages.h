// The main window's picture sets, loaded apart from the settings headers.
#pragma once

#include <QString>

#include "kxqt/ImageList.h"

// The action pictures of menus and tool bar (loaded once).
const kx::qt::ImageList &MainActionImages();
// A picture set by its resource name, with the grey mask.
kx::qt::ImageList MainImageList(const QString &resourceName);
