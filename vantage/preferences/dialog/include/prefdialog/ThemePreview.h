// The two preview strips of the "Theme" page: a row of toolbar images in
// true colour, and the same row reduced to the sixteen colours of the
// classic palette (on the button face, as a 16-colour screen shows it).
#pragma once

#include <QImage>
#include <QVector>

// The sixteen colours of the classic palette.
const QVector<QRgb> &ClassicSixteenColors();
// The strip of toolbar images at the size (16 pixels a side by default).
QImage ThemePreviewStrip(bool sixteenColors, int size = 16);
