// The pictures the controls load by resource name: Vantage's image lists
// and the lists' watermark "VANTAGE_WATERMARK", drawn by this project.
#pragma once

class QImage;

// Registers every picture the controls load (once; later calls do nothing).
void RegisterControlImages();

// The watermark: faint drawing on a white ground that the list makes
// transparent (its bottom-left pixel).
[[nodiscard]] QImage DrawVantageWatermark();
