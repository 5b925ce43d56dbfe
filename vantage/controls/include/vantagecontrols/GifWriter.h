// GIF pictures: Qt writes none, so the charts save theirs through giflib.
#pragma once

#include <QImage>
#include <QString>

// Writes the image as a GIF of at most 256 colours; false when the file
// cannot be written (a partly written file is removed).
[[nodiscard]] bool SaveImageAsGif(const QImage &image, const QString &fileName);
