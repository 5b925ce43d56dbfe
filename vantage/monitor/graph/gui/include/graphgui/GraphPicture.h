// The performance graph's picture export: the chart's image saved in the
// format its name asks for (PNG, JPEG and BMP through Qt, GIF through
// giflib, since Qt writes no GIF).
#pragma once

#include <string>

class QImage;

// Saves the image under the name as chosen, in GraphPictureFormat(name).
// False when the file could not be written.
bool SaveGraphPicture(const QImage &image, const std::string &fileName);
// Writes a GIF (the image reduced to at most 256 colours).
bool SaveImageAsGif(const QImage &image, const std::string &fileName);
