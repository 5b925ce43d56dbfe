// Start-up work done beside the main thread while it builds the main window:
// what the window's first paint needs and would otherwise do itself, done in
// the same way, so that nothing it shows changes.
#pragma once

#include <QImage>
#include <optional>
#include <thread>

namespace forge::shell {

// Made once the QApplication exists, ended before it: the icon theme's
// index, which the first theme look-up reads, then the fixed font's family,
// the drawings of the Components palette (and the palette's strip of them)
// and Qt's image format plugins, which the first image read by its content
// loads. The icon loader is the GUI thread's: AwaitIconTheme() comes before
// its first icon look-up.
class IconWarmUp {
 public:
  IconWarmUp();
  ~IconWarmUp();
  IconWarmUp(const IconWarmUp &) = delete;
  IconWarmUp &operator=(const IconWarmUp &) = delete;

 private:
  std::thread thread_;
};

// The Components palette's images drawn as one strip by a living IconWarmUp
// at the style's small icon size, once (waiting for it); nothing when there
// is none, it was taken, or it was drawn at another size.
std::optional<QImage> TakeComponentStrip(int size);

// Returns once a living IconWarmUp has done its theme look-up (at once when
// there is none); the icon loader is then the GUI thread's alone.
void AwaitIconTheme();

}  // namespace forge::shell
