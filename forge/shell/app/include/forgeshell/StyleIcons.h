// The style's standard icons for the main frame's tool bar, read only in the
// sizes that are painted.
#pragma once

#include <QIcon>
#include <QStyle>

namespace forge::shell {

// The icon style->standardIcon(which) gives, with the same pixels in every
// size, mode and state. When the style makes it from image files of several
// sizes, the files are only noted: an image asked for (a tool bar's 24
// pixels, say) reads the one file that size is drawn from, where the style's
// icon reads every file at once; anything else the icon is asked (its sizes,
// an added pixmap) reads them all, and gives what the style's icon gives.
QIcon StandardIconReadWhenPainted(const QStyle &style, QStyle::StandardPixmap which);

// While one lives, the standard icons that the style makes from image files
// (for Qt's own widgets too: a menu bar's or tool bar's overflow button) are
// made as StandardIconReadWhenPainted makes them.
class StandardIconsReadWhenPainted {
 public:
  StandardIconsReadWhenPainted();
  ~StandardIconsReadWhenPainted();
  StandardIconsReadWhenPainted(const StandardIconsReadWhenPainted &) = delete;
  StandardIconsReadWhenPainted &operator=(const StandardIconsReadWhenPainted &) = delete;

 private:
  bool wanted_;
};

}  // namespace forge::shell
