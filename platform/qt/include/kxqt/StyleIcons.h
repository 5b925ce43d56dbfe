// The style's standard icons (tool bars, buttons, the overflow buttons of
// menu bars and tool bars), read only in the sizes that are painted.
#pragma once

#include <QIcon>
#include <QSize>
#include <QStyle>

#include "kxqt/Export.h"

namespace kx::qt {

// The icon style->standardIcon(which) gives, with the same pixels in every
// size, mode and state. When the style makes it from image files of several
// sizes, the files are only noted: an image asked for (a tool bar's 24
// pixels, say) reads the one file that size is drawn from, where the style's
// icon reads every file at once; anything else the icon is asked (its sizes,
// an added pixmap) reads them all, and gives what the style's icon gives.
KXQT_API QIcon StandardIconReadWhenPainted(const QStyle &style, QStyle::StandardPixmap which);

// While one lives, the standard icons that the style makes from image files
// (for Qt's own widgets too: a menu bar's or tool bar's overflow button) are
// made as StandardIconReadWhenPainted makes them.
class KXQT_API StandardIconsReadWhenPainted {
 public:
  StandardIconsReadWhenPainted();
  ~StandardIconsReadWhenPainted();
  StandardIconsReadWhenPainted(const StandardIconsReadWhenPainted &) = delete;
  StandardIconsReadWhenPainted &operator=(const StandardIconsReadWhenPainted &) = delete;

 private:
  bool wanted_;
};

// Made around the making of a tool bar's icons by StandardIconReadWhenPainted:
// the image each of them draws `size` from is read on a thread of its own,
// started when this ends, and the bar's first paint takes it from there (or
// waits for it). Only one read-ahead is kept: a later one drops the first.
class KXQT_API StandardIconsReadAhead {
 public:
  explicit StandardIconsReadAhead(const QSize &size);
  ~StandardIconsReadAhead();
  StandardIconsReadAhead(const StandardIconsReadAhead &) = delete;
  StandardIconsReadAhead &operator=(const StandardIconsReadAhead &) = delete;
};

// Waits for the read-ahead's thread and drops what the paint did not take;
// before the QApplication ends.
KXQT_API void EndStandardIconReadAhead();

}  // namespace kx::qt
