// The component image strip that the component tree and the Components
// palette share: 54 pictures of the project's own icon set by index (the
// indexes the tree's items and the palette's entries name), with the
// placeholder mark as overlay 2 and the revision lock as overlay 4.
#pragma once

namespace kx::qt {
class ImageList;
}

namespace forge::shell {

inline constexpr int kComponentImageCount = 54;
inline constexpr int kPlaceholderOverlay = 2;
inline constexpr int kLockOverlay = 4;

// Made once per process at the style's small icon size.
const kx::qt::ImageList &ComponentImages();

}  // namespace forge::shell
