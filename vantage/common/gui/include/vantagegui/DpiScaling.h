// DPI scaling of Vantage's windows, images and fonts. Every window is laid
// out for 96 DPI; at creation it scales itself to the screen with these
// routines and loads the image set of the program's DPI class.
#pragma once

#include <QColor>
#include <cstdint>

#include "kxqt/ImageList.h"

class QFont;
class QImage;
class QWidget;

namespace kx::qt {
class StatusPanels;
}

// The program-wide DPI values, set when the main window is created.
extern int ScreenDpi;
extern uint8_t DpiClass;
extern int ImageSetDpi;
extern int SmallIconSize;
extern int ImageTargetDpi;

struct TDpiValues {
  int screenDpi;
  uint8_t dpiClass;
  int imageSetDpi;
  int smallIconSize;
  int imageTargetDpi;
};

// The DPI class and image set of a screen resolution.
TDpiValues DpiValuesForScreen(int screenDpi);
// Sets the five program-wide values for a screen resolution.
void SetProgramDpi(int screenDpi);
// The vertical resolution of the primary screen (96 without one).
int PrimaryScreenDpi();

// a * b / c in 64 bits, rounded to the nearest integer (halves away from
// zero); -1 when c is 0 or the result does not fit.
int MulDiv(int a, int b, int c);

int ScaleForDpi(int length);
// Enlarges the bitmap by numerator / denominator, never shrinking and only
// by at least a tenth; a plain pixel stretch.
void RescaleBitmap(QImage &bitmap, int numerator, int denominator);
void RescaleImageList(kx::qt::ImageList &list, int numerator, int denominator);
void RescaleImageListForDpi(kx::qt::ImageList &list);

void ScaleFormToScreenDpi(QWidget *window, bool scaleFont);
void RescaleFormForDpi(QWidget *control, int numerator, int denominator, bool scaleFont,
                       bool scaleClientArea);
// Enlarges the glyphs of the tool buttons, push buttons and pictures under
// control (the window when null).
void RescaleGlyphs(QWidget *window, QWidget *control, int numerator, int denominator);
void RescaleGlyphsForDpi(QWidget *window);

void AdjustStatusBarForDpi(QWidget *bar, int dpiClass, QWidget *window);
void SetStatusPanelWidthForDpi(kx::qt::StatusPanels *bar, int dpiClass, int panel, int icons,
                               bool protocolText);
// The panel width SetStatusPanelWidthForDpi sets, from the width of the text
// "SNMPv2c_" in the bar's font.
int StatusPanelWidthForDpi(int icons, bool protocolText, int protocolTextWidth);

// The fixed-pitch font of the console-like outputs; true.
bool CreateConsoleFont(QFont &font);
