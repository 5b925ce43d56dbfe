// The node images of the dependency panes, drawn here: 49 pictures of 16 x 16
// addressed by the indexes the panes use (16 module, 17 selected module, 12
// the failure mark, the constructs' images of the imports list).
#pragma once

#include "kxqt/ImageList.h"

namespace atlas {

inline constexpr int kImageModule = 16;
inline constexpr int kImageModuleSelected = 17;
inline constexpr int kImageFailureMark = 12;
inline constexpr int kOverlayFailure = 1;

// Fills LIST with the node images; image 12 becomes overlay 1.
void LoadDependImages(kx::qt::ImageList &list);

// The image of an imported item: from its kind (item 1) and, for an
// OBJECT-TYPE, its parent's and its own items 60 and 61.
int ImportImage(int kind, bool parentIsRow, bool isRow, bool isTable);

}  // namespace atlas
