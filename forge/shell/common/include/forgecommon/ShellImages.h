// The image lists of Forge's windows, each made from the bitmap of the
// screen's resolution class (16, 20 or 24 pixel images side by side) and
// stretched to the screen's resolution beyond that.
#pragma once

#include <QStringList>

#include "kxqt/ImageList.h"
#include "platform/types.h"

namespace forge::shell {

// The picture names of the 54 component images by index (empty where no
// item or palette entry uses the index).
QStringList ComponentGlyphNames();

// The bitmap numbers of the three classes of each list.
struct ImageListIds {
  int perClass[3];
  int images;
};
inline constexpr ImageListIds kComponentImageIds{{308, 309, 310}, 54};
inline constexpr ImageListIds kLogImageIds{{311, 312, 313}, 3};
inline constexpr ImageListIds kFileNewImageIds{{314, 315, 316}, 2};
inline constexpr ImageListIds kModuleImageIds{{317, 318, 319}, 1};
inline constexpr ImageListIds kDialogImage2Ids{{320, 321, 322}, 2};
inline constexpr ImageListIds kDialogImage1Ids{{323, 325, 326}, 1};
inline constexpr ImageListIds kRevisionImageIds{{327, 328, 329}, 1};

// Makes the bitmaps known (once per process; the loaders below do it too).
void RegisterForgeBitmaps();

// Each fills the list from its bitmap; TRUE.
BOOL LoadComponentImageList(kx::qt::ImageList &list);
BOOL LoadLogImageList(kx::qt::ImageList &list);
BOOL LoadFileNewImageList(kx::qt::ImageList &list);
BOOL LoadModuleImageList(kx::qt::ImageList &list);
BOOL LoadDialogImageList2(kx::qt::ImageList &list);
BOOL LoadDialogImageList1(kx::qt::ImageList &list);
BOOL LoadRevisionImageList(kx::qt::ImageList &list);

}  // namespace forge::shell
