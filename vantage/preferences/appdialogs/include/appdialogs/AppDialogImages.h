// The pictures of the application dialogs, drawn by this project: the tip
// bulb ("TIP_OF_THE_DAY_2" and its DPI family), the About picture
// ("ABOUT_KORINEX_96_DPI", "ABOUT_KORINEX_120_DPI") and the splash
// background ("SPLASH_KX_EX5").
#pragma once

#include <QImage>

// The bulb of the DPI class on transparent ground (80x100, 100x125, 120x150).
QImage TipBulbImage(int dpiClass);
// The About picture: 96 or 120 DPI design.
QImage AboutPictureImage(bool design120);
// The splash background, 520x349.
QImage SplashBackgroundImage();
// Registers the pictures above as bitmap resources.
void RegisterAppDialogImages();
