// Grey-scale bitmaps: a colour image turned grey in place, its transparent
// key colour kept recognisable.
#pragma once

#include <cstdint>
#include <stdexcept>

class QImage;

// Colours are 0x00BBGGRR.
enum TGrayscaleMode { gmLightness = 0, gmAverage = 1, gmLuminosity = 2 };

// The grey of a colour; the transparent colour gives 0x008080. Throws
// std::invalid_argument ("Unknown Color2Grayscale value") for another mode.
uint32_t Color2Grayscale(uint32_t color, int mode, uint32_t transparent);
// Every pixel through Color2Grayscale; nothing for a null bitmap.
void BitmapToGrayscale(QImage *bitmap, int mode, uint32_t transparent);
