// Screen-resolution scaling of the framework programs: the resolution
// class, lengths designed for 96 dots per inch, bitmaps and image lists
// stretched to the target resolution, tool bars sized to their images, and
// the system's fonts for dialogs, windows and status bars.
//
// One set of values per process, set once by InitScreenDpi from the
// screen's logical resolution (the model of kxqt/DpiModel.h; Qt's device
// pixel ratio is never applied on top). Bitmap resources are looked up by
// their number in the adapter's bitmap registry.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

#include "kxqt/DpiModel.h"
#include "kxqt/ImageList.h"
#include "kxui/Export.h"
#include "platform/types.h"

class QToolBar;
class QWidget;

namespace kx::ui {

// Class 0 at 96 dots per inch.
KXUI_API void InitDpiDefaults();
// Measures the logical resolution of the window's screen and sets the values.
KXUI_API bool InitScreenDpi(const QWidget *window);
// Sets the values for a measured resolution (InitScreenDpi with a number).
KXUI_API void SetScreenDpi(int dotsPerInch);
KXUI_API kx::qt::DpiValues GetDpiValues();
KXUI_API int GetDpiClass();

// length * screen resolution / 96, rounded.
KXUI_API int ScaleByDpi(int length);
// The side of one small image at the target resolution.
KXUI_API int GetScaledImageSize();

KXUI_API bool CopyBitmap(QImage &destination, const QImage &source);
// Enlarges the bitmap by numerator / denominator (never shrinks). With
// keepSquare the width is the new height times the whole number of square
// images in the strip.
KXUI_API bool StretchBitmap(QImage &bitmap, int numerator, int denominator, bool keepSquare);
KXUI_API bool ScaleBitmapToScreenDpi(QImage &bitmap);
// Loads the bitmap resource and stretches it from its class resolution to
// the target resolution; FALSE when there is no such resource.
KXUI_API BOOL LoadScaledBitmap(QImage &bitmap, int resourceId, bool keepSquare);
// The mask colour of a strip: its first stored pixel, the bottom-left one
// of a bottom-up bitmap.
KXUI_API QColor FirstStoredPixel(const QImage &bitmap);
// Appends the images of the scaled strip with its mask colour; false when
// there is no such resource or its height does not fit the list.
KXUI_API bool AddBitmapToImageList(kx::qt::ImageList &list, int resourceId);
// Makes the list square at the scaled image size and fills it from the strip.
KXUI_API BOOL CreateScaledImageList(kx::qt::ImageList &list, int resourceId);
// Sizes the tool bar (height s + ScaleByDpi(10), buttons s + ScaleByDpi(7)
// by s + ScaleByDpi(6), images s by s) and gives its buttons, in order, the
// images of both lists (the second for the disabled state).
KXUI_API BOOL ScaleToolBarImages(QToolBar *bar, kx::qt::ImageList &normal, int normalId,
                                 kx::qt::ImageList &disabled, int disabledId);

// The icon-title font for the dialog and its direct child controls (edits,
// buttons, lists, trees, combo boxes and labels); other windows and
// grandchildren keep the font they have. False without a dialog.
KXUI_API bool SetDialogFonts(QFont &font, QWidget *dialog);
KXUI_API bool SetWindowIconTitleFont(QFont &font, QWidget *window);
KXUI_API bool SetStatusBarFont(QFont &font, QWidget *statusBar);

}  // namespace kx::ui
