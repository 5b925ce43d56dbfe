// GIF pictures: Qt writes none, so the charts save theirs through giflib.
#pragma once

#include <QImage>
#include <QString>
#include <string_view>

// Writes the image as a GIF of at most 256 colours; false when the file
// cannot be written (an earlier file of that name is then kept as it was).
[[nodiscard]] bool SaveImageAsGif(const QImage &image, const QString &fileName);
// Replaces (or creates) the file with a picture's bytes made in memory: a
// write that fails leaves an earlier file as it was.
[[nodiscard]] bool WriteImageFile(const QString &fileName, std::string_view bytes);
