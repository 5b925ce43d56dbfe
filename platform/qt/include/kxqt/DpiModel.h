// The screen-resolution model every windowed program shares: windows and
// images are designed for 96 dots per inch; the screen's logical resolution
// picks one of three image sets (drawn for 96, 120 and 144) and the
// resolution images are shown at. Lengths are scaled from the logical
// resolution only, never on top of Qt's device pixel ratio, which maps
// logical pixels to device pixels by itself.
#pragma once

#include <Qt>

#include "kxqt/Export.h"

class QWidget;

namespace kx::qt {

// a * b / c computed in 64 bits and rounded to the nearest integer (halves
// away from zero); -1 when c is 0 or the result does not fit an int.
KXQT_API int MulDiv(int a, int b, int c);

struct DpiValues {
  int screenDpi = 96;  // the screen's logical dots per inch
  int dpiClass = 0;    // 0, 1 or 2: which image set the program uses
  int classDpi = 96;   // the resolution that image set was drawn for
  int imageSize = 16;  // side of one small image of the set
  int targetDpi = 96;  // the resolution images are shown at
};

// Up to 110 dots per inch class 0 (96, 16 pixels), up to 131 class 1 (120,
// 20), above class 2 (144, 24); images are shown at the class resolution,
// and from 168 up at the screen's own.
KXQT_API DpiValues DpiValuesForScreen(int screenDpi);

// The logical resolution of the screen a widget is on (the primary screen
// for null), rounded; 96 without a screen.
KXQT_API int LogicalScreenDpi(const QWidget *widget, Qt::Orientation direction = Qt::Horizontal);

}  // namespace kx::qt
